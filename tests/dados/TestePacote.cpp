/*
 * Exercises the XML packet that ClientDataSet loads and saves: values, row states, change log,
 * auto-increment value and the exact bytes written. Most tests load a packet, change some rows,
 * save, and load the result into another dataset to compare rows and bytes. Two kinds of
 * equivalence run through them: rows whose values were read against rows left untouched since the
 * load, and the direct reader against the general one. Other tests cover loads and saves that
 * fail, which must leave the dataset closed or the earlier file whole. Each dataset gets its
 * fields defined before it loads, because a packet with different fields is refused.
 */
#include "ClientDataSet.h"
#include "DataHora.h"
#include "Erro.h"
#include "Fixturas.h"

#include "Ambiente.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using dados::ClientDataSet;

namespace {

// The day used in the sample packet as well; the expected texts and the filters spell it out as
// 16/09/2024, so they change together with it.
const QDate kDia(2024, 9, 16);

// Builds a path inside the test folder and creates nothing there.
QString caminho(const char *nome)
{
    return QDir(teste::pastaTeste()).filePath(QString::fromLatin1(nome));
}

// Gives the visible rows as text, in index order and with the filter applied, one string per row
// with the fields joined by a bar. It also reads every value of those rows, and several tests call
// it just for that, to turn rows untouched since the load into read ones. The cursor is left at
// the end, so a caller that goes on to edit must position it again.
QStringList linhas(ClientDataSet &ds)
{
    QStringList r;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList campos;
        for (int i = 0; i < ds.fieldCount(); ++i)
            campos << ds.field(i).asString();
        r << campos.join(u'|');
    }
    return r;
}

// A packet as the original class library writes it: an unchanged row, a modified row (its
// original with RowState 1, the new version with only the changed field at the end), an inserted
// row and a deleted row, with character references for the extended characters.
const char kPacoteOriginal[]
    = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"ID\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"
      "<FIELD attrname=\"DATA\" fieldtype=\"dateTime\"/>"
      "<FIELD attrname=\"ORDEM\" fieldtype=\"i4\"/>"
      "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"8\"/>"
      "<FIELD attrname=\"DURACAO\" fieldtype=\"r8\"/>"
      "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"TITULO\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"CLIENTE\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"PROGRAMA\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"BREAK\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"INICIO\" fieldtype=\"string\" WIDTH=\"12\"/>"
      "</FIELDS><PARAMS CHANGE_LOG=\"3 0 4 5 2 8 4 4 2\" AUTOINCVALUE=\"10\"/></METADATA><ROWDATA>"
      "<ROW ID=\"1\" DATA=\"20240916T00:00:00000\" ORDEM=\"1\" CODIGO=\"BLOCO\" DURACAO=\"74.5\" "
      "TIPO=\"BK\" TITULO=\"JORNAL BREAK # 1\" CLIENTE=\"JORNAL\" PROGRAMA=\"JORNAL\" BREAK=\"1\" "
      "INICIO=\"08:00:00\"/>"
      "<ROW RowState=\"1\" ID=\"2\" DATA=\"20240916T00:00:00000\" ORDEM=\"2\" CODIGO=\"00001234\" "
      "DURACAO=\"30\" TIPO=\"CH\" TITULO=\"CAF&#201;\" CLIENTE=\"ACME\" PROGRAMA=\"JORNAL\" "
      "BREAK=\"1\" ARQUIVO=\"C:\\storage\\a.mxf\" INICIO=\"08:00:00\"/>"
      "<ROW RowState=\"4\" ID=\"3\" DATA=\"20240916T00:00:00000\" ORDEM=\"3\" CODIGO=\"00000007\" "
      "DURACAO=\"29.5\" TIPO=\"CH\" TITULO=\"PRE&#128;O &amp; CIA\" PROGRAMA=\"JORNAL\" BREAK=\"1\"/>"
      "<ROW RowState=\"2\" ID=\"4\" DATA=\"20240915T00:00:00000\" ORDEM=\"1\" CODIGO=\"X\" "
      "DURACAO=\"1\"/>"
      "<ROW RowState=\"8\" TITULO=\"CAF&#201; NOVO\"/>"
      "</ROWDATA></DATAPACKET>";

// Gives each test a dataset with its fields defined and no rows of its own; the tests load or
// append what they need.
class Pacote : public ::testing::Test
{
protected:
    void SetUp() override { fixtura::defineRoteiros(ds); }
    ClientDataSet ds;
};

TEST_F(Pacote, LeOFormatoDaBibliotecaOriginal)
{
    ds.loadFromBytes(QByteArray(kPacoteOriginal));
    ASSERT_TRUE(ds.active());
    // Five ROW elements give three visible rows. The fifth holds nothing but a new TITULO, and the
    // change log entry 5 2 8 ties it to row 2, so ID 2 shows CAFÉ NOVO with its other fields from
    // the original. Row 4 is deleted and absent. Reference 128 is read as the code page byte for
    // the euro sign, not as the Unicode control character.
    EXPECT_EQ(linhas(ds),
        QStringList({
            "1|16/09/2024|1|BLOCO|74,5|BK|JORNAL BREAK # 1|JORNAL|JORNAL|1||08:00:00",
            QString::fromUtf8("2|16/09/2024|2|00001234|30|CH|CAFÉ NOVO|ACME|JORNAL|1|C:\\storage\\a.mxf|08:00:00"),
            QString::fromUtf8("3|16/09/2024|3|00000007|29,5|CH|PRE€O & CIA||JORNAL|1||"),
        }));
    // The change log holds three groups of three numbers: 3 0 4 is the inserted row 3, 5 2 8 the
    // new version of row 2, and 4 4 2 the deleted row 4. Rows count from 1 in file order, and the
    // last number repeats the row's RowState.
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(ds.autoIncValue(), 10);
    // AUTOINCVALUE is the next number to hand out, not the last one used, so the row added here
    // gets ID 10 although the highest ID in the packet is 4.
    fixtura::roteiro(ds, kDia, 4, "NOVO", 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 10);
}

TEST_F(Pacote, TextoDeCampoDeOitoBitsForaDaPaginaESubstituido)
{
    // CODIGO is an 8-bit string field. Omega (937) has no place in its code page and becomes a
    // question mark, while the euro sign (8364) has one and survives.
    ds.loadFromBytes(QByteArray(kPacoteOriginal).replace("CODIGO=\"00000007\"", "CODIGO=\"&#937;X&#8364;\""));
    ds.locate("ID", 3);
    EXPECT_EQ(ds.fieldByName("CODIGO").asString(), QString::fromUtf8("?X€"));
    const QByteArray salvo = ds.saveToBytes();
    // The replacement happens once, at the first load. What is saved holds the question mark
    // itself, so loading and saving again must not alter a byte.
    ds.loadFromBytes(salvo);
    EXPECT_EQ(ds.saveToBytes(), salvo);
}

