// The page "Biblioteca de vídeos" of the main window.

#include "Ambiente.h"
#include "BibliotecaClipes.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "JanelaDeTeste.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// Drives the video library page through a real main window. The fixture inserts four clips and
// then opens the window. The tests type, press keys, and click rows and tabs, then read back the
// query's SQL, filter, current row and the search box colours. Clips go in before the window opens
// because the list is not re-read when another program adds one. The list is ordered by code, so
// the row numbers used below stand for CH000123, CH000200, CP000001 and ST000001 in that order.
// The row colour rules are checked first as plain functions and then again in the grid.
class Biblioteca : public JanelaDeTeste
{
protected:
    // The base setup has to run first, and abreJanela() comes last so that the window's first
    // reading of the list already finds the clips. "OFERTA" also begins the title of CP000001, so
    // a search has to go further than that word to tell the two clips apart.
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        idOferta = insereClipe(QStringLiteral("CH000123"), QStringLiteral("OFERTA"), QStringLiteral("CH"), 0, 30,
            QString(), QStringLiteral("Oferta da semana"));
        insereClipe(QStringLiteral("CP000001"), QStringLiteral("OFERTA ESPECIAL"), QStringLiteral("CP"), 0, 15,
            QString(), QStringLiteral("Especial"));
        idAvila = insereClipe(QStringLiteral("CH000200"), QStringLiteral("LOJAS D'AVILA"), QStringLiteral("CH"), 0, 10,
            QString(), QStringLiteral("D'Avila"));
        insereClipe(QStringLiteral("ST000001"), QStringLiteral("VINHETA"), QStringLiteral("ST"), 0, 5);
        abreJanela();
    }

    dados::SqlQuery &pesquisa() { return DM->sql_clips_pesquisa; }

    QStringList tabs() const
    {
        QStringList t;
        for (int i = 0; i < janela->TabTipos->count(); ++i)
            t << janela->TabTipos->tabText(i);
        return t;
    }

    QString codigoAtual() { return pesquisa().fieldByName(QStringLiteral("CODIGO")).asString(); }

    // Reads the column by row number, with no first() or next() in the loop, so the helper itself
    // asks for no move of the current row. Rows count from 0 here, while recNo() counts from 1.
    // Under a filter recordCount() gives the filtered rows, so the result is what the grid shows.
    QStringList codigos()
    {
        QStringList todos;
        const dados::Field &codigo = pesquisa().fieldByName(QStringLiteral("CODIGO"));
        for (int linha = 0; linha < pesquisa().recordCount(); ++linha)
            todos << pesquisa().valueAt(linha, codigo).toString();
        return todos;
    }

    // Sends one key event per character, so the text passes through the box's own key handling as
    // when an operator types. Tests that need only the final text use setText() instead.
    void digita(const QString &texto) { QTest::keyClicks(janela->Edpesquisa, texto); }

    // The search box colours, as the program sets them.
    BibliotecaClipes::Cores coresDaCaixa() const
    {
        // A widget gets its final palette when it is polished, which otherwise waits until it is
        // shown. Forcing it here keeps the colours read below from being those of an unpolished
        // box.
        janela->Edpesquisa->ensurePolished();
        const QPalette p = janela->Edpesquisa->palette();
        return { p.color(QPalette::Text), p.color(QPalette::Base) };
    }

    // Takes a row counted from 0. visualRect() answers in viewport coordinates, so the click goes
    // to the viewport and not to the table around it, where the header would shift the point.
    void clicaLinha(int linha)
    {
        const QRect r = janela->DBGrid1->visualRect(janela->DBGrid1->model()->index(linha, 0));
        QTest::mouseClick(janela->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // Kept so that tests can tell which record is current by its key, even after its title has
    // been changed.
    int idOferta = 0;
    int idAvila = 0;
};

// The text colour comes first and the background second, the same order coresDaCaixa() returns, so
// the two values compare directly.
const BibliotecaClipes::Cores kAchou { QColor(Qt::black), QColor(0xA6, 0xCA, 0xF0) };
const BibliotecaClipes::Cores kNaoAchou { QColor(Qt::yellow), QColor(Qt::black) };

} // namespace

