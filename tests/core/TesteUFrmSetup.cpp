/*
 * Drives the setup window through its real buttons and boxes and checks the effects on the
 * settings store, the shared path and SMTP variables, the clip types table, the logo file and the
 * mail sent. The fixture builds a database, a data module and a window for each test, and the
 * dialogs the window opens are answered and logged by a recorder. Answers are queued before a
 * click, because the click returns after its handler has run, and the log is read afterwards.
 * Three kinds of state are kept apart throughout: the text in the boxes, the variables of the
 * current run, and the stored settings that "Salvar" writes.
 */
#include "UFrmSetup.h"

#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "Caminhos.h"
#include "CoresVcl.h"
#include "DataHora.h"
#include "DialogosGravador.h"
#include "FixtureEmail.h"
#include "TiposPadrao.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using Registro = ui::DialogosGravador::Registro;
using Tipo = ui::DialogosGravador::Tipo;

namespace {

// Passed as the default when a setting is read, so a key that was not written can be told from one
// stored as an empty string. Both cases occur below: before "Salvar" the keys read as this marker,
// and after it an empty box reads as an empty string.
const QString kAusente = QStringLiteral("<ausente>");
const QString kSemBanco = QStringLiteral("Não foi possível acessar a base de dados");
const QString kLogoInvalido = QStringLiteral("Imagem logo para relatório inválida!");

// The fourteen settings the window reads and "Salvar" writes.
const char *const kChaves[]
    = { "database", "storage", "storage_dest_root", "playlist_default", "empresa_usuaria", "SmtpHost", "SmtpUser",
          "SmtpPassword", "SmtpPort", "NomeOrigem", "EmailOrigem", "EmailDestino", "EmailCC", "EmailBCC" };

QString lido(const char *chave)
{
    return LeGravaRegistro(QStringLiteral("ler"), QLatin1String(chave), kAusente);
}

// Creates the folder, parents included, and returns it with native separators, because the tests
// compare it as plain text with what the recorder and the boxes hold.
QString pastaNova(const QString &nome)
{
    const QString pasta = teste::pastaTeste() + QLatin1Char('/') + nome;
    QDir().mkpath(pasta);
    return QDir::toNativeSeparators(pasta);
}

// Builds the path expected at the root of the program's unit, for which the user's home folder
// stands in these tests. Unlike the helper above it creates nothing, so a test can check that a
// click made the folder.
QString naUnidade(const QString &nome)
{
    return QDir::toNativeSeparators(QDir::homePath() + QLatin1Char('/') + nome);
}

// A picture of one colour saved as a BMP.
void gravaBmp(const QString &caminho, const QSize &tamanho, const QColor &cor)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    // A fatal gtest assertion needs a function returning void, and it leaves this helper alone:
    // the calling test carries on after a failed save, with the failure recorded.
    ASSERT_TRUE(imagem.save(caminho, "BMP"));
}

// Types the text into the box key by key, as the keyboard would (Latin-1 key codes are the
// upper-case characters).
void digita(QWidget *caixa, const QString &texto)
{
    for (const QChar c : texto) {
        // The key code takes the upper-case letter while the event's text keeps the case given.
        // For "á" the code is 0xC1 and the text is still "á", so a change of case seen in a box
        // was made by the box.
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(caixa, &tecla);
    }
}

QByteArray bytes(const QString &caminho)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A DM over a fixture database in the test folder, the window created into FrmSetup, and the shared
// state of a fresh run. The base is the plain test or the e-mail fixture.
template<class Base> class FixtureSetup : public Base
{
protected:
    void SetUp() override
    {
        // The base comes first and the rest follows by dependency: the database file exists before
        // the second connection is made on it, and DM points at the data module before the window
        // is built.
        Base::SetUp();
        // Ends in a separator, because file names are appended to it directly, as in dir_programa
        // + "kantro.mdb".
        dir_programa = teste::pastaPrograma() + QDir::separator();
        m_banco = teste::pastaTeste() + QStringLiteral("/kantro.mdb");
        BancoDeTeste::cria(m_banco);
        m_outra = std::make_unique<BancoDeTeste>(m_banco);
        m_dm = std::make_unique<TDM>();
        // The global is a plain pointer to an object the fixture owns, as is FrmSetup below. It
        // must not be used after TearDown has reset the owner.
        DM = m_dm.get();
        m_janela = std::make_unique<TFrmSetup>();
        FrmSetup = m_janela.get();
    }

    void TearDown() override
    {
        // Released in the reverse of the creation order, so the window goes while the data module
        // still exists.
        m_janela.reset();
        m_dm.reset();
        m_outra.reset();
        // These variables are global and outlive the fixture. A value left by one test would
        // change the next, for example the start folder of a storage button or the check that
        // smtp_host is still empty after "Salvar".
        for (QString *v : { &dir_programa, &caminho_banco, &dir_playlist, &dir_storage, &smtp_host, &smtp_user,
                 &smtp_password, &smtp_port })
            v->clear();
        Base::TearDown();
    }

    TFrmSetup &janela() { return *m_janela; }

    // Showing is what makes the window read the settings, so tests that depend on stored values or
    // defaults call this before they look at the boxes. For a second reading the window has to be
    // hidden first.
    void mostra()
    {
        janela().show();
        ASSERT_TRUE(janela().isVisible());
    }

    // Not part of SetUp: a test that skips this call starts with the data module disconnected,
    // which some tests rely on.
    void conecta() { ConectaBanco(*DM, m_banco); }

    // The clip types of the file, in the order they were written.
    QString tiposNoBanco()
    {
        // Goes through the second connection, so it reports what reached the file and not what a
        // dataset of DM holds in memory. Rows are joined by semicolons and fields by bars, giving
        // for example "XX|/velho|clred|clblue". A null folder is turned into empty text, since
        // joining a null would make the whole row null.
        return m_outra->texto(QStringLiteral("select group_concat(TIPO || '|' || ifnull(DIRETORIO, '') || '|' || "
                                             "FONT_COLOR || '|' || FONT_BACK_COLOR, ';') from "
                                             "(select * from tipos order by ID)"));
    }

    // Builds the text tiposNoBanco gives after a reset to the given folder. One string comparison
    // then covers the number of rows, their order, the folder and the spelling of the colours.
    static QString tiposPadrao(const QString &pasta)
    {
        QStringList linhas;
        for (const TipoPadrao &t : TiposPadrao)
            linhas << QStringList { QLatin1String(t.tipo), pasta, QLatin1String(t.corFonte), QLatin1String(t.corFundo) }
                          .join(QLatin1Char('|'));
        return linhas.join(QLatin1Char(';'));
    }

    static QList<Registro> registros() { return teste::gravador().registros(); }

    QString m_banco;
    // A connection of its own, independent of DM, so the table can be changed and read even while
    // the data module is disconnected.
    std::unique_ptr<BancoDeTeste> m_outra;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFrmSetup> m_janela;
};

