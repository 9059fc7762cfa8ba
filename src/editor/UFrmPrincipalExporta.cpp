// "Exporta roteiro": the rundown view as the KANTRO playout's text file, mailed when asked.

#include "UFrmPrincipal.h"

#include "Dialogos.h"
#include "Erro.h"
#include "ExportaRoteiro.h"
#include "Localidade.h"
#include "UDataModule.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// A short write throws and so ends the export at that line. QFile buffers its output, so a full
// disk may show only at the flush in BtExportarClick.
void escreve(QFile &arquivo, const QString &linha)
{
    const QByteArray bytes = ExportaRoteiro::bytesDaLinha(linha);
    if (arquivo.write(bytes) != bytes.size())
        throw Erro(
            QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(arquivo.fileName(), arquivo.errorString()));
}

QString campo(const dados::DataSet &conjunto, const char *nome)
{
    return conjunto.fieldByName(QString::fromLatin1(nome)).asString();
}

} // namespace

// Asks for a file name, writes the date line and one line per row of the rundown, and mails the
// finished file if the box is checked. An error on the way throws before the mail step.
void TFrmPrincipal::BtExportarClick(QObject *)
{
    const QDate dia = DataHora::paraQDate(data_roteiro);
    ui::OpcoesArquivo opcoes;
    opcoes.pastaInicial = dir_playlist;
    opcoes.nomeArquivo = ExportaRoteiro::nomePadrao(dia);
    opcoes.filtro = ExportaRoteiro::filtroDialogo;
    opcoes.extensaoPadrao = ExportaRoteiro::extensaoPadrao;
    // The dialog does not ask about an existing file, and opening with Truncate below empties it.
    opcoes.confirmaSobrescrita = false;
    const std::optional<QString> escolhido = ui::dialogos().salvaArquivo(opcoes);
    if (!escolhido)
        return;

    // Without the export folder the paths are written as they are, for the rest of the run.
    if (!QFileInfo(dir_storage_dest).isDir())
        dir_storage_dest = dir_storage;

    // Made absolute once, because the same path opens the file, appears in the error texts and
    // names the mail's attachment.
    const QString caminho = QFileInfo(*escolhido).absoluteFilePath();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    escreve(arquivo, Localidade::dataCurta(dia));
    dados::DataSet &r = DM->sql_roteiros;
    r.first();
    while (!r.eof()) {
        ExportaRoteiro::Linha linha;
        linha.codigo = campo(r, "CODIGO");
        // Passed as the raw value, unlike the text fields around it, so its formatting is left to
        // ExportaRoteiro::texto.
        linha.duracao = r.fieldByName(QStringLiteral("DURACAO")).value();
        linha.tipo = campo(r, "TIPO");
        linha.titulo = campo(r, "TITULO");
        linha.cliente = campo(r, "CLIENTE");
        linha.programa = campo(r, "PROGRAMA");
        linha.numeroBreak = campo(r, "BREAK");
        linha.arquivo = campo(r, "ARQUIVO");
        linha.inicio = campo(r, "INICIO");
        escreve(arquivo, ExportaRoteiro::texto(linha, dir_storage, dir_storage_dest));
        r.next();
    }
    // close() returns no result, so the flush is where a failure to write the buffered rest can
    // still be reported. It also completes the file before it is attached.
    if (!arquivo.flush())
        throw Erro(QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    arquivo.close();

    // Looked at only after the file is closed, so the file stays written whether or not a mail
    // follows.
    if (!ChkEnviaEmail->isChecked())
        return;
    const QStringList semCopia;
    const QStringList copiaOculta = ExportaRoteiro::linhas(email_bcc);
    EnviaEmail(smtp_user, smtp_password, smtp_host, smtp_port, smtp_user, nome_origem,
        ExportaRoteiro::assunto(QDate::currentDate()), QString(), true, true, ExportaRoteiro::linhas(email_destino),
        &semCopia, &copiaOculta, { ExportaRoteiro::corpo(QDateTime::currentDateTime()) }, { caminho });
}
