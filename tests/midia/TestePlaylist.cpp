/*
 * Exercises the playlist object through its interfaces: loading XML lists, reading items and
 * totals, removing, inserting in the middle and editing an item in place. The fixture makes a new
 * object per test, writes the XML into the test folder and loads it with an index that goes in as
 * the insert position and comes back as the position after the last inserted item. Results are
 * read back by index, with an item's start time following from the durations before it, so an edit
 * or a removal shows in later items and in the totals.
 */
#include "Ambiente.h"

#include "IMFile.h"
#include "IMObject.h"
#include "IMPlaylist.h"
#include "IMProps.h"
#include "Midia.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace midia;

namespace {

// The order matters: atributos() returns its values in it, and tests pick codigo as [3] and titulo
// as [4].
const char *const Atributos[] = { "idclip", "evento", "idtipo", "codigo", "titulo", "duracao", "infoclip" };

// A playlist object and playlist files written for each test.
class Playlist : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objeto = createObject(QLatin1String(PlaylistClassId));
        ASSERT_TRUE(objeto);
        playlist = std::dynamic_pointer_cast<IMPlaylist>(objeto);
        ASSERT_TRUE(playlist);
    }

    QString escreve(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = QDir(teste::pastaTeste()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // Loads as the reports window does: the word Playlist in single quotes as the property text.
    std::shared_ptr<IMFile> carrega(const QString &caminho, int &indice)
    {
        return playlist->add(nullptr, caminho, QStringLiteral("'Playlist'"), indice);
    }

    QStringList atributos(int indice)
    {
        double inicio = 0;
        QString nome;
        // A missing item gives a list of "sem item" texts, so the comparison fails with a readable
        // value instead of reading through a null pointer.
        auto props = std::dynamic_pointer_cast<IMProps>(playlist->itemByIndex(indice, inicio, nome));
        QStringList valores;
        for (const char *a : Atributos)
            valores << (props ? props->get(QString::fromLatin1(a)) : QStringLiteral("<sem item>"));
        return valores;
    }

    std::shared_ptr<IMObject> objeto;
    std::shared_ptr<IMPlaylist> playlist;
};

// Durations are out minus in: 30 - 0 = 30, 17.5 - 2.5 = 15, and 0 for the item with neither, 45 in
// total. The XML comment and the outro element must not count as items.
const QByteArray TresItens = R"(<?xml version="1.0" encoding="UTF-8"?>
<playlist>
  <item arquivo="/st/00001234.mkv" in="0" out="30" idclip="1234" evento="BREAK 1" idtipo="CH"
        codigo="00001234" titulo="PADARIA ESTRELA" duracao="00:00:30" infoclip="VERSÃO VERÃO"/>
  <!-- a comment between items -->
  <item arquivo="/st/00001301.mkv" in="2.5" out="17.5" idclip="1301" idtipo="VH"
        codigo="00001301" titulo="CHAMADA &amp; NOVELA" duracao="00:00:15"/>
  <outro/>
  <item arquivo="/st/sem-pontos.mkv" idclip="7" codigo="7" titulo="SEM PONTOS"/>
</playlist>
)";

} // namespace

TEST_F(Playlist, ItensAtributosETotal)
{
    int indice = 0;
    auto primeiro = carrega(escreve(QStringLiteral("rot.xml"), TresItens), indice);
    ASSERT_TRUE(primeiro);
    EXPECT_EQ(primeiro->fileName(), QStringLiteral("/st/00001234.mkv"));
    EXPECT_EQ(indice, 3);
    const PlaylistTotals totais = playlist->totals();
    EXPECT_EQ(totais.count, 3);
    EXPECT_DOUBLE_EQ(totais.duration, 45.0);

    EXPECT_EQ(atributos(0),
        (QStringList { "1234", "BREAK 1", "CH", "00001234", "PADARIA ESTRELA", "00:00:30", "VERSÃO VERÃO" }));
    // Absent attributes read as empty text.
    EXPECT_EQ(atributos(1), (QStringList { "1301", "", "VH", "00001301", "CHAMADA & NOVELA", "00:00:15", "" }));
    EXPECT_EQ(atributos(2), (QStringList { "7", "", "", "7", "SEM PONTOS", "", "" }));

    struct Esperado
    {
        const char *caminho;
        double inicio;
        double duracao;
    };
    const Esperado esperados[]
        = { { "/st/00001234.mkv", 0, 30 }, { "/st/00001301.mkv", 30, 15 }, { "/st/sem-pontos.mkv", 45, 0 } };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Starts at -1 so that an output left unwritten cannot pass for the first item's 0.
        double inicio = -1;
        QString nome;
        auto item = playlist->itemByIndex(i, inicio, nome);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->fileName(), QString::fromLatin1(esperados[i].caminho));
        EXPECT_EQ(nome, item->fileName());
        EXPECT_DOUBLE_EQ(inicio, esperados[i].inicio);
        EXPECT_DOUBLE_EQ(item->inOut().duration, esperados[i].duracao);
    }
    double inicio = 0;
    QString nome;
    EXPECT_FALSE(playlist->itemByIndex(3, inicio, nome));
    EXPECT_FALSE(playlist->itemByIndex(-1, inicio, nome));
}

