// The clip editor of the main window: the media code, the title click, "Set", the file chooser,
// "Limpar" and the state of "Editar vídeo".

#include "Ambiente.h"
#include "CodigoMidia.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "RoteiroDeTeste.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One row of the normalisation table: a readable case name that also becomes the test's name
// suffix, the code as typed, and the text expected back. The strings are UTF-8 and are decoded
// with fromUtf8 in the test.
struct CasoCodigo
{
    const char *nome;
    const char *codigo;
    const char *normalizado;
};

// Two rules meet here. Text that reads as a signed 32-bit number, decimal or hexadecimal with $, X
// or 0x, is written with at least eight digits, the sign coming on top: -5 gives -00000005. Other
// text keeps its first two characters and turns characters 3 to 8 into a six-digit number, 0 when
// they are not one. So 2147483648, one past the 32-bit limit, splits into 21 and 474836, and CHX1F
// becomes CH plus 31.
const CasoCodigo kCasos[] = {
    { "one digit", "1", "00000001" },
    { "eight digits", "12345678", "12345678" },
    { "longer number in 32 bits keeps its digits", "2147483647", "2147483647" },
    { "leading blanks and plus", "  +42", "00000042" },
    { "negative number", "-5", "-00000005" },
    { "lowest 32-bit number", "-2147483648", "-2147483648" },
    { "digits beyond 32 bits are not a number", "2147483648", "21474836" },
    { "long digits keep two then 3 to 8", "9912345678901", "99123456" },
    { "letters and digits", "CH12", "CH000012" },
    { "letters and six digits", "CH123456", "CH123456" },
    { "letters and letters", "CHABC", "CH000000" },
    { "ninth and later characters dropped", "CH1234567", "CH123456" },
    { "two letters only", "CH", "CH000000" },
    { "one letter", "A", "A000000" },
    { "empty", "", "000000" },
    { "X and hexadecimal", "X1F", "00000031" },
    { "lower-case x", "x10", "00000016" },
    { "dollar and hexadecimal", "$FF", "00000255" },
    { "0x and hexadecimal", "0X1a", "00000026" },
    { "eight hexadecimal digits wrap to 32 bits", "$FFFFFFFF", "-00000001" },
    { "nine hexadecimal digits are not a number", "$123456789", "$1234567" },
    { "sign before hexadecimal", "-$10", "-00000016" },
    { "prefix without digits", "$", "$000000" },
    { "trailing blank is not a number", "12 ", "12000000" },
    { "hexadecimal after two letters", "CHX1F", "CH000031" },
    { "negative after two letters", "CH-5", "CH-000005" },
    { "blanks after two letters", "CH 12", "CH000012" },
};

class Normalizacao : public ::testing::TestWithParam<CasoCodigo>
{
};

TEST_P(Normalizacao, Codigo)
{
    const CasoCodigo &caso = GetParam();
    EXPECT_EQ(CodigoMidia::normaliza(QString::fromUtf8(caso.codigo)), QString::fromUtf8(caso.normalizado));
}

INSTANTIATE_TEST_SUITE_P(Casos, Normalizacao, ::testing::ValuesIn(kCasos), [](const auto &info) {
    std::string nome;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so blanks and
    // hyphens become underscores. Two case names that differ only in such characters would
    // collide, and duplicate names are rejected.
    for (const char c : std::string(info.param.nome))
        nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // The cast above matters because isalnum is undefined for a negative char, which a byte of an
    // accented letter can be.
    return nome;
});

} // namespace

class EditorClipe : public RoteiroDeTeste
{
protected:
    dados::SqlQuery &clipes() { return DM->Sql_Clips; }
    // Reads the dataset's current row, including an edit not yet posted; noBanco asks the database
    // instead. Comparing the two shows whether a change has been saved.
    QString clipe(const QString &campo) { return clipes().fieldByName(campo).asString(); }
    QString noBanco(const QString &sql) { return banco().texto(sql); }

