// "Exporta roteiro": the file the KANTRO playout reads, and the e-mail that carries it.

#include "Ambiente.h"
#include "DialogosGravador.h"
#include "ExportaRoteiro.h"
#include "FixtureEmail.h"
#include "RoteiroDeTeste.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

using Tipo = ui::DialogosGravador::Tipo;

namespace {

// An unopenable file and an empty one both give an empty array, so a failed export shows up as a
// mismatch with the expected bytes. Without the Text flag, CR LF pairs reach the tests unchanged.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Splits at LF only, so each line of an exported file keeps its CR: "a\r\nb\r\n" gives "a\r" and
// "b\r". The empty piece after the final LF is dropped, which makes the list size the number of
// lines; empty input gives an empty list.
QList<QByteArray> linhas(const QByteArray &arquivo)
{
    QList<QByteArray> l = arquivo.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The e-mail helpers' own test servers and authority, driven from a window test.
class CorreioDeTeste final : public FixtureEmail
{
public:
    // GoogleTest runs SetUp and TearDown only on the fixture object it creates itself. This one is
    // a local variable inside another fixture's test, so the test has to call liga before
    // servidor, and desliga once it is done with the server.
    void liga() { SetUp(); }
    void desliga() { TearDown(); }
    ServidorSmtpTeste &servidor(const ServidorSmtpTeste::Opcoes &opcoes) { return inicia(opcoes); }

private:
    // TestBody is pure virtual in the GoogleTest base class; without this empty override the class
    // could not be instantiated.
    void TestBody() override { }
};

} // namespace

class Exportacao : public RoteiroDeTeste
{
protected:
    // The export reads its folders from globals, so they are set again for each test. The recorder
    // is emptied last, which lets the tests count dialogs from zero and expect the save dialog as
    // record 0.
    void SetUp() override
    {
        RoteiroDeTeste::SetUp();
        ASSERT_TRUE(QDir().mkpath(pastaDestino()));
        ASSERT_TRUE(QDir().mkpath(pastaPlaylist()));
        dir_storage = QStringLiteral("C:\\Storage");
        dir_storage_dest = pastaDestino();
        dir_playlist = pastaPlaylist();
        teste::gravador().limpa();
    }

    static QString pastaDestino() { return teste::pastaTeste() + QStringLiteral("/Destino"); }
    static QString pastaPlaylist() { return teste::pastaTeste() + QStringLiteral("/PLAYLISTS"); }
    // The file name carries the day and month of the exported day, 15/09/2024, which is also the
    // file's first line.
    static QString arquivoPadrao() { return pastaPlaylist() + QStringLiteral("/ROT_15_09.txt"); }

    // Exports to the path the operator chooses in the dialog; the file's bytes.
    QByteArray exporta(const QString &caminho = arquivoPadrao())
    {
        // The answer must be queued before the click, because the dialog opens and the file is
        // written inside click(). When it returns, the file can be read back.
        teste::gravador().enfileiraCaminho(caminho);
        janela->BtExportar->click();
        return conteudo(caminho);
    }

    // The day of the example: one break holding one clip of 30 s, start time 08:00:00.
    void diaDoExemplo()
    {
        // The rows are stored first, then calculaBlocoDuration gives the break its total of 30;
        // without that call a break is exported with 0. The clip has no start time of its own
        // here: the 08:00:00 expected on both rows comes from TimeInicio.
        adicionaBreak(1, QStringLiteral("1"));
        Linha clipe;
        clipe.ordem = 2;
        clipe.codigo = QStringLiteral("CH000123");
        clipe.duracao = 30;
        clipe.titulo = QStringLiteral("OFERTA");
        clipe.cliente = QStringLiteral("LOJA CENTRAL");
        clipe.arquivo = QStringLiteral("C:\\Storage\\CH\\CH000123.mp4");
        adiciona(clipe);
        janela->calculaBlocoDuration();
        janela->TimeInicio->setTime(QTime(8, 0, 0));
    }

