// The day's rundown in the main window: filters, break boxes, insertion and deletion, start
// times, break totals, the grid's click, painting, drag and drop, and the arrows.

#include "Ambiente.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "PastaProtegida.h"
#include "RoteiroDeTeste.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using Vista = VistaRoteiro;

// Every value of every row of the view that the ordering touches, in the view's order.
struct Estado
{
    // The row's place in the day; estado() reads the rows in view order, so a wrong number and a
    // wrong position both show up in a comparison.
    int ordem;
    QString titulo;
    QString numeroBreak;
    QString programa;
    // Compares all four fields, so a swap that moves a row correctly but leaves it the wrong break
    // number or programme still fails the test.
    bool operator==(const Estado &) const = default;
};

// Reads by row index instead of moving the data set, so a test can call it first and then still
// check which row the action left current.
QList<Estado> estado()
{
    const dados::DataSet &r = DM->sql_roteiros;
    const auto v = [&](int i, const char *campo) { return r.valueAt(i, r.fieldByName(QLatin1String(campo))); };
    QList<Estado> e;
    for (int i = 0; i < r.recordCount(); ++i)
        e.append({ v(i, "ORDEM").toInt(), v(i, "TITULO").toString(), v(i, "BREAK").toString(),
            v(i, "PROGRAMA").toString() });
    return e;
}

// GoogleTest prints a failing Estado through this operator. It finds it by argument-dependent
// lookup, so the operator has to stay in the same namespace as the struct.
std::ostream &operator<<(std::ostream &saida, const Estado &e)
{
    return saida << '{' << e.ordem << ' ' << e.titulo.toStdString() << " #" << e.numeroBreak.toStdString() << ' '
                 << e.programa.toStdString() << '}';
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the times "roteiros.xml" is replaced in a folder (each save renames a new file over it).
class ContaGravacoes
{
public:
    // The count begins here: saves made before construction are not seen, so build the object
    // after the rows of the test are in place. IN_NONBLOCK lets quantas() come back when no event
    // is waiting instead of hanging the test.
    explicit ContaGravacoes(const QString &pasta)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        // IN_MOVED_TO reports a rename onto the name, IN_CLOSE_WRITE a file written in place under
        // that name, so a save that skipped the rename would be counted too.
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(pasta).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // Closing the descriptor also drops its watch, so no separate removal is needed.
    ~ContaGravacoes()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The object owns the descriptor; a copy would close the same number a second time.
    ContaGravacoes(const ContaGravacoes &) = delete;
    ContaGravacoes &operator=(const ContaGravacoes &) = delete;

    // Drains the events queued since the last call and adds them to m_vezes, so a second call
    // returns the running total, not a fresh count. When inotify could not start, the read fails
    // at once and the result is -1, which cannot pass for a real count.
    int quantas()
    {
        // The buffer is read as inotify_event structures, hence the alignment. The kernel delivers
        // whole events, never a part of one, so nothing has to be carried over between two reads.
        alignas(inotify_event) char bloco[8192];
        for (ssize_t n; (n = read(m_fd, bloco, sizeof bloco)) > 0;)
            for (char *p = bloco; p < bloco + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                // The length is 0 when an event carries no name. The name is padded with null
                // bytes, and building the QByteArray from the pointer stops at the first of them.
                if (e->len && QByteArray(e->name) == "roteiros.xml")
                    ++m_vezes;
                // Events have varying size: the fixed header plus len, which includes the padding
                // of the name. Stepping by the visible length of the name would land in the middle
                // of an event.
                p += sizeof(inotify_event) + e->len;
            }
        return m_fd >= 0 ? m_vezes : -1;
    }

private:
    // Negative when inotify could not be started; the constructor, the destructor and quantas()
    // all test for that.
    int m_fd;
    int m_vezes = 0;
};

} // namespace

class Roteiro : public RoteiroDeTeste
{
protected:
    // B1 (1, "1"), c1 (2, "1"), B2 (3, "2"), c2 (4, "2").
    void doisBreaks()
    {
        adicionaBreak(1, QStringLiteral("1"));
        adicionaClipe(2, QStringLiteral("c1"));
        adicionaBreak(3, QStringLiteral("2"));
        // The break number is given here because a clip added without one gets "1", as c1 does.
        adicionaClipe(4, QStringLiteral("c2"), 30, QStringLiteral("2"));
    }

    // Empties the current day between the cases of a table-driven test. The assertion at the end
    // leaves this helper but does not stop the calling test, which goes on with its next
    // statement.
    void limpaDia()
    {
        // With the programme filter on, the clear button removes the rows of the chosen programme
        // and leaves the others, so the filter has to go first.
        if (janela->CHKFiltraPGM->isChecked())
            janela->CHKFiltraPGM->setChecked(false);
        janela->BtLimpar->click();
        ASSERT_EQ(DM->sql_roteiros.recordCount(), 0);
    }

    // Takes a row index counted from 0 in the view, not an ORDEM, and leaves the current row where
    // it is.
    QString inicio(int linha) const
    {
        const dados::DataSet &r = DM->sql_roteiros;
        return r.valueAt(linha, r.fieldByName(QStringLiteral("INICIO"))).toString();
    }

    // B1, c2, c3, B2 (BREAK "2"), c5.
    void cincoLinhas()
    {
        adicionaBreak(1, QStringLiteral("1"));
        adicionaClipe(2, QStringLiteral("c2"));
        // c3 lasts 15 s and c5 20 s, unlike the 30 s of the other clip, so swapped rows also
        // differ in length.
        adicionaClipe(3, QStringLiteral("c3"), 15);
        adicionaBreak(4, QStringLiteral("2"));
        adicionaClipe(5, QStringLiteral("c5"), 20, QStringLiteral("2"));
    }

    // Start times of the whole view in view order, as text, so one comparison covers both the
    // values and the number of rows.
    QStringList inicios() const
    {
        QStringList t;
        for (int i = 0; i < DM->sql_roteiros.recordCount(); ++i)
            t << inicio(i);
        return t;
    }
};

// ---------------------------------------------------------------------------------------------
// Date, programme and break boxes

TEST_F(Roteiro, DomingoFiltraODiaEOsProgramasDoDomingo)
{
    // Added while the calendar still stands on Sunday, so the row belongs to 15/09/2024. Both rows
    // of this test have ORDEM 1, and their titles tell the days apart.
    adicionaClipe(1, QStringLiteral("DOMINGO"));
    janela->calendario->setDate(QDate(2024, 9, 16));
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='16/09/2024'"));
    // The weekday is numbered from Sunday as 1, so Monday the 16th looks for a 2 in DIASEMANA and
    // Sunday the 15th for a 1.
    EXPECT_EQ(DM->sql_programas.filter(), QStringLiteral("DIASEMANA like '%2%'"));
    adicionaClipe(1, QStringLiteral("SEGUNDA"));
    EXPECT_EQ(vista(), (Vista { { 1, QStringLiteral("SEGUNDA") } }));
    EXPECT_EQ(DM->sql_programas.recordCount(), 2); // JORNAL, ESPORTE

    janela->calendario->setDate(domingo());
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'"));
    EXPECT_EQ(DM->sql_programas.filter(), QStringLiteral("DIASEMANA like '%1%'"));
    EXPECT_TRUE(DM->sql_programas.filtered());
    // The global holds the same day as the calendar, as a DataHora number; the two must change
    // together.
    EXPECT_EQ(data_roteiro, DataHora::deQDate(domingo()));
    EXPECT_EQ(vista(), (Vista { { 1, QStringLiteral("DOMINGO") } }));
    QStringList programas;
    for (int i = 0; i < DM->sql_programas.recordCount(); ++i)
        programas << DM->sql_programas.valueAt(i, DM->sql_programas.fieldByName(QStringLiteral("PROGRAMA"))).toString();
    EXPECT_EQ(
        programas, (QStringList { QStringLiteral("JORNAL"), QStringLiteral("NOVELA"), QStringLiteral("D'AVILA") }));
    // The programme box follows the current record of the programme list, which is the first one
    // after the new filter.
    EXPECT_EQ(janela->DBEdit3->text(), QStringLiteral("JORNAL"));
}