    // Delivers the focus-out event straight to the box, so its leave handling runs at once without
    // a real focus change or an active window. sendEvent is synchronous, which is why the event
    // can live on the stack.
    void saiDoCodigo()
    {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(janela->DBEditCodigo, &saida);
    }
    // Types through key events, which put the dataset into Edit; setText on the box does not. The
    // selection makes the first key replace the old code instead of extending it.
    void digitaCodigo(const QString &texto)
    {
        janela->DBEditCodigo->selectAll();
        QTest::keyClicks(janela->DBEditCodigo, texto);
    }
    // Appends a rundown row for the shown day and returns its ID. The length of 7 and the title
    // ANTIGO are marks: they differ from what Set writes, so a test can tell a rewritten row from
    // an untouched one.
    int linhaDoClipe(const QString &codigo, double duracao = 7)
    {
        Linha l;
        l.codigo = codigo;
        l.duracao = duracao;
        l.titulo = QStringLiteral("ANTIGO");
        l.ordem = DM->sql_roteiros.recordCount() + 1;
        return adiciona(l);
    }
    // Creates a one-byte file in the test folder and returns its path. The file is flushed and
    // closed when f goes out of scope, so it is on disk before the caller uses the path.
    QString criaArquivo(const QString &nome)
    {
        const QString caminho = QDir(teste::pastaTeste()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return caminho;
    }
};

TEST_F(EditorClipe, LeavingTheCodeBoxWhileBrowsingChangesNothing)
{
    ASSERT_EQ(clipe(QStringLiteral("CODIGO")), QStringLiteral("CH000001"));
    // setText leaves the dataset browsing, so the leave handling must not touch the box;
    // normalising here would show 00000012.
    janela->DBEditCodigo->setText(QStringLiteral("12"));
    saiDoCodigo();
    EXPECT_EQ(janela->DBEditCodigo->text(), QStringLiteral("12"));
    EXPECT_EQ(clipes().state(), dados::DataSetState::Browse);
}

TEST_F(EditorClipe, TypedCodeIsNormalisedOnLeavingAndStoredWithThePost)
{
    // The lower-case letters are turned to CH while typing, and leaving the box then pads 12 to
    // 000012. Leaving must come before the post, since the post stores what the box holds.
    digitaCodigo(QStringLiteral("ch12"));
    ASSERT_EQ(clipes().state(), dados::DataSetState::Edit);
    saiDoCodigo();
    EXPECT_EQ(janela->DBEditCodigo->text(), QStringLiteral("CH000012"));
    janela->DBNavigator4->click(dados::DBNavigator::Button::Post);
    EXPECT_EQ(noBanco(QStringLiteral("select CODIGO from clips where TITULO = 'OFERTA'")), QStringLiteral("CH000012"));
}

TEST_F(EditorClipe, NavigatorHints)
{
    using B = dados::DBNavigator::Button;
    EXPECT_EQ(janela->DBNavigator4->button(B::Insert)->toolTip(), QStringLiteral("Incluir clip"));
    EXPECT_EQ(janela->DBNavigator4->button(B::Cancel)->toolTip(), QStringLiteral("Cancelar edição"));
    EXPECT_EQ(janela->DBNavigator4->button(B::Next)->toolTip(), QStringLiteral("Próximo Clip"));
}

TEST_F(EditorClipe, TitleClickEditsAndEmptiesTheTitleAndCancelBringsItBack)
{
    clica(janela->DBEdit6);
    EXPECT_EQ(clipes().state(), dados::DataSetState::Edit);
    // An empty QString compares equal to a null one, so this check and the next accept either form
    // of an emptied title.
    EXPECT_EQ(janela->DBEdit6->text(), QString());
    EXPECT_EQ(clipe(QStringLiteral("TITULO")), QString());
    janela->DBNavigator4->click(dados::DBNavigator::Button::Cancel);
    EXPECT_EQ(janela->DBEdit6->text(), QStringLiteral("OFERTA"));
}

TEST_F(EditorClipe, TitleClickEmptiesTextBeingTyped)
{
    // The first key already starts the edit, so the click meets a dataset in Edit rather than
    // Browse and must still empty the box. Posting then stores the empty title.
    QTest::keyClicks(janela->DBEdit6, QStringLiteral("X"));
    clica(janela->DBEdit6);
    EXPECT_EQ(janela->DBEdit6->text(), QString());
    janela->DBNavigator4->click(dados::DBNavigator::Button::Post);
    EXPECT_EQ(noBanco(QStringLiteral("select TITULO from clips where CODIGO = 'CH000001'")), QString());
}

TEST_F(EditorClipe, SetWritesCueOutIntoTheClipsRowsOfTheShownDayOnly)
{
    // Three rows separate the conditions: the clip on the shown day, another clip on the same day,
    // and the same clip on the next day. Only the first may change from 7 to 45.
    const int daClipe = linhaDoClipe(QStringLiteral("CH000001"));
    const int outra = linhaDoClipe(QStringLiteral("CH000002"));
    janela->calendario->setDate(domingo().addDays(1));
    const int outroDia = linhaDoClipe(QStringLiteral("CH000001"));
    janela->calendario->setDate(domingo());

    janela->EdTempo->setText(QStringLiteral("45"));
    janela->BtSet->click();

    // SQLite renders a floating-point value joined into text with its decimal part, hence 0.0/45.0
    // and not 0/45.
    EXPECT_EQ(noBanco(QStringLiteral("select CUE_IN || '/' || CUE_OUT from clips where CODIGO = 'CH000001'")),
        QStringLiteral("0.0/45.0"));
    EXPECT_EQ(valor(daClipe, QStringLiteral("DURACAO")).toDouble(), 45);
    EXPECT_EQ(valor(daClipe, QStringLiteral("TITULO")).toString(), QStringLiteral("OFERTA"));
    EXPECT_EQ(valor(outra, QStringLiteral("DURACAO")).toDouble(), 7);
    // After Set the search list must stand on the clip that was just saved.
    EXPECT_EQ(DM->sql_clips_pesquisa.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("CH000001"));
    // The next day has to be shown again before its row is read.
    janela->calendario->setDate(domingo().addDays(1));
    EXPECT_EQ(valor(outroDia, QStringLiteral("DURACAO")).toDouble(), 7);
}

// Set has to walk the rundown to rewrite rows, so this checks that it returns to where the
// operator was. It also checks that a row hidden by the programme filter is left alone although it
// carries the same code.
TEST_F(EditorClipe, SetKeepsTheRundownsCurrentRowAndOtherProgrammesWhileFiltered)
{
    const int jornal = linhaDoClipe(QStringLiteral("CH000001"));
    Linha novela;
    novela.codigo = QStringLiteral("CH000001");
    novela.programa = QStringLiteral("NOVELA");
    novela.duracao = 7;
    novela.ordem = 2;
    const int daNovela = adiciona(novela);
    // This row gets order 3, after the two added above, and belongs to another clip. Being current
    // but not a target, it would reveal a cursor left on the rewritten row.
    const int atual = linhaDoClipe(QStringLiteral("CH000002"));
    janela->CHKFiltraPGM->setChecked(true);
    ASSERT_TRUE(DM->sql_roteiros.locate(QStringLiteral("ID"), atual));

    janela->EdTempo->setText(QStringLiteral("12"));
    janela->BtSet->click();

    EXPECT_EQ(valor(jornal, QStringLiteral("DURACAO")).toDouble(), 12);
    EXPECT_EQ(DM->sql_roteiros.fieldByName(QStringLiteral("ID")).asInteger(), atual);
    // The filter is lifted so that the hidden NOVELA row can be read; it still has its 7 seconds.
    janela->CHKFiltraPGM->setChecked(false);
    EXPECT_EQ(valor(daNovela, QStringLiteral("DURACAO")).toDouble(), 7);
}

// An empty seconds box counts as 0 and is not refused: both the clip's cue-out and the row's
// length are overwritten.
TEST_F(EditorClipe, SetWithEmptySecondsBoxWritesZero)
{
    const int daClipe = linhaDoClipe(QStringLiteral("CH000001"));
    janela->EdTempo->clear();
    janela->BtSet->click();
    EXPECT_EQ(noBanco(QStringLiteral("select CUE_OUT from clips where CODIGO = 'CH000001'")), QStringLiteral("0.0"));
    EXPECT_EQ(valor(daClipe, QStringLiteral("DURACAO")).toDouble(), 0);
}

TEST_F(EditorClipe, SetWhileTypingACodeStoresItAsTypedAndRewritesTheRowsOfTheOldCode)
{
    const int antigo = linhaDoClipe(QStringLiteral("CH000001"));
    digitaCodigo(QStringLiteral("ch7"));
    janela->EdTempo->setText(QStringLiteral("20"));
    // click() on the button does not move the focus, so the code box is never left and its text is
    // not normalised: CH7 is stored, not CH000007. The rundown rows are found by the code the clip
    // had before the edit.
    janela->BtSet->click();
    EXPECT_EQ(noBanco(QStringLiteral("select CODIGO from clips where TITULO = 'OFERTA'")), QStringLiteral("CH7"));
    EXPECT_EQ(valor(antigo, QStringLiteral("DURACAO")).toDouble(), 20);
}

TEST_F(EditorClipe, SetOnACodeLongerThanTheRundownsMatchesNoRow)
{
    // The nine-character code is written directly to the database, so the dataset must be
    // refreshed before it shows it.
    banco().executa(QStringLiteral("update clips set CODIGO = 'CH0000010' where CODIGO = 'CH000001'"));
    clipes().refresh();
    ASSERT_EQ(clipe(QStringLiteral("CODIGO")), QStringLiteral("CH0000010"));
    const int linha = linhaDoClipe(QStringLiteral("CH0000010"));
    // Premise of the test: the rundown cuts the code to eight characters, CH0000010 to CH000001.
    // Set compares the clip's full code, so the cut row is not matched and keeps 7.
    ASSERT_EQ(valor(linha, QStringLiteral("CODIGO")).toString(), QStringLiteral("CH000001"));
    janela->EdTempo->setText(QStringLiteral("20"));
    janela->BtSet->click();
    EXPECT_EQ(valor(linha, QStringLiteral("DURACAO")).toDouble(), 7);
}

TEST_F(EditorClipe, FailedSetShowsTheMessageAndChangesNoRundownRow)
{
    const int daClipe = linhaDoClipe(QStringLiteral("CH000001"));
    // There is no refresh after this update, so the dataset still holds the old cue-out and the
    // save of that stale row fails. The failure must end the edit and stop before the rundown is
    // rewritten.
    banco().executa(QStringLiteral("update clips set CUE_OUT = 99 where CODIGO = 'CH000001'"));
    janela->EdTempo->setText(QStringLiteral("45"));
    janela->BtSet->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    EXPECT_EQ(clipes().state(), dados::DataSetState::Browse);
    EXPECT_EQ(valor(daClipe, QStringLiteral("DURACAO")).toDouble(), 7);
}

TEST_F(EditorClipe, FileChooserStartsInTheTypesFolderAndSetsThePathWithoutPosting)
{
    banco().executa(QStringLiteral("update tipos set DIRETORIO = '/midia/ch' where TIPO = 'CH'"));
    DM->sql_tipos.refresh();
    // Queues the path that the recorded file dialog will return, so no real dialog opens.
    teste::gravador().enfileiraCaminho(QStringLiteral("/midia/ch/Oferta.mp4"));
    janela->btarquivo->click();
    ASSERT_FALSE(teste::gravador().registros().isEmpty());
    const auto &dialogo = teste::gravador().registros().constLast();
    EXPECT_EQ(dialogo.tipo, ui::DialogosGravador::Tipo::AbreArquivo);
    EXPECT_EQ(dialogo.opcoes.pastaInicial, QStringLiteral("/midia/ch"));
    EXPECT_EQ(dialogo.opcoes.filtro, QString());
    EXPECT_EQ(clipes().state(), dados::DataSetState::Edit);
    EXPECT_EQ(janela->DBEditArquivo->text(), QStringLiteral("/midia/ch/Oferta.mp4"));
    // The box already shows the chosen path while the database still has the old empty one:
    // choosing a file starts an edit, and the operator must post it.
    EXPECT_EQ(noBanco(QStringLiteral("select ARQUIVO from clips where CODIGO = 'CH000001'")), QString());
}

TEST_F(EditorClipe, FileChooserWithoutTheTypeStartsInTheStorageFolderAndCancelChangesNothing)
{
    banco().executa(QStringLiteral("delete from tipos where TIPO = 'CH'"));
    DM->sql_tipos.refresh();
    // No path was queued, so the chooser behaves as cancelled and the dataset stays in Browse.
    // With the CH row gone from tipos, the start folder falls back to dir_storage.
    janela->btarquivo->click();
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros().constFirst().opcoes.pastaInicial, dir_storage);
    EXPECT_EQ(clipes().state(), dados::DataSetState::Browse);
}