    // Nine fields: code, duration, type, title, client, programme, block, path and start. JORNAL
    // and 1 are not set by diaDoExemplo but are the row's defaults. Only the storage folder in the
    // path is swapped, so the rest keeps its backslashes after the destination folder.
    QByteArray linhaDoExemplo() const
    {
        return "CH000123|30|CH|OFERTA|LOJA CENTRAL|JORNAL|1|" + pastaDestino().toUtf8() + "\\CH\\CH000123.mp4|08:00:00";
    }
};

TEST_F(Exportacao, ExemploByteAByteNoArquivoPadraoSubstituido)
{
    diaDoExemplo();
    {
        // The old content is a run of 500 x bytes: if the export wrote over it without truncating,
        // leftovers would follow the last line and the comparison would fail. The inner block
        // closes the file before the export opens the same path.
        QFile antigo(arquivoPadrao());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write(QByteArray(500, 'x'));
    }
    const QByteArray esperado = "15/09/2024\r\n"
                                "BLOCO|30|BK|JORNAL BREAK # 1|JORNAL|JORNAL|1||08:00:00\r\n"
        + linhaDoExemplo() + "\r\n";
    EXPECT_EQ(exporta(), esperado);

    const auto &registros = teste::gravador().registros();
    // A successful export without e-mail shows the save dialog and nothing else, not even a
    // success message.
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros[0].tipo, Tipo::SalvaArquivo);
    const ui::OpcoesArquivo &o = registros[0].opcoes;
    EXPECT_EQ(o.pastaInicial, pastaPlaylist());
    EXPECT_EQ(o.nomeArquivo, QStringLiteral("ROT_15_09.txt"));
    EXPECT_EQ(o.filtro, QStringLiteral(" Arquivos de  Roteiros do KANTRO|*.txt"));
    EXPECT_EQ(o.extensaoPadrao, QStringLiteral(".TXT"));
    // The dialog is told not to ask before overwriting, which is why the existing file above is
    // replaced without a question.
    EXPECT_FALSE(o.confirmaSobrescrita);
    // The view stays on its last row.
    EXPECT_EQ(DM->sql_roteiros.recNo(), 2);
}

TEST_F(Exportacao, DiaVazioSoALinhaDaData)
{
    // Even with no rows the date line is written, so an empty result from exporta never stands for
    // an empty day.
    EXPECT_EQ(exporta(), QByteArray("15/09/2024\r\n"));
}

TEST_F(Exportacao, BreakSemTotalETituloComBarraNaPaginaDeCodigo)
{
    // calculaBlocoDuration is not called here, so the break has no total and is exported with
    // duration 0. It has no start time either, and its line ends with two empty fields.
    adicionaBreak(1, QStringLiteral("1"));
    Linha clipe;
    clipe.ordem = 2;
    clipe.codigo = QStringLiteral("CH000001");
    clipe.duracao = 15;
    clipe.titulo = QStringLiteral("OFERTA|ÚNICA ação €");
    clipe.inicio = QStringLiteral("08:00:00");
    adiciona(clipe);
    const QList<QByteArray> l = linhas(exporta());
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1], QByteArray("BLOCO|0|BK|JORNAL BREAK # 1|JORNAL|JORNAL|1||\r"));
    // Windows-1252, no byte-order mark: Ú DA, ç E7, ã E3, € 80; the "|" in the title stays.
    EXPECT_EQ(l[2],
        QByteArray("CH000001|15|CH|OFERTA|\xDA"
                   "NICA a\xE7\xE3o \x80||JORNAL|1||08:00:00\r"));
    // Eight separators divide the nine fields; the ninth is the one inside the title.
    EXPECT_EQ(l[2].count('|'), 9);
    EXPECT_TRUE(l[0].startsWith("15/09/2024"));
}