// No clip of the fixture is of type CC, PT or VH, yet those tabs are expected: the tabs do not
// depend on which clips exist.
TEST_F(Biblioteca, AbasDosTiposComTodosPrimeiro)
{
    EXPECT_EQ(tabs(),
        (QStringList { QStringLiteral("TODOS"), QStringLiteral("CC"), QStringLiteral("CH"), QStringLiteral("CP"),
            QStringLiteral("PT"), QStringLiteral("ST"), QStringLiteral("VH") }));
    EXPECT_EQ(janela->TabTipos->currentIndex(), 0);
    EXPECT_EQ(pesquisa().sqlText(), QStringLiteral("select * from clips order by codigo"));
    EXPECT_EQ(pesquisa().filter(), QString());
    // Filtering is on with an empty filter text, which lets all four clips through. The
    // SpeedButton4 test below ends differently, with filtering switched off.
    EXPECT_TRUE(pesquisa().filtered());
    EXPECT_EQ(pesquisa().recordCount(), 4);
}

TEST_F(Biblioteca, ColunasTitulosELargurasDaGrade)
{
    const QAbstractItemModel *m = janela->DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 6);
    const QStringList titulos { QStringLiteral("Cód. midia"), QStringLiteral("Tipo"), QStringLiteral("Padrão"),
        QStringLiteral("Título"), QStringLiteral("Duração"), QStringLiteral("Arquivo") };
    const int larguras[] = { 73, 32, 44, 194, 61, 200 };
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titulos[c]);
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), larguras[c]);
    }
    // The title row is shown.
    const QHeaderView *cabecalho = janela->DBGrid1->horizontalHeader();
    EXPECT_TRUE(cabecalho->isVisible());
    EXPECT_GE(cabecalho->height(), cabecalho->fontMetrics().height());
    // The duration column shows the timecode of the clip's length.
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), QStringLiteral("00:00:30:00"));
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("CH000123"));
}

TEST_F(Biblioteca, AbaFiltraEAPesquisaIncrementalSoAchaDentroDela)
{
    janela->TabTipos->setCurrentIndex(3); // CP
    EXPECT_EQ(pesquisa().filter(), QStringLiteral("tipo='CP'"));
    EXPECT_TRUE(pesquisa().filtered());
    EXPECT_EQ(codigos(), QStringList { QStringLiteral("CP000001") });

    // The texts made when the clips were read serve the filtered list too.
    EXPECT_TRUE(pesquisa().readSearchText().has_value());
    digita(QStringLiteral("3OF"));
    EXPECT_EQ(coresDaCaixa(), kNaoAchou);
    janela->Edpesquisa->clear();
    digita(QStringLiteral("ta esp"));
    EXPECT_EQ(coresDaCaixa(), kAchou);
    EXPECT_EQ(codigoAtual(), QStringLiteral("CP000001"));
    janela->Edpesquisa->clear();
    janela->TabTipos->setCurrentIndex(0);
    EXPECT_EQ(pesquisa().filter(), QString());
    EXPECT_EQ(pesquisa().recordCount(), 4);
}

// The search looks inside the code and title joined without a blank: "CH000123" + "OFERTA" gives
// "CH000123OFERTA", where "3OF" crosses the seam. The cases run one after another on the same
// window, and each text differs from the one before, so setText() counts as a change each time.
TEST_F(Biblioteca, PesquisaIncrementalJuntaCodigoETitulo)
{
    struct Caso
    {
        const char *texto;
        const char *achado; // nullptr: not found
    };
    const Caso casos[] = {
        { "3OF", "CH000123" }, // last digit of the code, first letters of the title
        { "oferta esp", "CP000001" }, // letter case ignored
        { "VINH", "ST000001" },
        { "D'AV", "CH000200" },
        { "NADA DISSO", nullptr },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // Starts each case from the last row. A hit on the first row then shows that the search
        // does not merely go forward from the current one, and a miss has to move back to row 1.
        pesquisa().last();
        janela->Edpesquisa->setText(QString::fromUtf8(c.texto));
        if (c.achado) {
            EXPECT_EQ(codigoAtual(), QString::fromLatin1(c.achado));
            EXPECT_EQ(coresDaCaixa(), kAchou);
            // The grid follows the list once the walk is over.
            EXPECT_EQ(janela->DBGrid1->currentIndex().row(), pesquisa().recNo() - 1);
        } else {
            // A miss does not leave the list where it was: it returns to the first row, and
            // recNo() counts from 1.
            EXPECT_EQ(pesquisa().recNo(), 1);
            EXPECT_EQ(coresDaCaixa(), kNaoAchou);
        }
    }
    // Emptying the box is a search for nothing: not found, back on the first row.
    janela->Edpesquisa->setText(QStringLiteral("VINH"));
    janela->Edpesquisa->clear();
    EXPECT_EQ(pesquisa().recNo(), 1);
    EXPECT_EQ(coresDaCaixa(), kNaoAchou);
}

