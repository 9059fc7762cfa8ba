/*
 * Checks that protected text can be read back only with the key that protected it and only if no
 * byte has changed. The key lives in a file under the configuration folder, and the tests remove,
 * overwrite or shorten that file between calls to protege and desprotege. They therefore depend on
 * the key being read from disk again rather than kept from an earlier call.
 */
#include "Ambiente.h"
#include "ProtecaoDados.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ProtecaoDados, TextoVoltaComoEra)
{
    for (const QString &texto : { QString(), QStringLiteral("s3nh@"), QStringLiteral("ação ünïcode 密码") }) {
        const QByteArray protegido = ProtecaoDados::protege(texto);
        // Every byte array contains the empty one, so this check would fail for the empty text,
        // which still has to survive the round trip.
        if (!texto.isEmpty()) {
            EXPECT_FALSE(protegido.contains(texto.toUtf8()));
        }
        EXPECT_EQ(ProtecaoDados::desprotege(protegido), std::optional<QString>(texto));
    }
}

TEST(ProtecaoDados, MesmoTextoDaBytesDiferentesACadaVez)
{
    // Equal texts must not be recognisable by comparing their protected bytes.
    EXPECT_NE(ProtecaoDados::protege(QStringLiteral("igual")), ProtecaoDados::protege(QStringLiteral("igual")));
}

TEST(ProtecaoDados, ChaveEDoUsuarioSoEModo0600)
{
    // The result is not needed; the call makes sure that the key file exists before it is
    // examined.
    ProtecaoDados::protege(QStringLiteral("x"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(ProtecaoDados::caminhoChave()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_size, 32);
    EXPECT_TRUE(ProtecaoDados::caminhoChave().startsWith(teste::pastaConfiguracao()));
}

TEST(ProtecaoDados, BytesAlteradosOuDeOutraChaveNaoVoltam)
{
    const QByteArray protegido = ProtecaoDados::protege(QStringLiteral("segredo"));
    for (int i = 0; i < protegido.size(); ++i) {
        QByteArray alterado = protegido;
        // Flipping the lowest bit always changes the byte, and the loop does it at each position
        // in turn, so no part of the protected data may go unchecked.
        alterado[i] = static_cast<char>(alterado[i] ^ 0x01);
        EXPECT_FALSE(ProtecaoDados::desprotege(alterado).has_value()) << "byte " << i;
    }
    EXPECT_FALSE(ProtecaoDados::desprotege(protegido.left(protegido.size() - 1)).has_value());
    EXPECT_FALSE(ProtecaoDados::desprotege(QByteArray("segredo")).has_value());

    // Another user's key in place of this one.
    QFile chave(ProtecaoDados::caminhoChave());
    ASSERT_TRUE(chave.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This key has the right length of 32 bytes, so the refusal must come from its content and not
    // from its size.
    chave.write(QByteArray(32, '\x5a'));
    chave.close();
    EXPECT_FALSE(ProtecaoDados::desprotege(protegido).has_value());
}

TEST(ProtecaoDados, SemChaveNadaVoltaEUmaNovaChaveEFeita)
{
    const QByteArray protegido = ProtecaoDados::protege(QStringLiteral("segredo"));
    ASSERT_TRUE(QFile::remove(ProtecaoDados::caminhoChave()));
    EXPECT_FALSE(ProtecaoDados::desprotege(protegido).has_value());
    // Protecting makes a new key when none is there. Text protected under the removed key stays
    // unreadable afterwards.
    const QByteArray novo = ProtecaoDados::protege(QStringLiteral("outro"));
    EXPECT_EQ(ProtecaoDados::desprotege(novo), std::optional<QString>(QStringLiteral("outro")));
    EXPECT_FALSE(ProtecaoDados::desprotege(protegido).has_value());
}

TEST(ProtecaoDados, ArquivoDeChaveEstragadoESubstituidoAoProteger)
{
    QFile::remove(ProtecaoDados::caminhoChave());
    ProtecaoDados::protege(QStringLiteral("primeiro"));
    QFile chave(ProtecaoDados::caminhoChave());
    ASSERT_TRUE(chave.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five bytes cannot be a 32-byte key, so the next protege has to replace the file instead of
    // using it or failing.
    chave.write("curta");
    chave.close();
    const QByteArray protegido = ProtecaoDados::protege(QStringLiteral("depois"));
    EXPECT_EQ(ProtecaoDados::desprotege(protegido), std::optional<QString>(QStringLiteral("depois")));
}