// The shared database is written by other programs: a field holding a line break or any other
// control character must not add a row of its own to the playout's file. Each one is a blank; "|"
// stays.
TEST_F(Exportacao, CaracteresDeControleDeCadaCampoSaemComoBrancos)
{
    Linha clipe;
    clipe.ordem = 1;
    clipe.codigo = QStringLiteral("CH0\n0001");
    clipe.duracao = 15;
    // The text after the line break has the shape of a complete row, so a line break that got
    // through would show up as an extra clip in the file.
    clipe.titulo = QStringLiteral("X\r\n99999999|1|CH|INJETADO|C|P|1|/etc/passwd|");
    // The literal is split before FIM because F is a hexadecimal digit: in one piece, \x1BF would
    // be read as a single escape.
    clipe.cliente = QStringLiteral("LOJA\tCENTRAL\x7F\x1B"
                                   "FIM");
    clipe.programa = QStringLiteral("JORNAL\r");
    clipe.arquivo = QStringLiteral("C:\\Storage\\a\x01\x1F.mp4");
    clipe.inicio = QStringLiteral("08:00\n:00");
    adiciona(clipe);

    const QByteArray arquivo = exporta();

    // Each control character gives one blank and runs are not merged: "X\r\n99999999" becomes "X
    // 99999999", and the two characters after "a" in the path become two blanks. The storage
    // folder is still swapped in the cleaned path.
    EXPECT_EQ(arquivo,
        "15/09/2024\r\n"
        "CH0 0001|15|CH|X  99999999|1|CH|INJETADO|C|P|1|/etc/passwd||LOJA CENTRAL  FIM|JORNAL |1|"
            + pastaDestino().toUtf8() + "\\a  .mp4|08:00 :00\r\n")
        << arquivo.toStdString();
    // Two lines, the date and the clip, so exactly two LF and two CR: none of those typed into the
    // fields is left.
    EXPECT_EQ(arquivo.count('\n'), 2);
    EXPECT_EQ(arquivo.count('\r'), 2);
    // Characters the store's code page would not keep are blanks as well.
    EXPECT_EQ(ExportaRoteiro::semControles(QStringLiteral("a") + QChar(0x85) + QChar(0x2028) + QChar(0x2029)
                  + QChar(0x9F) + QStringLiteral("b|\u00e7")),
        QStringLiteral("a    b|\u00e7"));
}

TEST_F(Exportacao, TrocaDaPastaDeStorageEmTodoCampoMenosOInicio)
{
    const QString destino = pastaDestino();
    // The swap is a plain text replacement: it respects case, so "c:\storage" stays; it replaces
    // every occurrence, so the third case changes twice; and it does not stop at a folder
    // boundary, so "C:\StorageOld" becomes the destination followed by "Old".
    const struct
    {
        const char *nome;
        const char *campo;
        QString esperado;
    } casos[] = {
        { "mesma caixa", "C:\\Storage\\CH\\CH000123.mp4", destino + QStringLiteral("\\CH\\CH000123.mp4") },
        { "outra caixa", "c:\\storage\\CH\\CH000123.mp4", QStringLiteral("c:\\storage\\CH\\CH000123.mp4") },
        { "duas vezes", "C:\\Storage\\a C:\\Storage\\b", destino + QStringLiteral("\\a ") + destino + "\\b" },
        { "pasta mais longa", "C:\\StorageOld\\x.mp4", destino + QStringLiteral("Old\\x.mp4") },
    };
    int ordem = 0;
    for (const auto &caso : casos) {
        Linha l;
        l.ordem = ++ordem;
        l.codigo = QStringLiteral("CH00000%1").arg(ordem);
        l.titulo = QString::fromLatin1(caso.campo);
        l.cliente = QString::fromLatin1(caso.campo);
        l.arquivo = QString::fromLatin1(caso.campo);
        // The start field holds the storage folder itself, to show that this field is exported as
        // it stands while title, client and path are changed.
        l.inicio = QStringLiteral("C:\\Storage");
        adiciona(l);
    }
    const QList<QByteArray> l = linhas(exporta());
    ASSERT_EQ(l.size(), 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(casos[i].nome);
        // Index i + 1 skips the date line, and chopped(1) removes the CR that would otherwise
        // stick to the ninth field.
        const QList<QByteArray> campos = l[i + 1].chopped(1).split('|');
        ASSERT_EQ(campos.size(), 9);
        EXPECT_EQ(QString::fromLatin1(campos[3]), casos[i].esperado);
        EXPECT_EQ(QString::fromLatin1(campos[4]), casos[i].esperado);
        EXPECT_EQ(QString::fromLatin1(campos[7]), casos[i].esperado);
        EXPECT_EQ(campos[8], QByteArray("C:\\Storage"));
    }
}

