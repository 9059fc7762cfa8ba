/*
 * Shows the program's dialogs with Qt widgets. The message boxes all end in one helper, which maps
 * the program's buttons and icon to Qt's, runs the box modally and maps the pressed button back.
 * The file dialogs share a conversion of the class library's filter text and a setup step that
 * restores the filter descriptions. Windows are parented to whichever window is active at the
 * call, and a cancelled file, folder or colour dialog comes back as an empty optional.
 */
#include "DialogosQt.h"

#include "DialogoDiretorio.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace ui {

namespace {

QMessageBox::StandardButtons botoesQt(Botoes botoes)
{
    switch (botoes) {
    case Botoes::Ok:
        return QMessageBox::Ok;
    case Botoes::OkCancelar:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Botoes::SimNao:
        return QMessageBox::Yes | QMessageBox::No;
    case Botoes::SimNaoCancelar:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Botoes::AbortarRepetirIgnorar:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Botoes::RepetirCancelar:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumeration; the box still gets a button to close it
    // with.
    return QMessageBox::Ok;
}

QMessageBox::Icon iconeQt(Icone icone)
{
    switch (icone) {
    case Icone::Nenhum:
        return QMessageBox::NoIcon;
    case Icone::Erro:
        return QMessageBox::Critical;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Aviso:
        return QMessageBox::Warning;
    case Icone::Informacao:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The inverse of botoesQt: each button offered there has its own answer here. Another value reads
// as Cancelar, even if the box had no such button, so callers never get Nenhuma from this
// function.
Resposta respostaDe(int botao)
{
    switch (botao) {
    case QMessageBox::Ok:
        return Resposta::Ok;
    case QMessageBox::Cancel:
        return Resposta::Cancelar;
    case QMessageBox::Yes:
        return Resposta::Sim;
    case QMessageBox::No:
        return Resposta::Nao;
    case QMessageBox::Abort:
        return Resposta::Abortar;
    case QMessageBox::Retry:
        return Resposta::Repetir;
    case QMessageBox::Ignore:
        return Resposta::Ignorar;
    default:
        return Resposta::Cancelar;
    }
}

// Blocks the caller until the box is answered, but exec runs its own event loop, so timers and
// other events are still handled meanwhile. State that such handlers touch may have changed on
// return.
Resposta executa(const QString &texto, const QString &titulo, Botoes botoes, Icone icone)
{
    QMessageBox caixa(iconeQt(icone), titulo, texto, botoesQt(botoes), QApplication::activeWindow());
    return respostaDe(caixa.exec());
}

// Qt's own file dialog, in the program's language, listing the filters with their descriptions as
// written: Qt simplifies the blanks of the texts it lists, so the list gets them back.
void preparaArquivos(QFileDialog &dialogo, const QString &filtroVcl)
{
    // This option has to come first: the combo box looked up below belongs to Qt's own widget
    // dialog and is not found in a native one.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // Splitting the converted text gives one entry per filter, in the order the combo box lists
    // them, so both can be walked by the same index. If the combo box is not found, the dialog
    // still works with the simplified texts.
    const QStringList filtros = filtroQt(filtroVcl).split(QStringLiteral(";;"));
    if (auto *tipos = dialogo.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < tipos->count() && i < filtros.size(); ++i)
            tipos->setItemText(i, filtros[i]);
}

} // namespace

QString filtroQt(const QString &filtroVcl)
{
    const QStringList partes = filtroVcl.split(QLatin1Char('|'));
    QStringList filtros;
    // Parts are taken in pairs; a last description without a pattern is dropped, and an empty text
    // gives an empty filter. Both values go into a single arg call, so a "%2" inside a description
    // is not taken for a placeholder.
    for (int i = 0; i + 1 < partes.size(); i += 2)
        filtros << QStringLiteral("%1 (%2)").arg(
            partes[i], QString(partes[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filtros.join(QStringLiteral(";;"));
}

void DialogosQt::mostraMensagem(const QString &texto)
{
    executa(texto, tituloAplicacao(), Botoes::Ok, Icone::Nenhum);
}

Resposta DialogosQt::caixaMensagem(const QString &texto, const QString &titulo, Botoes botoes, Icone icone)
{
    return executa(texto, titulo, botoes, icone);
}

// The kind fixes both caption and icon, while the buttons pass through unchanged. Only
// Personalizado uses the application title, and it shows no icon.
Resposta DialogosQt::dialogoMensagem(const QString &texto, TipoDialogo tipo, Botoes botoes)
{
    switch (tipo) {
    case TipoDialogo::Aviso:
        return executa(texto, QStringLiteral("Aviso"), botoes, Icone::Aviso);
    case TipoDialogo::Erro:
        return executa(texto, QStringLiteral("Erro"), botoes, Icone::Erro);
    case TipoDialogo::Informacao:
        return executa(texto, QStringLiteral("Informação"), botoes, Icone::Informacao);
    case TipoDialogo::Confirmacao:
        return executa(texto, QStringLiteral("Confirmação"), botoes, Icone::Pergunta);
    case TipoDialogo::Personalizado:
        return executa(texto, tituloAplicacao(), botoes, Icone::Nenhum);
    }
    return Resposta::Nenhuma;
}

void DialogosQt::caixaSemIcone(const QString &texto)
{
    executa(texto, QString(), Botoes::Ok, Icone::Nenhum);
}

void DialogosQt::erroPadrao(const QString &texto)
{
    executa(texto, tituloAplicacao(), Botoes::Ok, Icone::Erro);
}

std::optional<QString> DialogosQt::abreArquivo(const OpcoesArquivo &opcoes)
{
    QFileDialog dialogo(QApplication::activeWindow(), opcoes.titulo, opcoes.pastaInicial, filtroQt(opcoes.filtro));
    preparaArquivos(dialogo, opcoes.filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that exists can be accepted.
    dialogo.setFileMode(QFileDialog::ExistingFile);
    if (!opcoes.nomeArquivo.isEmpty())
        dialogo.selectFile(opcoes.nomeArquivo);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

std::optional<QString> DialogosQt::salvaArquivo(const OpcoesArquivo &opcoes)
{
    QFileDialog dialogo(QApplication::activeWindow(), opcoes.titulo, opcoes.pastaInicial, filtroQt(opcoes.filtro));
    preparaArquivos(dialogo, opcoes.filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the operator type the name of a file that does not exist yet.
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the option is set only when the caller did not
    // want the question.
    if (!opcoes.confirmaSobrescrita)
        dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    QString extensao = opcoes.extensaoPadrao;
    // Callers may write the extension as "txt" or ".txt"; both give the suffix "txt". Qt appends
    // it to a typed name that has none, so "lista" comes back as "lista.txt".
    if (extensao.startsWith(QLatin1Char('.')))
        extensao.remove(0, 1);
    if (!extensao.isEmpty())
        dialogo.setDefaultSuffix(extensao);
    if (!opcoes.nomeArquivo.isEmpty())
        dialogo.selectFile(opcoes.nomeArquivo);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

std::optional<QString> DialogosQt::abreImagem(const OpcoesArquivo &opcoes)
{
    // Works on a copy because the caller's options are const. The image filter is only a default;
    // a filter given by the caller is kept.
    OpcoesArquivo comImagens = opcoes;
    if (comImagens.filtro.isEmpty())
        comImagens.filtro = QStringLiteral("Imagens|*.bmp;*.png;*.jpg;*.jpeg");
    return abreArquivo(comImagens);
}

std::optional<QString> DialogosQt::escolhePasta(const QString &pastaInicial, const QString &titulo)
{
    // Qt reports a cancel as an empty string.
    const QString pasta = QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, pastaInicial);
    if (pasta.isEmpty())
        return std::nullopt;
    return pasta;
}

std::optional<QColor> DialogosQt::escolheCor(const QColor &inicial)
{
    // Qt reports a cancel as an invalid colour, which must not reach the caller as a choice.
    const QColor cor = QColorDialog::getColor(inicial, QApplication::activeWindow());
    if (!cor.isValid())
        return std::nullopt;
    return cor;
}

std::optional<QString> DialogosQt::escolheDiretorioClassico(
    const QString &pastaInicial, bool comAjuda, int contextoAjuda)
{
    DialogoDiretorio dialogo(pastaInicial, comAjuda, contextoAjuda, QApplication::activeWindow());
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name goes out unchecked: Dialogos::selecionaDiretorio turns an empty one into no choice
    // and offers to create a missing folder.
    return dialogo.pastaEscolhida();
}

} // namespace ui
