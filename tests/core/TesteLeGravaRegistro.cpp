/*
 * Checks one function, LeGravaRegistro, which either reads or writes a named setting depending on
 * its first argument. Each test writes through the function or directly through QSettings and then
 * looks from the other side, so the returned text and the stored form are both verified. The
 * password tests go further: they search the raw settings file and replace the key file kept by
 * ProtecaoDados. The tests expect to start from an empty store, since some count its keys without
 * clearing it first.
 */
#include "Ambiente.h"
#include "Erro.h"
#include "ProtecaoDados.h"
#include "funcoes.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The store as any other reader of the user's settings sees it.
QSettings armazem()
{
    // QSettings cannot be copied, so the object is returned as an unnamed temporary and built
    // directly in the caller. A named local would not compile here.
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravelmont"), QStringLiteral("GRELHIX"));
}

QByteArray conteudoDoArquivo()
{
    // The path comes from QSettings itself, so the bytes read are those of the very store the
    // other checks use. A file that cannot be opened gives empty bytes.
    QFile arquivo(armazem().fileName());
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

TEST(LeGravaRegistro, LerDevolveOValorGravado)
{
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("storage"), QStringLiteral("/srv/clips")),
        QStringLiteral("OK"));
    // The third argument is the value when writing and the fallback when reading, so getting
    // "/srv/clips" and not "padrão" shows that a stored value wins.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("storage"), QStringLiteral("padrão")),
        QStringLiteral("/srv/clips"));
    EXPECT_EQ(armazem().value(QStringLiteral("storage")).toString(), QStringLiteral("/srv/clips"));
}

TEST(LeGravaRegistro, ValorAusenteDaOPadraoSemGravaLo)
{
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPort"), QStringLiteral("465")),
        QStringLiteral("465"));
    // A second read with another default tells whether the first one stored "465": it would come
    // back here.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPort"), QString()), QString());
    EXPECT_FALSE(armazem().contains(QStringLiteral("SmtpPort")));
    // Looking at the whole key list also catches a default saved under some other name.
    EXPECT_TRUE(armazem().childKeys().isEmpty());
}

TEST(LeGravaRegistro, TodoModoQueNaoSejaLerExatamenteGrava)
{
    // Only the exact lower-case "ler" reads. Other capitals, a leading space and even an empty
    // mode all write and answer "OK".
    const QString modos[] = { QStringLiteral("escrever"), QStringLiteral("escreve"), QStringLiteral("Ler"),
        QStringLiteral("LER"), QString(), QStringLiteral(" ler") };
    int n = 0;
    for (const QString &modo : modos) {
        // Each mode writes its own value, v1 to v6. If "Ler", the third, failed to write, the read
        // below would show v2 and not v3.
        const QString valor = QStringLiteral("v%1").arg(++n);
        EXPECT_EQ(LeGravaRegistro(modo, QStringLiteral("interrogar"), valor), QStringLiteral("OK"))
            << modo.toStdString();
        EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("interrogar"), QString()), valor)
            << modo.toStdString();
    }
}

TEST(LeGravaRegistro, NomesNaoDiferemPorMaiusculas)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpHost"), QStringLiteral("smtp.um"));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SMTPHOST"), QString()), QStringLiteral("smtp.um"));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("smtphost"), QString()), QStringLiteral("smtp.um"));
    // Writing under another spelling replaces the value: one value remains.
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("smtphost"), QStringLiteral("smtp.dois"));
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpHost"), QString()), QStringLiteral("smtp.dois"));
    // A second key for the other spelling would make this 2.
    EXPECT_EQ(armazem().childKeys().size(), 1);
}

TEST(LeGravaRegistro, NomeVazioEOValorSemNome)
{
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QString(), QStringLiteral("colorbars")), QStringLiteral("colorbars"));
    LeGravaRegistro(QStringLiteral("escrever"), QString(), QStringLiteral("black"));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QString(), QStringLiteral("colorbars")), QStringLiteral("black"));
    // A value written without a name is kept under the key "Default".
    EXPECT_EQ(armazem().value(QStringLiteral("Default")).toString(), QStringLiteral("black"));
}

TEST(LeGravaRegistro, SemCacheUmValorMudadoPorFORAEVistoNaLeituraSeguinte)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("database"), QStringLiteral("a.mdb"));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("database"), QString()), QStringLiteral("a.mdb"));
    {
        // The second QSettings lives in its own block because its destructor writes out pending
        // changes before the next read.
        QSettings outro = armazem();
        outro.setValue(QStringLiteral("database"), QStringLiteral("b.mdb"));
    }
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("database"), QString()), QStringLiteral("b.mdb"));
}

TEST(LeGravaRegistro, ValorQueNaoETextoFazALeituraFalhar)
{
    {
        QSettings outro = armazem();
        // The value exists but is two raw bytes, so the read throws and does not fall back to the
        // default.
        outro.setValue(QStringLiteral("Scalling"), QByteArray("\x01\x02", 2));
    }
    EXPECT_THROW(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("Scalling"), QString()), Erro);
}

TEST(LeGravaRegistro, SenhaEGuardadaProtegidaELidaEmClaro)
{
    const QString senha = QStringLiteral("s3nh@-forte");
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), senha);
    const QVariant guardado = armazem().value(QStringLiteral("SmtpPassword"));
    // The stored type tells the two forms apart: QByteArray for a protected password, QString for
    // a plain one.
    EXPECT_EQ(guardado.typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(guardado.toByteArray().contains(senha.toUtf8()));
    EXPECT_FALSE(conteudoDoArquivo().contains(senha.toUtf8()));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), senha);
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("smtppassword"), QString()), senha);
}

TEST(LeGravaRegistro, SenhaEmClaroAntigaELidaETrocadaPelaProtegidaNaGravacaoSeguinte)
{
    {
        QSettings antigo = armazem();
        antigo.setValue(QStringLiteral("SmtpPassword"), QStringLiteral("antiga"));
    }
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QStringLiteral("antiga"));
    // Reading leaves the old plain value as it was; only the next write changes its form.
    EXPECT_EQ(armazem().value(QStringLiteral("SmtpPassword")).typeId(), QMetaType::QString);
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("antiga"));
    EXPECT_EQ(armazem().value(QStringLiteral("SmtpPassword")).typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(conteudoDoArquivo().contains("antiga"));
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QStringLiteral("antiga"));
}

TEST(LeGravaRegistro, SenhaDeOutroUsuarioLeVazio)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("minha"));
    // The value copied to a user whose key is another one.
    QFile chave(ProtecaoDados::caminhoChave());
    ASSERT_TRUE(chave.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replacing the key after the password was stored leaves bytes that the new key cannot open.
    chave.write(QByteArray(32, '\x33'));
    chave.close();
    // The default is not used, because the name does exist. An unreadable password gives empty
    // text.
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QStringLiteral("padrão")), QString());
    // Bytes that were never protected read as empty too, not as their text.
    {
        QSettings outro = armazem();
        outro.setValue(QStringLiteral("SmtpPassword"), QByteArray("lixo qualquer"));
    }
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QString());
}