TEST_F(Pacote, IdaEVoltaComRegistroDeAlteracoes)
{
    // Four inserted rows take IDs 1 to 4, which is why the copy must report 5 as the next number
    // and 4 changes.
    for (int i = 1; i <= 4; ++i)
        fixtura::roteiro(ds, kDia.addDays(i % 2), i, QString::number(i), i * 1.25);
    const QString arquivo = caminho("roteiros.xml");
    ds.saveToFile(arquivo);
    ClientDataSet outro;
    fixtura::defineRoteiros(outro);
    outro.loadFromFile(arquivo);
    EXPECT_EQ(linhas(outro), linhas(ds));
    EXPECT_EQ(outro.autoIncValue(), 5);
    EXPECT_EQ(outro.changeCount(), 4);

    // Change rows that came unchanged from a file: the change log then holds an original with its
    // new version and a deleted row, besides the inserts.
    ClientDataSet segundo;
    fixtura::defineRoteiros(segundo);
    segundo.loadFromBytes(QByteArray(kPacoteOriginal));
    // Row 1 came without a RowState, so editing it adds both an original and a new version to the
    // log. The new title mixes accents, quotes, angle brackets, an ampersand and an apostrophe,
    // all of which must come back unchanged.
    segundo.locate("ID", 1);
    segundo.edit();
    segundo.fieldByName("TITULO").setAsString(QString::fromUtf8("ÁÉÎõü \"aspas\" <tag> & 'apóstrofo'"));
    segundo.post();
    // ID 2 already had a modification in the file. Removing it replaces that change instead of
    // adding one: three changes from the file plus the edit of ID 1 make 4, not 5. IDs 1 and 3 are
    // what remains visible.
    segundo.locate("ID", 2);
    segundo.remove();
    segundo.saveToFile(arquivo);
    ClientDataSet terceiro;
    fixtura::defineRoteiros(terceiro);
    terceiro.loadFromFile(arquivo);
    EXPECT_EQ(linhas(terceiro), linhas(segundo));
    EXPECT_EQ(terceiro.changeCount(), 4); // the three of the file and the new modification
    EXPECT_EQ(terceiro.saveToBytes(), segundo.saveToBytes()) << "saving what was loaded gives the same packet";
    EXPECT_EQ(terceiro.recordCount(), 2);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    // Characters above 127 have to be written as numeric references; a raw accented byte anywhere,
    // field values included, stops the test at that byte.
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file is pure ASCII";
    EXPECT_TRUE(bytes.contains("SUBTYPE=\"Autoinc\""));
    EXPECT_TRUE(bytes.contains("RowState=\"8\""));
    EXPECT_TRUE(bytes.contains("RowState=\"2\""));
}

