/*
 * Checks that a save cut short by a kill leaves either the old or the new packet whole on disk,
 * never a mixture. The parent test builds two packets, writes them beside the target and starts
 * this same executable again with a filter for the child test. The child loads both and saves them
 * over the target in turn. An environment variable carries the path to the child, and a marker
 * file tells the parent that saving has begun.
 */
#include "ClientDataSet.h"
#include "Fixturas.h"

#include "Ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

using dados::ClientDataSet;

namespace {

constexpr char kVariavel[] = "GRELHIX_TESTE_GRAVACAO";

// Two large, different stores; the child process saves them in turn.
void preenche(ClientDataSet &ds, int variante)
{
    fixtura::defineRoteiros(ds);
    ds.disableControls();
    for (int i = 1; i <= 20000; ++i)
        fixtura::roteiro(ds, QDate(2024, 1, 1).addDays(i % 300), i, QString::number(i * variante), variante + i % 60,
            QStringLiteral("PROGRAMA %1").arg(variante));
    ds.enableControls();
}

// Gives an empty array when the file cannot be opened; that equals neither packet, so the parent's
// comparison fails on it too.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Run by the parent test in a child process: saves the two packets in turn until killed.
TEST(GravacaoAtomica, ProcessoFilho)
{
    const QString alvo = qEnvironmentVariable(kVariavel);
    if (alvo.isEmpty())
        GTEST_SKIP() << "only run as the child of GravacaoAtomica.MatarDuranteAGravacao";
    ClientDataSet a, b;
    fixtura::defineRoteiros(a);
    fixtura::defineRoteiros(b);
    a.loadFromFile(alvo + QStringLiteral(".a"));
    b.loadFromFile(alvo + QStringLiteral(".b"));
    // The marker tells the parent that the file was replaced once; the kill then comes while the
    // two packets take turns.
    b.saveToFile(alvo);
    QFile pronto(alvo + QStringLiteral(".pronto"));
    pronto.open(QIODevice::WriteOnly);
    pronto.close();
    for (;;) {
        a.saveToFile(alvo);
        b.saveToFile(alvo);
    }
}

TEST(GravacaoAtomica, MatarDuranteAGravacao)
{
    ClientDataSet a, b;
    preenche(a, 1);
    preenche(b, 2);
    const QByteArray velho = a.saveToBytes();
    const QByteArray novo = b.saveToBytes();
    ASSERT_NE(velho, novo);
    const QString alvo = QDir(teste::pastaTeste()).filePath(QStringLiteral("roteiros.xml"));
    a.saveToFile(alvo + QStringLiteral(".a"));
    b.saveToFile(alvo + QStringLiteral(".b"));
    // The target exists before the first child runs, so round 0 also replaces a file instead of
    // creating one.
    a.saveToFile(alvo);

    for (int rodada = 0; rodada < 12; ++rodada) {
        // A marker left by the last round would end the wait at once, and the kill could come
        // before this child saved anything.
        QFile::remove(alvo + QStringLiteral(".pronto"));
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(kVariavel), alvo);
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        filho.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=GravacaoAtomica.ProcessoFilho") });
        ASSERT_TRUE(filho.waitForStarted());
        for (int espera = 0; espera < 300 && !QFile::exists(alvo + QStringLiteral(".pronto")); ++espera)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(alvo + QStringLiteral(".pronto"))) << "the child did not start saving";
        // A delay of 5 to 119 ms, drawn anew in each round, lets the kill fall at different points
        // of a save.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
        filho.kill();
        // The file is read after the child is gone, so it cannot change during the read.
        filho.waitForFinished();
        const QByteArray agora = ler(alvo);
        ASSERT_TRUE(agora == velho || agora == novo)
            << "round " << rodada << ": a file of " << agora.size() << " bytes is neither packet";
        ClientDataSet lido;
        fixtura::defineRoteiros(lido);
        lido.loadFromFile(alvo);
        EXPECT_EQ(lido.recordCount(), 20000);
    }
}

} // namespace