TEST_F(EditorClipe, ChosenFileReplacesAPathBeingTyped)
{
    // The typed text has already put the dataset into Edit with unsaved text in the box; the
    // chosen path must replace it whole, not be added to it.
    QTest::keyClicks(janela->DBEditArquivo, QStringLiteral("abc"));
    teste::gravador().enfileiraCaminho(QStringLiteral("/midia/x.mp4"));
    janela->btarquivo->click();
    janela->DBNavigator4->click(dados::DBNavigator::Button::Post);
    EXPECT_EQ(
        noBanco(QStringLiteral("select ARQUIVO from clips where CODIGO = 'CH000001'")), QStringLiteral("/midia/x.mp4"));
}

// The upper-case rule of the code, title and file boxes turns what is typed, not the path or code
// that was there or that the chooser put there.
TEST_F(EditorClipe, CaseRuleTurnsOnlyTypedLettersInTheClipBoxes)
{
    banco().executa(QStringLiteral("update clips set ARQUIVO = '/midia/ch/oferta.mp4', TITULO = 'Oferta', "
                                   "CODIGO = 'ch000001' where CODIGO = 'CH000001'"));
    clipes().refresh();
    // The code has just changed in the database, so the clip is looked up again by its new
    // lower-case code instead of relying on where the refresh left the cursor.
    ASSERT_TRUE(clipes().locate(QStringLiteral("CODIGO"), QStringLiteral("ch000001")));
    const struct
    {
        const char *caso;
        QLineEdit *caixa;
        const char *coluna;
        const char *guardado;
    } casos[] = {
        { "file", janela->DBEditArquivo, "ARQUIVO", "/midia/ch/oferta.mp4" },
        { "code", janela->DBEditCodigo, "CODIGO", "ch000001" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        c.caixa->setFocus();
        // Puts the cursor at the end without a selection, so the key is added to the text instead
        // of replacing it.
        c.caixa->end(false);
        QTest::keyClick(c.caixa, Qt::Key_X);
        // Typing a letter and deleting it leaves the text as it was. A rule that turned the whole
        // box to upper case would show here as /MIDIA/CH/OFERTA.MP4.
        QTest::keyClick(c.caixa, Qt::Key_Backspace);
        EXPECT_EQ(c.caixa->text(), QString::fromUtf8(c.guardado));
        janela->DBNavigator4->click(dados::DBNavigator::Button::Post);
        // The row is found by title because the code is one of the columns under test. SQLite's =
        // is case-sensitive, so the match also needs the title to keep its mixed case.
        EXPECT_EQ(noBanco(QStringLiteral("select %1 from clips where TITULO = 'Oferta'").arg(QLatin1String(c.coluna))),
            QString::fromUtf8(c.guardado));
    }
    // A chosen file keeps its letters; a letter typed after it is the only one turned.
    teste::gravador().enfileiraCaminho(QStringLiteral("/midia/ch/Nova.mp4"));
    janela->btarquivo->click();
    janela->DBEditArquivo->setFocus();
    janela->DBEditArquivo->end(false);
    QTest::keyClicks(janela->DBEditArquivo, QStringLiteral("x"));
    janela->DBNavigator4->click(dados::DBNavigator::Button::Post);
    EXPECT_EQ(noBanco(QStringLiteral("select ARQUIVO from clips where TITULO = 'Oferta'")),
        QStringLiteral("/midia/ch/Nova.mp4X"));
}

// A save that finds the database held by another program past the busy timeout tells the operator
// and keeps the edit in the boxes; the next save stores it.
TEST_F(EditorClipe, SaveOnABusyDatabaseKeepsTheEditForTheNextSave)
{
    QSqlQuery espera(DM->FDConnection1.database());
    // Shortens the wait on the application's own connection to 100 ms, so the save against the
    // held database fails quickly.
    ASSERT_TRUE(espera.exec(QStringLiteral("PRAGMA busy_timeout = 100")));
    BancoDeTeste outro(caminhoBanco());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, and the open transaction keeps it until
    // the COMMIT below; meanwhile the window's connection cannot write.
    outro.executa(QStringLiteral("BEGIN IMMEDIATE; UPDATE log SET EXIBIDO = 'N';"));

    janela->DBEditArquivo->setFocus();
    janela->DBEditArquivo->end(false);
    QTest::keyClicks(janela->DBEditArquivo, QStringLiteral("/NOVO.MXF"));
    janela->DBNavigator4->button(dados::DBNavigator::Button::Post)->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    // Unlike the stale-row failure of Set, a busy database leaves the dataset in Edit, so the
    // typed path survives and can be saved again.
    EXPECT_EQ(clipes().state(), dados::DataSetState::Edit);
    // The whole text is kept, not just the typed ending, because it is compared after the failed
    // move and again with the stored value.
    const QString digitado = janela->DBEditArquivo->text();
    EXPECT_TRUE(digitado.endsWith(QStringLiteral("/NOVO.MXF"))) << digitado.toStdString();

    // A move while the database is still held does not drop the edit either.
    teste::gravador().limpa();
    janela->DBNavigator4->button(dados::DBNavigator::Button::Next)->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    EXPECT_EQ(janela->DBEditArquivo->text(), digitado);

    outro.executa(QStringLiteral("COMMIT;"));
    teste::gravador().limpa();
    janela->DBNavigator4->button(dados::DBNavigator::Button::Post)->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(clipes().state(), dados::DataSetState::Browse);
    EXPECT_EQ(noBanco(QStringLiteral("select ARQUIVO from clips where CODIGO = 'CH000001'")), digitado);
}

// Walks the three clips in order: no file, an existing file, no file. The button must follow each
// move. A folder path then shows that existing on disk is not enough; the path has to name a file.
TEST_F(EditorClipe, EditVideoIsEnabledExactlyWhenTheFileBoxNamesAFile)
{
    const QString arquivo = criaArquivo(QStringLiteral("clipe.mp4"));
    EXPECT_FALSE(janela->BtEditaVideo->isEnabled());
    banco().executa(QStringLiteral("update clips set ARQUIVO = '%1' where CODIGO = 'CH000002'").arg(arquivo));
    clipes().refresh();
    janela->DBNavigator4->click(dados::DBNavigator::Button::Next);
    EXPECT_TRUE(janela->BtEditaVideo->isEnabled());
    janela->DBNavigator4->click(dados::DBNavigator::Button::Next);
    EXPECT_FALSE(janela->BtEditaVideo->isEnabled());
    janela->DBEditArquivo->setText(QDir(teste::pastaTeste()).path());
    EXPECT_FALSE(janela->BtEditaVideo->isEnabled());
}

TEST_F(EditorClipe, EditVideoClearsTheCuePoints)
{
    cue_in_atual = 3;
    cue_out_atual = 9;
    // The current clip has no file, so the button is disabled, and click() on a disabled button
    // does nothing. Enabling it by hand lets the handler run.
    janela->BtEditaVideo->setEnabled(true);
    janela->BtEditaVideo->click();
    EXPECT_EQ(cue_in_atual, 0);
    EXPECT_EQ(cue_out_atual, 0);
}

TEST_F(EditorClipe, CleanupDeletesClipsWithoutTheirFileAndKeepsRundownRows)
{
    const QString arquivo = criaArquivo(QStringLiteral("existe.mp4"));
    banco().executa(QStringLiteral("update clips set ARQUIVO = '%1' where CODIGO = 'CH000002'").arg(arquivo));
    // The two clips to be removed are missing in different ways: CH000001 has no path at all,
    // CP000003 names a file that does not exist. Both count, which gives the 2 in the question.
    banco().executa(QStringLiteral("update clips set ARQUIVO = '/nao/existe.mp4' where CODIGO = 'CP000003'"));
    const int linha = linhaDoClipe(QStringLiteral("CH000001"));
    teste::gravador().limpa();
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    // The queued Sim answers the confirmation. Afterwards the editor's dataset and the search list
    // must both show the one clip left, and the rundown row of the deleted CH000001 must remain.
    janela->BtDeletarAusentes->click();
    EXPECT_EQ(noBanco(QStringLiteral("select group_concat(CODIGO) from clips")), QStringLiteral("CH000002"));
    EXPECT_EQ(clipes().recordCount(), 1);
    EXPECT_EQ(clipe(QStringLiteral("CODIGO")), QStringLiteral("CH000002"));
    EXPECT_EQ(DM->sql_clips_pesquisa.recordCount(), 1);
    ASSERT_EQ(teste::gravador().registros().size(), 1) << teste::gravador().textos().join('|').toStdString();
    const auto &pergunta = teste::gravador().registros().first();
    EXPECT_EQ(pergunta.tipoDialogo, ui::TipoDialogo::Confirmacao);
    EXPECT_EQ(pergunta.botoes, ui::Botoes::SimNao);
    EXPECT_EQ(pergunta.texto,
        QStringLiteral("2 clips sem arquivo de mídia serão excluídos da biblioteca. Deseja continuar?"));
    EXPECT_EQ(valor(linha, QStringLiteral("CODIGO")).toString(), QStringLiteral("CH000001"));
}

TEST_F(EditorClipe, CleanupAnsweredNoDeletesNothingAndOneMissingClipIsCountedAsOne)
{
    const QString arquivo = criaArquivo(QStringLiteral("existe.mp4"));
    // Gives a file to both clips other than CP000003, so exactly one is missing and the question
    // must use its singular wording. Answering Nao keeps all three.
    banco().executa(QStringLiteral("update clips set ARQUIVO = '%1' where CODIGO <> 'CP000003'").arg(arquivo));
    teste::gravador().limpa();
    teste::gravador().enfileiraResposta(ui::Resposta::Nao);
    janela->BtDeletarAusentes->click();
    EXPECT_EQ(noBanco(QStringLiteral("select count(*) from clips")), QStringLiteral("3"));
    EXPECT_EQ(clipes().recordCount(), 3);
    EXPECT_EQ(teste::gravador().textos(),
        QStringList { QStringLiteral("1 clip sem arquivo de mídia será excluído da biblioteca. Deseja continuar?") });
}

TEST_F(EditorClipe, CleanupWithEveryFilePresentAsksNothing)
{
    const QString arquivo = criaArquivo(QStringLiteral("existe.mp4"));
    banco().executa(QStringLiteral("update clips set ARQUIVO = '%1'").arg(arquivo));
    teste::gravador().limpa();
    janela->BtDeletarAusentes->click();
    EXPECT_EQ(noBanco(QStringLiteral("select count(*) from clips")), QStringLiteral("3"));
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
}

// A storage folder that is missing or cannot be read (a drive not mounted) makes every clip look
// missing: nothing is deleted, nothing asked, and the operator is told which folder.
struct StorageIlegivel
{
    // Used unchanged as the test's name suffix, so it may hold only letters, digits and
    // underscores.
    const char *nome;
    // Names the storage in the settings; the folder the message names.
    QString (*prepara)(const QString &pastaTeste);
    // True when the folder must exist while the settings are read and vanish before the button is
    // pressed.
    bool removidaDepoisDeLida;
};

// EditorClipe is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LimparSemStorage : public EditorClipe, public ::testing::WithParamInterface<StorageIlegivel>
{
};

TEST_P(LimparSemStorage, NadaEExcluidoEOOperadorESabeQualPasta)
{
    const QString pasta = GetParam().prepara(teste::pastaTeste());
    // The settings are read again because prepara changes them after the window is open. A removal
    // has to wait until after this call, or the case would become a folder already missing at
    // reading time.
    janela->leconfig();
    if (GetParam().removidaDepoisDeLida)
        QDir(pasta).removeRecursively();
    teste::gravador().limpa();
    janela->BtDeletarAusentes->click();
    // None of the three clips has a file, so without the folder check the cleanup would count them
    // all as missing. The single recorded text below also shows that no confirmation was asked.
    EXPECT_EQ(noBanco(QStringLiteral("select count(*) from clips")), QStringLiteral("3"));
    EXPECT_EQ(clipes().recordCount(), 3);
    EXPECT_EQ(teste::gravador().textos(),
        QStringList { QStringLiteral("A pasta de armazenamento \"%1\" não existe ou não pode ser lida.\r\n"
                                     "Nenhum clip foi excluído: verifique se o disco de armazenamento está conectado.")
                          .arg(QDir::toNativeSeparators(pasta)) });
}

const StorageIlegivel kStorages[] = {
    { "NomeadaENaoMontada",
        [](const QString &p) {
            // This path is never created, like the mount point of a disk that is not connected.
            const QString pasta = p + QStringLiteral("/disco/storage");
            LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("storage"), pasta);
            // Elsewhere: the default playlists folder inside the storage would be created with it.
            LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("playlist_default"), p + QStringLiteral("/pl"));
            return pasta;
        },
        false },
    { "NomeadaEUmArquivo",
        [](const QString &p) {
            // The path exists but is a plain file, so checking for mere existence would not be
            // enough.
            const QString pasta = teste::escreveArquivo(p + QStringLiteral("/storage"), "x");
            LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("storage"), pasta);
            return pasta;
        },
        false },
    { "EmUsoRemovidaDepoisDeLida",
        [](const QString &p) {
            const QString pasta = p + QStringLiteral("/removida");
            // The folder is real when the settings are read, so this case passes only if the
            // folder is checked again when the button is pressed.
            QDir().mkpath(pasta);
            LeGravaRegistro(QStringLiteral("escreve"), QStringLiteral("storage"), pasta);
            return pasta;
        },
        true },
};

