// First show of the main window and the loading of the settings.

#include "Ambiente.h"
#include "DialogosGravador.h"
#include "JanelaDeTeste.h"
#include "UFrmSetup.h"
#include "UfrmSplash.h"
#include "funcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

#include <optional>

namespace {

// Passed as the default on every read, so that a key with no stored value can be told from one
// stored as empty text.
const QString kNenhum = QStringLiteral("<nenhum>");

// Reads through the program's own LeGravaRegistro, whose third argument is the default when
// reading and the value to store when writing.
QString le(const char *nome)
{
    return LeGravaRegistro(QStringLiteral("ler"), QString::fromLatin1(nome), kNenhum);
}

void grava(const char *nome, const QString &valor)
{
    LeGravaRegistro(QStringLiteral("escrever"), QString::fromLatin1(nome), valor);
}

// An empty settings store, as on the first run.
void limpaConfiguracao()
{
    // The table tests call this before each row, because a key that a row leaves out would
    // otherwise keep the value of the row before it.
    QSettings(QStringLiteral("Ravelmont"), QStringLiteral("GRELHIX")).clear();
}

// The cast is unchecked: the list's own model must be a QFileSystemModel, not a proxy over one.
// The result has no trailing or doubled slash, so compare it only with clean paths.
QString pastaMostrada(const QListView *lista)
{
    const auto *modelo = static_cast<const QFileSystemModel *>(lista->model());
    return QDir::cleanPath(modelo->filePath(lista->rootIndex()));
}

bool existePasta(const QString &pasta)
{
    // False for a missing path and also for a plain file of that name.
    return QFileInfo(pasta).isDir();
}

// "@H" stands for the user's home folder (the drive of every path on this platform), "@T" for
// the test's own folder.
QString expande(const char *texto)
{
    // Each mark is replaced wherever it occurs, so "@T/Media;@T/Destino" becomes two full paths
    // still joined by ";".
    QString t = QString::fromUtf8(texto);
    t.replace(QLatin1String("@H"), QDir::homePath());
    t.replace(QLatin1String("@T"), teste::pastaTeste());
    return t;
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty array, which a comparison with non-empty content
    // then reports as a failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class Configuracao : public JanelaDeTeste
{
};

// ---------------------------------------------------------------------------------------------
// First show

TEST_F(Configuracao, PrimeiraExibicaoConectaAbreOsConjuntosEMontaAsAbas)
{
    // The settings are stored before abreJanela() because the first show reads them. No value is
    // stored for the blind copy address, so email_bcc is expected to be empty.
    grava("SmtpHost", QStringLiteral("smtp.exemplo.com.br"));
    grava("SmtpUser", QStringLiteral("roteiro@exemplo.com.br"));
    grava("SmtpPassword", QStringLiteral("s3gr3d0"));
    grava("SmtpPort", QStringLiteral("587"));
    grava("NomeOrigem", QStringLiteral("Grelhix KANTRO"));
    grava("EmailOrigem", QStringLiteral("origem@exemplo.com.br"));
    grava("EmailDestino", QStringLiteral("destino@exemplo.com.br"));
    grava("EmailCC", QStringLiteral("cc@exemplo.com.br"));
    abreJanela();

    // The recorder keeps the dialogs that the program raised, so an empty list means that the
    // first show had nothing to report. The joined texts are printed only on failure.
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    EXPECT_EQ(caminho_banco, dir_programa + QStringLiteral("kantro.mdb"));
    // The lists are compared in order: the database path comes first, then the driver.
    EXPECT_EQ(DM->FDConnection1.params(),
        (QStringList { QStringLiteral("Database=") + caminho_banco, QStringLiteral("DriverID=MSAcc") }));
    EXPECT_TRUE(DM->FDConnection1.connected());
    for (const dados::DataSet *aberto : std::initializer_list<const dados::DataSet *> { &DM->Sql_Clips, &DM->sql_tipos,
             &DM->sql_clips_pesquisa, &DM->sql_clientes, &DM->sql_programas, &DM->sql_usuarios })
        EXPECT_TRUE(aberto->active()) << aberto->objectName().toStdString();
    // The first show leaves the log closed, unlike the data sets checked above.
    EXPECT_FALSE(DM->sql_log.active());
    EXPECT_TRUE(DM->sql_roteiros.active());
    EXPECT_EQ(janela->TabTipos->count(), 7);

    EXPECT_EQ(smtp_host, QStringLiteral("smtp.exemplo.com.br"));
    EXPECT_EQ(smtp_user, QStringLiteral("roteiro@exemplo.com.br"));
    EXPECT_EQ(smtp_password, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(smtp_port, QStringLiteral("587"));
    EXPECT_EQ(nome_origem, QStringLiteral("Grelhix KANTRO"));
    EXPECT_EQ(email_origem, QStringLiteral("origem@exemplo.com.br"));
    EXPECT_EQ(email_destino, QStringLiteral("destino@exemplo.com.br"));
    EXPECT_EQ(email_cc, QStringLiteral("cc@exemplo.com.br"));
    EXPECT_EQ(email_bcc, QString());

    // Not on a screen 1600 pixels wide: every field has the minimum width 30 and the library grid
    // is fitted to its width.
    for (const dados::DataSet *conjunto :
        std::initializer_list<const dados::DataSet *> { &DM->sql_clips_pesquisa, &DM->sql_roteiros }) {
        for (int i = 0; i < conjunto->fieldCount(); ++i)
            EXPECT_EQ(conjunto->field(i).tag(), 30) << conjunto->field(i).fieldName().toStdString();
    }
    const QHeaderView *cabecalho = janela->DBGrid1->horizontalHeader();
    int larguras = 0;
    for (int c = 0; c < cabecalho->count(); ++c) {
        EXPECT_GE(cabecalho->sectionSize(c), 30);
        larguras += cabecalho->sectionSize(c);
    }
    // Allows two pixels per column for grid lines and rounding. With 5 columns and a viewport of
    // 400, section widths that add up to 390 still pass, since 390 + 5 >= 400 - 5.
    EXPECT_GE(larguras + cabecalho->count(), janela->DBGrid1->viewport()->width() - cabecalho->count());
}

TEST_F(Configuracao, BancoAusenteMostraOCaminhoEDepoisSegueComSplashHoraEData)
{
    // A path inside the test folder that is never created, so the connection has to fail.
    const QString ausente = QDir(teste::pastaTeste()).filePath(QStringLiteral("nao-existe.mdb"));
    grava("database", ausente);
    TFrmSplash splash;
    FrmSplash = &splash;
    splash.show();
    // Creating and showing are separate steps here, so that the time and date can be given odd
    // values in between. Only then do the checks at the end prove that the first show sets both.
    criaJanela();
    janela->TimeInicio->setTime(QTime(10, 20, 30));
    janela->calendario->setDate(QDate(2001, 2, 3));
    bool configuracaoAberta = false;
    // Stays at -1 if the settings window never opens. A value of 1 proves that the message came
    // before that window, not after it.
    int caixasAntes = -1;
    aoAbrirModal([&](QDialog &dialogo) {
        configuracaoAberta = &dialogo == FrmSetup && dialogo.isVisible() && dialogo.isModal();
        caixasAntes = static_cast<int>(teste::gravador().registros().size());
        // Saved there, it takes effect only at the next reading of the settings.
        grava("interrogar", QStringLiteral("1"));
    });
    // The handler must be registered before this call, because the settings window opens and
    // closes inside it.
    mostraJanela();

    EXPECT_TRUE(configuracaoAberta);
    EXPECT_EQ(caixasAntes, 1);
    EXPECT_FALSE(janela->ChKInterrogar->isChecked());
    ASSERT_FALSE(teste::gravador().registros().isEmpty());
    const auto &caixa = teste::gravador().registros().first();
    EXPECT_EQ(caixa.tipo, ui::DialogosGravador::Tipo::Mensagem);
    EXPECT_EQ(caixa.texto,
        QStringLiteral(" Não foi possível conectar com o banco \r\n") + ausente
            + QStringLiteral("\r\n configure o caminho do banco de dados "));
    EXPECT_EQ(teste::gravador().registros().size(), 1) << teste::gravador().textos().join('|').toStdString();
    EXPECT_FALSE(DM->FDConnection1.connected());
    // The splash, the time and the date are checked to show that the first show is carried through
    // to its end after the failed connection.
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(janela->TimeInicio->time(), QTime(0, 0, 0));
    EXPECT_EQ(janela->calendario->date(), QDate::currentDate());
    // The global pointed to a local object, so it is cleared before that object goes out of scope.
    FrmSplash = nullptr;
}

// A failure after the connection must end as a missing file does: one message with the same
// beginning, the settings window, and then the time and date set as usual.
TEST_F(Configuracao, AberturaQueFalhaNoMeioEApanhadaInteira)
{
    // The connection is made, but the clip table lacks a column the clip list needs.
    banco().executa(QStringLiteral("drop table clips; create table clips (ID integer primary key, CODIGO text)"));
    bool configuracaoAberta = false;
    aoAbrirModal([&](QDialog &dialogo) { configuracaoAberta = &dialogo == FrmSetup; });
    abreJanela();
    EXPECT_TRUE(configuracaoAberta);
    // A fatal check, because first() on an empty list is not allowed.
    ASSERT_EQ(teste::gravador().textos().size(), 1);
    EXPECT_TRUE(
        teste::gravador().textos().first().startsWith(QStringLiteral(" Não foi possível conectar com o banco ")));
    EXPECT_EQ(janela->TimeInicio->time(), QTime(0, 0, 0));
    EXPECT_EQ(janela->calendario->date(), QDate::currentDate());
}

// ---------------------------------------------------------------------------------------------
// Folders

struct CasoPastas
{
    const char *caso;
    // An empty optional means that the key is not written at all, which is a different case from
    // storing empty text.
    std::optional<const char *> storage;
    std::optional<const char *> playlist;
    std::optional<const char *> destino;
    const char *criar; // folders the test makes first, separated by ";"
    // Expected dir_storage after the reading. It may differ from the stored value, which
    // storageDepois covers.
    const char *dirStorage;
    const char *dirPlaylist;
    // Expected both as the folder of the destination list and as the text of its label.
    const char *mostradoDestino;
    // Expected content of the "storage" key after the reading, which shows when leconfig()
    // rewrites it.
    const char *storageDepois;
};

// Storage, playlists and destination fall back separately. In the second row the storage folder
// exists and is used for this reading, yet the missing destination makes the stored key
// "@H/Storage". In the fourth row storage moves to "@H/Storage", while the playlists folder is
// still built from the missing "@T/sumiu". In the third row the final slash is kept when the
// default name is joined, giving "@T/Media//PLAYLISTS", but a playlists folder given as
// "@T/Listas/" loses its slash.
const CasoPastas casosPastas[] = {
    { "primeira execucao sem configuracao", {}, {}, {}, "", "@H/Storage", "@H/PLAYLISTS", "@H/Storage", "@H/Storage" },
    { "destino ausente regrava storage", "@T/Media", {}, "@T/sumiu", "@T/Media", "@T/Media", "@T/Media/PLAYLISTS",
        "@H/Storage", "@H/Storage" },
    { "barra final juntada como esta", "@T/Media/", {}, "@T/Destino", "@T/Media;@T/Destino", "@T/Media",
        "@T/Media//PLAYLISTS", "@T/Destino", "@T/Media/" },
    { "storage ausente vai para a unidade do programa", "@T/sumiu", {}, {}, "", "@H/Storage", "@T/sumiu/PLAYLISTS",
        "@H/Storage", "@H/Storage" },
    { "pasta de playlists propria", "@T/Media", "@T/Listas/", "@T/Media", "@T/Media", "@T/Media", "@T/Listas",
        "@T/Media", "@T/Media" },
    { "raiz continua raiz", "/", "@T/Listas", "@T/Media", "@T/Media", "/", "@T/Listas", "@T/Media", "/" },
};

TEST_F(Configuracao, PastasDeArmazenamentoPlaylistsEDestino)
{
    // One window serves all the rows, so each turn must undo on disk and in the settings what the
    // row before it left.
    abreJanela();
    for (const CasoPastas &c : casosPastas) {
        SCOPED_TRACE(c.caso);
        limpaConfiguracao();
        // This deletes everything under QDir::homePath(), so the tests need a home folder of their
        // own. It is emptied because the fallback "@H/Storage" must be made by the reading, not
        // found from an earlier row.
        QDir(QDir::homePath()).removeRecursively();
        QDir().mkpath(QDir::homePath());
        // Holds every folder under "@T" that the table uses; a row with a new one needs it added
        // here. "/sumiu" is included because the fourth row makes the reading create PLAYLISTS
        // inside it, after which it would no longer be missing.
        for (const char *pasta : { "/Media", "/Listas", "/sumiu", "/Destino" })
            QDir(teste::pastaTeste() + QLatin1String(pasta)).removeRecursively();
        // Skipping empty parts makes an empty text mean no folder at all.
        for (const QString &pasta : expande(c.criar).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QDir().mkpath(pasta);
        if (c.storage)
            grava("storage", expande(*c.storage));
        if (c.playlist)
            grava("playlist_default", expande(*c.playlist));
        if (c.destino)
            grava("storage_dest_root", expande(*c.destino));
        // Drops what the earlier rows recorded, so that only this reading is judged.
        teste::gravador().limpa();

        janela->leconfig();

        EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
        EXPECT_EQ(dir_storage, expande(c.dirStorage));
        EXPECT_EQ(dir_playlist, expande(c.dirPlaylist));
        // Several rows do not make these folders beforehand, such as "@T/Listas" in the last two,
        // so the reading itself has to create them.
        EXPECT_TRUE(existePasta(dir_storage));
        EXPECT_TRUE(existePasta(dir_playlist));
        EXPECT_EQ(pastaMostrada(janela->FileListBoxIngest), QDir::cleanPath(dir_storage));
        EXPECT_EQ(pastaMostrada(janela->ShellListViewIngest), expande(c.mostradoDestino));
        EXPECT_EQ(janela->LabelDestino->text(), expande(c.mostradoDestino));
        EXPECT_EQ(le("storage"), expande(c.storageDepois));
        // Keeps the setting as stored even when the folder is missing and another one is shown:
        // the second row expects "@T/sumiu" here but "@H/Storage" in the list. With no setting it
        // is empty.
        EXPECT_EQ(dir_storage_dest, c.destino ? expande(*c.destino) : QString());
    }
}

TEST_F(Configuracao, PastaDeRecursoCriadaComPlaylistsENaProximaLeituraVaiParaStorage)
{
    QDir().mkpath(teste::pastaTeste() + QStringLiteral("/Media"));
    grava("storage", teste::pastaTeste() + QStringLiteral("/Media"));
    // No destination is stored, so the first reading creates the fallback folder and rewrites the
    // "storage" key. The folder in use stays "/Media" until the settings are read again, which is
    // why the second reading gives another result.
    abreJanela();
    EXPECT_EQ(dir_storage, teste::pastaTeste() + QStringLiteral("/Media"));
    EXPECT_TRUE(existePasta(QDir::homePath() + QStringLiteral("/Storage/PLAYLISTS")));
    janela->leconfig();
    EXPECT_EQ(dir_storage, QDir::homePath() + QStringLiteral("/Storage"));
}

// An empty stored playlists folder (what "Salvar" writes while its box is empty) means the default
// folder, as no value does: nothing to report, and the steps after it run.
TEST_F(Configuracao, PlaylistVaziaUsaAPastaPadrao)
{
    const QString storage = teste::pastaTeste() + QStringLiteral("/Media");
    QDir().mkpath(storage);
    grava("storage", storage);
    grava("playlist_default", QString());
    grava("interrogar", QStringLiteral("1"));
    abreJanela();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(dir_playlist, storage + QStringLiteral("/PLAYLISTS"));
    EXPECT_TRUE(existePasta(dir_playlist));
    EXPECT_TRUE(janela->ChKInterrogar->isChecked());
    EXPECT_TRUE(DM->FDConnection1.connected());
    // Every later reading (the close of the settings window) does the same.
    janela->leconfig();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
}

// The bare name that the settings window stores on its first "Salvar" names the file in the program
// folder, whatever folder the program was started from.
TEST_F(Configuracao, BancoComCaminhoRelativoELidoNaPastaDoPrograma)
{
    grava("database", QStringLiteral("kantro.mdb"));
    const QString outra = teste::pastaTeste() + QStringLiteral("/outra-pasta");
    QDir().mkpath(outra);
    const QString atual = QDir::currentPath();
    // The current folder now differs from the program folder, so a bare name resolved against the
    // wrong one would miss the database.
    ASSERT_TRUE(QDir::setCurrent(outra));
    // A failed connection opens the settings window: it is closed here, so that the test goes on.
    bool configuracaoAberta = false;
    // A modal dialog runs its own event loop and would block abreJanela(), but the timer still
    // fires inside that loop and rejects the dialog.
    QTimer fechaModal;
    fechaModal.setInterval(10);
    QObject::connect(&fechaModal, &QTimer::timeout, [&configuracaoAberta] {
        if (auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            configuracaoAberta = true;
            dialogo->reject();
        }
    });
    fechaModal.start();
    abreJanela();
    fechaModal.stop();
    // The current folder belongs to the whole process, so it is put back before the checks and the
    // tests that follow.
    QDir::setCurrent(atual);
    EXPECT_FALSE(configuracaoAberta);
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    // Canonical paths make two spellings of the same file, or a link to it, compare equal.
    EXPECT_EQ(QFileInfo(caminho_banco).canonicalFilePath(), QFileInfo(caminhoBanco()).canonicalFilePath());
    EXPECT_TRUE(DM->FDConnection1.connected());
    EXPECT_TRUE(DM->Sql_Clips.active());
    // Opening the bare name against the current folder could have left a new database there.
    EXPECT_FALSE(QFileInfo::exists(outra + QStringLiteral("/kantro.mdb")));
}

// ---------------------------------------------------------------------------------------------
// "Interrogar"

struct CasoInterrogar
{
    const char *caso;
    std::optional<const char *> guardado;
    bool marcado;
    const char *depois;
    // Whether the reading must raise a dialog.
    bool erro;
};

// A number other than zero checks the box and is stored again as "1", so "5" does not survive the
// reading. Text that is no number is reported, leaves the box unchecked and stays stored as it
// was.
const CasoInterrogar casosInterrogar[] = {
    { "sem valor desmarcado", {}, false, "<nenhum>", false },
    { "1 marca", "1", true, "1", false },
    { "5 marca e volta como 1", "5", true, "1", false },
    { "0 desmarca", "0", false, "0", false },
    { "texto nao e verdade", "talvez", false, "talvez", true },
};

TEST_F(Configuracao, InterrogarLidoDaConfiguracao)
{
    abreJanela();
    for (const CasoInterrogar &c : casosInterrogar) {
        SCOPED_TRACE(c.caso);
        limpaConfiguracao();
        {
            // Without the blocker, a handler of the box could write the key that was just cleared,
            // and the first row expects no value. The inner braces end the block before
            // leconfig(), which runs with the signals on.
            const QSignalBlocker bloqueio(janela->ChKInterrogar);
            janela->ChKInterrogar->setChecked(false);
        }
        if (c.guardado)
            grava("interrogar", QString::fromLatin1(*c.guardado));
        // The row's own name is stored, so a value left from the previous row cannot pass the last
        // check.
        grava("AudioMap", QString::fromLatin1(c.caso));
        teste::gravador().limpa();
        janela->leconfig();
        EXPECT_EQ(janela->ChKInterrogar->isChecked(), c.marcado);
        EXPECT_EQ(le("interrogar"), QString::fromLatin1(c.depois));
        EXPECT_EQ(!teste::gravador().registros().isEmpty(), c.erro)
            << teste::gravador().textos().join('|').toStdString();
        // The step after it still runs.
        EXPECT_EQ(janela->audio_map, QString::fromLatin1(c.caso));
    }
}

TEST_F(Configuracao, CliqueNoInterrogarGravaOEstado)
{
    abreJanela();
    janela->ChKInterrogar->click();
    EXPECT_EQ(le("interrogar"), QStringLiteral("1"));
    janela->ChKInterrogar->click();
    EXPECT_EQ(le("interrogar"), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// "roteiros.xml"

namespace {

void novaLinha(dados::ClientDataSet &roteiros, const QString &codigo)
{
    // Set before append(), so that all the rows of these tests are added under the same fixed day.
    data_roteiro = DataHora::deQDate(QDate(2024, 3, 5));
    roteiros.append();
    roteiros.fieldByName(QStringLiteral("CODIGO")).setAsString(codigo);
    // Posting also saves the store: the tests below find the row in the file without any further
    // call.
    roteiros.post();
}

// Every row of the store, whatever the shown day.
QStringList codigos(dados::ClientDataSet &roteiros)
{
    QStringList todos;
    // The day filter would hide rows, so it is off during the walk. It is then turned on whatever
    // its state was before, and the cursor does not return to its old row.
    roteiros.setFiltered(false);
    for (roteiros.first(); !roteiros.eof(); roteiros.next())
        todos << roteiros.fieldByName(QStringLiteral("CODIGO")).asString();
    roteiros.setFiltered(true);
    return todos;
}

} // namespace

TEST_F(Configuracao, SemArquivoDeRoteirosOArmazemGuardaSuasLinhas)
{
    abreJanela();
    novaLinha(DM->sql_roteiros, QStringLiteral("MEMORIA"));
    // The check also proves that posting the row had created the file.
    ASSERT_TRUE(QFile::remove(TDM::caminhoRoteiros()));
    janela->leconfig();
    EXPECT_EQ(codigos(DM->sql_roteiros), QStringList { QStringLiteral("MEMORIA") });
}

TEST_F(Configuracao, ComArquivoDeRoteirosOArmazemFicaComAsLinhasDele)
{
    abreJanela();
    novaLinha(DM->sql_roteiros, QStringLiteral("MEMORIA"));
    {
        // A second data module stands for a change to the file made outside the window. It starts
        // without the row "MEMORIA", so its save replaces the file, and the reading must then
        // replace the rows in memory, not add to them.
        TDM outro;
        novaLinha(outro.sql_roteiros, QStringLiteral("ARQ1"));
        novaLinha(outro.sql_roteiros, QStringLiteral("ARQ2"));
    }
    janela->leconfig();
    EXPECT_EQ(codigos(DM->sql_roteiros), (QStringList { QStringLiteral("ARQ1"), QStringLiteral("ARQ2") }));
}

TEST_F(Configuracao, ArquivoDeRoteirosEstragadoNaoESobrescrito)
{
    // Set by hand because the file must be in place before the window opens. The final separator
    // is needed, since file names are appended directly to this text.
    dir_programa = teste::pastaPrograma() + QDir::separator();
    // Both elements are left unclosed, so the text is not well-formed XML and cannot be loaded.
    const QByteArray estragado = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>";
    {
        // The inner scope closes the file, so its bytes are on disk before the window reads it.
        QFile f(TDM::caminhoRoteiros());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(estragado);
    }
    abreJanela();
    ASSERT_EQ(teste::gravador().registros().size(), 1) << teste::gravador().textos().join('|').toStdString();
    EXPECT_EQ(teste::gravador().registros().first().tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_FALSE(DM->sql_roteiros.active());
    // The rest of the first show went on.
    EXPECT_TRUE(DM->FDConnection1.connected());

    // A following change of the rundown never reaches the file.
    EXPECT_ANY_THROW(novaLinha(DM->sql_roteiros, QStringLiteral("NOVA")));
    // Opening the store by hand does not lift the block: a new row still throws, and the file
    // keeps its exact bytes.
    DM->sql_roteiros.open();
    EXPECT_ANY_THROW(novaLinha(DM->sql_roteiros, QStringLiteral("NOVA")));
    EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), estragado);

    // Once the file is good again, the next reading loads it and the store saves again.
    {
        QFile::remove(TDM::caminhoRoteiros());
        TDM outro;
        novaLinha(outro.sql_roteiros, QStringLiteral("BOM"));
    }
    // A successful reading is what allows saving again, as the next added row shows by reaching
    // the file.
    janela->leconfig();
    EXPECT_EQ(codigos(DM->sql_roteiros), QStringList { QStringLiteral("BOM") });
    novaLinha(DM->sql_roteiros, QStringLiteral("DEPOIS"));
    EXPECT_TRUE(conteudo(TDM::caminhoRoteiros()).contains("DEPOIS"));
}

TEST_F(Configuracao, SetupAbreAConfiguracaoUmaVezEReleAsConfiguracoesAoFechar)
{
    abreJanela();
    // The first show does not create the settings window; it appears with the first use of the
    // menu action.
    ASSERT_EQ(FrmSetup, nullptr);
    ASSERT_FALSE(janela->ChKInterrogar->isChecked());
    TFrmSetup *aberta = nullptr;
    aoAbrirModal([&](QDialog &dialogo) {
        aberta = FrmSetup;
        EXPECT_EQ(&dialogo, FrmSetup);
        // Written meanwhile, and the window closed without saving: the settings are read again all the same.
        grava("interrogar", QStringLiteral("1"));
        TDM outro;
        novaLinha(outro.sql_roteiros, QStringLiteral("DO SETUP"));
    });
    // Returns only after the window is closed and the settings are read again, so the results can
    // be checked at once.
    janela->Setup1->trigger();
    ASSERT_NE(aberta, nullptr);
    EXPECT_TRUE(janela->ChKInterrogar->isChecked());
    EXPECT_EQ(codigos(DM->sql_roteiros), QStringList { QStringLiteral("DO SETUP") });

    TFrmSetup *segunda = nullptr;
    aoAbrirModal([&](QDialog &) { segunda = FrmSetup; });
    janela->Setup1->trigger();
    // The same object is shown the second time, so whatever the window holds lasts between
    // openings.
    EXPECT_EQ(segunda, aberta);
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
}
