// The page "Exportação" of the main window: copy, deletion on both sides, local default and the
// choice of the destination folder, on real folders.

#include "Ambiente.h"
#include "CopiaArquivo.h"
#include "DialogosGravador.h"
#include "JanelaDeTeste.h"
#include "funcoes.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace {

// Tests read settings back through the same function that grava writes them with, so both sides
// agree on where a key lives.
QString le(const char *nome)
{
    return LeGravaRegistro(QStringLiteral("ler"), QString::fromLatin1(nome), QStringLiteral("<nenhum>"));
}

void grava(const char *nome, const QString &valor)
{
    LeGravaRegistro(QStringLiteral("escrever"), QString::fromLatin1(nome), valor);
}

// Fills the file with a run of 29 byte values starting at semente ('a' to '}' by default). Since
// 29 is odd and prime, data shifted by a distance that is not a multiple of 29 no longer compares
// equal. A different semente gives a file that can be told from the first one. A failed ASSERT
// leaves this helper but not the test that called it.
void escreve(const QString &arquivo, qint64 tamanho, char semente = 'a')
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The buffer can start uninitialized because the loop below writes its whole length.
    QByteArray dados(tamanho, Qt::Uninitialized);
    for (qint64 i = 0; i < tamanho; ++i)
        dados[i] = static_cast<char>(semente + i % 29);
    ASSERT_EQ(f.write(dados), tamanho);
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison means
// something when one side is known to hold data.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cast is unchecked: it holds as long as the list is fed by a QFileSystemModel. The returned
// pointer also serves as an identity: tests keep it before an action and compare it afterwards to
// learn whether the list was given a new model.
QFileSystemModel *modelo(const QListView *lista)
{
    return static_cast<QFileSystemModel *>(lista->model());
}

// The path is normalized so that it can be compared as text with the folders built through
// QDir::filePath.
QString pastaDaLista(const QListView *lista)
{
    return QDir::cleanPath(modelo(lista)->filePath(lista->rootIndex()));
}

// The names the list shows, once its folder has been read.
QStringList nomes(const QListView *lista)
{
    QStringList lidos;
    const QModelIndex raiz = lista->rootIndex();
    for (int linha = 0; linha < lista->model()->rowCount(raiz); ++linha)
        lidos << lista->model()->index(linha, 0, raiz).data().toString();
    // Sorting frees the comparison from the order of the view, so the expected names have to be
    // given in sorted order too.
    lidos.sort();
    return lidos;
}

// QFileSystemModel reads a folder in the background and delivers the rows through the event loop,
// so the names are polled for up to 3 seconds while events run. The match is exact: one name too
// many fails as well. An empty expectation would be met before the folder has been read, so wait
// for at least one name.
bool mostra(const QListView *lista, const QStringList &esperados)
{
    return QTest::qWaitFor([&] { return nomes(lista) == esperados; }, 3000);
}

