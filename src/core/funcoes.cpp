#include "funcoes.h"

#include "Arquivos.h"
#include "ChaveConfiguracao.h"
#include "Dialogos.h"
#include "Erro.h"
#include "PapeisGrade.h"
#include "ProtecaoDados.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <cmath>
#include <limits>

QString dir_storage;
QString dir_storage_dest;
QString dias_semana;
TDateTime data_roteiro = 0;
double cue_in_atual = 0;
double cue_out_atual = 0;
QString nome_exibidora;
qint32 ordem_insercao = 0;
qint32 ordem_arrasto = 0;
TDateTime hora_inicio = 0;
TDateTime hora_corrente = 0;
double duracao_atual = 0;
double duracao_anterior = 0;

namespace {

const QString kModoLer = QStringLiteral("ler");
const QString kSenhaSmtp = QStringLiteral("SmtpPassword");
// The indicator column of a data grid, as the class library draws it.
constexpr int kLarguraIndicador = 11;

bool ehSenha(const QString &nome)
{
    return nome.compare(kSenhaSmtp, Qt::CaseInsensitive) == 0;
}

// A password is accepted as protected bytes or as a plain string. Bytes under another name, or a
// value of another type, raise an error.
QString textoLido(const QString &nome, const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QString)
        return valor.toString();
    if (ehSenha(nome) && valor.typeId() == QMetaType::QByteArray)
        // A password protected under another user's key reads as empty, never as its bytes.
        return ProtecaoDados::desprotege(valor.toByteArray()).value_or(QString());
    throw Erro(QStringLiteral("Tipo de dado inválido para '%1'").arg(nome));
}

// Tells the operator, once, that the password's key could not be trusted and was replaced.
void avisaChaveSubstituida()
{
    if (const auto aviso = ProtecaoDados::avisoPendente())
        ui::dialogos().dialogoMensagem(*aviso, ui::TipoDialogo::Aviso, ui::Botoes::Ok);
}

// Widening before abs matters for the lowest int, whose positive counterpart does not fit in an
// int. Thus 7 gives "07", -5 gives "-05" and 123 stays "123".
QString duasCasas(int valor)
{
    const QString digitos
        = QString::number(std::abs(static_cast<long long>(valor))).rightJustified(2, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

} // namespace

QString LeGravaRegistro(const QString &modo, const QString &nome, const QString &valor)
{
    ChaveConfiguracao chave;
    if (modo == kModoLer) {
        const auto lido = chave.le(nome);
        const QString texto = lido ? textoLido(nome, *lido) : valor;
        avisaChaveSubstituida();
        return texto;
    }
    if (ehSenha(nome)) {
        chave.grava(nome, ProtecaoDados::protege(valor));
        avisaChaveSubstituida();
    } else
        chave.grava(nome, valor);
    return QStringLiteral("OK");
}

QString FormataTimecode(double segundos)
{
    const double inteiro = std::trunc(segundos);
    // A value that is no number, or more seconds than a 32-bit count holds (some 68 years), comes
    // from a broken playlist or database field rather than a clip: it gets a text that cannot be
    // taken for a real time.
    if (!std::isfinite(segundos) || inteiro < std::numeric_limits<qint32>::min()
        || inteiro > std::numeric_limits<qint32>::max())
        return QStringLiteral("--:--:--:--");
    const auto total = static_cast<qint32>(inteiro);
    const qint32 horas = total / 3600;
    const qint32 minutos = total / 60 - horas * 60;
    const qint32 segs = total - horas * 3600 - minutos * 60;
    const auto quadros = static_cast<qint32>(std::trunc((segundos - inteiro) * 30 + 0.5));
    return duasCasas(horas) + QLatin1Char(':') + duasCasas(minutos) + QLatin1Char(':') + duasCasas(segs)
        + QLatin1Char(':') + duasCasas(quadros);
}

// Shares the free width among the columns whose tag is not 0; that tag is also the column's
// minimum width. With a client width of 500, three columns of 100 and grid lines, soma is 303 and
// sobra 197. Two tagged columns get 98 each and become 198, leaving one pixel over from the
// integer division.
void AjustaColunasGrid(QTableView *grid)
{
    const QAbstractItemModel *modelo = grid->model();
    if (!modelo)
        return;
    QHeaderView *cabecalho = grid->horizontalHeader();
    const int colunas = modelo->columnCount();
    auto tag = [modelo](int coluna) { return modelo->headerData(coluna, Qt::Horizontal, ui::PapelTagCampo).toInt(); };

    int soma = 0;
    int marcadas = 0;
    for (int c = 0; c < colunas; ++c) {
        soma += cabecalho->sectionSize(c);
        if (tag(c) != 0)
            ++marcadas;
    }
    if (grid->showGrid())
        soma += colunas;
    const bool indicador = grid->verticalHeader()->isVisible();
    if (indicador)
        soma += kLarguraIndicador;

    // The grid's client width: the area inside its frame, beside a shown vertical scroll bar, with the
    // indicator column counted in it as the class library's grid has it.
    const int cliente = grid->viewport()->width() + (indicador ? grid->verticalHeader()->width() : 0);
    // This is negative when the columns are too wide, and the tagged ones then shrink, but not
    // below their minimum.
    int sobra = cliente - soma;
    // Without tagged columns the division is skipped, and the loop below resizes nothing.
    if (marcadas > 0)
        sobra /= marcadas;
    for (int c = 0; c < colunas; ++c) {
        const int minimo = tag(c);
        if (minimo == 0)
            continue;
        int largura = cabecalho->sectionSize(c) + sobra;
        if (largura < minimo)
            largura = minimo;
        cabecalho->resizeSection(c, largura);
    }
}

void SalvaPosicaoForm(QWidget *janela)
{
    const QString nome = janela->objectName();
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("top") + nome, QString::number(janela->y()));
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("left") + nome, QString::number(janela->x()));
}

void RestauraPosicaoForm(QWidget *janela)
{
    const QString nome = janela->objectName();
    // Empty or not a number counts as 0, which is never applied.
    const int topo = LeGravaRegistro(kModoLer, QStringLiteral("top") + nome, QString()).toInt();
    const int esquerda = LeGravaRegistro(kModoLer, QStringLiteral("left") + nome, QString()).toInt();
    // Starting from the current position lets one coordinate be restored while the other stays as
    // it is.
    QPoint posicao = janela->pos();
    if (topo > 0)
        posicao.setY(topo);
    if (esquerda > 0)
        posicao.setX(esquerda);
    janela->move(posicao);
}

quint32 TamanhoArquivo(const QString &caminho)
{
    const auto tamanho = Arquivos::tamanhoSemCompartilhar(caminho);
    // Failure is reported as 4294967295, the largest 32-bit value, so callers must test for it
    // before using the size.
    if (!tamanho)
        return std::numeric_limits<quint32>::max();
    return static_cast<quint32>(*tamanho & 0xFFFFFFFFu);
}
