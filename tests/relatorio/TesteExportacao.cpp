/*
 * Exports one prepared three-page report through the PDF, CSV and RTF filters and examines the
 * files written. SetUp() fills the data, loads the template, places a logo and prepares; each test
 * then configures a filter, usually with semPerguntas(), and calls exporta(). PDF content is read
 * back with the poppler command line tools, CSV and RTF as raw bytes. The dialog recorder answers
 * questions from a queue and lists the dialogs shown, so tests can also check that none appeared.
 */
#include "FixtureRelatorio.h"

#include "Ambiente.h"
#include "CodePage.h"
#include "DialogosGravador.h"
#include "ExportaCsv.h"
#include "ExportaPdf.h"
#include "ExportaRtf.h"
#include "ImagemRelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using Tipo = ui::DialogosGravador::Tipo;

namespace {

// A file that can't be opened reads as empty, so a missing export fails the content checks of the
// caller.
QByteArray le(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return arquivo.readAll();
}

// The output of a poppler tool run on the file.
QString poppler(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    // waitForFinished() is also false when the tool could not be started or runs past 30 s. The
    // failure comes back as text: it matches no expected content, and the checks that print the
    // output show the reason.
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(programa, QString::fromUtf8(processo.readAllStandardError()));
    return QString::fromUtf8(processo.readAllStandardOutput());
}

class ExportacaoRelatorio : public FixtureRelatorio
{
protected:
    void SetUp() override
    {
        // The base version must run first, since it creates the fields and registers the data set
        // that the next lines fill.
        FixtureRelatorio::SetUp();
        // One row holds an apostrophe, accents, a semicolon and quotes, the characters that CSV
        // quoting and RTF escapes have to deal with.
        preencheDados({ { QStringLiteral("D'ÁVILA"), QStringLiteral("JORNAL; EDIÇÃO \"NOITE\"") } });
        preencheDados(19);
        ASSERT_TRUE(m_relatorio.carrega(escreveArquivo(QStringLiteral("pequeno.fr3"), modeloPequeno())));
        // Objects exist only once a template is loaded, and the picture is set before prepara() so
        // that it gets onto the pages. The report keeps the object; the pointer is just borrowed.
        auto *logo = dynamic_cast<relatorio::ImagemRelatorio *>(m_relatorio.objeto(QStringLiteral("logo")));
        ASSERT_NE(logo, nullptr);
        logo->carregaImagem(criaImagem(QStringLiteral("logo_empresa.bmp"), "BMP", 16));
        m_relatorio.prepara();
        // 1 + 19 rows fill pages of 6, 8 and 6. A fatal failure here in SetUp() keeps the test
        // body from running, so tests may count on three pages.
        ASSERT_EQ(paginas().size(), 3u);
        m_pastaPdf = teste::pastaTeste() + QStringLiteral("/PDF");
        QDir().mkpath(m_pastaPdf);
    }

    // A filter set as the e-mail actions set it: no dialog, progress window or prompt.
    static void semPerguntas(relatorio::FiltroExportacao &filtro, const QString &arquivo, const QString &pasta)
    {
        filtro.nomeArquivo = arquivo;
        filtro.pastaPadrao = pasta + QLatin1Char('/');
        filtro.mostraDialogo = false;
        filtro.mostraProgresso = false;
        filtro.confirmaSobrescrita = false;
    }

    // Exports without questions to that file of the test folder and gives back what was written.
    QByteArray exportaPara(relatorio::FiltroExportacao &filtro, const QString &nome)
    {
        const QString arquivo = teste::pastaTeste() + QLatin1Char('/') + nome;
        semPerguntas(filtro, arquivo, teste::pastaTeste());
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns the bytes.
        EXPECT_TRUE(m_relatorio.exporta(filtro));
        return le(arquivo);
    }

    // Held without a closing slash; semPerguntas() adds it.
    QString m_pastaPdf;
};

} // namespace