// The search must follow changes made through the program's own editor at once, but a row written
// straight to the database stays unknown until the list is read again.
TEST_F(Biblioteca, PesquisaIncrementalVeAListaComoEstaAgora)
{
    janela->Edpesquisa->setText(QStringLiteral("VINH"));
    ASSERT_EQ(codigoAtual(), QStringLiteral("ST000001"));
    // The clip is renamed in the editor: its save re-reads the list.
    ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), QStringLiteral("ST000001")));
    DM->Sql_Clips.edit();
    DM->Sql_Clips.fieldByName(QStringLiteral("TITULO")).setAsString(QStringLiteral("ABERTURA"));
    DM->Sql_Clips.post();
    // The text has to differ from the "VINH" already in the box, because a line edit reports no
    // change when it is given the same text, and then no new search would start.
    janela->Edpesquisa->setText(QStringLiteral("VINHETA"));
    EXPECT_EQ(pesquisa().recNo(), 1);
    EXPECT_EQ(coresDaCaixa(), kNaoAchou);
    janela->Edpesquisa->setText(QStringLiteral("ABERT"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("ST000001"));
    // Another program's new clip shows once the list is read again.
    insereClipe(QStringLiteral("PT000009"), QStringLiteral("PATROCINIO"), QStringLiteral("PT"));
    janela->Edpesquisa->setText(QStringLiteral("PATRO"));
    EXPECT_EQ(coresDaCaixa(), kNaoAchou);
    janela->SpeedButton4->click();
    // One letter longer than the text searched before the list was read again, so that setting it
    // is a change and starts a search over the new rows.
    janela->Edpesquisa->setText(QStringLiteral("PATROC"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("PT000009"));
}

// The rows' texts are searched one after the other: text that only the end of one row and the start
// of the next would form is no match, whether the search reaches the rows for the first time or
// searches them again.
TEST_F(Biblioteca, PesquisaIncrementalNaoJuntaDuasLinhas)
{
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        for (const QString &texto : { QStringLiteral("OFERTACH000200"), QStringLiteral("AVILACP") }) {
            janela->Edpesquisa->setText(texto);
            EXPECT_EQ(pesquisa().recNo(), 1) << texto.toStdString();
            EXPECT_EQ(coresDaCaixa(), kNaoAchou) << texto.toStdString();
        }
        janela->Edpesquisa->setText(QStringLiteral("ESPECIAL"));
        EXPECT_EQ(codigoAtual(), QStringLiteral("CP000001"));
    }
}