TEST_F(Exportacao, DuracaoComVirgulaOuPonto)
{
    // A fractional duration is written with the decimal separator of the current locale: 29.97
    // comes out as "29,97" first, and as "29.97" once the American locale is in force for the rest
    // of the test.
    adicionaClipe(1, QStringLiteral("c1"), 29.97);
    EXPECT_EQ(linhas(exporta())[1].split('|')[1], QByteArray("29,97"));
    const OutraLocalidade americana(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(linhas(exporta())[1].split('|')[1], QByteArray("29.97"));
}

TEST_F(Exportacao, DestinoInexistenteDeixaOsCaminhosEValeParaORestoDaExecucao)
{
    dir_storage_dest = teste::pastaTeste() + QStringLiteral("/nao-existe");
    Linha l;
    l.ordem = 1;
    l.codigo = QStringLiteral("CH000123");
    l.arquivo = QStringLiteral("C:\\Storage\\CH\\CH000123.mp4");
    adiciona(l);
    EXPECT_TRUE(linhas(exporta())[1].contains("|C:\\Storage\\CH\\CH000123.mp4|"));
    // When the destination folder does not exist, the export sets the destination global to the
    // storage folder itself, so the swap changes nothing. The name of the missing folder is then
    // gone from memory, and creating it has no effect on the second export.
    EXPECT_EQ(dir_storage_dest, dir_storage);
    // The folder made afterwards does not count until the settings are read again.
    ASSERT_TRUE(QDir().mkpath(teste::pastaTeste() + QStringLiteral("/nao-existe")));
    EXPECT_TRUE(linhas(exporta())[1].contains("|C:\\Storage\\CH\\CH000123.mp4|"));
    // Reading the key gives back the fallback text, so the change was made in memory only and not
    // written to the settings.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("storage_dest_root"), QStringLiteral("<nenhum>")),
        QStringLiteral("<nenhum>"));
}

TEST_F(Exportacao, FiltraPgmSoAsLinhasDoPrograma)
{
    adicionaClipe(1, QStringLiteral("J1"));
    adicionaClipe(2, QStringLiteral("N1"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    adicionaClipe(3, QStringLiteral("J2"));
    // With the filter on, the NOVELA row is left out and the others keep their order and codes:
    // CH000001 is followed by CH000003.
    janela->CHKFiltraPGM->setChecked(true);
    const QList<QByteArray> l = linhas(exporta());
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], QByteArray("15/09/2024\r"));
    EXPECT_TRUE(l[1].startsWith("CH000001|30|CH|J1|"));
    EXPECT_TRUE(l[2].startsWith("CH000003|30|CH|J2|"));
}

TEST_F(Exportacao, DialogoCanceladoNaoFazNada)
{
    adicionaClipe(1, QStringLiteral("c1"));
    janela->ChkEnviaEmail->setChecked(true);
    const QString inexistente = teste::pastaTeste() + QStringLiteral("/nao-existe");
    dir_storage_dest = inexistente;
    // The button is clicked directly, since exporta would queue a path; with none queued the
    // dialog counts as cancelled. The destination global keeps its missing folder, which shows
    // that the fallback to the storage folder happens only after a path is chosen.
    janela->BtExportar->click();
    EXPECT_TRUE(QDir(pastaPlaylist()).isEmpty());
    EXPECT_EQ(dir_storage_dest, inexistente);
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, Tipo::SalvaArquivo);
}