using TesteSetup = FixtureSetup<::testing::Test>;

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls

TEST_F(TesteSetup, JanelaAbasControlesTextosERegras)
{
    TFrmSetup &j = janela();
    EXPECT_EQ(j.objectName(), QStringLiteral("FrmSetup"));
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Setup do sistema ZELVANTO"));
    EXPECT_TRUE(j.isModal());
    EXPECT_EQ(j.size(), QSize(668, 449));
    EXPECT_EQ(j.palette().color(QPalette::Window),
        CoresVcl::paraQColor(*CoresVcl::textoParaCor(QStringLiteral("clBtnShadow"))));
    ASSERT_EQ(j.PageControl1->count(), 2);
    EXPECT_EQ(j.PageControl1->tabText(0), QStringLiteral("Dados"));
    EXPECT_EQ(j.PageControl1->tabText(1), QStringLiteral("Email config"));
    EXPECT_EQ(j.PageControl1->currentIndex(), 0);
    EXPECT_EQ(j.GroupBox1->title(), QStringLiteral("Localização de arquivos"));
    EXPECT_EQ(j.PanelServidor->title(), QStringLiteral("Dados do servidor de email"));

    const struct
    {
        QPushButton *botao;
        const char *texto;
    } botoes[] = {
        { j.btdados, "Dados" },
        { j.BtStorage, "Storage Local" },
        { j.BtExport, "Storage Export" },
        { j.BtPlaylist, "Storage Playlist" },
        { j.SpeedButton5, "Logo" },
        { j.btnEnviarEmail, "Enviar" },
        { j.Button1, "Exluir Roteiros" },
        { j.BtSalvar, "Salvar" },
    };
    for (const auto &b : botoes)
        EXPECT_EQ(b.botao->text(), QString::fromUtf8(b.texto)) << b.texto;

    // Each box with its label, read-only state and first text.
    const struct
    {
        QLineEdit *caixa;
        const char *rotulo;
        bool soLeitura;
        const char *inicial;
    } caixas[] = {
        { j.EdBanco, "Banco de dados", false, "" },
        { j.EdStorage, "Armazenamento de vídeos local:", true, "" },
        { j.EdStorage_export, "Armazenamento de videos remoto", true, "" },
        { j.EdPlaylist, "Playlists", true, "" },
        { j.EdEmpresa, "Empresa", false, "NOME DA EMPRESA USUÁRIA" },
        { j.EdSmtpHost, "Servidor smtp", false, "" },
        { j.EdSmtpUser, "Usuário", false, "" },
        { j.EdSmtpPassword, "Senha", false, "" },
        { j.EdSmtpPort, "Porta", false, "" },
        { j.EdFromName, "Nome de Origem", false, "" },
        { j.EdEmailFrom, "E-Mail  de origem", false, "" },
        { j.EdDestinatario, "Email de destino:", false, "" },
        { j.EdCC, "CC: ", false, "" },
        { j.EdBCC, "BCC: ", false, "" },
        { j.EdAssunto, "Assunto:", false, "TESTE ENVIADO POR  GRELHIX" },
    };
    for (const auto &c : caixas) {
        QLabel *rotulo = nullptr;
        // The label is found by its buddy link, so the check ties each caption to the box it
        // belongs to and not just to some label with that text.
        for (QLabel *l : j.findChildren<QLabel *>())
            if (l->buddy() == c.caixa)
                rotulo = l;
        // Fatal, because the next line dereferences the label.
        ASSERT_NE(rotulo, nullptr) << c.rotulo;
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(c.caixa->isReadOnly(), c.soLeitura) << c.rotulo;
        EXPECT_EQ(c.caixa->text(), QString::fromUtf8(c.inicial)) << c.rotulo;
    }
    // The placeholder is a hint and leaves the text empty. The value 465 enters the box itself
    // when the window is shown.
    EXPECT_EQ(j.EdSmtpPort->placeholderText(), QStringLiteral("465"));
    EXPECT_TRUE(j.MemoMensagem->toPlainText().isEmpty());
    EXPECT_EQ(j.html->title(), QStringLiteral("Conteúdo"));
    EXPECT_EQ(j.RbTexto->text(), QStringLiteral("Texto"));
    EXPECT_EQ(j.RbHtml->text(), QStringLiteral("Html"));
    EXPECT_TRUE(j.RbTexto->isChecked());
    EXPECT_EQ(j.ImageRelat->size(), QSize(149, 60));
    EXPECT_FALSE(j.ImageRelat->pixmap().isNull());
    EXPECT_EQ(j.OpenDialog_banco.filtro, QStringLiteral("Base de dados|*.mdb"));

    mostra();
    j.EdSmtpPassword->setText(QStringLiteral("abc"));
    EXPECT_EQ(j.EdSmtpPassword->displayText(), QStringLiteral("***"));
    // Qt may put off styling a widget until it is first shown. Forcing it here makes the palette
    // read on the next line the final one.
    j.MemoMensagem->ensurePolished();
    EXPECT_EQ(j.MemoMensagem->palette().color(QPalette::Text), QColor(Qt::blue));
}