// The first keystroke after another program's commit made the list be read again: it finds the row
// that a walk over the rows as read now finds, also in rows beyond the first thousands, in texts
// whose upper case is not the same number of characters, in texts with characters from U+0800 up
// and in bytes that are not well-formed UTF-8.
TEST_F(Biblioteca, PrimeiraTeclaAposOutroProgramaGravarAchaALinhaDeUmaBuscaNova)
{
    banco().executa(QStringLiteral(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 4999) insert into clips "
        "(CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, DATA, VALIDADE) select printf('LT%06d', i), 'PT', "
        "'TÍTULO DO CLIPE ' || i, 0, 10, '2024-03-05 00:00:00', 0 from n"));
    const auto insere = [](const char *codigo, const char *titulo) {
        return QStringLiteral("insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, DATA, VALIDADE) values "
                              "('%1', 'CH', %2, 0, 10, '2024-03-05 00:00:00', 0)")
            .arg(QLatin1String(codigo), QString::fromUtf8(titulo));
    };
    struct Caso
    {
        const char *nome;
        QString mudanca; // what the other program commits
        const char *texto;
        const char *achado; // nullptr: not found
    };
    const QString outraInfo = QStringLiteral("update clips set INFO = INFO || '+' where CODIGO = 'CP000001'");
    const Caso casos[] = {
        { "no inicio", outraInfo, "3of", "CH000123" },
        { "no fim", outraInfo, "clipe 4987", "LT004987" },
        { "em nenhuma", outraInfo, "NADA DISSO", nullptr },
        { "acentos", insere("AC000001", "'canção da manhã'"), "ção da m", "AC000001" },
        { "maiuscula mais longa", insere("AC000002", "'rua da straße'"), "STRASSE", "AC000002" },
        { "ligadura", insere("AC000003", "'o ﬁlme'"), "O FILME", "AC000003" },
        { "bytes que nao sao UTF-8", insere("AC000004", "cast(x'4F4BFF21' as text)"), "OK\xEF\xBF\xBD!", "AC000004" },
        { "titulo mudado", QStringLiteral("update clips set TITULO = 'ABERTURA NOVA' where CODIGO = 'ST000001'"),
            "abertura n", "ST000001" },
        { "titulo de antes", outraInfo, "VINHETA", nullptr },
    };
    const dados::Field &codigo = pesquisa().fieldByName(QStringLiteral("CODIGO"));
    const dados::Field &titulo = pesquisa().fieldByName(QStringLiteral("TITULO"));
    const auto buscaNova = [&](const QString &texto) {
        const QString alvo = BibliotecaClipes::maiusculas(texto);
        for (int linha = 0; linha < pesquisa().recordCount(); ++linha)
            if (BibliotecaClipes::maiusculas(
                    pesquisa().valueAt(linha, codigo).toString() + pesquisa().valueAt(linha, titulo).toString())
                    .contains(alvo))
                return pesquisa().valueAt(linha, codigo).toString();
        return QString();
    };
    janela->SpeedButton4->click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The texts of the rows as read before stand made.
        janela->Edpesquisa->setText(QStringLiteral("NADA DISSO"));
        banco().executa(c.mudanca);
        const quint64 leituras = pesquisa().reads();
        janela->EdpesquisaClick(janela->Edpesquisa);
        ASSERT_EQ(pesquisa().reads(), leituras + 1);
        const QString texto = QString::fromUtf8(c.texto);
        janela->Edpesquisa->setText(texto);
        const bool achou = coresDaCaixa() == kAchou;
        EXPECT_EQ(achou, c.achado != nullptr);
        const QString achado = achou ? codigoAtual() : QString();
        EXPECT_EQ(achado, QString::fromUtf8(c.achado));
        EXPECT_EQ(achado, buscaNova(texto));
        if (!achou) {
            EXPECT_EQ(pesquisa().recNo(), 1);
        }
    }
}

namespace {

// The bytes as maiusculasUtf8() upper-cases them; nullopt when it leaves them to QString.
std::optional<QByteArray> maiusculasUtf8(QByteArrayView bytes)
{
    QByteArray saida(BibliotecaClipes::espacoMaiusculasUtf8(bytes.size()), '\x7F');
    const char *fim = BibliotecaClipes::maiusculasUtf8(bytes, saida.data());
    if (!fim)
        return std::nullopt;
    saida.truncate(fim - saida.constData());
    return saida;
}

} // namespace

TEST(MaiusculasUtf8, AsMesmasDoTexto)
{
    // Every character of one or two bytes, among ASCII letters read eight at a time and after a
    // character of two bytes.
    for (char16_t c = 1; c < 0x800; ++c) {
        for (const QString &texto : { QStringLiteral("`az{@AZ") + QChar(c) + QStringLiteral("[mnopqrs"),
                 QStringLiteral("ç") + QChar(c) + QStringLiteral("x") }) {
            ASSERT_EQ(maiusculasUtf8(texto.toUtf8()), BibliotecaClipes::maiusculas(texto).toUtf8()) << int(c);
        }
    }
    EXPECT_EQ(maiusculasUtf8("uma rua da Straße ou o \x7F que for"), "UMA RUA DA STRASSE OU O \x7F QUE FOR");
    EXPECT_EQ(maiusculasUtf8(QByteArrayView("a\0b", 3)), QByteArray("A\0B", 3));
    // Only the texts' own upper-casing knows these.
    const char *recusados[] = {
        "o euro \xE2\x82\xAC", // three bytes
        "\xF0\x9F\x8E\xAC", // four bytes
        "fim \xC3", // cut short
        "\xC3\x28", // no continuation
        "\x80", // a continuation alone
        "\xC0\x80", // overlong
        "\xC1\xBF",
    };
    for (const char *bytes : recusados)
        EXPECT_EQ(maiusculasUtf8(bytes), std::nullopt) << bytes;
}