// A store of many parts, which the writer makes on several threads: inserted, edited (versions
// that follow the store's rows) and deleted rows, texts that go through the code page converter.
// The file lists every row once, in store order and then the later versions, reads back the same
// with the general reader, and the copies a save keeps in the rows give the same bytes again.
TEST(PacoteGrande, GravadoEmPartesComoUmaSoLista)
{
    constexpr int kLinhas = 20000;
    ClientDataSet ds;
    fixtura::defineRoteiros(ds);
    // With no index and no filter the cursor visits the rows in store order. The list of edited
    // IDs built below relies on this to match the order in which the file lists the new versions.
    ds.setIndexFieldNames(QString());
    ds.setFiltered(false);
    for (int i = 1; i <= kLinhas; ++i) {
        ds.append();
        ds.fieldByName("DATA").setAsDateTime(DataHora::deQDate(kDia.addDays(i / 300)));
        ds.fieldByName("ORDEM").setAsInteger(i % 300 + 1);
        ds.fieldByName("CODIGO").setAsString(QString::number(i));
        ds.fieldByName("DURACAO").setAsFloat(i % 61 + 0.5);
        ds.fieldByName("TITULO").setAsString(QString::fromUtf8("PREÇO € %1 – “AÇÃO”").arg(i));
        ds.fieldByName("CLIENTE").setAsString(QStringLiteral("CLIENTE & <%1>").arg(i % 37));
        ds.post();
    }
    const QString arquivo = caminho("grande.xml");
    ds.saveToFile(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The same rows as originals (no change log): edits then keep the original and add a version.
    QByteArray originais = f.readAll();
    // The same QFile is opened again after the next save, and open fails on a file that is still
    // open.
    f.close();
    const qsizetype log = originais.indexOf(" CHANGE_LOG=\"");
    ASSERT_GT(log, 0);
    // The searched text is 13 characters long, so log + 13 is the first character inside the
    // quotes and the next quote found closes the attribute. Adding 1 and subtracting log gives the
    // length from the leading space through that closing quote.
    originais.remove(log, originais.indexOf('"', log + 13) + 1 - log);
    originais.replace(" RowState=\"4\"", "");
    ClientDataSet lido;
    fixtura::defineRoteiros(lido);
    lido.setIndexFieldNames(QString());
    lido.setFiltered(false);
    lido.loadFromBytes(originais);
    // Without the log and the row states the rows load as unchanged, and saving them must give
    // back the edited bytes exactly. This also proves that the text surgery above left a packet in
    // the writer's own layout.
    EXPECT_EQ(lido.saveToBytes(), originais);
    // Edits over part boundaries (versions after the store's rows) and deletes, some of edited rows.
    std::vector<int> editadas;
    for (lido.first(); !lido.eof(); lido.next()) {
        const int id = lido.fieldByName("ID").asInteger();
        // Edits IDs 3, 8, 13 and so on, 4000 of the 20000 rows, spread evenly over the store.
        if (id % 5 != 3)
            continue;
        lido.edit();
        lido.fieldByName("TITULO").setAsString(QString::fromUtf8("NOVO € %1").arg(id));
        lido.post();
        editadas.push_back(id);
    }
    // The loop calls next only when nothing was removed, because it relies on remove to bring the
    // following row under the cursor. It removes IDs 7, 18, 29 and so on; ID 18 was also edited
    // above, so rows with two versions are among the deleted ones.
    for (lido.first(); !lido.eof();) {
        if (lido.fieldByName("ID").asInteger() % 11 == 7)
            lido.remove();
        else
            lido.next();
    }
    lido.saveToFile(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file save has already written these rows once, so this save and the one after it work on
    // rows that carry their kept copies. Both must match the file byte for byte.
    EXPECT_EQ(lido.saveToBytes(), bytes) << "the copies kept in the rows";
    EXPECT_EQ(lido.saveToBytes(), bytes);

    // Each row's first version in store order, then the edited rows' new versions in edit order.
    std::vector<int> ids;
    // The blank in the search text keeps ROWDATA from matching, and a less-than sign inside a
    // value is written as a reference, so each hit is a real row element.
    for (qsizetype p = bytes.indexOf("<ROW "); p >= 0; p = bytes.indexOf("<ROW ", p + 4)) {
        const QByteArray elemento = bytes.mid(p, bytes.indexOf("/>", p) - p);
        // The searched text is 5 characters long, so id + 5 is the first digit and the number ends
        // before the next quote. New versions of edited rows must carry their ID too, or the
        // assertion below fails.
        const qsizetype id = elemento.indexOf(" ID=\"");
        ASSERT_GT(id, 0) << elemento.constData();
        ids.push_back(elemento.mid(id + 5, elemento.indexOf('"', id + 5) - id - 5).toInt());
    }
    std::vector<int> esperados;
    for (int i = 1; i <= kLinhas; ++i)
        esperados.push_back(i);
    // The list has 24000 entries: 20000 first versions and 4000 new ones. Deleted rows count as
    // well, since the file still lists them; ID 18, edited and then removed, appears twice.
    esperados.insert(esperados.end(), editadas.begin(), editadas.end());
    EXPECT_EQ(ids, esperados);

    ClientDataSet geral;
    fixtura::defineRoteiros(geral);
    geral.setIndexFieldNames(QString());
    geral.setFiltered(false);
    // The return value tells whether the direct reader took the packet, so it is false when the
    // general reader is asked for. It does not mean that the load failed.
    EXPECT_FALSE(geral.loadFromBytes(bytes, dados::LeitorPacote::Geral));
    EXPECT_EQ(geral.changeCount(), lido.changeCount());
    EXPECT_EQ(linhas(geral), linhas(lido));
    EXPECT_EQ(geral.saveToBytes(), bytes);
}

// A date-time is written as yyyymmddThh:nn:sszzz, the time rounded to the nearest millisecond; before
// 30 December 1899 the value is negative and its fraction still counts forward from the day's start.
TEST_F(Pacote, DataEHoraNoFormatoDoPacote)
{
    // The chosen moments sit around day zero, 30 December 1899. The day before it at 06:00 is
    // stored as -1.25: day -1 and then a quarter of a day forward from its midnight. Reading the
    // fraction as going backwards would give 18:00 of another day.
    QList<QDateTime> momentos = {
        QDateTime(QDate(2024, 9, 16), QTime(10, 0, 0, 123)),
        QDateTime(QDate(2024, 9, 16), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1899, 12, 30), QTime(12, 0)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
        QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1850, 1, 1), QTime(18, 30, 15, 250)),
    };
    // Times spread over the day, most of which are not exact in a double.
    for (const QDate &dia : { QDate(2024, 9, 16), QDate(1899, 12, 30), QDate(1850, 1, 1) })
        for (qint64 i = 0; i < 200; ++i)
            momentos << QDateTime(dia, QTime::fromMSecsSinceStartOfDay(static_cast<int>(i * 86399999 / 199)));
    // There are 606 moments: the six listed and 200 for each of three days. i * 86399999 / 199
    // runs from midnight at i = 0 to 23:59:59.999 at i = 199. The product passes 17 billion there,
    // so i has to be 64 bits wide.
    for (const QDateTime &m : momentos) {
        ds.append();
        ds.fieldByName("DATA").setAsDateTime(DataHora::deQDateTime(m));
        ds.post();
    }
    const QByteArray salvo = ds.saveToBytes();
    ClientDataSet lido;
    fixtura::defineRoteiros(lido);
    lido.loadFromBytes(salvo);
    for (qsizetype i = 0; i < momentos.size(); ++i) {
        const QDateTime &m = momentos[i];
        const QByteArray texto = m.toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz")).toLatin1();
        // IDs follow the order of insertion from 1, so moment i is in the row with ID i + 1.
        // Searching for ID and DATA together ties the text to its row; another row with the same
        // time cannot satisfy the check.
        EXPECT_TRUE(salvo.contains(" ID=\"" + QByteArray::number(i + 1) + "\" DATA=\"" + texto + "\""))
            << texto.constData();
        ASSERT_TRUE(lido.locate("ID", static_cast<int>(i + 1)));
        EXPECT_EQ(
            DataHora::paraQDateTime(lido.fieldByName("DATA").asDateTime()).toString(Qt::ISODateWithMs).toStdString(),
            m.toString(Qt::ISODateWithMs).toStdString());
    }
}

TEST_F(Pacote, CarregarSubstituiLinhasEMantemFiltroEIndice)
{
    // The rows go in out of order, ORDEM 2 before ORDEM 1, so the expected A, B proves that the
    // index still sorts after the load. C falls on the next day and is there for the filter to
    // hide.
    fixtura::roteiro(ds, kDia, 2, "B", 1);
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    fixtura::roteiro(ds, kDia.addDays(1), 1, "C", 1);
    const QString arquivo = caminho("r.xml");
    ds.saveToFile(arquivo);
    // This row is not in the saved file and takes ID 4. The load must drop it and also bring the
    // next number back from 5 to 4.
    fixtura::roteiro(ds, kDia, 3, "D", 1);
    ds.setFilter("Data='16/09/2024'");
    ds.loadFromFile(arquivo);
    QStringList c;
    for (ds.first(); !ds.eof(); ds.next())
        c << ds.fieldByName("CODIGO").asString();
    EXPECT_EQ(c, QStringList({ "A", "B" }));
    EXPECT_EQ(ds.autoIncValue(), 4);
}