TEST_F(ExportacaoRelatorio, PdfLidoDeVoltaComTextoPaginasEAutor)
{
    relatorio::ExportaPdf pdf;
    pdf.titulo = QStringLiteral("Sumário de exibição");
    const QString arquivo = m_pastaPdf + QStringLiteral("/exibicao.pdf");
    semPerguntas(pdf, arquivo, m_pastaPdf);
    ASSERT_TRUE(m_relatorio.exporta(pdf));
    EXPECT_TRUE(le(arquivo).startsWith("%PDF-"));
    // An empty record shows that the export asked and told nothing.
    EXPECT_TRUE(teste::gravador().registros().isEmpty());

    const QString info = poppler(QStringLiteral("pdfinfo"), { arquivo });
    // The document information that viewers show.
    for (const char *campo : { "Title: +Sumário de exibição\n", "Author: +FastReport\n",
             "Subject: +FastReport PDF export\n", "Creator: +FastReport\n" })
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8(campo)))) << campo << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +3\\n")))) << info.toStdString();
    // 100 × 60 mm in points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +283(\\.[0-9]+)? x 170(\\.[0-9]+)? pts"))))
        << info.toStdString();
    // The same author and subject are also stored as XMP metadata, which pdfinfo prints only with
    // -meta.
    const QString meta = poppler(QStringLiteral("pdfinfo"), { QStringLiteral("-meta"), arquivo });
    EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>FastReport</rdf:li>")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("<rdf:li xml:lang='x-default'>FastReport PDF export</rdf:li>")))
        << meta.toStdString();

    const QString texto
        = poppler(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), arquivo, QStringLiteral("-") });
    EXPECT_TRUE(texto.contains(QStringLiteral("D'ÁVILA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 3 de 3"))) << texto.toStdString();
    // Once for each page, so the header is neither lost nor doubled at a page break.
    EXPECT_EQ(texto.count(QStringLiteral("CABEÇALHO")), 3) << texto.toStdString();
}

TEST_F(ExportacaoRelatorio, PdfNomeRelativoFicaNaPastaPadrao)
{
    relatorio::ExportaPdf pdf;
    // Without a folder in the name, the file goes to pastaPadrao and not to the working directory.
    semPerguntas(pdf, QStringLiteral("sumario.pdf"), m_pastaPdf);
    ASSERT_TRUE(m_relatorio.exporta(pdf));
    EXPECT_TRUE(le(m_pastaPdf + QStringLiteral("/sumario.pdf")).startsWith("%PDF-"));
}

TEST_F(ExportacaoRelatorio, ArquivoExistenteSubstituidoSemPerguntar)
{
    const QString arquivo = m_pastaPdf + QStringLiteral("/exibicao.pdf");
    // The old file is long on purpose: a shorter PDF written over it without truncating would
    // leave a run of x at its end.
    escreveArquivo(QStringLiteral("PDF/exibicao.pdf"), QByteArray(100000, 'x'));
    relatorio::ExportaPdf pdf;
    semPerguntas(pdf, arquivo, m_pastaPdf);
    ASSERT_TRUE(m_relatorio.exporta(pdf));
    const QByteArray novo = le(arquivo);
    EXPECT_TRUE(novo.startsWith("%PDF-"));
    EXPECT_FALSE(novo.contains("xxxxxxxxxx"));
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

TEST_F(ExportacaoRelatorio, PerguntaDeSobrescritaRespondidaNaoGuardaOArquivo)
{
    const QString arquivo = m_pastaPdf + QStringLiteral("/exibicao.pdf");
    escreveArquivo(QStringLiteral("PDF/exibicao.pdf"), "antigo");
    relatorio::ExportaPdf pdf;
    semPerguntas(pdf, arquivo, m_pastaPdf);
    pdf.confirmaSobrescrita = true;
    // The answer is queued before the export, because the question comes up inside exporta().
    teste::gravador().enfileiraResposta(ui::Resposta::Nao);
    EXPECT_FALSE(m_relatorio.exporta(pdf));
    EXPECT_EQ(le(arquivo), QByteArray("antigo"));
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipoDialogo, ui::TipoDialogo::Confirmacao);
    EXPECT_TRUE(teste::gravador().registros()[0].texto.contains(arquivo));
}

TEST_F(ExportacaoRelatorio, ComDialogoPerguntaOArquivo)
{
    struct Caso
    {
        const char *nome;
        std::optional<QString> resposta;
    };
    const QString escolhido = teste::pastaTeste() + QStringLiteral("/escolhido.pdf");
    // The cancelled case comes first: it expects that the chosen file does not exist, which the
    // second case would have created.
    const Caso casos[] = { { "cancelado", std::nullopt }, { "escolhido", escolhido } };
    for (const Caso &caso : casos) {
        // Emptied on each pass so that the count of one dialog below refers to this export alone.
        teste::gravador().limpa();
        relatorio::ExportaPdf pdf;
        pdf.mostraProgresso = false;
        pdf.pastaPadrao = m_pastaPdf;
        teste::gravador().enfileiraCaminho(caso.resposta);
        EXPECT_EQ(m_relatorio.exporta(pdf), caso.resposta.has_value()) << caso.nome;
        EXPECT_EQ(QFileInfo::exists(escolhido), caso.resposta.has_value()) << caso.nome;
        ASSERT_EQ(teste::gravador().registros().size(), 1) << caso.nome;
        const auto &registro = teste::gravador().registros()[0];
        EXPECT_EQ(registro.tipo, Tipo::SalvaArquivo);
        EXPECT_EQ(registro.opcoes.pastaInicial, m_pastaPdf);
        EXPECT_EQ(registro.opcoes.extensaoPadrao, QStringLiteral("pdf"));
        // Asking before overwriting is left to the save dialog itself, which is why a single
        // dialog is recorded.
        EXPECT_TRUE(registro.opcoes.confirmaSobrescrita);
    }
}