TEST_F(Biblioteca, DigitadoViraMaiusculaEAchaAoDigitar)
{
    digita(QStringLiteral("lojas"));
    EXPECT_EQ(janela->Edpesquisa->text(), QStringLiteral("LOJAS"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("CH000200"));
    EXPECT_EQ(coresDaCaixa(), kAchou);
}

// A click in the box undoes the search but not the tab: the text is emptied, the full query comes
// back and the list returns to its first row, while the filter stays on CH.
TEST_F(Biblioteca, CliqueNaCaixaEsvaziaEVoltaATodaALista)
{
    janela->TabTipos->setCurrentIndex(2); // CH
    janela->Edpesquisa->setText(QStringLiteral("OFERTA"));
    QTest::keyClick(janela->Edpesquisa, Qt::Key_Return);
    // Makes sure Return really replaced the query text. Without this, finding the full query after
    // the click would prove nothing.
    ASSERT_NE(pesquisa().sqlText(), BibliotecaClipes::sqlTodos());
    pesquisa().last();

    QTest::mouseClick(janela->Edpesquisa, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(janela->Edpesquisa->text(), QString());
    EXPECT_EQ(coresDaCaixa(), kNaoAchou);
    EXPECT_EQ(pesquisa().sqlText(), BibliotecaClipes::sqlTodos());
    EXPECT_EQ(pesquisa().filter(), QStringLiteral("tipo='CH'"));
    EXPECT_EQ(pesquisa().recNo(), 1);
    EXPECT_EQ(codigos(), (QStringList { QStringLiteral("CH000123"), QStringLiteral("CH000200") }));
}

// Incremental search only moves within the list, while Return runs a new query with one "like" for
// each of six columns. The expected SQL is compared to the letter, including the missing blank
// between "like" and the quoted text.
TEST_F(Biblioteca, PesquisaEmSeisColunasComAspaDobrada)
{
    janela->Edpesquisa->setText(QStringLiteral("D'AV"));
    QTest::keyClick(janela->Edpesquisa, Qt::Key_Return);
    // The typed D'AV gets a percent sign at both ends, and its single quote is doubled, which is
    // how SQL writes a quote inside a text: '%D''AV%'.
    const QString p = QStringLiteral("'%D''AV%'");
    EXPECT_EQ(pesquisa().sqlText(),
        QStringLiteral("select * from clips where codigo like") + p + QStringLiteral(" or titulo like") + p
            + QStringLiteral(" or arquivo like") + p + QStringLiteral(" or tipo like") + p
            + QStringLiteral(" or cliente like") + p + QStringLiteral(" or detalhe like") + p
            + QStringLiteral(" order by codigo"));
    EXPECT_EQ(codigos(), QStringList { QStringLiteral("CH000200") });
    // The box keeps its text and colours.
    EXPECT_EQ(janela->Edpesquisa->text(), QStringLiteral("D'AV"));
    EXPECT_EQ(coresDaCaixa(), kAchou);
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();

    // A quote cannot end the literal: the text is searched for as it is.
    janela->Edpesquisa->setText(QStringLiteral("' OR 1=1 OR CODIGO LIKE '"));
    janela->AcaoPesquisa->trigger();
    // An open query shows that the database accepted the statement. The empty list below shows
    // that the text was searched for whole, since 1=1 taken as a condition would have listed four
    // clips.
    EXPECT_TRUE(pesquisa().active());
    EXPECT_EQ(codigos(), QStringList());
}

// Typed words are upper-cased by the box; the search finds them in lower case, accents included.
TEST_F(Biblioteca, PesquisaAchaPalavrasAcentuadasEmMinusculas)
{
    banco().executa(
        QStringLiteral("update clips set DETALHE = 'chamada com espaço reservado' where ID = %1").arg(idAvila));
    insereClipe(QStringLiteral("CH000300"), QStringLiteral("promoção de verão"));
    const struct
    {
        const char *digitado;
        QStringList achados;
    } casos[] = {
        { "espaço", { QStringLiteral("CH000200") } },
        { "promoção", { QStringLiteral("CH000300") } },
        { "VERÃO", { QStringLiteral("CH000300") } },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        janela->Edpesquisa->clear();
        janela->Edpesquisa->setFocus();
        // Key by key with the character's text, as the keyboard types accented letters.
        for (const QChar letra : QString::fromUtf8(c.digitado)) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letra));
            QCoreApplication::sendEvent(janela->Edpesquisa, &tecla);
        }
        QTest::keyClick(janela->Edpesquisa, Qt::Key_Return);
        EXPECT_EQ(codigos(), c.achados);
    }
}

// A search text longer than the database takes is refused in words, without the statement.
TEST_F(Biblioteca, PesquisaLongaDemaisDizQueOTextoELongo)
{
    // The box holds at most 32767 characters: accented ones pass the database's 50000 bytes.
    janela->Edpesquisa->setText(QString(30000, QChar(0x00C7)));
    ASSERT_EQ(janela->Edpesquisa->text().size(), 30000);
    janela->AcaoPesquisa->trigger();
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("O texto pesquisado é longo demais.") });
}