// Fixture with one source and one destination folder under the test folder, both on disk and in
// the settings, and the window open on the export page.
class Copia : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        ingest = QDir(teste::pastaTeste()).filePath(QStringLiteral("Ingest"));
        destino = QDir(teste::pastaTeste()).filePath(QStringLiteral("Destino"));
        QDir().mkpath(ingest);
        QDir().mkpath(destino);
        // Both settings have to be stored before abreJanela: the lists of the window start on the
        // folders found there.
        grava("storage", ingest);
        grava("storage_dest_root", destino);
        abreJanela();
        // The page must be the current one. A widget on a hidden tab page is not visible to the
        // window and gets no real clicks, so the checks on the bar and clica would both fail.
        janela->PageControlSetup->setCurrentWidget(janela->export_);
        QCoreApplication::processEvents();
        // Drops whatever was recorded while the window opened, so each test counts dialogs from
        // zero.
        teste::gravador().limpa();
    }

    QString emIngest(const QString &nome) const { return QDir(ingest).filePath(nome); }
    QString emDestino(const QString &nome) const { return QDir(destino).filePath(nome); }

    // A real click on the entry, once the list shows it.
    void clica(QListView *lista, const QString &caminho, bool duplo = false)
    {
        // The index is looked up again on each poll, because rows may still be arriving and a
        // plain QModelIndex does not survive changes of the model. A valid index is not enough:
        // the entry needs a non-empty rectangle before there is a point to click. If the wait
        // fails, only this helper returns and the test goes on.
        QModelIndex indice;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                indice = modelo(lista)->index(caminho);
                return indice.isValid() && !lista->visualRect(indice).isEmpty();
            },
            3000));
        const QPoint ponto = lista->visualRect(indice).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
        // The double click follows a single click on the same point, so the entry is already
        // selected when the double click arrives.
        if (duplo)
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, ponto);
    }

    // The values the bar takes during the copy.
    QList<int> posicoes() const { return m_posicoes; }
    // Call it after the setup and before the action under test. valueChanged is silent when the
    // value is set to what it already was, so m_posicoes holds changes and not calls: 0 set twice
    // appears once.
    void gravaPosicoes()
    {
        QObject::connect(janela->ProgressCopy, &QProgressBar::valueChanged, [this](int v) { m_posicoes << v; });
    }

    QString ingest;
    QString destino;
    QList<int> m_posicoes;
};

TEST_F(Copia, ExportarCopiaComBarraQueSobeAteOMaximoEVoltaAZero)
{
    escreve(emIngest(QStringLiteral("CLIPE.MXF")), 5000000);
    const QDateTime momento(QDate(2022, 7, 8), QTime(9, 10, 11));
    {
        // The time is set in a block of its own so that the file is closed before the copy reads
        // it. ReadWrite keeps the content, where WriteOnly would truncate it. A date in the past
        // cannot be matched by the time at which the copy is written.
        QFile f(emIngest(QStringLiteral("CLIPE.MXF")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(momento, QFileDevice::FileModificationTime));
    }
    // isVisibleTo asks whether the bar would show with the window, so the answer does not depend
    // on the window itself being on screen.
    EXPECT_FALSE(janela->ProgressCopy->isVisibleTo(janela.get()));
    gravaPosicoes();
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("CLIPE.MXF")));

    janela->BtCopiar->click();

    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    EXPECT_TRUE(janela->ProgressCopy->isVisibleTo(janela.get()));
    // The bar counts whole units of 1024000 bytes: 5000000 / 1024000 = 4.88, cut to 4.
    EXPECT_EQ(janela->ProgressCopy->maximum(), 4);
    // The climb passes through each unit without a gap, and the closing 0 is the reset after the
    // end. The bar itself stays visible.
    EXPECT_EQ(posicoes(), QList<int>({ 1, 2, 3, 4, 0 }));
    EXPECT_EQ(janela->ProgressCopy->value(), 0);
    EXPECT_EQ(conteudo(emDestino(QStringLiteral("CLIPE.MXF"))), conteudo(emIngest(QStringLiteral("CLIPE.MXF"))));
    EXPECT_EQ(QFileInfo(emDestino(QStringLiteral("CLIPE.MXF"))).lastModified(), momento);
    // The source stays where it is; the destination list is read again.
    EXPECT_TRUE(QFileInfo::exists(emIngest(QStringLiteral("CLIPE.MXF"))));
    // Being read again must leave the list on the same folder, now with the new file in it.
    EXPECT_EQ(pastaDaLista(janela->ShellListViewIngest), destino);
    EXPECT_TRUE(mostra(janela->ShellListViewIngest, { QStringLiteral("CLIPE.MXF") }));
}