TEST_F(TesteSetup, EmpresaEmMaiusculasEnderecosEmMinusculasAoDigitar)
{
    mostra();
    TFrmSetup &j = janela();
    // Showing has filled the box with the default company name, and the typed letters would be
    // added to it.
    j.EdEmpresa->clear();
    // The accented letters matter: "ação" has to become "AÇÃO", which a conversion limited to
    // ASCII would not give.
    digita(j.EdEmpresa, QStringLiteral("rádio tv ação"));
    EXPECT_EQ(j.EdEmpresa->text(), QStringLiteral("RÁDIO TV AÇÃO"));
    QLineEdit *const enderecos[] = { j.EdEmailFrom, j.EdDestinatario, j.EdCC, j.EdBCC };
    for (QLineEdit *c : enderecos) {
        c->clear();
        digita(c, QStringLiteral("Ana.Luz@Exemplo.COM"));
        EXPECT_EQ(c->text(), QStringLiteral("ana.luz@exemplo.com")) << qPrintable(c->objectName());
    }
    // The other boxes keep what is typed.
    j.EdSmtpHost->clear();
    digita(j.EdSmtpHost, QStringLiteral("Smtp.Exemplo.COM"));
    EXPECT_EQ(j.EdSmtpHost->text(), QStringLiteral("Smtp.Exemplo.COM"));

    // The store must receive the converted text, so what is saved matches what the user saw in the
    // box.
    j.BtSalvar->click();
    EXPECT_EQ(lido("empresa_usuaria"), QStringLiteral("RÁDIO TV AÇÃO"));
    for (const char *chave : { "EmailOrigem", "EmailDestino", "EmailCC", "EmailBCC" })
        EXPECT_EQ(lido(chave), QStringLiteral("ana.luz@exemplo.com")) << chave;
    EXPECT_EQ(lido("SmtpHost"), QStringLiteral("Smtp.Exemplo.COM"));
}

// ---------------------------------------------------------------------------------------------
// Showing and "Salvar"

TEST_F(TesteSetup, PadroesMostradosNadaGravadoAteSalvar)
{
    mostra();
    TFrmSetup &j = janela();
    const QString storage = naUnidade(QStringLiteral("storage"));
    // Listed in the order of kChaves, since the loop after "Salvar" pairs box and key by index.
    // The size check below catches an entry added to one list and not to the other.
    const struct
    {
        QLineEdit *caixa;
        QString valor;
    } esperados[] = {
        { j.EdBanco, QStringLiteral("kantro.mdb") },
        { j.EdStorage, storage },
        { j.EdStorage_export, storage },
        { j.EdPlaylist, QString() },
        { j.EdEmpresa, QStringLiteral("NOME DA EMPRESA USUÁRIA") },
        { j.EdSmtpHost, QStringLiteral("smtp.kantro.example") },
        { j.EdSmtpUser, QStringLiteral("grelhix@kantro.example") },
        { j.EdSmtpPassword, QString() },
        { j.EdSmtpPort, QStringLiteral("465") },
        { j.EdFromName, QStringLiteral("Grelhix KANTRO") },
        { j.EdEmailFrom, QStringLiteral("grelhix@kantro.example") },
        { j.EdDestinatario, QStringLiteral("suporte@ravelmont.example") },
        { j.EdCC, QStringLiteral("suporte@ravelmont.example") },
        { j.EdBCC, QString() },
    };
    ASSERT_EQ(std::size(esperados), std::size(kChaves));
    for (const auto &e : esperados)
        EXPECT_EQ(e.caixa->text(), e.valor) << qPrintable(e.caixa->objectName());
    // Showing the defaults must not write them, so each key still reads as absent at this point.
    for (const char *chave : kChaves)
        EXPECT_EQ(lido(chave), kAusente) << chave;
    EXPECT_TRUE(registros().isEmpty());

    j.BtSalvar->click();
    // Empty boxes are written too. The playlists setting changes from absent to an empty string,
    // which lido tells apart through its marker.
    for (size_t i = 0; i < std::size(kChaves); ++i)
        EXPECT_EQ(lido(kChaves[i]), esperados[i].valor) << kChaves[i];
    EXPECT_EQ(lido("database"), QStringLiteral("kantro.mdb"));
    EXPECT_TRUE(j.isVisible());
    EXPECT_TRUE(registros().isEmpty());
    // "Salvar" writes to the store and leaves the variables of the current run alone, even though
    // the boxes held values for both of these.
    EXPECT_TRUE(dir_storage.isEmpty());
    EXPECT_TRUE(smtp_host.isEmpty());
}

TEST_F(TesteSetup, CadaExibicaoReleOsValoresGravados)
{
    // In the order of kChaves. Each value differs from the others, so two boxes reading each
    // other's key would show up, and the password holds a symbol and a space to check that both
    // survive storage.
    const QString guardados[] = { "/base/clipes.mdb", "/videos", "/export", "/listas", "EMISSORA", "smtp.emissora",
        "operador@emissora", "s3nh@ secreta", "587", "Emissora", "origem@emissora", "destino@emissora",
        "copia@emissora", "oculta@emissora" };
    for (size_t i = 0; i < std::size(kChaves); ++i)
        LeGravaRegistro(QStringLiteral("escrever"), QLatin1String(kChaves[i]), guardados[i]);
    mostra();
    TFrmSetup &j = janela();
    QLineEdit *const caixas[] = { j.EdBanco, j.EdStorage, j.EdStorage_export, j.EdPlaylist, j.EdEmpresa, j.EdSmtpHost,
        j.EdSmtpUser, j.EdSmtpPassword, j.EdSmtpPort, j.EdFromName, j.EdEmailFrom, j.EdDestinatario, j.EdCC, j.EdBCC };
    for (size_t i = 0; i < std::size(caixas); ++i)
        EXPECT_EQ(caixas[i]->text(), guardados[i]) << kChaves[i];

    // Unsaved edits give way at the next showing; subject and body keep theirs.
    for (QLineEdit *c : caixas)
        c->setText(QStringLiteral("editado"));
    j.EdAssunto->setText(QStringLiteral("OUTRO ASSUNTO"));
    j.MemoMensagem->setPlainText(QStringLiteral("corpo"));
    j.RbHtml->setChecked(true);
    // Calling show on a visible window has no effect in Qt, so without this the settings would not
    // be read again.
    j.hide();
    mostra();
    for (size_t i = 0; i < std::size(caixas); ++i)
        EXPECT_EQ(caixas[i]->text(), guardados[i]) << kChaves[i];
    EXPECT_EQ(j.EdAssunto->text(), QStringLiteral("OUTRO ASSUNTO"));
    EXPECT_EQ(j.MemoMensagem->toPlainText(), QStringLiteral("corpo"));
    EXPECT_TRUE(j.RbHtml->isChecked());
}