// Wildcards typed by the operator keep their SQL meaning. "OFERTA%ESP" allows anything between the
// two parts and so finds "OFERTA ESPECIAL"; in "CH0001_3" the underscore stands for exactly one
// character, here the 2 of CH000123.
TEST_F(Biblioteca, CuringasDoBancoEBotaoDePesquisa)
{
    struct Caso
    {
        const char *texto;
        QStringList achados;
    };
    const Caso casos[] = {
        { "OFERTA%ESP", { QStringLiteral("CP000001") } },
        { "CH0001_3", { QStringLiteral("CH000123") } },
        { "OFERTA", { QStringLiteral("CH000123"), QStringLiteral("CP000001") } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        janela->Edpesquisa->setText(QString::fromUtf8(c.texto));
        janela->AcaoPesquisa->trigger();
        EXPECT_EQ(codigos(), c.achados);
    }
    // The type tab's filter still applies to the result.
    janela->TabTipos->setCurrentIndex(3); // CP: the tab change resets the query text
    EXPECT_EQ(pesquisa().sqlText(), BibliotecaClipes::sqlTodos());
    janela->Edpesquisa->setText(QStringLiteral("OFERTA"));
    // The keypad's Enter has to work like Return. The query alone finds two clips with OFERTA, and
    // the CP tab leaves one of them.
    QTest::keyClick(janela->Edpesquisa, Qt::Key_Enter);
    EXPECT_EQ(codigos(), QStringList { QStringLiteral("CP000001") });
}

TEST_F(Biblioteca, TodosDepoisDeUmaAba)
{
    janela->TabTipos->setCurrentIndex(5); // ST
    EXPECT_EQ(codigos(), QStringList { QStringLiteral("ST000001") });
    janela->SpeedButton4->click();
    EXPECT_EQ(janela->TabTipos->currentIndex(), 0);
    EXPECT_EQ(pesquisa().filter(), QString());
    // The button turns filtering off altogether, whereas choosing the first tab leaves it on with
    // an empty filter text.
    EXPECT_FALSE(pesquisa().filtered());
    EXPECT_EQ(pesquisa().sqlText(), BibliotecaClipes::sqlTodos());
    EXPECT_EQ(pesquisa().recordCount(), 4);
}

// Each action that reads the search list again reads the database only when it changed, and
// always ends with the rows a fresh read gives, standing on the list's first row (the row click
// then moves to its clip).
struct AcaoDaLista
{
    const char *nome;
    std::function<void(TFrmPrincipal &)> executa;
    const char *tipo; // the type tab's filter after the action; nullptr: every clip
};

class AcoesDaLista : public Biblioteca, public ::testing::WithParamInterface<AcaoDaLista>
{
protected:
    QStringList lidoAgora(const char *tipo)
    {
        const QString onde = tipo ? QStringLiteral(" where TIPO = '%1'").arg(QLatin1String(tipo)) : QString();
        return banco()
            .texto(QStringLiteral("select group_concat(CODIGO) from (select CODIGO from clips%1 order by codigo)")
                       .arg(onde))
            .split(u',');
    }
};

TEST_P(AcoesDaLista, LeOBancoSoQuandoMudouEDaAsLinhasDeUmaLeituraNova)
{
    const AcaoDaLista &acao = GetParam();
    EXPECT_EQ(DM->Sql_Clips.reads() + pesquisa().reads(), 1u) << "the first show reads the clips once";
    janela->TabTipos->setCurrentIndex(acao.tipo ? 2 : 0); // CH
    acao.executa(*janela);
    const quint64 leituras = pesquisa().reads();
    acao.executa(*janela);
    EXPECT_EQ(pesquisa().reads(), leituras);
    EXPECT_EQ(codigos(), lidoAgora(acao.tipo));

    // Another program's clip.
    insereClipe(QStringLiteral("CH000150"), QStringLiteral("NOVO DE FORA"), QStringLiteral("CH"));
    acao.executa(*janela);
    EXPECT_EQ(codigos(), lidoAgora(acao.tipo));
    janela->Edpesquisa->setText(QStringLiteral("DE FORA"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("CH000150"));

    // A clip this program saved through the editor's dataset.
    ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), QStringLiteral("CH000123")));
    DM->Sql_Clips.edit();
    DM->Sql_Clips.fieldByName(QStringLiteral("TITULO")).setAsString(QStringLiteral("RENOMEADO"));
    DM->Sql_Clips.post();
    acao.executa(*janela);
    EXPECT_EQ(codigos(), lidoAgora(acao.tipo));
    janela->Edpesquisa->setText(QStringLiteral("RENOMEA"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("CH000123"));
}