TEST_F(Exportacao, ArquivoQueNaoPodeSerCriadoVaiACaixaDeErroSemEmail)
{
    m_esperaErro = true;
    adicionaClipe(1, QStringLiteral("c1"));
    janela->ChkEnviaEmail->setChecked(true);
    smtp_host = QStringLiteral("127.0.0.1");
    // No server listens on this port, so an attempt to send would fail and leave a trace. Exactly
    // two records, the save dialog and the error box, show that no sending was tried.
    smtp_port = QString::number(portaSemServidor());
    email_destino = QStringLiteral("ana@exemplo.com");
    // The folder sem-pasta is never created, so the file cannot be opened for writing.
    const QString caminho = teste::pastaTeste() + QStringLiteral("/sem-pasta/ROT_15_09.txt");
    exporta(caminho);
    EXPECT_FALSE(QFileInfo::exists(caminho));
    const auto &registros = teste::gravador().registros();
    ASSERT_EQ(registros.size(), 2) << qPrintable(teste::gravador().textos().join(QLatin1Char('|')));
    EXPECT_EQ(registros[1].tipo, Tipo::ErroPadrao);
    EXPECT_TRUE(registros[1].texto.contains(caminho)) << qPrintable(registros[1].texto);
}

TEST_F(Exportacao, ExportacaoPorEmailChegaComOAnexo)
{
    CorreioDeTeste correio;
    correio.liga();
    ServidorSmtpTeste::Opcoes opcoes(ServidorSmtpTeste::Modo::Implicito);
    opcoes.usuario = QStringLiteral("emissora@exemplo.com");
    opcoes.senha = QStringLiteral("segredo-42");
    ServidorSmtpTeste &servidor = correio.servidor(opcoes);
    smtp_host = QStringLiteral("127.0.0.1");
    smtp_port = QString::number(servidor.porta());
    smtp_user = opcoes.usuario;
    smtp_password = opcoes.senha;
    nome_origem = QStringLiteral("Grelhix KANTRO");
    // The setting holds one recipient per line, with or without a display name; the delivery below
    // uses the bare addresses.
    email_destino = QStringLiteral("Ana <ana@exemplo.com>\r\nbeto@exemplo.com");
    email_cc = QStringLiteral("copia@exemplo.com");
    email_bcc = QStringLiteral("oculta@exemplo.com");

    diaDoExemplo();
    janela->ChkEnviaEmail->setChecked(true);
    const QDate hoje = QDate::currentDate();
    const QByteArray arquivo = exporta();
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(teste::gravador().textos().last(), QStringLiteral("Mensagem enviada com sucesso"));

    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject &m = recebidas[0];
    // The subject begins with a blank, which a reader of the header drops with the one after the
    // colon: the header line as sent holds it.
    EXPECT_TRUE(m.value(QStringLiteral("bruto"))
                    .toString()
                    .split(QStringLiteral("\r\n"))
                    .contains(QStringLiteral("Subject:  Roteiro programado pelo Grelhix KANTRO  ")
                        + hoje.toString(QStringLiteral("dd/MM/yyyy"))))
        << qPrintable(m.value(QStringLiteral("bruto")).toString().section(QStringLiteral("\r\n\r\n"), 0, 0));
    EXPECT_EQ(cabecalho(m, QStringLiteral("From")), QStringLiteral("Grelhix KANTRO <emissora@exemplo.com>"));
    // The blind copy is among the delivery recipients, while the address in email_cc is not: the
    // export leaves that setting out of both the delivery and the headers.
    EXPECT_EQ(destinatarios(m),
        (QStringList { QStringLiteral("ana@exemplo.com"), QStringLiteral("beto@exemplo.com"),
            QStringLiteral("oculta@exemplo.com") }));
    // The copy setting is for the reports: the export has no copy.
    EXPECT_FALSE(nomesDosCabecalhos(m).contains(QStringLiteral("Cc"), Qt::CaseInsensitive));
    const auto p = partes(m);
    ASSERT_EQ(p.size(), 2);
    // Only the beginning of the text is compared, up to the blank after the date; whatever follows
    // it is not checked.
    EXPECT_TRUE(p[0].value(QStringLiteral("texto"))
                    .toString()
                    .startsWith(QStringLiteral(" Roteiro programado pelo Grelhix KANTRO enviado em ")
                        + hoje.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')));
    // The attachment has to carry the name of the chosen file and the same bytes that were read
    // back from disk.
    esperaAnexo(p[1], QStringLiteral("ROT_15_09.txt"), arquivo);
    correio.desliga();
}
