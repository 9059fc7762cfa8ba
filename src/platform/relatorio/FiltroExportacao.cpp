/*
 * Decides where an export goes and runs it, leaving the format itself to the derived filter's
 * grava. The path from destino either seeds the save dialog or is used as it stands, after a check
 * that it is not empty and, if wanted, a question before overwriting. Only then is the progress
 * window built and grava called. An Erro thrown there ends as a message box and a false result.
 */
#include "FiltroExportacao.h"

#include "Caminhos.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Relatorio.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>

#include <memory>

namespace relatorio {

// An absolute name ignores the default folder, and an empty result means that no destination was
// given.
QString FiltroExportacao::destino() const
{
    const QString nome = Caminhos::nativo(nomeArquivo);
    if (nome.isEmpty() || QDir::isAbsolutePath(nome) || pastaPadrao.isEmpty())
        return nome;
    return Caminhos::junta(pastaPadrao, nome);
}

bool FiltroExportacao::exporta(const Relatorio &relatorio)
{
    QString caminho = destino();
    if (mostraDialogo) {
        ui::OpcoesArquivo opcoes;
        opcoes.titulo = QStringLiteral("Exportar para ") + descricao();
        opcoes.pastaInicial = pastaPadrao.isEmpty() ? QFileInfo(caminho).path() : Caminhos::nativo(pastaPadrao);
        opcoes.nomeArquivo = QFileInfo(caminho).fileName();
        // For the RTF filter this gives "Arquivo RTF (*.rtf)|*.rtf".
        opcoes.filtro = descricao() + QStringLiteral(" (*.") + extensao() + QStringLiteral(")|*.") + extensao();
        opcoes.extensaoPadrao = extensao();
        // The overwrite question is handed to the dialog here; the direct path below asks it
        // itself.
        opcoes.confirmaSobrescrita = confirmaSobrescrita;
        const std::optional<QString> escolhido = ui::dialogos().salvaArquivo(opcoes);
        if (!escolhido)
            return false;
        caminho = *escolhido;
    } else if (caminho.isEmpty()) {
        ui::dialogos().dialogoMensagem(
            QStringLiteral("Nenhum arquivo de destino para a exportação."), ui::TipoDialogo::Erro, ui::Botoes::Ok);
        return false;
    } else if (confirmaSobrescrita && QFileInfo::exists(caminho)) {
        const ui::Resposta resposta = ui::dialogos().dialogoMensagem(
            QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(caminho), ui::TipoDialogo::Confirmacao,
            ui::Botoes::SimNao);
        if (resposta != ui::Resposta::Sim)
            return false;
    }

    std::unique_ptr<QProgressDialog> janela;
    // Widgets need a QApplication, so a program running on a plain QCoreApplication exports
    // without the window. The null button text leaves the window without a cancel button.
    if (mostraProgresso && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        janela = std::make_unique<QProgressDialog>(
            QStringLiteral("Exportando..."), QString(), 0, relatorio.totalPaginas());
        janela->setWindowTitle(QStringLiteral("Exportar para ") + descricao());
        janela->setMinimumDuration(0);
        janela->show();
    }
    try {
        grava(relatorio, caminho, [&janela](int feitas) {
            if (janela)
                janela->setValue(feitas);
        });
    } catch (const Erro &falha) {
        // The progress window goes first, so that it does not stay up behind the error box.
        janela.reset();
        ui::dialogos().dialogoMensagem(falha.mensagem(), ui::TipoDialogo::Erro, ui::Botoes::Ok);
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place at commit; when open, write or commit
// fails, an existing file keeps its old content.
void FiltroExportacao::gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) < 0 || !arquivo.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
}

} // namespace relatorio