const AcaoDaLista kAcoes[] = {
    { "CliqueNaLinha", [](TFrmPrincipal &j) { j.DBGrid1CellClick(j.DBGrid1->model()->index(1, 0)); }, "CH" },
    { "CliqueNaCaixa", [](TFrmPrincipal &j) { j.EdpesquisaClick(j.Edpesquisa); }, "CH" },
    { "AbaDeTipo",
        [](TFrmPrincipal &j) {
            j.TabTipos->setCurrentIndex(3);
            j.TabTipos->setCurrentIndex(2);
        },
        "CH" },
    { "Todos", [](TFrmPrincipal &j) { j.SpeedButton4->click(); }, nullptr },
    { "Navegador", [](TFrmPrincipal &j) { j.DBNavigator4->click(dados::DBNavigator::Button::Next); }, nullptr },
};

INSTANTIATE_TEST_SUITE_P(
    Casos, AcoesDaLista, ::testing::ValuesIn(kAcoes), [](const auto &info) { return info.param.nome; });

// Two datasets are involved: the list behind the grid and the editor's Sql_Clips. A click must
// bring both to the same clip, which is why the ID is read from the editor and the code from the
// list.
TEST_F(Biblioteca, CliqueNaLinhaTornaOClipeAtualEMostraInfo)
{
    clicaLinha(1); // CH000200
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("ID")).asInteger(), idAvila);
    EXPECT_EQ(janela->StatusBar->currentMessage(), QStringLiteral("D'Avila"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("CH000200"));
    EXPECT_EQ(janela->DBGrid1->currentIndex().row(), 1);
    // The editor's boxes show the clip.
    EXPECT_EQ(janela->DBEdit6->text(), QStringLiteral("LOJAS D'AVILA"));

    clicaLinha(0);
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("ID")).asInteger(), idOferta);
    EXPECT_EQ(janela->StatusBar->currentMessage(), QStringLiteral("Oferta da semana"));
    EXPECT_EQ(codigoAtual(), QStringLiteral("CH000123"));
}

// A click on another row first has to save the pending edit. Here the save fails, so the edit is
// cancelled, the click goes no further, and the editor, status bar and database keep what they had
// before it.
TEST_F(Biblioteca, GravacaoQueFalhaAoClicarNaLinhaCancelaAEdicaoEParaOClique)
{
    clicaLinha(0);
    ASSERT_EQ(janela->StatusBar->currentMessage(), QStringLiteral("Oferta da semana"));
    // Empties the recorder so that the comparison after the second click sees only what that click
    // caused.
    teste::gravador().limpa();
    // The operator changes the title while another program changes the same column.
    DM->Sql_Clips.edit();
    DM->Sql_Clips.fieldByName(QStringLiteral("TITULO")).setAsString(QStringLiteral("MINHA OFERTA"));
    // Goes straight to the database, past the dataset, which still holds the title it read
    // earlier. That mismatch is what makes the save fail.
    banco().executa(QStringLiteral("update clips set TITULO = 'OUTRA OFERTA' where ID = %1").arg(idOferta));

    clicaLinha(1);
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    // Still the first clip: had the click carried on after the failure, this would be the ID of
    // CH000200.
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("ID")).asInteger(), idOferta);
    EXPECT_EQ(janela->StatusBar->currentMessage(), QStringLiteral("Oferta da semana"));
    EXPECT_EQ(banco().texto(QStringLiteral("select TITULO from clips where ID = %1").arg(idOferta)),
        QStringLiteral("OUTRA OFERTA"));
}

// ---------------------------------------------------------------------------------------------
// Painting

struct CasoCores
{
    const char *caso;
    // Counts from 1, so odd numbers take kImpar and even ones kPar, as long as no stronger rule
    // applies.
    int recNo;
    bool selecionada;
    const char *codigo;
    const char *tipo;
    // Picks which of two paths the test passes on, one to a real file or one to a file that is
    // never created.
    bool arquivoExiste;
    QColor texto;
    QColor fundo;
};