TEST_F(TesteSetup, EmpresaNaoGravadaMantemOTextoEExportaSegueOStorage)
{
    // Just the local folder is stored. The export key stays absent, and its box then takes the
    // local folder instead of the default path.
    LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("storage"), QStringLiteral("/videos/local"));
    mostra();
    TFrmSetup &j = janela();
    EXPECT_EQ(j.EdStorage_export->text(), QStringLiteral("/videos/local"));
    j.EdEmpresa->setText(QStringLiteral("EMPRESA NOVA"));
    j.hide();
    mostra();
    // With nothing stored, the company box keeps the text it already has, where an absent SMTP
    // host makes its box go back to the default at each showing. The edit survives but is still
    // unsaved, as the next line checks.
    EXPECT_EQ(j.EdEmpresa->text(), QStringLiteral("EMPRESA NOVA"));
    EXPECT_EQ(lido("empresa_usuaria"), kAusente);
}

// ---------------------------------------------------------------------------------------------
// "Dados"

TEST_F(TesteSetup, DadosEscolhidoReconectaEAbreOsConjuntos)
{
    mostra();
    // The queued path is the answer the next chooser gives. With an empty queue the chooser counts
    // as cancelled, which the tests for cancelling use.
    teste::gravador().enfileiraCaminho(m_banco);
    janela().btdados->click();

    ASSERT_EQ(registros().size(), 1) << qPrintable(teste::gravador().textos().join('|'));
    const Registro &r = registros()[0];
    EXPECT_EQ(r.tipo, Tipo::AbreArquivo);
    EXPECT_EQ(r.opcoes.pastaInicial, dir_programa);
    EXPECT_EQ(r.opcoes.nomeArquivo, QStringLiteral("kantro.mdb"));
    EXPECT_EQ(r.opcoes.filtro, QStringLiteral("Base de dados|*.mdb"));
    EXPECT_EQ(r.opcoes.extensaoPadrao, QStringLiteral("mdb"));

    EXPECT_EQ(janela().EdBanco->text(), m_banco);
    EXPECT_EQ(caminho_banco, m_banco);
    EXPECT_TRUE(DM->FDConnection1.connected());
    // Compares the whole list, so an entry left over from an earlier connection or a changed order
    // fails as well.
    EXPECT_EQ(DM->FDConnection1.params(),
        (QStringList { QStringLiteral("Database=") + m_banco, QStringLiteral("DriverID=MSAcc") }));
    // Every dataset that the main window's first show opens is open again, the programmes too.
    for (dados::DataSet *ds : { &DM->Sql_Clips, &DM->sql_tipos, &DM->sql_clips_pesquisa, &DM->sql_clientes,
             &DM->sql_log, &DM->sql_usuarios, &DM->sql_programas })
        EXPECT_TRUE(ds->active()) << qPrintable(ds->objectName());
    EXPECT_EQ(DM->sql_tipos.recordCount(), 6);
    // Choosing a database acts on the current run at once, but the setting waits for "Salvar".
    EXPECT_EQ(lido("database"), kAusente);
}

TEST_F(TesteSetup, DadosCanceladoUsaOBancoDaPastaDoPrograma)
{
    // With the chooser cancelled the button falls back to this fixed path, and not to the name in
    // the box, which is why the box is given a different name below.
    const QString padrao = dir_programa + QStringLiteral("kantro.mdb");
    const struct
    {
        const char *nome;
        bool existe;
    } casos[] = { { "arquivo presente", true }, { "arquivo ausente", false } };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        teste::gravador().limpa();
        // The first case leaves a database here, and the second is about the file being absent.
        QFile::remove(padrao);
        if (caso.existe)
            BancoDeTeste::cria(padrao);
        // Connected to another file before, so the reconnection has to replace it.
        conecta();
        janela().EdBanco->setText(QStringLiteral("outro.mdb"));
        janela().btdados->click();

        EXPECT_EQ(caminho_banco, padrao);
        // In the failing case the old connection must be gone as well. Staying connected to the
        // previous file while caminho_banco names another would send edits to the wrong database.
        EXPECT_EQ(DM->FDConnection1.connected(), caso.existe);
        if (caso.existe) {
            EXPECT_EQ(janela().EdBanco->text(), padrao);
            EXPECT_EQ(DM->FDConnection1.params().value(0), QStringLiteral("Database=") + padrao);
            EXPECT_TRUE(DM->Sql_Clips.active());
            EXPECT_EQ(teste::gravador().textos(), QStringList());
        } else {
            // The box is emptied on failure although caminho_banco keeps the path that was tried.
            EXPECT_TRUE(janela().EdBanco->text().isEmpty());
            EXPECT_EQ(teste::gravador().textos(),
                QStringList { QStringLiteral(" Não foi possível conectar com o banco ") + padrao });
            EXPECT_FALSE(DM->sql_tipos.active());
            // A failed attempt must not leave a new file behind, or the next one would find a
            // database without its tables.
            EXPECT_FALSE(QFileInfo::exists(padrao));
        }
    }
    // After the failure "Salvar" stores the emptied box.
    janela().BtSalvar->click();
    // Stored as an empty string, not absent: the comparison would fail on the marker.
    EXPECT_EQ(lido("database"), QString());
}

