// The radio group and the file list box of the windows, on real widgets and real folders.

#include "Ambiente.h"
#include "Erro.h"
#include "GrupoRadio.h"
#include "ListaArquivos.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Makes an empty file; the handle closes when f goes out of scope. It returns void because ASSERT
// needs that.
void cria(const QString &caminho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(caminho);
}

// Gives the texts in row order, so comparing the result checks the sorting as well as the content.
QStringList itens(const QListWidget &lista)
{
    QStringList t;
    for (int i = 0; i < lista.count(); ++i)
        t << lista.item(i)->text();
    return t;
}

} // namespace

TEST(GrupoRadio, ClickSoQuandoOItemEscolhidoMuda)
{
    ui::GrupoRadio g;
    g.setItems({ QStringLiteral("Todos"), QStringLiteral("1"), QStringLiteral("2") });
    // With items but no choice made the index is -1, so choosing item 0 already counts as a
    // change.
    EXPECT_EQ(g.itemIndex(), -1);
    QSignalSpy cliques(&g, &ui::GrupoRadio::clicked);

    // The field cliques is the running total after the step, not the number raised by it.
    struct Passo
    {
        int indice;
        int cliques;
        const char *texto;
    };
    // Setting the chosen item again, or an index past the items, raises nothing new.
    const Passo passos[]
        = { { 0, 1, "Todos" }, { 0, 1, "Todos" }, { 2, 2, "2" }, { 7, 2, "" }, { -1, 2, "" }, { 1, 3, "1" } };
    // Index 7 is past the three items: it clears the choice, so the text is empty and the total
    // stays at 2. Going on to -1 changes nothing, and item 1 then raises the third click.
    for (const Passo &p : passos) {
        g.setItemIndex(p.indice);
        EXPECT_EQ(cliques.count(), p.cliques) << p.indice;
        EXPECT_EQ(g.itemText(), QString::fromUtf8(p.texto)) << p.indice;
    }
    EXPECT_EQ(g.itemIndex(), 1);

    // The operator's click on another item raises it too; the items survive a new column count.
    g.findChildren<QRadioButton *>().at(2)->click();
    EXPECT_EQ(g.itemIndex(), 2);
    EXPECT_EQ(cliques.count(), 4);
    g.setColumns(3);
    EXPECT_EQ(g.itemIndex(), 2);
    // The new layout must keep three buttons; leftovers of the old one would be counted here.
    EXPECT_EQ(g.findChildren<QRadioButton *>().size(), 3);
    EXPECT_EQ(cliques.count(), 4);
}

TEST(ListaArquivos, ArquivosDaMascaraEmOrdemESemPastas)
{
    const QString pasta = QDir(teste::pastaTeste()).filePath(QStringLiteral("listas"));
    // A folder whose name matches the mask, to show that folders are left out by kind and not by
    // name.
    ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/pasta.xml")));
    // A.XML must match *.xml in spite of its case, while d.xml.bak must not, because the mask
    // covers the whole name.
    for (const char *nome : { "b.xml", "A.XML", "c.txt", "d.xml.bak" })
        cria(QDir(pasta).filePath(QLatin1String(nome)));
    // A link to a file is listed like the file itself.
    ASSERT_TRUE(
        QFile::link(QDir(pasta).filePath(QStringLiteral("b.xml")), QDir(pasta).filePath(QStringLiteral("ligado.xml"))));

    ui::ListaArquivos lista;
    lista.setMask(QStringLiteral("*.xml"));
    lista.setDirectory(pasta);
    EXPECT_EQ(
        itens(lista), (QStringList { QStringLiteral("A.XML"), QStringLiteral("b.xml"), QStringLiteral("ligado.xml") }));
    // Filling the list selects no row, and without a row the file name is empty.
    EXPECT_EQ(lista.fileName(), QString());
    lista.setCurrentRow(1);
    EXPECT_EQ(lista.fileName(), QDir(pasta).filePath(QStringLiteral("b.xml")));

    // Reading again drops the selection and shows what changed on disk.
    cria(QDir(pasta).filePath(QStringLiteral("novo.xml")));
    lista.update();
    EXPECT_EQ(lista.fileName(), QString());
    // The three entries from before plus novo.xml.
    EXPECT_EQ(itens(lista).size(), 4);
}

TEST(ListaArquivos, PastaInexistenteFalhaEMantemALista)
{
    const QString pasta = teste::pastaTeste();
    cria(QDir(pasta).filePath(QStringLiteral("um.xml")));
    ui::ListaArquivos lista;
    lista.setMask(QStringLiteral("*.xml"));
    lista.setDirectory(pasta);
    lista.setCurrentRow(0);
    // A missing folder, a path that is a file and an empty path all have to be refused.
    for (const QString &ruim : { QDir(pasta).filePath(QStringLiteral("nao-existe")),
             QDir(pasta).filePath(QStringLiteral("um.xml")), QString() }) {
        // The failure must come before the list is touched, so that the old folder and its entries
        // stay in place after each attempt.
        EXPECT_THROW(lista.setDirectory(ruim), Erro) << qPrintable(ruim);
        EXPECT_EQ(lista.directory(), QDir(pasta).path());
        EXPECT_EQ(itens(lista), QStringList { QStringLiteral("um.xml") });
    }
}