const QColor kImpar(0x14, 0x17, 0x1B);
const QColor kPar(0x24, 0x29, 0x30);
const QColor kNavy(0x00, 0x00, 0x80);

// The order of strength is: missing file, then current row, then odd or even. Row 2 is kPar by
// itself, navy when current, and yellow on red when its file is missing, current or not. An empty
// code or the type ST turns the missing-file rule off.
const CasoCores casosCores[] = {
    { "linha impar", 1, false, "CH000001", "CH", true, Qt::white, kImpar },
    { "linha par", 2, false, "CH000001", "CH", true, Qt::white, kPar },
    { "terceira linha impar", 3, false, "CH000001", "CH", true, Qt::white, kImpar },
    { "linha atual", 2, true, "CH000001", "CH", true, Qt::white, kNavy },
    { "arquivo ausente", 1, false, "CH000001", "CH", false, Qt::yellow, Qt::red },
    { "arquivo ausente vence a linha atual", 2, true, "CH000001", "CH", false, Qt::yellow, Qt::red },
    { "codigo vazio nunca e ausente", 2, false, "", "CH", false, Qt::white, kPar },
    { "tipo ST nunca e ausente", 1, false, "ST000001", "ST", false, Qt::white, kImpar },
    { "tipo ST na linha atual", 1, true, "ST000001", "ST", false, Qt::white, kNavy },
};

TEST(PinturaDaBiblioteca, CoresDeCadaLinha)
{
    const QString existente = QDir(teste::pastaTeste()).filePath(QStringLiteral("clip.mp4"));
    {
        // The inner block closes the file before any path is looked at.
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString ausente = QDir(teste::pastaTeste()).filePath(QStringLiteral("sumiu.mp4"));
    for (const CasoCores &c : casosCores) {
        SCOPED_TRACE(c.caso);
        // Two steps, as the rules are split: the first call decides whether the file counts as
        // missing, and the second turns that, the row number and the selection into colours.
        const bool falta = BibliotecaClipes::arquivoFaltando(
            QString::fromLatin1(c.codigo), QString::fromLatin1(c.tipo), c.arquivoExiste ? existente : ausente);
        const BibliotecaClipes::Cores cores = BibliotecaClipes::coresLinha(c.recNo, c.selecionada, falta);
        EXPECT_EQ(cores.texto, c.texto);
        EXPECT_EQ(cores.fundo, c.fundo);
    }
    // An empty path is a missing file; a folder is not a file.
    EXPECT_TRUE(BibliotecaClipes::arquivoFaltando(QStringLiteral("CH1"), QStringLiteral("CH"), QString()));
    EXPECT_TRUE(BibliotecaClipes::arquivoFaltando(QStringLiteral("CH1"), QStringLiteral("CH"), teste::pastaTeste()));
}

TEST_F(Biblioteca, GradePintaCadaLinhaPelasRegras)
{
    const QString existente = QDir(teste::pastaTeste()).filePath(QStringLiteral("oferta.mp4"));
    {
        QFile f(existente);
        // Nothing is written, so the file stays empty; being there is enough for the rule.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    banco().executa(
        QStringLiteral("update clips set ARQUIVO = '%1' where CODIGO in ('CH000123', 'CH000200')").arg(existente));
    janela->SpeedButton4->click(); // reread
    // Makes the second row current. Its recNo is 2, so without the click it would be painted kPar
    // instead of navy.
    clicaLinha(1);
    ASSERT_EQ(codigoAtual(), QStringLiteral("CH000200"));

    const QAbstractItemModel *m = janela->DBGrid1->model();
    const auto cores = [m](int linha, int coluna) {
        return BibliotecaClipes::Cores { m->data(m->index(linha, coluna), Qt::ForegroundRole).value<QColor>(),
            m->data(m->index(linha, coluna), Qt::BackgroundRole).value<QColor>() };
    };
    // CH000123 odd with its file; CH000200 current; CP000001 without a file; ST000001 of type ST.
    const BibliotecaClipes::Cores esperadas[] = {
        { Qt::white, kImpar },
        { Qt::white, kNavy },
        { Qt::yellow, Qt::red },
        { Qt::white, kPar },
    };
    for (int linha = 0; linha < 4; ++linha) {
        for (int coluna = 0; coluna < m->columnCount(); ++coluna) {
            // Packs the cell into one number for the failure text: 23 means row 2, column 3, both
            // counted from 0.
            SCOPED_TRACE(linha * 10 + coluna);
            EXPECT_EQ(cores(linha, coluna), esperadas[linha]);
        }
    }
}