TEST_F(ExportacaoRelatorio, FalhaDeGravacaoEInformadaENaoLancada)
{
    // The folder does not exist, so the file can't be created. The path is absolute, hence
    // pastaPadrao plays no part.
    const QString arquivo = teste::pastaTeste() + QStringLiteral("/nao-existe/exibicao.pdf");
    relatorio::ExportaPdf pdf;
    semPerguntas(pdf, arquivo, m_pastaPdf);
    relatorio::ExportaCsv csv;
    semPerguntas(csv, arquivo, m_pastaPdf);
    for (relatorio::FiltroExportacao *filtro :
        { static_cast<relatorio::FiltroExportacao *>(&pdf), static_cast<relatorio::FiltroExportacao *>(&csv) }) {
        teste::gravador().limpa();
        EXPECT_FALSE(m_relatorio.exporta(*filtro)) << filtro->descricao().toStdString();
        ASSERT_EQ(teste::gravador().registros().size(), 1);
        EXPECT_EQ(teste::gravador().registros()[0].tipoDialogo, ui::TipoDialogo::Erro);
        EXPECT_TRUE(teste::gravador().registros()[0].texto.contains(arquivo));
        EXPECT_FALSE(QFileInfo::exists(arquivo));
    }
}

TEST_F(ExportacaoRelatorio, CsvSoDadosEmWindows1252)
{
    relatorio::ExportaCsv csv;
    const QByteArray bytes = exportaPara(csv, QStringLiteral("dados.csv"));
    // Left to right whatever the order of the memos in the band; quoted only where it must be.
    QByteArray esperado = CodePage::paraAnsi(QStringLiteral("D'ÁVILA;\"JORNAL; EDIÇÃO \"\"NOITE\"\"\"\r\n"));
    // The names are plain ASCII, for which Latin-1 and Windows-1252 give the same bytes.
    for (int i = 1; i <= 19; ++i)
        esperado += QStringLiteral("CLIENTE %1;TITULO %1\r\n").arg(i).toLatin1();
    // Comparing the whole file also proves that no title, header or footer line was written
    // between the rows.
    EXPECT_EQ(bytes, esperado);
    EXPECT_TRUE(bytes.contains("D'\xC1VILA"));
    EXPECT_FALSE(bytes.contains("CABE")); // page headers are not data
}

TEST_F(ExportacaoRelatorio, RtfComImagemPngECabecalhoERodapeComoTexto)
{
    relatorio::ExportaRtf rtf;
    const QByteArray bytes = exportaPara(rtf, QStringLiteral("relatorio.rtf"));
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(bytes.trimmed().endsWith('}'));
    EXPECT_EQ(bytes.count('{'), bytes.count('}'));
    // The logo sits in the title band, which prints on the first page only.
    EXPECT_EQ(bytes.count("\\pngblip"), 1);
    EXPECT_TRUE(bytes.contains("\n89504e470d0a1a0a")); // the PNG signature, in hexadecimal
    EXPECT_EQ(bytes.count("{\\header "), 3);
    EXPECT_EQ(bytes.count("{\\footer "), 3);
    // Beside each Unicode character, the Windows-1252 byte a reader without Unicode shows.
    EXPECT_TRUE(bytes.contains("CABE\\u199\\'c7ALHO"));
    EXPECT_TRUE(bytes.contains("P\\u225\\'e1gina 2 de 3"));
    EXPECT_TRUE(bytes.contains("D'\\u193\\'c1VILA"));
    EXPECT_FALSE(bytes.contains("\\u199?"));
    EXPECT_EQ(bytes.count("\\sectd"), 3);
    // A twip is 1/1440 inch: 100 / 25.4 × 1440 = 5669.3 and 60 / 25.4 × 1440 = 3401.6, each
    // rounded to the nearest whole number.
    EXPECT_TRUE(bytes.contains("\\pgwsxn5669\\pghsxn3402")); // 100 × 60 mm in twips

    // Only what the code page lacks falls back to "?"; the euro sign is a byte of it (0x80).
    m_relatorio.defineVariavel(QStringLiteral("TITULO"), QStringLiteral("'seta → e € aqui'"));
    // Prepared once more so that the pages print the new value of TITULO.
    m_relatorio.prepara();
    const QByteArray outro = exportaPara(rtf, QStringLiteral("outro.rtf"));
    EXPECT_TRUE(outro.contains("seta \\u8594? e \\u8364\\'80 aqui")) << outro.left(2000).toStdString();
}