// A sparse 5 GiB file: the bar's maximum and position come from the whole size, so the bar climbs
// once to its end instead of filling at 1 GiB and starting again.
TEST_F(Copia, ArquivoDeCincoGiBEncheABarraUmaVezAteOFim)
{
    // 5 << 30 is 5368709120 bytes, which no longer fits in 32 bits. Seeking to 4 bytes before the
    // end and writing there gives the file its full size with almost no disk in use.
    const qint64 tamanho = Q_INT64_C(5) << 30;
    {
        QFile f(emIngest(QStringLiteral("LONGO.MXF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.seek(tamanho - 4));
        ASSERT_EQ(f.write("fim!", 4), 4);
    }
    gravaPosicoes();
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("LONGO.MXF")));

    janela->BtCopiar->click();

    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    // 5368709120 / 1024000 = 5242.88, cut to 5242.
    EXPECT_EQ(janela->ProgressCopy->maximum(), 5242);
    QList<int> subida = posicoes();
    ASSERT_FALSE(subida.isEmpty());
    // The last change is the reset to 0. It is taken off first, because the sorted check below
    // would fail on it; what remains has to climb without a single step back and end at the
    // maximum.
    EXPECT_EQ(subida.takeLast(), 0);
    ASSERT_FALSE(subida.isEmpty());
    EXPECT_EQ(subida.last(), 5242);
    EXPECT_TRUE(std::is_sorted(subida.begin(), subida.end()));
    EXPECT_EQ(QFileInfo(emDestino(QStringLiteral("LONGO.MXF"))).size(), tamanho);
}

TEST_F(Copia, ArquivoPequenoDaMaximoZeroEDuploCliqueTambemCopiaSubstituindoSemPerguntar)
{
    // One byte short of a full unit, so the maximum comes out as 0.
    escreve(emIngest(QStringLiteral("VINHETA.MP4")), 1023999);
    // The file already at the destination differs in length and in bytes, so equal contents at the
    // end prove that it was replaced without a question.
    escreve(emDestino(QStringLiteral("VINHETA.MP4")), 5000, 'x');
    gravaPosicoes();

    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("VINHETA.MP4")), true);

    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    EXPECT_TRUE(janela->ProgressCopy->isVisibleTo(janela.get()));
    EXPECT_EQ(janela->ProgressCopy->maximum(), 0);
    // With a maximum of 0 there is no other position to show, so the log holds at most one change,
    // to 0.
    EXPECT_TRUE(posicoes().isEmpty() || posicoes() == QList<int>({ 0 }));
    EXPECT_EQ(conteudo(emDestino(QStringLiteral("VINHETA.MP4"))), conteudo(emIngest(QStringLiteral("VINHETA.MP4"))));
}

TEST_F(Copia, SemSelecaoNadaAconteceEABarraSegueEscondida)
{
    escreve(emIngest(QStringLiteral("CLIPE.MXF")), 100);
    // Waiting for the name first makes sure that the missing selection, and not a list still
    // empty, is what stops the copy.
    ASSERT_TRUE(mostra(janela->FileListBoxIngest, { QStringLiteral("CLIPE.MXF") }));
    QFileSystemModel *antes = modelo(janela->ShellListViewIngest);

    janela->BtCopiar->click();

    EXPECT_FALSE(janela->ProgressCopy->isVisibleTo(janela.get()));
    EXPECT_FALSE(QFileInfo::exists(emDestino(QStringLiteral("CLIPE.MXF"))));
    // The same model object as before means that the destination list was not read again.
    EXPECT_EQ(modelo(janela->ShellListViewIngest), antes);
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

TEST_F(Copia, FalhaVaiParaACaixaDeErroComBarraEmZeroEListaDeDestinoNaoRelida)
{
    escreve(emIngest(QStringLiteral("CLIPE.MXF")), 3000000);
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("CLIPE.MXF")));
    // The folder goes away after the entry is selected and before the button is pressed, so the
    // copy finds its source and fails when it creates the destination.
    ASSERT_TRUE(QDir(destino).removeRecursively());
    QFileSystemModel *antes = modelo(janela->ShellListViewIngest);
    gravaPosicoes();

    janela->BtCopiar->click();

    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros().first().tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_TRUE(teste::gravador().registros().first().texto.startsWith(QStringLiteral("Não foi possível criar")));
    // The maximum is set before the destination is created, so it is there even for a copy that
    // fails: 3000000 / 1024000 = 2.93, cut to 2.
    EXPECT_EQ(janela->ProgressCopy->maximum(), 2);
    EXPECT_EQ(janela->ProgressCopy->value(), 0);
    EXPECT_TRUE(janela->ProgressCopy->isVisibleTo(janela.get()));
    EXPECT_EQ(modelo(janela->ShellListViewIngest), antes);
}

