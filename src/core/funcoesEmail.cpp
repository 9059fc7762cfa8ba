/*
 * Builds one e-mail from the caller's texts and file paths, sends it and shows the operator a box
 * with the outcome. EnviaEmail fills a MensagemEmail, takes the connection from conexaoEnviaEmail
 * and passes them to ClienteSmtp. The try block covers only the send, so an HTML file that cannot
 * be opened leaves as an Erro before anything is sent or shown.
 */
#include "funcoesEmail.h"
#include "funcoes.h"

#include "ClienteSmtp.h"
#include "Dialogos.h"
#include "Erro.h"

#include <QFile>
#include <QFileInfo>

namespace {

void acrescentaLinhas(QList<email::Endereco> &destino, const QStringList &linhas)
{
    for (const QString &linha : linhas)
        destino += email::analisaEnderecos(linha);
}

QString textoDoArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace

email::Conexao conexaoEnviaEmail(const QString &usuario, const QString &porta, bool usaTls)
{
    bool numero = false;
    // Blanks around the number are dropped, so " 587 " gives 587, while "" or "58a" falls back to
    // 465.
    int valor = porta.trimmed().toInt(&numero);
    if (!numero)
        valor = 465;
    email::ModoTls modo = usaTls ? email::ModoTls::Implicito : email::ModoTls::Nenhum;
    // This test comes after the usaTls choice to override it: a hotmail user with usaTls false
    // still gets Explicito, not Nenhum.
    if (usuario.contains(QLatin1String("hotmail"), Qt::CaseInsensitive))
        modo = email::ModoTls::Explicito;
    return email::conexaoPara(modo, valor);
}

void EnviaEmail(const QString &usuario, const QString &senha, const QString &host, const QString &porta,
    const QString &emailOrigem, const QString &nomeOrigem, const QString &assunto, const QString &arquivoHtml,
    bool usaTls, bool autentica, const QStringList &para, const QStringList *copia, const QStringList *copiaOculta,
    const QStringList &corpo, const QStringList &anexos)
{
    email::MensagemEmail mensagem;
    mensagem.remetente = { nomeOrigem, emailOrigem };
    mensagem.recibo = emailOrigem;
    mensagem.assunto = assunto;
    acrescentaLinhas(mensagem.para, para);
    if (copia)
        acrescentaLinhas(mensagem.copia, *copia);
    if (copiaOculta)
        acrescentaLinhas(mensagem.copiaOculta, *copiaOculta);

    // The text part: each body line closed by "<br>", then the HTML file's text.
    const bool comArquivoHtml = !arquivoHtml.trimmed().isEmpty() && QFileInfo(arquivoHtml).isFile();
    // Without an HTML file, a body of blank lines leaves textoHtml untouched instead of filling it
    // with bare line breaks. Once there is something to send, blank body lines are kept and the
    // file's text comes last.
    if (comArquivoHtml || !corpo.join(QLatin1Char('\n')).trimmed().isEmpty()) {
        QStringList linhas;
        for (const QString &linha : corpo)
            linhas << linha + QStringLiteral("<br>");
        if (comArquivoHtml)
            linhas << textoDoArquivo(arquivoHtml);
        mensagem.textoHtml = linhas.join(QStringLiteral("\r\n"));
    }
    for (const QString &anexo : anexos)
        if (QFileInfo(anexo).isFile())
            mensagem.anexos << anexo;

    const email::ClienteSmtp cliente({ host, conexaoEnviaEmail(usuario, porta, usaTls), autentica, usuario, senha });
    try {
        cliente.envia(mensagem);
    } catch (const std::exception &) {
        ui::dialogos().caixaMensagem(QStringLiteral("Houve um erro no envio da mensagem. Tente novamente!"),
            QStringLiteral("Atenção"), ui::Botoes::Ok, ui::Icone::Informacao);
        return;
    }
    ui::dialogos().caixaMensagem(
        QStringLiteral("Mensagem enviada com sucesso"), QStringLiteral("Aviso"), ui::Botoes::Ok, ui::Icone::Informacao);
}