TEST_F(Playlist, ArquivoQueNaoEPlaylistNaoDaItens)
{
    struct Caso
    {
        const char *nome;
        QByteArray conteudo;
    };
    // The malformed text breaks after a complete item, so it shows that a failed load keeps
    // nothing of what it had already read.
    const Caso casos[] = {
        { "malformado", "<playlist><item arquivo=\"a\" out=\"3\"></playlist" },
        { "outra raiz", "<roteiro><item arquivo=\"a\" out=\"3\"/></roteiro>" },
        { "vazio", "" },
        { "texto", "isto nao e xml" },
        { "playlist sem itens", "<playlist/>" },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        int indice = 0;
        EXPECT_FALSE(carrega(escreve(QStringLiteral("x.xml"), caso.conteudo), indice));
        EXPECT_EQ(indice, 0);
        EXPECT_EQ(playlist->totals().count, 0);
        EXPECT_DOUBLE_EQ(playlist->totals().duration, 0);
    }
    int indice = 0;
    EXPECT_FALSE(carrega(QDir(teste::pastaTeste()).filePath(QStringLiteral("nao-existe.xml")), indice));
    EXPECT_EQ(playlist->totals().count, 0);
}

TEST_F(Playlist, RemoverTodosEmOrdemAntesDeCarregarDeixaSoONovo)
{
    const QString caminho = escreve(QStringLiteral("rot.xml"), TresItens);
    int indice = 0;
    carrega(caminho, indice);
    // The reports window removes indexes 0 to count - 1 in ascending order before each load.
    const int antes = playlist->totals().count;
    // Ascending removal must still empty the list. If the remaining items simply moved down,
    // removing 0, 1 and 2 from three items would take the first and the third and leave the
    // second.
    for (int i = 0; i < antes; ++i)
        playlist->removeByIndex(i);
    EXPECT_DOUBLE_EQ(playlist->totals().duration, 0);
    playlist->removeByIndex(antes);

    const QString outro = escreve(
        QStringLiteral("outro.xml"), R"(<playlist><item arquivo="/st/b.mkv" in="1" out="11" codigo="B"/></playlist>)");
    // indice is still 3 from the first load while the list is empty, so the item goes in at 0 and
    // the index comes back as 1.
    carrega(outro, indice);
    EXPECT_EQ(indice, 1);
    EXPECT_EQ(playlist->totals().count, 1);
    EXPECT_DOUBLE_EQ(playlist->totals().duration, 10);
    EXPECT_EQ(atributos(0)[3], QStringLiteral("B"));
}

TEST_F(Playlist, CarregaNaPosicaoDoIndiceEFecha)
{
    int indice = 0;
    carrega(escreve(QStringLiteral("rot.xml"), TresItens), indice);
    const QString outro = escreve(
        QStringLiteral("outro.xml"), R"(<playlist><item codigo="X" out="5"/><item codigo="Y" out="5"/></playlist>)");
    // Position 1 puts X and Y right after the first item, and 1 + 2 = 3 comes back.
    int meio = 1;
    carrega(outro, meio);
    EXPECT_EQ(meio, 3);
    QStringList codigos;
    for (int i = 0; i < playlist->totals().count; ++i)
        codigos << atributos(i)[3];
    EXPECT_EQ(codigos, (QStringList { "00001234", "X", "Y", "00001301", "7" }));
    // An index past the end appends.
    int longe = 99;
    carrega(outro, longe);
    // Five items were there, so 99 is taken as 5 and comes back as 5 + 2 = 7. The total is 45 + 10
    // + 10 = 65.
    EXPECT_EQ(longe, 7);
    EXPECT_DOUBLE_EQ(playlist->totals().duration, 65);

    objeto->close();
    EXPECT_EQ(playlist->totals().count, 0);
}

TEST_F(Playlist, ItemAlteradoMudaOTotal)
{
    int indice = 0;
    auto item = carrega(escreve(QStringLiteral("rot.xml"), TresItens), indice);
    double inicio = -1;
    QString nome;
    ASSERT_TRUE(playlist->itemByIndex(1, inicio, nome));
    EXPECT_DOUBLE_EQ(inicio, 30);
    // add() returned the first item itself, not a copy, so this changes the list: 20 - 10 = 10,
    // and the total becomes 10 + 15 + 0 = 25.
    item->setInOut(10, 20);
    EXPECT_DOUBLE_EQ(item->inOut().duration, 10);
    EXPECT_DOUBLE_EQ(playlist->totals().duration, 25);
    // The next items start earlier.
    ASSERT_TRUE(playlist->itemByIndex(2, inicio, nome));
    EXPECT_DOUBLE_EQ(inicio, 25);
    // in stays 10, so the duration drops to 12 - 10 = 2 and the next item starts at 2. The
    // property and setInOut() work on the same points.
    std::dynamic_pointer_cast<IMProps>(item)->set(QStringLiteral("out"), QStringLiteral("12"));
    ASSERT_TRUE(playlist->itemByIndex(1, inicio, nome));
    EXPECT_DOUBLE_EQ(inicio, 2);
    auto props = std::dynamic_pointer_cast<IMProps>(item);
    props->set(QStringLiteral("titulo"), QStringLiteral("NOVO"));
    EXPECT_EQ(atributos(0)[4], QStringLiteral("NOVO"));
}