// ---------------------------------------------------------------------------------------------
// Folder buttons and the reset of the clip types

// A chosen folder resets the clip types with it; a cancelled chooser leaves the box and the types.
TEST_F(TesteSetup, BotoesDeStorageResetamOsTiposSoComAPastaEscolhida)
{
    const QString inicio = pastaNova(QStringLiteral("videos"));
    const QString escolhida = pastaNova(QStringLiteral("export"));
    const QString playlists = naUnidade(QStringLiteral("PLAYLISTS"));
    struct Caso
    {
        const char *nome;
        QPushButton *botao;
        QLineEdit *caixa;
        // No value stands for a cancelled chooser, which differs from a chosen path that is empty.
        std::optional<QString> resposta;
        QString diretorio;
        // True for the local storage button even when it is cancelled, because that button sets
        // the playlists box and creates its folder whatever the answer.
        bool definePlaylist;
    };
    const Caso casos[] = {
        { "local cancelado", janela().BtStorage, janela().EdStorage, std::nullopt, QString(), true },
        { "local escolhido", janela().BtStorage, janela().EdStorage, escolhida, escolhida, true },
        { "export cancelado", janela().BtExport, janela().EdStorage_export, std::nullopt, QString(), false },
        { "export escolhido", janela().BtExport, janela().EdStorage_export, escolhida, escolhida, false },
    };
    conecta();
    mostra();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        teste::gravador().limpa();
        dir_storage = inicio;
        // Removed for each case, so that the folder's presence afterwards depends on this click
        // and not on the case before.
        QDir(playlists).removeRecursively();
        // The extra row makes a reset visible. Without it, a table that already held the defaults
        // for the same folder would look the same before and after.
        m_outra->executa(QStringLiteral("insert into tipos (TIPO, DIRETORIO, FONT_COLOR, FONT_BACK_COLOR) "
                                        "values ('XX', '/velho', 'clred', 'clblue')"));
        // The row was written through the other connection, so the dataset has to load it before
        // the button works on the table.
        DM->sql_tipos.refresh();
        const QString antes = tiposNoBanco();
        // A marker text in the three boxes shows which of them the click changed. After a
        // cancelled export, for instance, the box must still read "antes".
        for (QLineEdit *c : { janela().EdStorage, janela().EdStorage_export, janela().EdPlaylist })
            c->setText(QStringLiteral("antes"));
        teste::gravador().enfileiraCaminho(caso.resposta);
        caso.botao->click();

        ASSERT_EQ(registros().size(), 1) << qPrintable(teste::gravador().textos().join('|'));
        EXPECT_EQ(registros()[0].tipo, Tipo::DiretorioClassico);
        EXPECT_EQ(registros()[0].pastaInicial, inicio);
        EXPECT_FALSE(registros()[0].comAjuda);
        EXPECT_EQ(caso.caixa->text(), caso.resposta.value_or(QStringLiteral("antes")));
        EXPECT_EQ(janela().EdPlaylist->text(), caso.definePlaylist ? playlists : QStringLiteral("antes"));
        EXPECT_EQ(QFileInfo(playlists).isDir(), caso.definePlaylist);
        if (caso.resposta) {
            EXPECT_EQ(tiposNoBanco(), tiposPadrao(caso.diretorio));
            // ST is the last of the standard types, so the dataset is left on the last row
            // written.
            EXPECT_EQ(DM->sql_tipos.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("ST"));
        } else {
            EXPECT_EQ(tiposNoBanco(), antes);
        }
        // The shared folders and the settings store stay as they were.
        EXPECT_EQ(dir_storage, inicio);
        EXPECT_EQ(lido("storage"), kAusente);
        EXPECT_EQ(lido("storage_dest_root"), kAusente);
    }
}

TEST_F(TesteSetup, StorageLocalCriaPlaylistsDaUnidadeAntesDoSeletor)
{
    // The playlists box follows the start folder, not the folder then chosen, and the folder exists
    // before the chooser opens.
    conecta();
    dir_storage = pastaNova(QStringLiteral("videos"));
    const QString playlists = naUnidade(QStringLiteral("PLAYLISTS"));
    // Must not exist beforehand. That is what brings up the confirmation, giving two records: the
    // folder chooser and then the prompt.
    const QString criada = QDir::toNativeSeparators(teste::pastaTeste() + QStringLiteral("/nova/sub"));
    teste::gravador().enfileiraCaminho(criada);
    janela().BtStorage->click();
    EXPECT_EQ(janela().EdPlaylist->text(), playlists);
    EXPECT_TRUE(QFileInfo(playlists).isDir());
    // A typed folder that does not exist is created once the prompt is confirmed.
    ASSERT_EQ(registros().size(), 2);
    EXPECT_EQ(registros()[1].tipo, Tipo::DialogoMensagem);
    EXPECT_TRUE(QFileInfo(criada).isDir());
    EXPECT_EQ(janela().EdStorage->text(), criada);
    EXPECT_EQ(tiposNoBanco(), tiposPadrao(criada));
}