// Each load into a dataset uses the memory of the load before it; it must read its file as a
// dataset that never loaded anything does, whatever the rows of the last load went through.
TEST_F(Pacote, CargasSeguidasLeemComoUmaCargaNova)
{
    // Writes a file of n rows, 40 per day, from a dataset of its own, so that making the files
    // does not touch the dataset under test.
    const auto grava = [](int n, const QString &nome) {
        ClientDataSet d;
        fixtura::defineRoteiros(d);
        for (int i = 0; i < n; ++i)
            fixtura::roteiro(d, kDia.addDays(i / 40), i % 40 + 1, QString::number(i), 15 + i % 7,
                i % 3 ? QStringLiteral("JORNAL") : QStringLiteral("NOVELA"), QString::fromUtf8("TÍTULO %1").arg(i));
        const QString c = caminho(nome.toUtf8().constData());
        d.saveToFile(c);
        return c;
    };
    const QString grande = grava(3000, QStringLiteral("grande.xml"));
    const QString pequeno = grava(5, QStringLiteral("pequeno.xml"));
    const QString medio = grava(1200, QStringLiteral("medio.xml"));
    QFile invalido(caminho("invalido.xml"));
    ASSERT_TRUE(invalido.open(QIODevice::WriteOnly));
    // The bad number is in the third row of the packet, behind two rows that are valid.
    invalido.write(QByteArray(kPacoteOriginal).replace("ORDEM=\"3\"", "ORDEM=\"tres\""));
    invalido.close();

    // What happens to the rows of a load before the next one.
    enum class Antes { Nada, LeTudo, EditaEApaga, AcrescentaEGrava };
    // The order of the steps is the test: each action in the second column works on the rows that
    // the next load replaces. Small files follow large ones and the reverse, and the failing file
    // sits between two good loads. Its action is not reached, since a failed load skips the rest
    // of the step.
    const struct
    {
        QString arquivo;
        Antes antes;
    } passos[] = {
        { grande, Antes::LeTudo },
        { pequeno, Antes::EditaEApaga },
        { grande, Antes::AcrescentaEGrava },
        { medio, Antes::Nada },
        { invalido.fileName(), Antes::Nada },
        { grande, Antes::EditaEApaga },
        { grande, Antes::Nada },
        { medio, Antes::LeTudo },
    };
    // One dataset lives through all the steps, while a new one is made for each step as the
    // reference.
    ClientDataSet &repetido = ds;
    for (const auto &p : passos) {
        ClientDataSet novo;
        fixtura::defineRoteiros(novo);
        bool falhou = false;
        try {
            novo.loadFromFile(p.arquivo);
        } catch (const Erro &) {
            falhou = true;
        }
        // The reference decides what to expect. When it fails, the reused dataset must fail too
        // and end up closed; the next step then loads into it in that state, without creating it
        // again.
        if (falhou) {
            EXPECT_THROW(repetido.loadFromFile(p.arquivo), Erro);
            EXPECT_FALSE(repetido.active());
            continue;
        }
        repetido.loadFromFile(p.arquivo);
        // The bytes are compared before the rows are listed, so this save meets rows whose values
        // have not been read since the load.
        EXPECT_EQ(repetido.saveToBytes(), novo.saveToBytes()) << p.arquivo.toStdString();
        EXPECT_EQ(linhas(repetido), linhas(novo)) << p.arquivo.toStdString();
        EXPECT_EQ(repetido.autoIncValue(), novo.autoIncValue());
        switch (p.antes) {
        case Antes::Nada:
            break;
        case Antes::LeTudo:
            (void)linhas(repetido);
            break;
        case Antes::EditaEApaga:
            repetido.first();
            repetido.edit();
            repetido.fieldByName("TITULO").setAsString("EDITADO");
            repetido.post();
            repetido.last();
            repetido.remove();
            break;
        case Antes::AcrescentaEGrava:
            fixtura::roteiro(repetido, kDia, 7, "NOVO", 30);
            repetido.saveToFile(caminho("gravado.xml"));
            break;
        }
    }
}

TEST_F(Pacote, ArquivoInvalidoFalhaEDeixaFechado)
{
    // Each case spoils one thing: the XML itself, the field list, one value or the change log. In
    // the last one the log names row 9 while the packet has five rows.
    const struct
    {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        { "vazio", QByteArray() },
        { "nao e xml", QByteArray("isto não é xml") },
        { "outro xml", QByteArray("<?xml version=\"1.0\"?><playlist/>") },
        { "campos diferentes", QByteArray(kPacoteOriginal).replace("\"INICIO\"", "\"FIM\"") },
        { "tipo diferente",
            QByteArray(kPacoteOriginal).replace("\"DURACAO\" fieldtype=\"r8\"", "\"DURACAO\" fieldtype=\"string\"") },
        { "campo a menos",
            QByteArray(kPacoteOriginal).replace("<FIELD attrname=\"INICIO\" fieldtype=\"string\" WIDTH=\"12\"/>", "") },
        { "valor invalido", QByteArray(kPacoteOriginal).replace("ORDEM=\"3\"", "ORDEM=\"tres\"") },
        { "registro de alteracoes fora", QByteArray(kPacoteOriginal).replace("5 2 8", "9 2 8") },
    };
    for (const auto &c : casos) {
        // A row is present before each load, so a record count of 0 afterwards shows that a failed
        // load also discards the old rows instead of keeping them.
        fixtura::roteiro(ds, kDia, 1, "A", 1);
        EXPECT_THROW(ds.loadFromBytes(c.bytes), Erro) << c.nome;
        EXPECT_FALSE(ds.active()) << c.nome;
        EXPECT_EQ(ds.recordCount(), 0) << c.nome;
        EXPECT_THROW(ds.saveToBytes(), Erro) << c.nome;
        // The failed load left the dataset closed; it is opened again, empty, so the next case can
        // add its row.
        ds.createDataSet();
    }
    // The last case above has just reopened the dataset, so this also checks that a missing file
    // closes an open one.
    EXPECT_THROW(ds.loadFromFile(caminho("nao-existe.xml")), Erro);
    EXPECT_FALSE(ds.active());
}

// Limits the size of every file this process writes, as a full disk does; writing past it fails
// instead of raising the signal.
class DiscoCheio
{
public:
    // The limit and the signal action belong to the whole process, so every thread that writes a
    // file is affected while the object lives. Keep its scope down to the save under test.
    explicit DiscoCheio(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // returns an error that the saving code can report.
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_antes);
        // The copy keeps the hard limit as it was and lowers the soft one alone. A process without
        // privileges may raise its soft limit up to the hard one, but cannot raise a hard limit
        // again, so the destructor depends on this.
        rlimit limite = m_antes;
        limite.rlim_cur = bytes;
        m_ativo = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    // The limit is restored first. Were the signal action restored before it, a write on another
    // thread in between could still pass the small limit and end the process.
    ~DiscoCheio()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    // A copy would restore the saved limit and signal action a second time, when the first object
    // to go may have ended the limit already.
    DiscoCheio(const DiscoCheio &) = delete;
    DiscoCheio &operator=(const DiscoCheio &) = delete;
    // False when the system refused the limit; a test must check it, or the save would succeed for
    // lack of any limit.
    bool ativo() const { return m_ativo; }

private:
    bool m_ativo = false;
    rlimit m_antes {};
    void (*m_sinal)(int) = nullptr;
};