TEST_F(Roteiro, FiltraPgmLigadoEDesligadoComOsBotoes)
{
    adicionaBreak(1, QStringLiteral("1"));
    adicionaClipe(2, QStringLiteral("DO JORNAL"));
    adicionaClipe(3, QStringLiteral("DA NOVELA"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    // A click in the title box composes the title from the programme and the break number, here
    // JORNAL and 1. The filter test below relies on JORNAL being the chosen programme.
    clica(janela->EdBloco);
    ASSERT_EQ(janela->EdBloco->text(), QStringLiteral("JORNAL BREAK # 1"));

    janela->CHKFiltraPGM->setChecked(true);
    // The comparison is with the exact filter text, in which "and" follows the date literal
    // without a space.
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'and PROGRAMA = 'JORNAL'"));
    // Filtering hides the NOVELA row without renumbering, so the two rows left keep 1 and 2.
    EXPECT_EQ(vista(), (Vista { { 1, QStringLiteral("JORNAL BREAK # 1") }, { 2, QStringLiteral("DO JORNAL") } }));
    EXPECT_FALSE(janela->BtInsereVideo->isEnabled());
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());

    janela->CHKFiltraPGM->setChecked(false);
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'"));
    EXPECT_EQ(vista().size(), 3);
    EXPECT_TRUE(janela->BtInsereVideo->isEnabled());
    EXPECT_TRUE(janela->BtInsereBloco->isEnabled());

    // Without a title neither insert button is enabled.
    janela->EdBloco->clear();
    // Ticking and unticking runs the handler again, this time with an empty title box.
    janela->CHKFiltraPGM->setChecked(true);
    janela->CHKFiltraPGM->setChecked(false);
    EXPECT_FALSE(janela->BtInsereVideo->isEnabled());
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
}

TEST_F(Roteiro, FiltraPgmSegueONavegadorEDobraAsAspas)
{
    adicionaClipe(1, QStringLiteral("DO JORNAL"));
    adicionaClipe(2, QStringLiteral("DA NOVELA"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    adicionaClipe(3, QStringLiteral("DO D'AVILA"), 30, QStringLiteral("1"), QStringLiteral("D'AVILA"));
    // Starts from 3 so that the reset to 1 on changing programme can be seen; from 1 it would go
    // unnoticed.
    janela->EdBreak->setText(QStringLiteral("3"));
    janela->CHKFiltraPGM->setChecked(true);

    // Moving the navigator with the filter on has three effects to check: the break number goes
    // back to 1, the title is composed anew and the rundown is filtered by the new programme.
    janela->DBNavigator2->click(dados::DBNavigator::Button::Next);
    EXPECT_EQ(janela->DBEdit3->text(), QStringLiteral("NOVELA"));
    EXPECT_EQ(janela->EdBreak->text(), QStringLiteral("1"));
    EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("NOVELA BREAK # 1"));
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'and PROGRAMA = 'NOVELA'"));
    EXPECT_EQ(vista(), (Vista { { 2, QStringLiteral("DA NOVELA") } }));

    // The number already is 1: the title still follows the programme.
    janela->DBNavigator2->click(dados::DBNavigator::Button::Next);
    EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("D'AVILA BREAK # 1"));
    // The apostrophe of D'AVILA is doubled inside the quoted literal. Left single, it would end
    // the literal after the D and the filter could not match the programme.
    EXPECT_EQ(DM->sql_roteiros.filter(), QStringLiteral("Data='15/09/2024'and PROGRAMA = 'D''AVILA'"));
    EXPECT_EQ(vista(), (Vista { { 3, QStringLiteral("DO D'AVILA") } }));
}

TEST_F(Roteiro, TresCliquesNoNumeroDoBreak)
{
    ASSERT_EQ(janela->EdBreak->text(), QStringLiteral("1"));
    // Starting from 1, each click adds one to the number and rewrites the title to match, so three
    // clicks pass through 2, 3 and 4.
    for (const char *esperado : { "2", "3", "4" }) {
        clica(janela->EdBreak);
        EXPECT_EQ(janela->EdBreak->text(), QLatin1String(esperado));
        EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("JORNAL BREAK # ") + QLatin1String(esperado));
    }
}

TEST_F(Roteiro, MaisBreakNoFimEDesabilitado)
{
    adicionaClipe(1, QStringLiteral("c1"));
    adicionaBreak(2, QStringLiteral("2"));
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    // The click composes "JORNAL BREAK # 1", a title no row has yet, and so the insert button
    // becomes enabled.
    clica(janela->EdBloco);
    ASSERT_EQ(janela->EdBloco->text(), QStringLiteral("JORNAL BREAK # 1"));
    ASSERT_TRUE(janela->BtInsereBloco->isEnabled());

    janela->BtInsereBloco->click();
    // The new break goes to the end with number 3, whatever its break number says: break 1 comes
    // after break 2 here.
    const Vista esperada { { 1, QStringLiteral("c1") }, { 2, QStringLiteral("JORNAL BREAK # 2") },
        { 3, QStringLiteral("JORNAL BREAK # 1") } };
    EXPECT_EQ(vista(), esperada);
    // The new row is current right after the insertion, so its ID is taken now and the checks
    // below look the values up by ID.
    const int id = DM->sql_roteiros.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(atual(), QStringLiteral("JORNAL BREAK # 1"));
    EXPECT_EQ(valor(id, QStringLiteral("CODIGO")).toString(), QStringLiteral("BLOCO"));
    EXPECT_EQ(valor(id, QStringLiteral("TIPO")).toString(), QStringLiteral("BK"));
    // No clip follows the new break, so its total is zero.
    EXPECT_EQ(valor(id, QStringLiteral("DURACAO")).toDouble(), 0.0);
    EXPECT_EQ(valor(id, QStringLiteral("CLIENTE")).toString(), QStringLiteral("JORNAL"));
    EXPECT_EQ(valor(id, QStringLiteral("PROGRAMA")).toString(), QStringLiteral("JORNAL"));
    EXPECT_EQ(valor(id, QStringLiteral("BREAK")).toString(), QStringLiteral("1"));
    EXPECT_EQ(valor(id, QStringLiteral("DATA")).toDouble(), DataHora::deQDate(domingo()));
    // The start times were computed: the new row starts after c1's 30 s.
    EXPECT_EQ(valor(id, QStringLiteral("INICIO")).toString(), QStringLiteral("00:00:30"));
    // The title now exists in the view, which disables the button against adding the same break
    // twice.
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());

    // Typing the same title keeps it disabled; a click in the title box enables it.
    janela->EdBloco->clear();
    // Typed in lower case, the text is turned to capitals by the box, and so it matches the stored
    // title.
    QTest::keyClicks(janela->EdBloco, QStringLiteral("jornal break # 1"));
    EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("JORNAL BREAK # 1"));
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    clica(janela->EdBloco);
    EXPECT_TRUE(janela->BtInsereBloco->isEnabled());
}