TEST_F(Copia, CopiaParaAPropriaPastaNaoApagaAOrigem)
{
    escreve(emIngest(QStringLiteral("CLIPE.MXF")), 4000);
    // Taken before the copy: opening the destination for writing would truncate this same file,
    // and a later reading could not show the loss.
    const QByteArray dados = conteudo(emIngest(QStringLiteral("CLIPE.MXF")));
    // The destination list shows the local storage folder itself.
    teste::gravador().enfileiraCaminho(ingest);
    janela->BtSelecionardestino->click();
    // The folder dialog left a record of its own. Without this the count below would be 2 instead
    // of 1.
    teste::gravador().limpa();
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("CLIPE.MXF")));

    janela->BtCopiar->click();

    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros().first().tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_EQ(conteudo(emIngest(QStringLiteral("CLIPE.MXF"))), dados);
}

// FileListBoxIngestTag is 1 after a click on an entry whose file exists and 0 otherwise, and the
// delete button obeys that mark. The test takes it through both values and checks the files on
// disk after each press.
TEST_F(Copia, MarcaDoCliqueDecideOQueODeletarDoIngestApaga)
{
    const QString a = emIngest(QStringLiteral("A.MXF"));
    const QString b = emIngest(QStringLiteral("B.MXF"));
    escreve(a, 10);
    escreve(b, 10);

    clica(janela->FileListBoxIngest, a);
    EXPECT_EQ(janela->FileListBoxIngestTag, 1);
    // The entry names a file that is gone when it is clicked (before the list has seen it go): no
    // mark, and "Deletar" deletes nothing, even once a file of that name is back.
    clica(janela->FileListBoxIngest, b);
    EXPECT_EQ(janela->FileListBoxIngestTag, 1);
    ASSERT_TRUE(QFile::remove(b));
    // The handler is called directly because the row of the removed file may vanish from the list
    // as soon as events run, leaving nothing to click.
    janela->FileListBoxIngestClick(janela->FileListBoxIngest);
    EXPECT_EQ(janela->FileListBoxIngestTag, 0);
    // The file exists again but the mark is still 0, since nothing was clicked in between. The
    // button must go by the mark and not look the name up anew.
    escreve(b, 10);
    janela->BtDeletarIngest->click();
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(a));

    clica(janela->FileListBoxIngest, a);
    EXPECT_EQ(janela->FileListBoxIngestTag, 1);
    janela->BtDeletarIngest->click();

    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(b));
    // After a deletion the mark and the current entry are both cleared. Otherwise a second press
    // could take the neighbour that moved into the place of the deleted entry.
    EXPECT_EQ(janela->FileListBoxIngestTag, 0);
    EXPECT_FALSE(janela->FileListBoxIngest->currentIndex().isValid());
    EXPECT_EQ(pastaDaLista(janela->FileListBoxIngest), ingest);
    EXPECT_TRUE(mostra(janela->FileListBoxIngest, { QStringLiteral("B.MXF") }));

    // With nothing marked, "Deletar" deletes nothing.
    janela->BtDeletarIngest->click();
    EXPECT_TRUE(QFileInfo::exists(b));
}