// A save that fails leaves the folder as it was: the previous file whole, no folder made, no
// temporary file left beside the target.
TEST_F(Pacote, GravacaoQueFalhaNaoTocaNoArquivo)
{
    const QString pasta = caminho("gravacao");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("r.xml"));
    fixtura::roteiro(ds, kDia, 1, "A", 1);
    ds.saveToFile(arquivo);
    const QByteArray anterior = ds.saveToBytes();
    for (int i = 2; i <= 200; ++i)
        fixtura::roteiro(ds, kDia, i, QString::number(i), i);
    // Lists everything below the folder, hidden files and subfolders included, so that a leftover
    // temporary file or a new folder changes the result. It is sorted because the iterator
    // promises no order.
    const auto conteudo = [&] {
        QStringList itens;
        QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            itens << it.next();
        itens.sort();
        return itens.join(u'\n').toStdString();
    };
    const std::string antes = conteudo();
    // The folder must start with exactly one file; the later comparisons with this listing then
    // mean that nothing was added or taken away.
    ASSERT_EQ(antes, arquivo.toStdString());

    EXPECT_THROW(ds.saveToFile(QDir(pasta).filePath(QStringLiteral("nao/existe/r.xml"))), Erro);
    EXPECT_EQ(conteudo(), antes) << "pasta inexistente";
    {
        // The limit is 100 bytes above the size of the one-row file. The dataset now has 200 rows,
        // so the save starts writing and fails partway, which is when a writer working straight on
        // the target would have destroyed the old contents. The inner block lifts the limit before
        // the file is read and saved again.
        DiscoCheio cheio(static_cast<rlim_t>(anterior.size()) + 100);
        ASSERT_TRUE(cheio.ativo());
        EXPECT_THROW(ds.saveToFile(arquivo), Erro);
    }
    EXPECT_EQ(conteudo(), antes) << "disco cheio";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray agora = f.readAll();
    EXPECT_TRUE(agora == anterior) << "a file of " << agora.size() << " bytes, not the " << anterior.size()
                                   << " saved before";
    // With room again the same save goes through.
    ds.saveToFile(arquivo);
    EXPECT_EQ(conteudo(), antes);
}

// Rows loaded from a packet keep their texts in it until they are read. Each case is saved twice:
// straight after the load, and after every value was read; both must give the same packet.
QByteArray pacoteDeTextos(const QByteArray &campos, const QByteArray &atributos)
{
    // Builds a packet without a change log and with two rows. The first takes the given attributes
    // and ORDEM 2; the second has no text attributes and ORDEM 1, so it comes first under the
    // index on ORDEM and covers absent values in each case.
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"ID\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"
           "<FIELD attrname=\"ORDEM\" fieldtype=\"i4\"/>"
        + campos + "</FIELDS><PARAMS AUTOINCVALUE=\"3\"/></METADATA><ROWDATA><ROW ID=\"1\" ORDEM=\"2\" " + atributos
        + "/><ROW ID=\"2\" ORDEM=\"1\"/></ROWDATA></DATAPACKET>";
}

void defineTextos(ClientDataSet &ds)
{
    ds.addField(QStringLiteral("ID"), dados::FieldType::AutoInc);
    ds.addField(QStringLiteral("ORDEM"), dados::FieldType::Integer);
    ds.addField(QStringLiteral("CURTO"), dados::FieldType::String, 8);
    // Five characters here match WIDTH 10 in the packet, because a wide field is declared there in
    // bytes, two for each character.
    ds.addField(QStringLiteral("LARGO"), dados::FieldType::WideString, 5);
    ds.addField(QStringLiteral("NOTA"), dados::FieldType::WideMemo);
    ds.setIndexFieldNames(QStringLiteral("ORDEM"));
}

TEST(PacoteCarregado, LinhasNaoLidasGravamComoAsLidas)
{
    const QByteArray campos = "<FIELD attrname=\"CURTO\" fieldtype=\"string\" WIDTH=\"8\"/>"
                              "<FIELD attrname=\"LARGO\" fieldtype=\"string.uni\" WIDTH=\"10\"/>"
                              "<FIELD attrname=\"NOTA\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/>";
    // No case states the value it should read as. The requirement is that a row saved untouched
    // and a row saved after reading agree, even for text above the field width, bytes that are not
    // valid UTF-8, names in another case or an attribute given twice.
    const struct
    {
        const char *nome;
        QByteArray atributos;
    } casos[] = {
        { "ascii", "CURTO=\"ABC 123\" LARGO=\"abc\" NOTA=\"texto livre\"" },
        { "vazios", "CURTO=\"\" LARGO=\"\" NOTA=\"\"" },
        { "ausentes", "" },
        { "marcacao", "CURTO=\"&amp;&lt;&gt;\" LARGO=\"&quot;&apos;\" NOTA=\"a &amp; b &lt;c&gt; &quot;d&quot;\"" },
        { "latinos por referencia", "CURTO=\"CAF&#201;\" LARGO=\"&#233;&#255;&#160;\" NOTA=\"&#192;&#193;\"" },
        { "latinos em utf-8", "CURTO=\"CAF\xc3\x89\" LARGO=\"\xc3\xa9\xc2\xa0\" NOTA=\"\xc3\x80\"" },
        { "fora do latino", "CURTO=\"&#128;&#8364;&#937;\" LARGO=\"&#8364;&#937;\" NOTA=\"&#128;&#8364;&#128512;\"" },
        { "utf-8 de tres bytes", "CURTO=\"\xe2\x82\xac\" LARGO=\"\xe2\x82\xac\" NOTA=\"\xf0\x9f\x98\x80\"" },
        { "bytes da pagina de codigo", "CURTO=\"CAF\xc9\" LARGO=\"\xc9\x80\" NOTA=\"\x80\xc9\"" },
        { "acima da largura", "CURTO=\"123456789ABC\" LARGO=\"123456\" NOTA=\"sem limite de largura\"" },
        { "latinos acima da largura",
            "CURTO=\"&#201;&#201;&#201;&#201;&#201;&#201;&#201;&#201;&#201;\" "
            "LARGO=\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\"" },
        { "controles e espacos", "CURTO=\"A&#9;B&#1;\" LARGO=\"a\tb\nc\" NOTA=\"x&#13;&#10;y&#127;\"" },
        { "referencias de ascii", "CURTO=\"&#65;&#x42;\" LARGO=\"&#x7E;\"" },
        { "fora de ordem e sem caixa", "nota=\"N\" largo=\"L\" CURTO=\"C\"" },
        { "repetido", "CURTO=\"A\" CURTO=\"B\"" },
    };
    for (const auto &c : casos) {
        const QByteArray pacote = pacoteDeTextos(campos, c.atributos);
        ClientDataSet intocado, lido;
        defineTextos(intocado);
        defineTextos(lido);
        intocado.loadFromBytes(pacote);
        lido.loadFromBytes(pacote);
        // Reading happens here, before either dataset is saved; moving it below the first
        // comparison would leave both datasets untouched and compare nothing.
        const QStringList valores = linhas(lido);
        // Latin-1 turns each byte into one character, so equal strings mean equal bytes, and a
        // failure prints text.
        EXPECT_EQ(QString::fromLatin1(intocado.saveToBytes()), QString::fromLatin1(lido.saveToBytes())) << c.nome;
        EXPECT_EQ(linhas(intocado), valores) << c.nome;
        // The field declarations are written as the packet declares them: a wide field's width in bytes.
        const auto campos = [](const QByteArray &p) { return p.left(p.indexOf("</FIELDS>")); };
        EXPECT_EQ(campos(lido.saveToBytes()).toStdString(), campos(pacote).toStdString()) << c.nome;
        // What was saved loads back to the same values and saves the same bytes again.
        ClientDataSet volta;
        defineTextos(volta);
        volta.loadFromBytes(intocado.saveToBytes());
        EXPECT_EQ(linhas(volta), valores) << c.nome;
        EXPECT_EQ(QString::fromLatin1(volta.saveToBytes()), QString::fromLatin1(intocado.saveToBytes())) << c.nome;
    }
}