TEST_F(TesteSetup, PastaDeInicioAusenteCaiNaUnidadeDoPrograma)
{
    struct Caso
    {
        const char *nome;
        // Points at the global the button reads its start folder from, so one loop can set either
        // variable.
        QString *valor;
        QPushButton *botao;
        QString reserva;
    };
    const Caso casos[] = {
        { "storage local", &dir_storage, janela().BtStorage, naUnidade(QStringLiteral("Storage")) },
        { "storage export", &dir_storage, janela().BtExport, naUnidade(QStringLiteral("Storage")) },
        { "playlist", &dir_playlist, janela().BtPlaylist, naUnidade(QStringLiteral("PLAYLISTS")) },
    };
    conecta();
    // An empty value and a folder that does not exist must lead to the same fallback.
    for (const QString &valor : { QString(), teste::pastaTeste() + QStringLiteral("/nao-existe") }) {
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.nome);
            teste::gravador().limpa();
            // Deleted first, so finding it after the click proves that the button created it.
            QDir(caso.reserva).removeRecursively();
            *caso.valor = valor;
            caso.botao->click();
            ASSERT_FALSE(registros().isEmpty());
            // No path was queued, so the chooser is cancelled. Its start folder is recorded all
            // the same, and that is what the test needs.
            EXPECT_EQ(registros()[0].pastaInicial, caso.reserva);
            EXPECT_TRUE(QFileInfo(caso.reserva).isDir());
        }
    }
    // The leading backslash of the second argument does not end up in the result, which is the
    // unit joined with plain "Storage".
    EXPECT_EQ(pastaInicialDoBotao(QString(), QStringLiteral("\\Storage")),
        Caminhos::junta(Caminhos::unidade(Caminhos::pastaPrograma()), QStringLiteral("Storage")));
    const QString existente = pastaNova(QStringLiteral("existe"));
    // A folder that exists comes back unchanged and the fallback name is ignored.
    EXPECT_EQ(pastaInicialDoBotao(existente, QStringLiteral("\\Storage")), existente);
}

TEST_F(TesteSetup, StoragePlaylistNuncaTocaOsTipos)
{
    conecta();
    // Gives one type a folder of its own, which a reset would overwrite.
    m_outra->executa(QStringLiteral("update tipos set DIRETORIO = '/meus' where TIPO = 'CH'"));
    DM->sql_tipos.refresh();
    const QString antes = tiposNoBanco();
    dir_playlist = pastaNova(QStringLiteral("listas"));
    const QString escolhida = pastaNova(QStringLiteral("outras-listas"));
    // The order counts: the first round chooses a folder, and the cancelled second round must
    // leave that choice in the box.
    for (const std::optional<QString> &resposta : { std::optional<QString>(escolhida), std::optional<QString>() }) {
        teste::gravador().limpa();
        teste::gravador().enfileiraCaminho(resposta);
        janela().BtPlaylist->click();
        ASSERT_EQ(registros().size(), 1);
        // Holds in the second round too, so choosing a folder fills the box without moving the
        // start folder of the current run.
        EXPECT_EQ(registros()[0].pastaInicial, dir_playlist);
        EXPECT_EQ(janela().EdPlaylist->text(), escolhida);
        EXPECT_EQ(tiposNoBanco(), antes);
    }
    // The window was not shown, so this box still has its empty first text unless the playlist
    // button filled it.
    EXPECT_TRUE(janela().EdStorage->text().isEmpty());
}

TEST_F(TesteSetup, ResetComBancoDesconectadoAvisaENaoMudaNada)
{
    const QString antes = tiposNoBanco();
    dir_storage = pastaNova(QStringLiteral("videos"));
    // A folder is chosen here, so the click gets as far as the reset. The message about the
    // database is then the single text recorded, and the table keeps its rows.
    for (QPushButton *botao : { janela().BtStorage, janela().BtExport }) {
        teste::gravador().limpa();
        teste::gravador().enfileiraCaminho(dir_storage);
        botao->click();
        EXPECT_EQ(teste::gravador().textos(), QStringList { kSemBanco });
        EXPECT_EQ(tiposNoBanco(), antes);
    }
    // Closed after a connection: the same.
    conecta();
    // A data module that was connected once and then closed must be treated like one that was not
    // connected before.
    DM->FDConnection1.setConnected(false);
    teste::gravador().limpa();
    teste::gravador().enfileiraCaminho(dir_storage);
    janela().BtStorage->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kSemBanco });
    EXPECT_EQ(tiposNoBanco(), antes);
}

TEST(TiposPadrao, CoresGravadasComoListadasELidasSemDistinguirCaixa)
{
    const struct
    {
        const char *tipo;
        QRgb fonte;
        QRgb fundo;
    } esperados[] = {
        { "CH", qRgb(0, 0, 0), qRgb(255, 255, 0) },
        { "CP", qRgb(255, 255, 0), qRgb(255, 0, 0) },
        { "PT", qRgb(0, 0, 0), qRgb(0, 255, 0) },
        { "VH", qRgb(255, 255, 255), qRgb(0, 0, 255) },
        { "CC", qRgb(0, 0, 0), qRgb(255, 0, 255) },
        { "ST", qRgb(0, 0, 0), qRgb(0, 128, 0) },
    };
    // Fatal, because the loop reads both lists by the same index.
    ASSERT_EQ(std::size(esperados), TiposPadrao.size());
    for (size_t i = 0; i < TiposPadrao.size(); ++i) {
        const TipoPadrao &t = TiposPadrao[i];
        EXPECT_STREQ(t.tipo, esperados[i].tipo);
        const auto fonte = CoresVcl::textoParaCor(QLatin1String(t.corFonte));
        const auto fundo = CoresVcl::textoParaCor(QLatin1String(t.corFundo));
        // Both lookups give optional values that are dereferenced next, so an unknown colour name
        // has to stop the test here.
        ASSERT_TRUE(fonte && fundo) << t.tipo;
        EXPECT_EQ(CoresVcl::paraQColor(*fonte).rgb(), esperados[i].fonte) << t.tipo;
        EXPECT_EQ(CoresVcl::paraQColor(*fundo).rgb(), esperados[i].fundo) << t.tipo;
    }
    // Compares the spelling itself, since the colour lookup accepts other capitals and would not
    // notice a change in the text that goes into the table.
    EXPECT_STREQ(TiposPadrao[4].corFundo, "clFuchsia");
}