INSTANTIATE_TEST_SUITE_P(
    Casos, LimparSemStorage, ::testing::ValuesIn(kStorages), [](const auto &info) { return info.param.nome; });

// Opens the main window on a library without clips, where there is no current row to edit and the
// same buttons have to start a new one.
class EditorSemClipes : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, since the window opens on the environment it prepares.
        JanelaDeTeste::SetUp();
        abreJanela();
    }
};

TEST_F(EditorSemClipes, SetStoresANewClip)
{
    janela->EdTempo->setText(QStringLiteral("17"));
    janela->BtSet->click();
    // SQLite allows plain columns beside count(*); with a single row they are that row's values,
    // so one text checks both the number of clips and the cue points.
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) || '/' || CUE_IN || '/' || CUE_OUT from clips")),
        QStringLiteral("1/0.0/17.0"));
}

TEST_F(EditorSemClipes, TitleClickAndFileChooserStartANewClip)
{
    QTest::mouseClick(janela->DBEdit6, Qt::LeftButton);
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Insert);
    // A new clip starts with a cue-out of 30 before anything is typed.
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CUE_OUT")).asFloat(), 30);
    // Cancelling drops the first insert, so the chooser below again starts from an empty library
    // and has to begin its own insert.
    janela->DBNavigator4->click(dados::DBNavigator::Button::Cancel);
    teste::gravador().enfileiraCaminho(QStringLiteral("/midia/novo.mp4"));
    janela->btarquivo->click();
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Insert);
    EXPECT_EQ(janela->DBEditArquivo->text(), QStringLiteral("/midia/novo.mp4"));
}