// Short decimals take a quick path; every number must read as the general reader reads it.
TEST(PacoteCarregado, DecimaisLidosComoOLeitorGeral)
{
    // The texts sit around the limits of a double: 15 and 16 digits, and 9007199254740993, which
    // is 2 to the power 53 plus 1 and has to be rounded. Negative zero, a decimal comma, a
    // trailing point, an exponent and a leading plus cover the spellings.
    const char *textos[] = { "0.1", "0.3", "2.675", "-0", "-0.0", "30.5", "123456789012345", "12345678901234.5",
        "0.000000000000001", "1234567890123456", "9007199254740993", "0,5", "5.", "1e3", "+2.5", "-7.25" };
    for (const char *t : textos) {
        // std::from_chars accepts neither a decimal comma nor a leading plus, so the reference
        // text is adjusted while the packet keeps the original spelling.
        QByteArray geral(t);
        geral.replace(',', '.');
        if (geral.startsWith('+'))
            geral.remove(0, 1);
        double esperado = 0;
        ASSERT_EQ(std::from_chars(geral.constData(), geral.constData() + geral.size(), esperado).ec, std::errc()) << t;
        ClientDataSet ds;
        fixtura::defineRoteiros(ds);
        ds.loadFromBytes(QByteArray(kPacoteOriginal).replace("DURACAO=\"74.5\"", "DURACAO=\"" + QByteArray(t) + "\""));
        ASSERT_TRUE(ds.locate("ID", 1)) << t;
        const double lido = ds.fieldByName("DURACAO").asFloat();
        // The comparison is of bits, because == treats -0.0 and 0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << t << " " << lido << " " << esperado;
    }
}

class PacoteDoArquivo : public ::testing::Test
{
protected:
    // Prepares bytes, the packet that the tests load. The six rows have IDs and CODIGO 1 to 6 and
    // ORDEM 6 down to 1. Odd IDs fall on 17 September and even ones on the 16th; IDs 3 and 6 are
    // NOVELA and the others JORNAL. The counts and codes expected below follow from this.
    void SetUp() override
    {
        fixtura::defineRoteiros(origem);
        for (int i = 1; i <= 6; ++i)
            fixtura::roteiro(origem, kDia.addDays(i % 2), 7 - i, QString::number(i), i * 0.5,
                i % 3 ? QStringLiteral("JORNAL") : QStringLiteral("NOVELA"),
                QString::fromUtf8("TÍTULO & \"%1\"").arg(i));
        // Rows as a file without a change log holds them: unchanged.
        bytes = origem.saveToBytes().replace(" RowState=\"4\"", "");
        const qsizetype log = bytes.indexOf(" CHANGE_LOG=\"");
        // Removes the whole attribute with its leading space; a log left behind would still name
        // the rows as inserted after their RowState is gone.
        bytes.remove(log, bytes.indexOf('"', log + 13) - log + 1);
    }
    // Loads the file twice: one copy has every value read first, the other only what the steps read.
    template<typename Passos> void comparaComTudoLido(Passos passos)
    {
        // Both copies come from the same bytes and go through the same steps, so a difference at
        // the end can only come from one of them having been read in full beforehand. The bytes
        // are compared before the rows, since listing the untouched copy reads it too.
        ClientDataSet intocado, lido;
        fixtura::defineRoteiros(intocado);
        fixtura::defineRoteiros(lido);
        intocado.loadFromBytes(bytes);
        lido.loadFromBytes(bytes);
        linhas(lido);
        passos(intocado);
        passos(lido);
        EXPECT_EQ(intocado.saveToBytes(), lido.saveToBytes());
        EXPECT_EQ(linhas(intocado), linhas(lido));
        EXPECT_EQ(intocado.changeCount(), lido.changeCount());
    }
    // Keeps the rows as they were built, with their inserts still counted as changes, as the
    // reference for values.
    ClientDataSet origem;
    QByteArray bytes;
};