TEST_F(Copia, DeletarDoDestinoApagaOSelecionadoSemPerguntar)
{
    escreve(emDestino(QStringLiteral("A.MXF")), 10);
    escreve(emDestino(QStringLiteral("B.MXF")), 10);
    ASSERT_TRUE(mostra(janela->ShellListViewIngest, { QStringLiteral("A.MXF"), QStringLiteral("B.MXF") }));

    // Both files are listed but none is selected, so this press has to leave the two of them on
    // disk.
    janela->BtDeletarArquivo->click();
    EXPECT_TRUE(QFileInfo::exists(emDestino(QStringLiteral("A.MXF"))));
    EXPECT_TRUE(QFileInfo::exists(emDestino(QStringLiteral("B.MXF"))));

    clica(janela->ShellListViewIngest, emDestino(QStringLiteral("A.MXF")));
    janela->BtDeletarArquivo->click();

    EXPECT_TRUE(teste::gravador().registros().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(emDestino(QStringLiteral("A.MXF"))));
    EXPECT_TRUE(QFileInfo::exists(emDestino(QStringLiteral("B.MXF"))));
    EXPECT_EQ(pastaDaLista(janela->ShellListViewIngest), destino);
    EXPECT_TRUE(mostra(janela->ShellListViewIngest, { QStringLiteral("B.MXF") }));
}

TEST_F(Copia, ArvoreDePastasLevaAListaELocalDefaultVoltaAoArmazenamento)
{
    const QString outra = QDir(teste::pastaTeste()).filePath(QStringLiteral("Outra"));
    QDir().mkpath(outra);
    escreve(QDir(outra).filePath(QStringLiteral("X.MXF")), 10);
    escreve(emIngest(QStringLiteral("Y.MXF")), 10);

    // Moving the current entry of the tree is enough to move the list. The folder of the list
    // changes at once and is checked directly; its names arrive later and are waited for.
    janela->DirectoryListBox1->setCurrentIndex(
        static_cast<QFileSystemModel *>(janela->DirectoryListBox1->model())->index(outra));
    EXPECT_EQ(pastaDaLista(janela->FileListBoxIngest), outra);
    EXPECT_TRUE(mostra(janela->FileListBoxIngest, { QStringLiteral("X.MXF") }));

    janela->BtLocalDefault->click();

    EXPECT_EQ(pastaDaLista(janela->FileListBoxIngest), ingest);
    // The button has to bring the tree back together with the list, or the two would show
    // different folders.
    EXPECT_EQ(QDir::cleanPath(static_cast<QFileSystemModel *>(janela->DirectoryListBox1->model())
                                  ->filePath(janela->DirectoryListBox1->currentIndex())),
        ingest);
    EXPECT_TRUE(mostra(janela->FileListBoxIngest, { QStringLiteral("Y.MXF") }));

    // Already there: the selection stays.
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("Y.MXF")));
    janela->BtLocalDefault->click();
    // Giving the list a new model or reading it again would drop the selection, so a selection
    // still there shows that the button did nothing.
    EXPECT_FALSE(janela->FileListBoxIngest->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(Copia, SelecionarDestinoMostraGravaEEscreveORotulo)
{
    const QString nova = QDir(teste::pastaTeste()).filePath(QStringLiteral("Nova"));
    QDir().mkpath(nova);
    escreve(QDir(nova).filePath(QStringLiteral("N.MXF")), 10);

    // Cancelled: nothing changes.
    teste::gravador().enfileiraCaminho(std::nullopt);
    janela->BtSelecionardestino->click();
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros().first().tipo, ui::DialogosGravador::Tipo::EscolhePasta);
    // The dialog opens on the stored destination. After a cancel the list, the label and the
    // setting all have to agree on the old folder.
    EXPECT_EQ(teste::gravador().registros().first().pastaInicial, destino);
    EXPECT_EQ(pastaDaLista(janela->ShellListViewIngest), destino);
    EXPECT_EQ(janela->LabelDestino->text(), destino);
    EXPECT_EQ(le("storage_dest_root"), destino);

    teste::gravador().enfileiraCaminho(nova);
    janela->BtSelecionardestino->click();
    EXPECT_EQ(pastaDaLista(janela->ShellListViewIngest), nova);
    EXPECT_EQ(janela->LabelDestino->text(), nova);
    EXPECT_EQ(le("storage_dest_root"), nova);
    EXPECT_TRUE(mostra(janela->ShellListViewIngest, { QStringLiteral("N.MXF") }));
    // The export root in use is read again only with the settings.
    EXPECT_EQ(dir_storage_dest, destino);

    // Without a stored value the dialog opens on no folder.
    QSettings(QStringLiteral("Ravelmont"), QStringLiteral("GRELHIX")).remove(QStringLiteral("storage_dest_root"));
    teste::gravador().limpa();
    janela->BtSelecionardestino->click();
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    // QString compares a null text equal to an empty one, so either is accepted as no folder.
    EXPECT_EQ(teste::gravador().registros().first().pastaInicial, QString());
}

} // namespace