// A title longer than the store keeps finds the break it was added as.
TEST_F(Roteiro, MaisBreakDesabilitadoComTituloLongo)
{
    const QString longo = QStringLiteral("JORNAL DA TARDE EDIÇÃO DE DOMINGO COM ENTREVISTAS BREAK # 1");
    // The case depends on a title of more than 50 characters, since the store keeps the first 50;
    // a shorter one would pass without testing the cut.
    ASSERT_GT(longo.size(), 50);
    janela->EdBloco->setText(longo);
    ASSERT_TRUE(janela->BtInsereBloco->isEnabled());
    janela->BtInsereBloco->click();
    // The row holds the cut title while the box holds the full one; the button stays disabled
    // because the comparison is made on what the store keeps.
    EXPECT_EQ(atual(), longo.left(50));
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    // Typed again, the same title finds the row.
    janela->EdBloco->clear();
    janela->EdBloco->setText(longo);
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    // A title that differs only after the cut is the same break too; one that differs before it is not.
    janela->EdBloco->setText(longo.left(50) + QStringLiteral(" OUTRO"));
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    // One letter in front shifts all the others, so the first 50 characters no longer match those
    // of the stored title.
    janela->EdBloco->setText(QStringLiteral("X") + longo);
    EXPECT_TRUE(janela->BtInsereBloco->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Insertion, deletion, clearing

TEST_F(Roteiro, InsereNaLinhaClicadaRenumerandoAsSeguintes)
{
    // The second case shows how the renumbering works. Inserting at 2 into 1, 2, 4, 5 numbers the
    // following rows in sequence from 3, giving 3, 4 and 5 and closing the gap; adding one to each
    // would have given 3, 5 and 6.
    const struct
    {
        const char *nome;
        QList<int> ordens;
        // A view index counted from 0, while ORDEM starts at 1: index 2 of the first case is the
        // row numbered 3, and index 1 of the second is the row numbered 2.
        int linhaClicada;
        Vista esperada;
    } casos[] = {
        { "1 a 5, clique no 3", { 1, 2, 3, 4, 5 }, 2,
            { { 1, "c1" }, { 2, "c2" }, { 3, "OFERTA" }, { 4, "c3" }, { 5, "c4" }, { 6, "c5" } } },
        { "1, 2, 4, 5, clique no 2", { 1, 2, 4, 5 }, 1,
            { { 1, "c1" }, { 2, "OFERTA" }, { 3, "c2" }, { 4, "c4" }, { 5, "c5" } } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpaDia();
        // The title keeps the number a row had at the start, so the expected lists show where each
        // row went after renumbering.
        for (int o : caso.ordens)
            adicionaClipe(o, QStringLiteral("c%1").arg(o));
        clicaLinha(caso.linhaClicada);
        // Clicking a clip row records its ORDEM as the insertion point; the insertion below
        // depends on it.
        ASSERT_EQ(ordem_insercao, caso.ordens[caso.linhaClicada]);
        janela->BtInsereVideo->click();
        EXPECT_EQ(vista(), caso.esperada);
        // Zero stands for no insertion point. The insertion uses up the clicked position, so a
        // second press does not insert there again.
        EXPECT_EQ(ordem_insercao, 0);
        // The next insertion goes to the end.
        janela->BtInsereVideo->click();
        EXPECT_EQ(vista().last(), qMakePair(static_cast<int>(caso.esperada.size()) + 1, QStringLiteral("LIQUIDA")));
    }
}

TEST_F(Roteiro, InsereDepoisQueALinhaAtualMudouRenumeraAPartirDoPontoDeInsercao)
{
    adicionaClipes(5);
    clicaLinha(2);
    ASSERT_EQ(ordem_insercao, 3);
    // The title search moves the current row to c5, the insertion point stays 3.
    janela->EdBloco->setText(QStringLiteral("c5"));
    // Checks that the current row really moved; otherwise the insertion would not show which of
    // the two positions it follows.
    ASSERT_EQ(atual(), QStringLiteral("c5"));
    janela->BtInsereVideo->click();
    // OFERTA takes number 3, the clicked position. Had the insertion followed the current row, it
    // would have taken c5's 5.
    EXPECT_EQ(vista(), (Vista { { 1, "c1" }, { 2, "c2" }, { 3, "OFERTA" }, { 4, "c3" }, { 5, "c4" }, { 6, "c5" } }));
}

TEST_F(Roteiro, InsereNoFimComOsValoresDoClipeEAListaAvanca)
{
    adicionaBreak(1, QStringLiteral("2"));
    // The new clip takes its break number from this box, here 2, the same as the break above it.
    janela->EdBreak->setText(QStringLiteral("2"));
    janela->BtInsereVideo->click();
    EXPECT_EQ(vista(), (Vista { { 1, "JORNAL BREAK # 2" }, { 2, "OFERTA" } }));
    dados::DataSet &r = DM->sql_roteiros;
    // The ID is read by index, because after the insertion the break row is current and not the
    // new clip.
    const int id = r.valueAt(1, r.fieldByName(QStringLiteral("ID"))).toInt();
    EXPECT_EQ(valor(id, QStringLiteral("CODIGO")).toString(), QStringLiteral("CH000001"));
    EXPECT_EQ(valor(id, QStringLiteral("TIPO")).toString(), QStringLiteral("CH"));
    EXPECT_EQ(valor(id, QStringLiteral("PROGRAMA")).toString(), QStringLiteral("JORNAL"));
    EXPECT_EQ(valor(id, QStringLiteral("BREAK")).toString(), QStringLiteral("2"));
    EXPECT_EQ(valor(id, QStringLiteral("DATA")).toDouble(), DataHora::deQDate(domingo()));
    // The last break's total, and the view's last break row current.
    EXPECT_EQ(r.valueAt(0, r.fieldByName(QStringLiteral("DURACAO"))).toDouble(), 30.0);
    EXPECT_EQ(atual(), QStringLiteral("JORNAL BREAK # 2"));

    // Each press takes the list's next clip, the last one twice, then the first again. The lengths
    // are whole seconds rounded down: 1.2 to 31.9 gives 30, 10 to 9.5 gives -1.
    for (int i = 0; i < 4; ++i)
        janela->BtInsereVideo->click();
    QStringList titulos;
    QList<double> duracoes;
    // Starts at 1 to leave out the break row, whose length is a total and is checked on its own
    // below.
    for (int i = 1; i < r.recordCount(); ++i) {
        titulos << r.valueAt(i, r.fieldByName(QStringLiteral("TITULO"))).toString();
        duracoes << r.valueAt(i, r.fieldByName(QStringLiteral("DURACAO"))).toDouble();
    }
    EXPECT_EQ(titulos, (QStringList { "OFERTA", "LIQUIDA", "CHAMADA", "CHAMADA", "OFERTA" }));
    EXPECT_EQ(duracoes, (QList<double> { 30, 30, -1, -1, 30 }));
    // The total adds the clip lengths as stored, negative ones included: 30 + 30 - 1 - 1 + 30 =
    // 88.
    EXPECT_EQ(r.valueAt(0, r.fieldByName(QStringLiteral("DURACAO"))).toDouble(), 88.0);
}

TEST_F(Roteiro, InsereComListaDeClipesVaziaAcrescentaLinhaVazia)
{
    janela->Edpesquisa->setText(QStringLiteral("NADA ASSIM"));
    janela->EdpesquisaInvokeSearch(janela->Edpesquisa);
    // Makes sure the search found nothing, since with a clip in the list the test would insert an
    // ordinary row.
    ASSERT_TRUE(DM->sql_clips_pesquisa.isEmpty());
    janela->BtInsereVideo->click();
    ASSERT_EQ(vista().size(), 1);
    // With no clip to copy from, a row is still added, with code and file empty and length 0.
    EXPECT_EQ(atual(QStringLiteral("CODIGO")), QString());
    EXPECT_EQ(atual(QStringLiteral("ARQUIVO")), QString());
    EXPECT_EQ(DM->sql_roteiros.fieldByName(QStringLiteral("DURACAO")).asFloat(), 0.0);
}

TEST_F(Roteiro, DeletarDeixaLacunaEANovaLinhaRepeteONumero)
{
    // An empty view: nothing to delete, nothing fails.
    janela->BtDeletar->click();
    adicionaClipes(3);
    clicaLinha(1);
    janela->BtDeletar->click();
    // Deletion does not renumber: c3 keeps its 3 and the number 2 stays free.
    EXPECT_EQ(vista(), (Vista { { 1, "c1" }, { 3, "c3" } }));
    EXPECT_EQ(ordem_insercao, 0);
    EXPECT_EQ(atual(), QStringLiteral("c1")); // no break row: the first row
    janela->BtInsereVideo->click();
    // At the end, the new number is the count of rows in the view plus one. Two rows are left, so
    // it is 3, which c3 already has, and the new row is listed after it.
    EXPECT_EQ(vista(), (Vista { { 1, "c1" }, { 3, "c3" }, { 3, "OFERTA" } }));
}

TEST_F(Roteiro, LimparODiaInteiroOuSoOPrograma)
{
    adicionaClipes(12);
    janela->calendario->setDate(QDate(2024, 9, 16));
    adicionaClipes(2);
    janela->calendario->setDate(domingo());
    // The click sets an insertion point, so the check that clearing puts it back to zero means
    // something.
    clicaLinha(4);
    janela->BtLimpar->click();
    EXPECT_TRUE(vista().isEmpty());
    EXPECT_EQ(ordem_insercao, 0);
    janela->calendario->setDate(QDate(2024, 9, 16));
    // Clearing Sunday leaves the rows of the other day with their numbers.
    EXPECT_EQ(vista(), (Vista { { 1, "c1" }, { 2, "c2" } }));

    janela->calendario->setDate(domingo());
    adicionaClipe(1, QStringLiteral("J1"));
    adicionaClipe(2, QStringLiteral("N1"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    adicionaClipe(3, QStringLiteral("J2"));
    adicionaClipe(4, QStringLiteral("N2"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    janela->CHKFiltraPGM->setChecked(true);
    // With the filter on, the button removes J1 and J2, the rows in view, and the hidden NOVELA
    // rows stay.
    janela->BtLimpar->click();
    EXPECT_TRUE(vista().isEmpty());
    janela->CHKFiltraPGM->setChecked(false);
    // N1 and N2 keep 2 and 4: clearing a programme closes no gaps either.
    EXPECT_EQ(vista(), (Vista { { 2, "N1" }, { 4, "N2" } }));
}

TEST_F(Roteiro, ComFiltraPgmOCliqueReabilitaEANovaLinhaContaSoOPrograma)
{
    adicionaClipe(1, QStringLiteral("J1"));
    adicionaClipe(2, QStringLiteral("N1"), 30, QStringLiteral("1"), QStringLiteral("NOVELA"));
    adicionaClipe(3, QStringLiteral("J2"));
    janela->CHKFiltraPGM->setChecked(true);
    ASSERT_FALSE(janela->BtInsereVideo->isEnabled());
    // The click on a clip row enables the clip button again although the filter is still on; the
    // break button waits for a click in the title box.
    clicaLinha(0);
    EXPECT_TRUE(janela->BtInsereVideo->isEnabled());
    EXPECT_FALSE(janela->BtInsereBloco->isEnabled());
    clica(janela->EdBloco);
    EXPECT_TRUE(janela->BtInsereBloco->isEnabled());
    // The click on J1 above set the insertion point to 1. Zero sends the new row to the end, where
    // the numbering by count is seen.
    ordem_insercao = 0;
    janela->BtInsereVideo->click();
    // Two JORNAL rows in the view: the new one is numbered 3, like N1's neighbour J2.
    EXPECT_EQ(vista(), (Vista { { 1, "J1" }, { 3, "J2" }, { 3, "OFERTA" } }));
}

// ---------------------------------------------------------------------------------------------
// Start times and break totals

TEST_F(Roteiro, IniciosDoDiaEDepoisDoTotalDoBreak)
{
    adicionaBreak(1, QStringLiteral("1"));
    adicionaClipe(2, QStringLiteral("c2"), 30);
    adicionaClipe(3, QStringLiteral("c3"), 15);
    adicionaClipe(4, QStringLiteral("c4"), 29.5);
    // Makes c3 current, so the check below shows that the computation goes through all the rows
    // and then returns to the one it started from.
    clicaLinha(2);
    janela->TimeInicio->setTime(QTime(8, 0, 0));
    // The break takes no time, so c2 starts with it at 08:00:00. Its 30 s put c3 at 08:00:30, and
    // c3's 15 s put c4 at 08:00:45.
    EXPECT_EQ(inicios(), (QStringList { "08:00:00", "08:00:00", "08:00:30", "08:00:45" }));
    // The clock is left at the end of the last clip. The 29.5 s of c4 count as 30 here, taking it
    // from 08:00:45 to 08:01:15.
    EXPECT_EQ(DataHora::paraQTime(hora_corrente), QTime(8, 1, 15));
    EXPECT_EQ(atual(), QStringLiteral("c3")); // the row current before
    // The store was saved with the start times.
    QFile arquivo(TDM::caminhoRoteiros());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("08:00:45"));

    // A break's total does not move its clips: the break starts with its first clip.
    janela->calculaBlocoDuration();
    // The total keeps the fraction: 30 + 15 + 29.5 = 74.5.
    EXPECT_EQ(DM->sql_roteiros.valueAt(0, DM->sql_roteiros.fieldByName(QStringLiteral("DURACAO"))).toDouble(), 74.5);
    janela->CalculaInicio();
    // Were the break's 74.5 s added to the clock, c2 would start more than a minute after
    // 08:00:00.
    EXPECT_EQ(inicios(), (QStringList { "08:00:00", "08:00:00", "08:00:30", "08:00:45" }));
    EXPECT_EQ(DataHora::paraQTime(hora_corrente), QTime(8, 1, 15));
}

TEST_F(Roteiro, AlterarRecalculaOsInicios)
{
    // The only break is the first row and has no length: the clips' times do not depend on it.
    adicionaBreak(1, QStringLiteral("1"));
    adicionaClipe(2, QStringLiteral("c2"), 30);
    adicionaClipe(3, QStringLiteral("c3"), 15);
    janela->TimeInicio->setTime(QTime(8, 0, 0));
    ASSERT_EQ(inicio(2), QStringLiteral("08:00:30"));
    // A clip's length changes without a new computation, as the clip editor's "Set" leaves it.
    ASSERT_TRUE(DM->sql_roteiros.locate(QStringLiteral("ORDEM"), 2));
    // Posting a changed length through the data set does not trigger the computation, so the start
    // times stay as they were until something asks for it.
    DM->sql_roteiros.edit();
    DM->sql_roteiros.fieldByName(QStringLiteral("DURACAO")).setAsFloat(45);
    DM->sql_roteiros.post();
    ASSERT_EQ(inicio(2), QStringLiteral("08:00:30"));

    // A click on a break row is what enables the button; on a clip row it would be disabled.
    clicaLinha(0);
    ASSERT_TRUE(janela->BtAlterar->isEnabled());
    janela->BtAlterar->click();
    EXPECT_EQ(inicio(1), QStringLiteral("08:00:00"));
    // The computation uses the new 45 s of c2, so c3 moves from 08:00:30 to 08:00:45.
    EXPECT_EQ(inicio(2), QStringLiteral("08:00:45"));
}

TEST_F(Roteiro, InicioPassaDaMeiaNoite)
{
    adicionaClipe(1, QStringLiteral("c1"), 30);
    adicionaClipe(2, QStringLiteral("c2"), 30);
    janela->TimeInicio->setTime(QTime(23, 59, 50));
    // 23:59:50 plus 30 s is 00:00:20 of the next day. The text carries the time alone, and the
    // order of the rows does not change.
    EXPECT_EQ(inicios(), (QStringList { "23:59:50", "00:00:20" }));
}

TEST_F(Roteiro, SemLinhaNumeroUmORelogioContinua)
{
    adicionaClipes(3);
    janela->TimeInicio->setTime(QTime(8, 0, 0));
    // Three clips of 30 s leave the clock at 08:01:30, the value from which the second computation
    // goes on.
    ASSERT_EQ(inicios(), (QStringList { "08:00:00", "08:00:30", "08:01:00" }));
    // The row numbered 1 is the one that sets the clock back to the start time. Deleting it leaves
    // 2 and 3, since deletion does not renumber.
    clicaLinha(0);
    janela->BtDeletar->click();
    // Called directly, because the deletion does not recompute: had it done so, the clock would
    // have moved on another 60 s before this call.
    janela->CalculaInicio();
    // The clock went on from 08:01:30, where the previous computation left it.
    EXPECT_EQ(inicios(), (QStringList { "08:01:30", "08:02:00" }));
}

TEST_F(Roteiro, TotalDoUltimoBreak)
{
    const struct
    {
        const char *nome;
        std::function<void()> linhas;
        // Expected lengths of all rows, breaks and clips, so that a total written to the wrong row
        // is noticed.
        QList<double> duracoes;
        QString atual;
    } casos[] = {
        { "break por último",
            [this] {
                // The totals 99 and 50 match no sum of clips. The last break has no clip after it
                // and goes to 0, while the first keeps its 99: the last break alone is totalled.
                adicionaBreak(1, "1", 99);
                adicionaClipe(2, "c2", 30);
                adicionaBreak(3, "2", 50);
            },
            { 99, 30, 0 }, "JORNAL BREAK # 2" },
        { "só o último break",
            [this] {
                // The total takes the clips after the last break, 20 + 7.5 = 27.5. c2 comes before
                // it and is left out, and the first break keeps its 5.
                adicionaBreak(1, "1", 5);
                adicionaClipe(2, "c2", 10);
                adicionaBreak(3, "2", 0);
                adicionaClipe(4, "c4", 20);
                adicionaClipe(5, "c5", 7.5);
            },
            { 5, 10, 27.5, 20, 7.5 }, "JORNAL BREAK # 2" },
        { "sem break",
            [this] {
                // Without a break there is nowhere to store a total: the lengths stay and the
                // first row becomes current.
                adicionaClipe(1, "c1", 10);
                adicionaClipe(2, "c2", 20);
            },
            { 10, 20 }, "c1" },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpaDia();
        caso.linhas();
        // Starts from the last row, so the current row checked afterwards is the one the method
        // chose.
        DM->sql_roteiros.last();
        janela->calculaBlocoDuration();
        QList<double> duracoes;
        for (int i = 0; i < DM->sql_roteiros.recordCount(); ++i)
            duracoes << DM->sql_roteiros.valueAt(i, DM->sql_roteiros.fieldByName(QStringLiteral("DURACAO"))).toDouble();
        EXPECT_EQ(duracoes, caso.duracoes);
        EXPECT_EQ(atual(), caso.atual);
    }
    // An empty view is left alone: no row is made or changed, on this day or another.
    limpaDia();
    janela->calendario->setDate(domingo().addDays(1));
    // A total of 99 over a clip of 30 s would turn into 30 if the computation reached the rows of
    // the other day.
    adicionaBreak(1, "1", 99);
    adicionaClipe(2, "c2", 30);
    janela->calendario->setDate(domingo());
    ASSERT_TRUE(vista().isEmpty());
    // Taken from the whole store and not from the view, which is empty, so a change to the hidden
    // day is found as well.
    const QByteArray loja = DM->sql_roteiros.saveToBytes();
    janela->calculaBlocoDuration();
    EXPECT_TRUE(vista().isEmpty());
    // Compared inside EXPECT_TRUE, so a failure prints the short message instead of both copies of
    // the store.
    EXPECT_TRUE(DM->sql_roteiros.saveToBytes() == loja) << "the store changed";
}

// ---------------------------------------------------------------------------------------------
// The grid: columns, click, painting, keys

TEST_F(Roteiro, ColunasDaGrade)
{
    const QAbstractItemModel *modelo = janela->DBGridProgramas->model();
    // The position in this list is the column index used elsewhere in the tests: 1 is the date, 3
    // the length and 5 the title.
    const char *titulos[] = { "ORDEM", "DATA", "CODIGO", "DURACAO", "TIPO", "TITULO", "CLIENTE", "PROGRAMA", "BREAK",
        "ARQUIVO", "INICIO" };
    // A 0 marks a column without a width of its own, which must give an invalid size hint and not
    // a width of zero.
    const int larguras[] = { 54, 67, 0, 67, 40, 182, 200, 185, 48, 79, 0 };
    ASSERT_EQ(modelo->columnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(modelo->headerData(i, Qt::Horizontal).toString(), QLatin1String(titulos[i]));
        const QVariant largura = modelo->headerData(i, Qt::Horizontal, Qt::SizeHintRole);
        if (larguras[i] == 0)
            EXPECT_FALSE(largura.isValid()) << i; // the grid's default width
        else
            EXPECT_EQ(largura.toSize().width(), larguras[i]) << i;
    }
    adicionaClipe(1, QStringLiteral("c1"), 29.5);
    // The grid shows a decimal comma, so 29.5 appears as "29,5", and the date with day, month and
    // year in that order.
    EXPECT_EQ(modelo->data(modelo->index(0, 3)).toString(), QStringLiteral("29,5"));
    EXPECT_EQ(modelo->data(modelo->index(0, 1)).toString(), QStringLiteral("15/09/2024"));
}

TEST_F(Roteiro, CliqueNumBreakEscolheProgramaENumaLinhaDeClipe)
{
    adicionaClipe(1, QStringLiteral("c1"));
    adicionaBreak(2, QStringLiteral("3"), 0, QStringLiteral("NOVELA"));
    adicionaClipe(3, QStringLiteral("c3"));
    // A click on a break row copies its programme and number to the boxes and composes the title
    // from them. It sets no insertion point, as the check for zero shows.
    clicaLinha(1);
    EXPECT_EQ(janela->DBEdit3->text(), QStringLiteral("NOVELA"));
    EXPECT_EQ(janela->EdBreak->text(), QStringLiteral("3"));
    EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("NOVELA BREAK # 3"));
    EXPECT_TRUE(janela->BtAlterar->isEnabled());
    EXPECT_TRUE(janela->BtInsereVideo->isEnabled());
    EXPECT_EQ(ordem_insercao, 0);
    EXPECT_EQ(atual(), QStringLiteral("NOVELA BREAK # 3"));

    clicaLinha(2);
    EXPECT_FALSE(janela->BtAlterar->isEnabled());
    // A clip row gives its ORDEM as insertion point and leaves the chosen programme alone: NOVELA
    // stays, although c3 was added without naming it.
    EXPECT_EQ(ordem_insercao, 3);
    EXPECT_EQ(janela->DBEdit3->text(), QStringLiteral("NOVELA"));

    // A click in the grid of an empty view disables "Insere Vídeo".
    janela->calendario->setDate(QDate(2024, 9, 17));
    // The viewport is clicked directly because there is no row whose centre could be used.
    clica(janela->DBGridProgramas->viewport());
    EXPECT_FALSE(janela->BtInsereVideo->isEnabled());
}

TEST_F(Roteiro, CliqueNumClipeMostraOClipeNoEditor)
{
    Linha l;
    // The same structure is filled again for the second row, so whatever is not assigned anew
    // carries over from the first.
    l.ordem = 1;
    l.codigo = QStringLiteral("CP000003");
    l.titulo = QStringLiteral("CHAMADA");
    adiciona(l);
    l.ordem = 2;
    l.codigo = QStringLiteral("XX999999");
    l.titulo = QStringLiteral("FORA DA LISTA");
    adiciona(l);

    // The click looks the row's code up among the clips and brings the editor to that clip.
    clicaLinha(0);
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("CP000003"));
    EXPECT_EQ(janela->DBEditCodigo->text(), QStringLiteral("CP000003"));

    // A code not in the search list: the editor shows the clip on which the list stood.
    ASSERT_TRUE(DM->sql_clips_pesquisa.locate(QStringLiteral("CODIGO"), QStringLiteral("CH000002")));
    // XX999999 is not found, so the list stays on CH000002, where the line above put it, and the
    // editor shows that clip.
    clicaLinha(1);
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("CH000002"));
    // The row still counts as a clip row: the insertion point is set even when its code is
    // unknown.
    EXPECT_EQ(ordem_insercao, 2);
}

TEST_F(Roteiro, NovoNumeroDepoisDoCliqueNoBreakAlterarReescreveALinhaDoTitulo)
{
    adicionaBreak(1, QStringLiteral("1"), 10);
    adicionaClipe(2, QStringLiteral("c2"), 10);
    Linha b2;
    b2.ordem = 3;
    b2.codigo = QStringLiteral("BLOCO");
    b2.tipo = QStringLiteral("BK");
    b2.titulo = QStringLiteral("JORNAL BREAK # 2");
    // The number 7 contradicts the title on purpose: finding this row for break 2 shows that the
    // search goes by the title, not by the BREAK field.
    b2.numeroBreak = QStringLiteral("7");
    b2.cliente = QStringLiteral("OUTRO");
    b2.duracao = 40;
    const int id = adiciona(b2);
    clicaLinha(0);
    ASSERT_EQ(janela->EdBreak->text(), QStringLiteral("1"));
    // The click raises the number from 1 to 2 and composes the new title, and the title search
    // then makes the row numbered 3 current, away from the row clicked before.
    clica(janela->EdBreak);
    EXPECT_EQ(janela->EdBloco->text(), QStringLiteral("JORNAL BREAK # 2"));
    EXPECT_EQ(atual(), QStringLiteral("JORNAL BREAK # 2"));
    // The button writes to the row found by the title. The length 40 becomes 0, the number 7
    // becomes 2 and the client OUTRO becomes the programme, while ORDEM stays 3.
    janela->BtAlterar->click();
    EXPECT_EQ(valor(id, QStringLiteral("DURACAO")).toDouble(), 0.0);
    EXPECT_EQ(valor(id, QStringLiteral("BREAK")).toString(), QStringLiteral("2"));
    EXPECT_EQ(valor(id, QStringLiteral("CLIENTE")).toString(), QStringLiteral("JORNAL"));
    EXPECT_EQ(valor(id, QStringLiteral("ORDEM")).toInt(), 3);
    // The first break keeps its values.
    EXPECT_EQ(DM->sql_roteiros.valueAt(0, DM->sql_roteiros.fieldByName(QStringLiteral("DURACAO"))).toDouble(), 10.0);
}

TEST_F(Roteiro, PinturaBreaksAmarelosNoPretoLinhasAlternadas)
{
    adicionaBreak(1, QStringLiteral("1"));
    adicionaClipe(2, QStringLiteral("c2"));
    adicionaClipe(3, QStringLiteral("c3"));
    adicionaBreak(4, QStringLiteral("2"));
    const QAbstractItemModel *modelo = janela->DBGridProgramas->model();
    // Asks the model for the colours of the title column, so the check does not depend on what is
    // drawn on the screen.
    const auto cores = [&](int linha) {
        const QModelIndex i = modelo->index(linha, 5);
        return qMakePair(
            modelo->data(i, Qt::ForegroundRole).value<QColor>(), modelo->data(i, Qt::BackgroundRole).value<QColor>());
    };
    const auto amareloNoPreto = qMakePair(QColor(Qt::yellow), QColor(Qt::black));
    const QColor branco(Qt::white);

    // A break stays yellow on black even as the selected row, so selecting it does not change its
    // look.
    clicaLinha(0);
    EXPECT_EQ(cores(0), amareloNoPreto); // selected
    // The background of clips alternates with the row index: 1 gets the lighter shade and 2 the
    // darker.
    EXPECT_EQ(cores(1), qMakePair(branco, QColor(36, 41, 48)));
    EXPECT_EQ(cores(2), qMakePair(branco, QColor(20, 23, 27)));
    EXPECT_EQ(cores(3), amareloNoPreto);
    clicaLinha(2);
    // The selected clip swaps its alternating shade for dark blue, while its text stays white.
    EXPECT_EQ(cores(2), qMakePair(branco, QColor(0, 0, 128)));
    EXPECT_EQ(cores(0), amareloNoPreto);
}

TEST_F(Roteiro, TeclaNaGradeViraMaiusculaENaoMoveALinha)
{
    // Pairs of typed and expected key: letters go to capitals, the accented one included, and a
    // digit or a capital stays as it is.
    for (const auto &[digitada, esperada] :
        { std::pair { u'a', u'A' }, { u'ç', u'Ç' }, { u'1', u'1' }, { u'Z', u'Z' } }) {
        QChar tecla(digitada);
        // The handler takes the key by reference and replaces it, so the result is read from the
        // same variable.
        janela->DBGridProgramasKeyPress(janela->DBGridProgramas, tecla);
        EXPECT_EQ(tecla, QChar(esperada));
    }
    adicionaClipes(3);
    clicaLinha(0);
    // An item view normally searches its rows for typed text, which would jump to c3; in this grid
    // the current row has to stay on c1.
    QTest::keyClicks(janela->DBGridProgramas, QStringLiteral("c3"));
    EXPECT_EQ(atual(), QStringLiteral("c1"));
}

// ---------------------------------------------------------------------------------------------
// Swaps: arrows and drag and drop

TEST_F(Roteiro, SetasTrocamConformeATabela)
{
    const struct
    {
        const char *nome;
        bool doisBreaks; // else three clip rows c1 (1, "1", JORNAL), c2 (2, "2", NOVELA), c3 (3, "2", NOVELA)
        // View index of the row clicked before the arrow is pressed, counted from 0.
        int linha;
        bool sobe;
        // The view after the arrow, in its new order. Between neighbouring clips the ORDEM and
        // BREAK values change hands while the titles stay with their rows; an arrow on a break
        // changes nothing.
        QList<Estado> esperado;
    } casos[] = {
        { "↑ em c2 sobre o break B2", true, 3, true,
            { { 1, "JORNAL BREAK # 1", "1", "JORNAL" }, { 2, "c1", "1", "JORNAL" }, { 3, "c2", "1", "JORNAL" },
                { 4, "JORNAL BREAK # 2", "1", "JORNAL" } } },
        { "↓ em c1 sob o break B2", true, 1, false,
            { { 1, "JORNAL BREAK # 1", "1", "JORNAL" }, { 2, "JORNAL BREAK # 2", "0", "JORNAL" },
                { 3, "c1", "1", "JORNAL" }, { 4, "c2", "2", "JORNAL" } } },
        { "↓ de clipe sobre clipe", false, 0, false,
            { { 1, "c2", "1", "JORNAL" }, { 2, "c1", "2", "JORNAL" }, { 3, "c3", "2", "NOVELA" } } },
        { "↑ na linha 1", false, 0, true,
            { { 0, "c1", "1", "JORNAL" }, { 2, "c2", "2", "NOVELA" }, { 3, "c3", "2", "NOVELA" } } },
        { "↓ na última", false, 2, false,
            { { 1, "c1", "1", "JORNAL" }, { 2, "c2", "2", "NOVELA" }, { 4, "c3", "2", "NOVELA" } } },
        { "↓ num break", true, 0, false,
            { { 1, "JORNAL BREAK # 1", "1", "JORNAL" }, { 2, "c1", "1", "JORNAL" },
                { 3, "JORNAL BREAK # 2", "2", "JORNAL" }, { 4, "c2", "2", "JORNAL" } } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpaDia();
        if (caso.doisBreaks) {
            doisBreaks();
        } else {
            adicionaClipe(1, QStringLiteral("c1"));
            adicionaClipe(2, QStringLiteral("c2"), 30, QStringLiteral("2"), QStringLiteral("NOVELA"));
            adicionaClipe(3, QStringLiteral("c3"), 30, QStringLiteral("2"), QStringLiteral("NOVELA"));
        }
        clicaLinha(caso.linha);
        (caso.sobe ? janela->BtUp : janela->BtDown)->click();
        EXPECT_EQ(estado(), caso.esperado);
        // The first row is current after every case, also when the arrow changed nothing, so a
        // second press acts on that row and not on the one moved.
        EXPECT_EQ(DM->sql_roteiros.recNo(), 1);
    }
    // An arrow in an empty view adds no row.
    limpaDia();
    // With no current row there is nothing to swap, and the arrows must not write to a row that
    // does not exist.
    janela->BtUp->click();
    janela->BtDown->click();
    EXPECT_TRUE(vista().isEmpty());
}

TEST_F(Roteiro, ArrastarUmClipeSobreOutroTrocaOsNumeros)
{
    adicionaBreak(1, QStringLiteral("1"));
    adicionaClipe(2, QStringLiteral("c2"));
    adicionaBreak(3, QStringLiteral("2"), 0, QStringLiteral("NOVELA"));
    adicionaClipe(4, QStringLiteral("c4"), 30, QStringLiteral("2"), QStringLiteral("NOVELA"));
    QWidget *area = janela->DBGridProgramas->viewport();
    // Drags c2 onto c4. The drop point is given in screen coordinates, as the other drop targets
    // of these tests lie outside this viewport.
    arrasta(1, area->mapToGlobal(centroDaLinha(3)));
    // c2 and c4 exchange the numbers 2 and 4 and the breaks 1 and 2; the rows in between, here the
    // second break, keep theirs.
    EXPECT_EQ(estado(),
        (QList<Estado> { { 1, "JORNAL BREAK # 1", "1", "JORNAL" }, { 2, "c4", "1", "JORNAL" },
            { 3, "NOVELA BREAK # 2", "2", "NOVELA" }, { 4, "c2", "2", "JORNAL" } }));
    EXPECT_EQ(DM->sql_roteiros.recNo(), 1);
    // Holds the ORDEM of the dragged row as it was when the drag began, and keeps it after the
    // drop.
    EXPECT_EQ(ordem_arrasto, 2);

    // Onto itself: no value changes, the first row becomes current.
    clicaLinha(3);
    // Taken after the click, so that what the click does is not counted as an effect of the drag.
    const QList<Estado> antes = estado();
    arrasta(3, area->mapToGlobal(centroDaLinha(3)));
    EXPECT_EQ(estado(), antes);
    // Row index 3 was current before the drag, so the move to the first row comes from the drop.
    EXPECT_EQ(DM->sql_roteiros.recNo(), 1);
}

// Each action that changes rows writes "roteiros.xml" once, and the file then holds exactly the store.
TEST_F(Roteiro, CadaAcaoGravaUmaVez)
{
    // Several of these actions do more than one thing: an insertion on a clicked row adds it,
    // renumbers the following ones and computes times and totals. All of that has to reach the
    // disk in a single write.
    const struct
    {
        const char *nome;
        std::function<void()> acao;
        Vista esperada;
    } casos[] = {
        { "Insere Vídeo no fim", [this] { janela->BtInsereVideo->click(); },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c2" }, { 3, "c3" }, { 4, "JORNAL BREAK # 2" }, { 5, "c5" },
                { 6, "OFERTA" } } },
        { "Insere Vídeo na linha clicada",
            [this] {
                clicaLinha(2);
                janela->BtInsereVideo->click();
            },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c2" }, { 3, "OFERTA" }, { 4, "c3" }, { 5, "JORNAL BREAK # 2" },
                { 6, "c5" } } },
        { "Deletar",
            [this] {
                // The third row, c3, goes, and the numbers 4 and 5 after it stay.
                clicaLinha(2);
                janela->BtDeletar->click();
            },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c2" }, { 4, "JORNAL BREAK # 2" }, { 5, "c5" } } },
        { "seta",
            [this] {
                // c3 goes up one place and exchanges its number with c2.
                clicaLinha(2);
                janela->BtUp->click();
            },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c3" }, { 3, "c2" }, { 4, "JORNAL BREAK # 2" }, { 5, "c5" } } },
        { "arrasto", [this] { arrasta(1, janela->DBGridProgramas->viewport()->mapToGlobal(centroDaLinha(4))); },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c5" }, { 3, "c3" }, { 4, "JORNAL BREAK # 2" }, { 5, "c2" } } },
        { "início", [this] { janela->TimeInicio->setTime(QTime(9, 0, 0)); },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c2" }, { 3, "c3" }, { 4, "JORNAL BREAK # 2" }, { 5, "c5" } } },
        { "+Break",
            [this] {
                // A title no row has yet, so the button is enabled and the click adds a break.
                janela->EdBloco->setText(QStringLiteral("JORNAL BREAK # 3"));
                janela->BtInsereBloco->click();
            },
            { { 1, "JORNAL BREAK # 1" }, { 2, "c2" }, { 3, "c3" }, { 4, "JORNAL BREAK # 2" }, { 5, "c5" },
                { 6, "JORNAL BREAK # 3" } } },
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpaDia();
        cincoLinhas();
        // Created after the rows are built, since building them may write the same file and those
        // writes are not part of the action.
        ContaGravacoes gravacoes(teste::pastaPrograma());
        caso.acao();
        EXPECT_EQ(vista(), caso.esperada);
        // A result of 0 means the action was not saved, more than 1 that it was saved in steps,
        // and -1 that the folder could not be watched.
        EXPECT_EQ(gravacoes.quantas(), 1);
        // Equality of bytes also shows that nothing was changed in memory after the write.
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), DM->sql_roteiros.saveToBytes());
    }
}

// All or nothing: when the store cannot be written, an action leaves every row, the change log and
// the next ID as they were, in memory and in the file, and the next action writes again.
TEST_F(Roteiro, AcaoQueNaoGravaNaoMudaNada)
{
    const struct
    {
        const char *nome;
        // Runs twice per case, first with the folder protected and then writable, so it must bring
        // a change both times. That is why the start time is moved by 60 s from its present value:
        // a time box given the time it already shows sends no signal.
        std::function<void()> acao;
    } casos[] = {
        { "seta", [this] { janela->BtDown->click(); } },
        { "arrasto", [this] { arrasta(1, janela->DBGridProgramas->viewport()->mapToGlobal(centroDaLinha(4))); } },
        { "Insere Vídeo na linha clicada", [this] { janela->BtInsereVideo->click(); } },
        { "Deletar", [this] { janela->BtDeletar->click(); } },
        { "Limpar", [this] { janela->BtLimpar->click(); } },
        { "início", [this] { janela->TimeInicio->setTime(janela->TimeInicio->time().addSecs(60)); } },
        { "+Break",
            [this] {
                janela->EdBloco->setText(QStringLiteral("JORNAL BREAK # 3"));
                janela->BtInsereBloco->click();
            } },
    };
    // Set before the loop because each case below makes a save fail and leaves an error record.
    m_esperaErro = true;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        limpaDia();
        cincoLinhas();
        // Gives each case the same start time; the previous one may have moved it.
        janela->TimeInicio->setTime(QTime(8, 0, 0));
        // Selects c2, which gives the arrow a clip to move, the insertion its position and the
        // deletion its row.
        clicaLinha(1);
        const QByteArray loja = DM->sql_roteiros.saveToBytes();
        const QByteArray arquivo = conteudo(TDM::caminhoRoteiros());
        // File and memory must agree at the start; otherwise the comparisons after the failed
        // action could not tell what that action did.
        ASSERT_EQ(arquivo, loja);
        // Drops records from the preparation, so that the count below covers the action alone.
        teste::gravador().limpa();
        {
            // Lives in its own block: the protection ends before the checks, and the second run of
            // the action finds the folder writable.
            PastaProtegida protegida(teste::pastaPrograma());
            // If the protection did not take hold, the save would succeed and the case would test
            // nothing.
            ASSERT_TRUE(protegida.protegida());
            caso.acao();
        }
        EXPECT_EQ(DM->sql_roteiros.saveToBytes(), loja);
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), arquivo);
        const auto &registros = teste::gravador().registros();
        // One failed action gives exactly one message, even when it changes several rows.
        ASSERT_EQ(registros.size(), 1);
        EXPECT_TRUE(registros[0].texto.contains(TDM::caminhoRoteiros())) << qPrintable(registros[0].texto);
        teste::gravador().limpa();
        // Writable again: the same action goes through.
        caso.acao();
        EXPECT_EQ(conteudo(TDM::caminhoRoteiros()), DM->sql_roteiros.saveToBytes());
        // Guards the retry: an action that did nothing would leave file and store equal as well,
        // and the check before this one would pass.
        EXPECT_NE(DM->sql_roteiros.saveToBytes(), loja);
    }
}

TEST_F(Roteiro, ArrastosQueNaoMudamNada)
{
    // The view opens with a clip row: a drop that fell through to the first row would move it. Each
    // case starts from these rows.
    const auto monta = [this] {
        // Rebuilding the day for each case keeps a row moved by one drop from affecting the next.
        limpaDia();
        adicionaClipe(1, QStringLiteral("c1"));
        adicionaBreak(2, QStringLiteral("1"));
        adicionaClipe(3, QStringLiteral("c3"));
        adicionaClipe(4, QStringLiteral("c4"));
        adicionaBreak(5, QStringLiteral("2"));
    };
    monta();
    // Taken once and used for all the rebuilt days: Estado holds no ID, so rows made anew with the
    // same values compare equal.
    QList<Estado> antes = estado();
    QTableView *grade = janela->DBGridProgramas;
    QWidget *area = grade->viewport();
    const QPoint titulo = grade->horizontalHeader()->mapToGlobal(grade->horizontalHeader()->rect().center());
    // Computes the point from the present scroll position, so it has to be called after any
    // scrolling. It lies 3 pixels below the top edge of the row.
    const auto indicador = [&](int linha) {
        return grade->verticalHeader()->mapToGlobal(QPoint(2, grade->rowViewportPosition(linha) + 3));
    };
    // 20 pixels below the last row, index 4, in the empty part of the grid.
    const QPoint abaixo(centroDaLinha(4).x(), grade->rowViewportPosition(4) + grade->rowHeight(4) + 20);
    // Without room below the last row, the point would lie outside the grid and the case would
    // repeat the drop elsewhere.
    ASSERT_TRUE(area->rect().contains(abaixo));
    const struct
    {
        const char *nome;
        int linha;
        QPoint global;
    } casos[] = {
        { "arrasto de um break", 1, area->mapToGlobal(centroDaLinha(2)) },
        { "solto num break", 2, area->mapToGlobal(centroDaLinha(4)) },
        { "solto no título", 2, titulo },
        { "solto no indicador", 2, indicador(3) },
        { "solto abaixo da última linha", 2, area->mapToGlobal(abaixo) },
        { "solto na outra grade", 2, janela->DBGrid1->viewport()->mapToGlobal(QPoint(10, 10)) },
        { "solto fora da janela", 2, QPoint(-5000, -5000) },
    };
    // With the indicator column hidden, its point would not lie on it and that case would test
    // something else.
    ASSERT_TRUE(grade->verticalHeader()->isVisible());
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        monta();
        arrasta(caso.linha, caso.global);
        EXPECT_EQ(estado(), antes);
    }

    {
        monta();
        // The grid of another window lying over this grid's rows takes the drop.
        SCOPED_TRACE("solto na grade de outra janela por cima");
        // The centre of a clip row, where a drop would swap the two clips if the other window were
        // not in front.
        const QPoint sobre = area->mapToGlobal(centroDaLinha(3));
        QTableView outra;
        // A window of 80 by 40 pixels, moved by half its size so that the drop point is in its
        // middle.
        outra.setGeometry(QRect(sobre - QPoint(40, 20), QSize(80, 40)));
        outra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&outra));
        // Confirms that the other window is really on top at the drop point; otherwise the drop
        // would reach this grid and the result would say nothing.
        ASSERT_TRUE(outra.isAncestorOf(QApplication::widgetAt(sobre)));
        arrasta(2, sobre);
        EXPECT_EQ(estado(), antes);
    }

    // A drag cancelled with Escape.
    monta();
    QTest::mousePress(area, Qt::LeftButton, {}, centroDaLinha(2));
    // Built by hand as a drag move: no button changes during the event, but the left one is held
    // down.
    QMouseEvent movimento(QEvent::MouseMove, centroDaLinha(3), area->mapToGlobal(centroDaLinha(3)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &movimento);
    // Sent while the button is still down. The release that follows lies over another clip row and
    // would swap the two if the drag were still active.
    QTest::keyClick(grade, Qt::Key_Escape);
    QTest::mouseRelease(area, Qt::LeftButton, {}, centroDaLinha(3));
    EXPECT_EQ(estado(), antes);

    // Scrolled down and to the right, the title row and the indicator column lie over rows and
    // columns out of sight.
    const auto rola = [&] {
        monta();
        // Adds rows up to 40 so that the grid has something to scroll vertically.
        for (int i = 6; i <= 40; ++i)
            adicionaClipe(i, QStringLiteral("c%1").arg(i));
        // Makes the title column as wide as the viewport, so the columns together do not fit and
        // the horizontal bar gets a range.
        grade->horizontalHeader()->resizeSection(5, area->width());
        // Lets the pending layout run first; the scroll ranges depend on the new rows and on the
        // new width.
        QCoreApplication::processEvents();
        grade->scrollTo(grade->model()->index(10, 0), QAbstractItemView::PositionAtTop);
        grade->horizontalScrollBar()->setValue(grade->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Both offsets must be above zero, or the grid has not scrolled and the cases below repeat
        // the earlier ones.
        ASSERT_GT(grade->verticalHeader()->offset(), 0);
        ASSERT_GT(grade->horizontalHeader()->offset(), 0);
    };
    rola();
    // A new snapshot, since the scrolled grid has 40 rows and the earlier one was taken with 5.
    antes = estado();
    // The row in the middle of the viewport, with rows in sight above and below it. Row 10 was
    // scrolled to the top, so the index must be greater than 10.
    const int visivel = grade->rowAt(area->height() / 2);
    ASSERT_GT(visivel, 10);
    const QPoint inicio
        = grade->visualRect(grade->model()->index(visivel, grade->columnAt(area->width() / 2))).center();
    // The indicator point is computed here, with the grid already scrolled; it stays valid because
    // rola() brings the grid back to the same position before each drag.
    for (const auto &[nome, global] : { std::pair { "solto no título com a grade rolada", titulo },
             std::pair { "solto no indicador com a grade rolada", indicador(visivel + 1) } }) {
        SCOPED_TRACE(nome);
        rola();
        // Clicks at the exact point where the drag will begin, so the check that follows proves
        // that this point belongs to the expected row.
        QTest::mouseClick(area, Qt::LeftButton, {}, inicio);
        ASSERT_EQ(DM->sql_roteiros.currentRow(), visivel);
        arrastaDe(inicio, global);
        EXPECT_EQ(estado(), antes);
    }
}