TEST_F(PacoteDoArquivo, GravadoSemTocarEIgualAoArquivo)
{
    const QString arquivo = caminho("r.xml");
    ClientDataSet ds;
    fixtura::defineRoteiros(ds);
    ds.loadFromBytes(bytes);
    ds.saveToFile(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // The save to a file came first, so the rows hold what it kept; the second save must not
    // differ from the first.
    EXPECT_EQ(ds.saveToBytes(), bytes) << "a second save, from the rows' kept elements";
    EXPECT_EQ(linhas(ds), linhas(origem));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(PacoteDoArquivo, LinhaCarregadaEditadaFiltradaEGravada)
{
    comparaComTudoLido([](ClientDataSet &ds) {
        // IDs 1, 3 and 5 are on the 17th and ID 3 is NOVELA, which leaves two rows. ID 5 has ORDEM
        // 2 and ID 1 has ORDEM 6, so the first row is the one with CODIGO 5. The filter also has
        // no blank before its "and", which the parser must accept.
        ds.setFilter("Data='17/09/2024'and PROGRAMA = 'JORNAL'");
        ASSERT_EQ(ds.recordCount(), 2);
        ds.first();
        EXPECT_EQ(ds.fieldByName("CODIGO").asString(), "5");
        ds.edit();
        ds.fieldByName("TITULO").setAsString(QString::fromUtf8("NOVO TÍTULO"));
        ds.post();
        // The filter is cleared so that the final comparison covers all six rows, not just the two
        // that matched.
        ds.setFilter(QString());
    });
    ClientDataSet ds;
    fixtura::defineRoteiros(ds);
    ds.loadFromBytes(bytes);
    ds.setFilter("PROGRAMA = 'NOVELA'");
    ASSERT_EQ(ds.recordCount(), 2);
    // The edit relies on the filter having placed the cursor on its first row. That is ID 6, dated
    // the 16th, ahead of ID 3 on the 17th, and the title checked at the end ends in 6 for that
    // reason.
    ds.edit();
    ds.fieldByName("CLIENTE").setAsString("ACME");
    ds.post();
    ds.setFilter(QString());
    ClientDataSet volta;
    fixtura::defineRoteiros(volta);
    volta.loadFromBytes(ds.saveToBytes());
    EXPECT_EQ(linhas(volta), linhas(ds));
    EXPECT_EQ(volta.changeCount(), 1);
    // RowState 1 marks the original kept behind a modified row, so the loaded version has to
    // survive the edit and another round trip.
    EXPECT_TRUE(volta.saveToBytes().contains("RowState=\"1\""));
    ASSERT_TRUE(volta.locate("CLIENTE", "ACME"));
    // The title was not touched by the edit, so the new version must still have it from the loaded
    // row.
    EXPECT_EQ(volta.fieldByName("TITULO").asString(), QString::fromUtf8("TÍTULO & \"6\""));
}

TEST_F(PacoteDoArquivo, CarregarApagarGravar)
{
    comparaComTudoLido([](ClientDataSet &ds) {
        ASSERT_TRUE(ds.locate("ID", 3));
        ds.remove();
        EXPECT_EQ(ds.recordCount(), 5);
    });
    ClientDataSet ds;
    fixtura::defineRoteiros(ds);
    ds.loadFromBytes(bytes);
    ASSERT_TRUE(ds.locate("ID", 3));
    ds.remove();
    const QByteArray salvo = ds.saveToBytes();
    // A deleted row stays in the packet with its values. Its title was not read before the
    // removal, so it must still come out of the loaded data, with the accent, ampersand and quotes
    // escaped.
    EXPECT_TRUE(salvo.contains("RowState=\"2\" ID=\"3\""));
    EXPECT_TRUE(salvo.contains("TITULO=\"T&#205;TULO &amp; &quot;3&quot;\""));
    ClientDataSet volta;
    fixtura::defineRoteiros(volta);
    volta.loadFromBytes(salvo);
    EXPECT_EQ(linhas(volta), linhas(ds));
    EXPECT_FALSE(volta.locate("ID", 3));
    EXPECT_EQ(volta.changeCount(), 1);
}

// Rows not read since the load are written again from the loaded bytes only where the writer gives
// those very bytes: every save, and every save after a change, is the one of a store whose rows were
// all read.
TEST_F(PacoteDoArquivo, GravacoesSeguintesIguaisAsDasLinhasLidas)
{
    // Apart from the first, each case has a layout the direct reader takes but a spelling the
    // writer does not produce, such as 0.50 for 0.5 or 06 for 6. Copying those loaded bytes into a
    // save would differ from writing the value, so such rows must not be copied.
    const struct
    {
        const char *nome;
        QByteArray de, para; // the file's spelling of one value
    } casos[] = {
        { "como o escritor grava", {}, {} },
        { "real com zero a mais", "DURACAO=\"0.5\"", "DURACAO=\"0.50\"" },
        { "inteiro com zero a esquerda", "ORDEM=\"6\"", "ORDEM=\"06\"" },
        { "texto acima da largura", "CODIGO=\"1\"", "CODIGO=\"123456789ABC\"" },
        { "referencia a um caractere ascii", "CODIGO=\"2\"", "CODIGO=\"&#50;\"" },
        { "valor vazio", "PROGRAMA=\"NOVELA\"", "PROGRAMA=\"\"" },
    };
    for (const auto &c : casos) {
        const QByteArray arquivo = c.de.isEmpty() ? bytes : QByteArray(bytes).replace(c.de, c.para);
        // Guards the case itself: if the searched text stopped occurring in the packet, the
        // replacement would do nothing and the case would repeat the first one.
        ASSERT_TRUE(c.de.isEmpty() || arquivo != bytes) << c.nome;
        ClientDataSet pendente, lido;
        fixtura::defineRoteiros(pendente);
        fixtura::defineRoteiros(lido);
        // The return value must be true here, since a packet handed to the general reader would
        // not test the rows this case is about.
        ASSERT_TRUE(pendente.loadFromBytes(arquivo, dados::LeitorPacote::Qualquer))
            << c.nome << ": read by the direct reader";
        lido.loadFromBytes(arquivo);
        linhas(lido);
        const QByteArray esperado = lido.saveToBytes();
        if (c.de.isEmpty()) {
            EXPECT_EQ(esperado, arquivo);
        }
        // Saving must not change the outcome of the next save, and nothing reads the values in
        // between.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pendente.saveToBytes(), esperado) << c.nome << ", save " << i;
        // A deleted row changes its row state, an edited one its values; the other rows stay copied.
        for (ClientDataSet *ds : { &pendente, &lido }) {
            ASSERT_TRUE(ds->locate("ID", 2));
            ds->remove();
            ASSERT_TRUE(ds->locate("ID", 4));
            ds->edit();
            ds->fieldByName("CLIENTE").setAsString("ACME");
            ds->post();
        }
        const QByteArray mudado = lido.saveToBytes();
        EXPECT_NE(mudado, esperado);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(pendente.saveToBytes(), mudado) << c.nome << ", save " << i << " after the changes";
        EXPECT_EQ(linhas(pendente), linhas(lido)) << c.nome;
    }
}

// The direct reader takes only the writer's exact layout and reads it as the general reader does;
// every other spelling of the same packet goes to the general reader.
struct Leitura
{
    // What loadFromBytes returned. It stays false when the load failed, so it does not tell which
    // reader met the error.
    bool direto = false;
    QString erro; // empty: loaded
    QStringList linhas;
    QByteArray salvo;
};

// Turns a load into a value that can be compared, with a failure kept as its message instead of an
// exception, so that both readers can be held against each other on bad packets too.
Leitura le(const QByteArray &bytes, dados::LeitorPacote leitor)
{
    ClientDataSet ds;
    fixtura::defineRoteiros(ds);
    Leitura r;
    try {
        r.direto = ds.loadFromBytes(bytes, leitor);
    } catch (const Erro &e) {
        r.erro = e.mensagem();
        // After a failed load the dataset is closed and saving it would throw, so the rows and the
        // saved bytes stay empty.
        return r;
    }
    r.linhas = linhas(ds);
    r.salvo = ds.saveToBytes();
    return r;
}

TEST(LeitorDireto, LeOQueOEscritorGravaComoOLeitorGeral)
{
    ClientDataSet gravado;
    fixtura::defineRoteiros(gravado);
    gravado.loadFromBytes(QByteArray(kPacoteOriginal));
    // Adds what the sample packet lacks: markup characters and a tab in one text, a negative
    // integer and a real as small as 1e-7.
    gravado.append();
    gravado.fieldByName("TITULO").setAsString(QString::fromUtf8("AÇÃO \"<&>\" € \t fim"));
    gravado.fieldByName("ORDEM").setAsInteger(-7);
    gravado.fieldByName("DURACAO").setAsFloat(1e-7);
    gravado.post();
    const QByteArray casos[] = {
        QByteArray(kPacoteOriginal),
        gravado.saveToBytes(),
        // Errors of values: the same error, found in the same row.
        QByteArray(kPacoteOriginal).replace("ORDEM=\"3\"", "ORDEM=\"tres\""),
        QByteArray(kPacoteOriginal).replace("\"INICIO\"", "\"FIM\""),
        QByteArray(kPacoteOriginal).replace("RowState=\"4\"", "RowState=\"x\""),
    };
    for (const QByteArray &bytes : casos) {
        const Leitura direta = le(bytes, dados::LeitorPacote::Qualquer);
        const Leitura geral = le(bytes, dados::LeitorPacote::Geral);
        // A load that fails leaves direto false, so an error is accepted in its place here; the
        // next comparisons require the same message from the general reader.
        EXPECT_TRUE(direta.direto || !direta.erro.isEmpty()) << bytes.constData();
        EXPECT_FALSE(geral.direto);
        EXPECT_EQ(direta.erro, geral.erro) << bytes.constData();
        EXPECT_EQ(direta.linhas, geral.linhas) << bytes.constData();
        EXPECT_EQ(direta.salvo, geral.salvo) << bytes.constData();
    }
    // For the writer's own output the loop would also accept an error, so this states it outright:
    // the direct reader takes that packet.
    EXPECT_TRUE(le(gravado.saveToBytes(), dados::LeitorPacote::Qualquer).direto);
}

TEST(LeitorDireto, OutrasFormasVaoAoLeitorGeral)
{
    const QByteArray original(kPacoteOriginal);
    // Each case is a small departure from the writer's layout, in order, spacing, quoting, case or
    // character spelling. In the last one row 3 has an invalid number and row 4 lacks a closing
    // quote, so the reported error must be the one the general reader gives, not simply the first
    // bad value met.
    const struct
    {
        const char *nome;
        QByteArray bytes;
    } casos[] = {
        { "atributos fora de ordem",
            QByteArray(original).replace(
                "ID=\"1\" DATA=\"20240916T00:00:00000\"", "DATA=\"20240916T00:00:00000\" ID=\"1\"") },
        { "RowState depois de um campo",
            QByteArray(original).replace("RowState=\"4\" ID=\"3\"", "ID=\"3\" RowState=\"4\"") },
        { "atributo desconhecido", QByteArray(original).replace("<ROW ID=\"1\"", "<ROW EXTRA=\"x\" ID=\"1\"") },
        { "referencia hexadecimal", QByteArray(original).replace("CAF&#201;\"", "CAF&#xC9;\"") },
        { "entidade apos", QByteArray(original).replace("JORNAL BREAK", "JORNAL&apos;S BREAK") },
        { "espaco duplo", QByteArray(original).replace("<ROW ID=\"1\"", "<ROW  ID=\"1\"") },
        { "espaco antes do fim", QByteArray(original).replace("INICIO=\"08:00:00\"/>", "INICIO=\"08:00:00\" />") },
        { "CRLF entre linhas", QByteArray(original).replace("/><ROW", "/>\r\n<ROW") },
        { "CRLF no fim", original + "\r\n" },
        { "aspas simples", QByteArray(original).replace("CODIGO=\"X\"", "CODIGO='X'") },
        { "caractere fora do ASCII", QByteArray(original).replace("CAF&#201;\"", "CAF\xc3\x89\"") },
        { "tabulacao num valor", QByteArray(original).replace("JORNAL BREAK", "JORNAL\tBREAK") },
        { "nome em outra caixa", QByteArray(original).replace(" ORDEM=\"2\"", " ordem=\"2\"") },
        { "linha malformada depois de um valor invalido",
            QByteArray(original).replace("ORDEM=\"3\"", "ORDEM=\"tres\"").replace("CODIGO=\"X\"", "CODIGO=\"X") },
    };
    for (const auto &c : casos) {
        // A replacement that finds nothing returns the packet unchanged; without this check a case
        // could pass or fail for the wrong reason after a change to the sample.
        ASSERT_NE(c.bytes, original) << c.nome;
        const Leitura direta = le(c.bytes, dados::LeitorPacote::Qualquer);
        const Leitura geral = le(c.bytes, dados::LeitorPacote::Geral);
        // Falling back has to be invisible apart from this flag: the error, rows and saved bytes
        // must equal those of a load that asked for the general reader from the start.
        EXPECT_FALSE(direta.direto) << c.nome;
        EXPECT_EQ(direta.erro, geral.erro) << c.nome;
        EXPECT_EQ(direta.linhas, geral.linhas) << c.nome;
        EXPECT_EQ(direta.salvo, geral.salvo) << c.nome;
    }
}

} // namespace