namespace {

struct CasoMaximo
{
    const char *nome;
    qint64 tamanho; // -1: no such file
    int maximo;
};

// The sizes sit around the unit of 1024000 bytes and around 32 bits. For the fourth one 4299967296
// / 1024000 = 4199.18, cut to 4199; a size cut to 32 bits would leave 5000000 and give 4. For the
// missing file 4294967295 / 1024000 = 4194.30, cut to 4194.
const CasoMaximo casosMaximo[] = {
    { "menosDeUmaUnidade", 1023999, 0 },
    { "umaUnidadeExata", 1024000, 1 },
    { "cincoMilhoes", 5000000, 4 },
    // The whole size: 4 GiB + 5,000,000 bytes fill 4199 units.
    { "quatroGiBOuMais", (Q_INT64_C(1) << 32) + 5000000, 4199 },
    // 4294967295 from a file that cannot be opened.
    { "arquivoAusente", -1, 4194 },
};

TEST_F(Copia, MaximoDaBarraPeloTamanhoDoArquivo)
{
    for (const CasoMaximo &c : casosMaximo) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = emIngest(QString::fromLatin1(c.nome));
        if (c.tamanho >= 0) {
            // Sparse: the size costs no disk.
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(c.tamanho));
        }
        // The source has to be set first, because the handler called next takes the size from it.
        // No copy runs, so the files need a size but no content.
        janela->VrCopyFile->defineOrigem(arquivo);
        janela->VrCopyFileBeforeOpen(janela->VrCopyFile);
        EXPECT_EQ(janela->ProgressCopy->maximum(), c.maximo);
        QFile::remove(arquivo);
    }
}

} // namespace

namespace {

// The window stays responsive while a copy runs; pressing "Exportar  >>" again starts no copy
// inside the running one.
TEST_F(Copia, ExportarDuranteACopiaNaoComecaOutra)
{
    // Two full blocks and a short one of 3000 bytes, so a single copy gives three progress
    // signals.
    escreve(emIngest(QStringLiteral("CLIPE.MXF")), 2 * CopiaArquivo::TamanhoBloco + 3000);
    clica(janela->FileListBoxIngest, emIngest(QStringLiteral("CLIPE.MXF")));
    int fins = 0;
    int cliques = 0;
    QObject::connect(janela->VrCopyFile, &CopiaArquivo::depoisDeCopiar, [&fins] { ++fins; });
    // The press comes from inside the first progress signal, while the outer click is still on the
    // stack. It is limited to the first signal, and the counter goes on to count them all.
    QObject::connect(janela->VrCopyFile, &CopiaArquivo::progresso, [this, &cliques] {
        if (cliques++ == 0)
            janela->BtCopiar->click();
    });

    janela->BtCopiar->click();

    // A nested copy would raise its own end and its own progress, so one end and three signals
    // show that the second press was ignored.
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(cliques, 3);
    EXPECT_EQ(conteudo(emDestino(QStringLiteral("CLIPE.MXF"))), conteudo(emIngest(QStringLiteral("CLIPE.MXF"))));
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

TEST_F(Copia, UnidadeEscolhidaLevaArvoreELista)
{
    ASSERT_GE(janela->DriveComboBox1->count(), 1);
    EXPECT_EQ(janela->DriveComboBox1->itemText(0), QDir::homePath());
    // The signal is raised by hand because changing the current index from code does not emit
    // textActivated, which is kept for a choice by the user.
    janela->DriveComboBox1->textActivated(janela->DriveComboBox1->itemText(0));
    EXPECT_EQ(pastaDaLista(janela->FileListBoxIngest), QDir::homePath());
}

} // namespace