TEST_F(TesteSetup, ResetSemPastaDeixaODiretorioAoConjunto)
{
    conecta();
    ResetaTiposPadrao(DM->sql_tipos, std::nullopt);
    // With no folder given the column is left unset. tiposNoBanco shows null and empty text alike,
    // so this check accepts either.
    EXPECT_EQ(tiposNoBanco(), tiposPadrao(QString()));
    EXPECT_EQ(DM->sql_tipos.recordCount(), 6);
}

// ---------------------------------------------------------------------------------------------
// "Exluir Roteiros"

TEST_F(TesteSetup, ExcluirRoteirosNumArmazenamentoVazioNaoGravaArquivo)
{
    janela().Button1->click();
    // With nothing to delete, the click must not create an empty file.
    EXPECT_FALSE(QFileInfo::exists(TDM::caminhoRoteiros()));
    EXPECT_TRUE(DM->sql_roteiros.filtered());
    EXPECT_TRUE(registros().isEmpty());
}

TEST_F(TesteSetup, ExcluirRoteirosApagaTodasAsDatasEMantemOFiltro)
{
    dados::ClientDataSet &rot = DM->sql_roteiros;
    for (const QDate &d : { QDate(2024, 3, 4), QDate(2024, 3, 5), QDate(2024, 3, 6) }) {
        // New rows take their date from this global: the loop fills in just the code, and the
        // filter on the date finds them further down.
        data_roteiro = DataHora::deQDate(d);
        for (int i = 0; i < 2; ++i) {
            rot.append();
            rot.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("0000000%1").arg(i));
            rot.post();
        }
    }
    const QString filtro = QStringLiteral("Data='05/03/2024'");
    rot.setFilter(filtro);
    // Three dates with two rows each make six, and the filter leaves the two of 5 March. The click
    // must delete the four hidden ones as well.
    ASSERT_EQ(rot.recordCount(), 2);
    janela().Button1->click();

    EXPECT_TRUE(rot.filtered());
    EXPECT_EQ(rot.filter(), filtro);
    EXPECT_EQ(rot.recordCount(), 0);
    // Under the filter, a count of zero speaks for 5 March alone. Switching it off shows that the
    // rows of the other two dates are gone too.
    rot.setFiltered(false);
    EXPECT_EQ(rot.recordCount(), 0);
    // A second data module loads the file from disk, so the deletion is checked there and not just
    // in the memory of the first.
    auto outro = std::make_unique<TDM>();
    outro->CarregaRoteiros(TDM::caminhoRoteiros());
    outro->sql_roteiros.setFiltered(false);
    EXPECT_EQ(outro->sql_roteiros.recordCount(), 0);
    EXPECT_TRUE(registros().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// "Logo"

TEST_F(TesteSetup, LogoCanceladoSemArquivoAvisaEMantemAImagem)
{
    // The picture set when the window is built, kept to show that the failed load did not replace
    // it.
    const QImage provisorio = janela().ImageRelat->pixmap().toImage();
    janela().SpeedButton5->click();
    // The cancelled chooser is followed by an attempt to load the logo file. That file does not
    // exist, hence the message as second record.
    ASSERT_EQ(registros().size(), 2);
    EXPECT_EQ(registros()[0].tipo, Tipo::AbreImagem);
    EXPECT_EQ(registros()[0].opcoes.filtro, QStringLiteral("Arquivos BMP|*.bmp"));
    EXPECT_TRUE(registros()[0].opcoes.pastaInicial.isEmpty());
    EXPECT_EQ(teste::gravador().textos(), QStringList { kLogoInvalido });
    EXPECT_EQ(janela().ImageRelat->pixmap().toImage(), provisorio);
}

TEST_F(TesteSetup, LogoEscolhidoCopiadoECarregadoCanceladoRecarrega)
{
    const QString logo = arquivoLogoEmpresa();
    EXPECT_EQ(logo, teste::pastaPrograma() + QDir::separator() + QStringLiteral("logo_empresa.bmp"));
    const QString vermelho = teste::pastaTeste() + QStringLiteral("/vermelho.bmp");
    // Each picture in this test has its own size, so the size shown tells which file was loaded
    // last.
    gravaBmp(vermelho, QSize(20, 10), Qt::red);
    teste::gravador().enfileiraCaminho(vermelho);
    janela().SpeedButton5->click();
    EXPECT_EQ(bytes(logo), bytes(vermelho));
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(20, 10));
    EXPECT_EQ(janela().ImageRelat->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    // Cancelled with the file present: the same picture again, no message.
    gravaBmp(logo, QSize(30, 12), Qt::green);
    teste::gravador().limpa();
    janela().SpeedButton5->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(30, 12));

    // The logo file chosen itself stays whole.
    const QByteArray verde = bytes(logo);
    // Source and destination are the same file here. Removing or truncating the destination before
    // copying would destroy the picture, so the bytes are compared with those taken before.
    teste::gravador().enfileiraCaminho(logo);
    janela().SpeedButton5->click();
    EXPECT_EQ(bytes(logo), verde);
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(30, 12));

    // A file that is no picture is copied, fails to load and leaves the picture shown.
    const QString falso = teste::pastaTeste() + QStringLiteral("/falso.bmp");
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não é imagem");
    // Closed before the click, so the content is on disk when the file is copied.
    f.close();
    teste::gravador().limpa();
    teste::gravador().enfileiraCaminho(falso);
    janela().SpeedButton5->click();
    // The copy happens before the content is checked: the logo file now holds the bad data, while
    // the window still shows the 30 by 12 picture.
    EXPECT_EQ(bytes(logo), bytes(falso));
    EXPECT_EQ(teste::gravador().textos(), QStringList { kLogoInvalido });
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(30, 12));

    // A copy that fails keeps the file already there and loads it again.
    gravaBmp(logo, QSize(8, 8), Qt::blue);
    teste::gravador().limpa();
    teste::gravador().enfileiraCaminho(teste::pastaTeste() + QStringLiteral("/sumiu.bmp"));
    janela().SpeedButton5->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(8, 8));
}

TEST_F(TesteSetup, LogoAoMostrarEntreEmpresaEServidor)
{
    // A file that is no picture: the message, then the reading goes on.
    QFile f(arquivoLogoEmpresa());
    // Written before the first showing, because that is when the logo is loaded along with the
    // settings.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QImage provisorio = janela().ImageRelat->pixmap().toImage();
    mostra();
    EXPECT_EQ(teste::gravador().textos(), QStringList { kLogoInvalido });
    EXPECT_EQ(janela().ImageRelat->pixmap().toImage(), provisorio);
    // The SMTP host is read after the logo, so its default in the box shows that the message did
    // not cut the reading short.
    EXPECT_EQ(janela().EdSmtpHost->text(), QStringLiteral("smtp.kantro.example"));
    EXPECT_EQ(janela().EdBCC->text(), QString());

    janela().hide();
    gravaBmp(arquivoLogoEmpresa(), QSize(16, 9), Qt::yellow);
    teste::gravador().limpa();
    mostra();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(janela().ImageRelat->pixmap().size(), QSize(16, 9));
}

// ---------------------------------------------------------------------------------------------
// "Enviar"

class TesteSetupEmail : public FixtureSetup<FixtureEmail>
{
};

TEST_F(TesteSetupEmail, EnviarSemSalvarMudaSoAContaDestaExecucao)
{
    ServidorSmtpTeste::Opcoes opcoes(ServidorSmtpTeste::Modo::Implicito);
    opcoes.usuario = QStringLiteral("operador@emissora.example");
    opcoes.senha = QStringLiteral("segredo-7");
    ServidorSmtpTeste &servidor = inicia(opcoes);

    // Shown before the boxes are filled, since showing would replace their contents with the
    // stored values or defaults.
    mostra();
    TFrmSetup &j = janela();
    j.PageControl1->setCurrentWidget(j.TabEmail);
    j.EdSmtpHost->setText(QStringLiteral("127.0.0.1"));
    j.EdSmtpUser->setText(opcoes.usuario);
    j.EdSmtpPassword->setText(opcoes.senha);
    // Taken from the running server, so the test does not depend on a fixed port.
    j.EdSmtpPort->setText(QString::number(servidor.porta()));
    j.EdFromName->setText(QStringLiteral("Emissora Teste"));
    j.EdEmailFrom->setText(QStringLiteral("teste@emissora.example"));
    j.EdDestinatario->setText(QStringLiteral("ana@emissora.example"));
    j.EdCC->setText(QStringLiteral("bia@emissora.example"));
    j.EdBCC->setText(QStringLiteral("chefia@emissora.example"));
    j.MemoMensagem->setPlainText(QStringLiteral("linha um\nlinha dois"));
    j.btnEnviarEmail->click();

    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Mensagem enviada com sucesso") });
    const auto recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject &m = recebidas[0];
    EXPECT_TRUE(m.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(m.value(QStringLiteral("autenticado")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("remetente")).toString(), QStringLiteral("teste@emissora.example"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("From")), QStringLiteral("Emissora Teste <teste@emissora.example>"));
    EXPECT_EQ(cabecalho(m, QStringLiteral("Subject")), QStringLiteral("TESTE ENVIADO POR  GRELHIX"));
    // The blind copy address has to be among the recipients, after the main address and the copy.
    EXPECT_EQ(destinatarios(m),
        (QStringList { QStringLiteral("ana@emissora.example"), QStringLiteral("bia@emissora.example"),
            QStringLiteral("chefia@emissora.example") }));
    const auto partesRecebidas = partes(m);
    ASSERT_EQ(partesRecebidas.size(), 1);
    EXPECT_EQ(partesRecebidas[0]
                  .value(QStringLiteral("texto"))
                  .toString()
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QStringLiteral("linha um<br>\nlinha dois<br>"));

    // The run's account is the boxes'; the settings store is untouched.
    EXPECT_EQ(smtp_host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(smtp_user, opcoes.usuario);
    EXPECT_EQ(smtp_password, opcoes.senha);
    EXPECT_EQ(smtp_port, QString::number(servidor.porta()));
    for (const char *chave : kChaves)
        EXPECT_EQ(lido(chave), kAusente) << chave;

    // A later e-mail of the run (as the export sends it) goes out on that account.
    teste::gravador().limpa();
    // Uses the globals the click has just set, not the boxes. The server requires the same user
    // and password, so a second message arrives only if they were kept.
    EnviaEmail(smtp_user, smtp_password, smtp_host, smtp_port, smtp_user, QStringLiteral("Emissora"),
        QStringLiteral("Roteiro"), QString(), true, true, { QStringLiteral("ana@emissora.example") }, nullptr, nullptr,
        {}, {});
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Mensagem enviada com sucesso") });
    EXPECT_EQ(servidor.mensagens().size(), 2);

    // The next showing reads the store again: the defaults, since nothing was saved.
    j.hide();
    mostra();
    EXPECT_EQ(j.EdSmtpHost->text(), QStringLiteral("smtp.kantro.example"));
    // The new showing reset the box but not the variable, so the account of this run stays in use
    // until another action changes it.
    EXPECT_EQ(smtp_host, QStringLiteral("127.0.0.1"));
}

TEST(LinhasDoTexto, ComoAsListasDaBibliotecaDeClasses)
{
    // A line break ends a line and does not open a new one. So "a\n\n" gives "a" and one empty
    // line, a lone "\n" gives one empty line, and empty text gives none. A carriage return with a
    // newline counts as one break.
    const struct
    {
        const char *texto;
        QStringList linhas;
    } casos[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\nb", { "a", "b" } },
        { "a\r\nb\r\n", { "a", "b" } },
        { "a\n\n", { "a", "" } },
        { "\n", { "" } },
    };
    for (const auto &c : casos)
        EXPECT_EQ(linhasDoTexto(QString::fromLatin1(c.texto)), c.linhas) << c.texto;
}
