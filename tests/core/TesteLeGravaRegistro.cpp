/*
 * Checks LeGravaRegistro, one function that both reads and writes a named setting, against the
 * user's real settings file. The tests write through the function and then look at the same store
 * from outside, through a fresh QSettings from armazem() or as raw file bytes, so what lands on
 * disk is checked as well as the round trip. The later tests turn to the password setting, which
 * is stored protected under a key file, and to the permissions of key, folder and file. Notices to
 * the operator are read from the recorder behind teste::gravador(), which has to be cleared before
 * the step whose notices are counted.
 */
#include "Ambiente.h"
#include "ChaveConfiguracao.h"
#include "DialogosGravador.h"
#include "Erro.h"
#include "ProtecaoDados.h"
#include "funcoes.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The store as any other reader of the user's settings sees it.
QSettings armazem()
{
    // QSettings can be neither copied nor moved, so it has to be returned as this unnamed
    // temporary, which is built directly in the caller.
    return QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravelmont"), QStringLiteral("GRELHIX"));
}

// Gives the settings file as raw bytes, below the level of keys and types. A file that cannot be
// opened reads as empty.
QByteArray conteudoDoArquivo()
{
    QFile arquivo(armazem().fileName());
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

TEST(LeGravaRegistro, LerDevolveOValorGravado)
{
    // A write answers the text OK and not the stored value.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("storage"), QStringLiteral("/srv/clips")),
        QStringLiteral("OK"));
    // The default differs from the stored value, so a read that fell back to it would show.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("storage"), QStringLiteral("padrão")),
        QStringLiteral("/srv/clips"));
    // The name is used as the key unchanged, at the top level of the store.
    EXPECT_EQ(armazem().value(QStringLiteral("storage")).toString(), QStringLiteral("/srv/clips"));
}

TEST(LeGravaRegistro, ValorAusenteDaOPadraoSemGravaLo)
{
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPort"), QStringLiteral("465")),
        QStringLiteral("465"));
    // A null default comes back as empty text; EXPECT_EQ does not tell null and empty QStrings
    // apart.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPort"), QString()), QString());
    EXPECT_FALSE(armazem().contains(QStringLiteral("SmtpPort")));
    // The store has no key under any top-level name, so the default was not saved under another
    // spelling either.
    EXPECT_TRUE(armazem().childKeys().isEmpty());
}

TEST(LeGravaRegistro, TodoModoQueNaoSejaLerExatamenteGrava)
{
    // The modes include other spellings of "ler" that differ only in case or by a leading space:
    // the comparison is exact, and even an empty mode writes.
    const QString modos[] = { QStringLiteral("escrever"), QStringLiteral("escreve"), QStringLiteral("Ler"),
        QStringLiteral("LER"), QString(), QStringLiteral(" ler") };
    int n = 0;
    for (const QString &modo : modos) {
        // Counts v1 to v6, so a mode that failed to write would leave the previous value and the
        // read below would show it.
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
    // The value is read back under the first spelling although it was last written under the
    // lower-case one.
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpHost"), QString()), QStringLiteral("smtp.dois"));
    // A second key that differed only in case would make this 2.
    EXPECT_EQ(armazem().childKeys().size(), 1);
}

TEST(LeGravaRegistro, NomeVazioEOValorSemNome)
{
    // With nothing stored, an empty name gives the default like any absent name.
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QString(), QStringLiteral("colorbars")), QStringLiteral("colorbars"));
    LeGravaRegistro(QStringLiteral("escrever"), QString(), QStringLiteral("black"));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QString(), QStringLiteral("colorbars")), QStringLiteral("black"));
    // The value without a name is kept under the key Default.
    EXPECT_EQ(armazem().value(QStringLiteral("Default")).toString(), QStringLiteral("black"));
}

TEST(LeGravaRegistro, SemCacheUmValorMudadoPorFORAEVistoNaLeituraSeguinte)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("database"), QStringLiteral("a.mdb"));
    // This read comes before the outside change on purpose: a value remembered here would be
    // returned again below as a.mdb.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("database"), QString()), QStringLiteral("a.mdb"));
    {
        // The inner block matters: QSettings writes its pending changes when it is destroyed, so
        // the new value is in the file before the next read.
        QSettings outro = armazem();
        outro.setValue(QStringLiteral("database"), QStringLiteral("b.mdb"));
    }
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("database"), QString()), QStringLiteral("b.mdb"));
}

TEST(LeGravaRegistro, ValorQueNaoETextoFazALeituraFalhar)
{
    {
        QSettings outro = armazem();
        // Stored as a byte array and not as text. The length is given, so exactly these two bytes
        // are stored.
        outro.setValue(QStringLiteral("Scalling"), QByteArray("\x01\x02", 2));
    }
    // A value of the wrong type is an error and is not treated as absent, so the default is not
    // returned.
    EXPECT_THROW(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("Scalling"), QString()), Erro);
}

TEST(LeGravaRegistro, SenhaEGuardadaProtegidaELidaEmClaro)
{
    const QString senha = QStringLiteral("s3nh@-forte");
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), senha);
    const QVariant guardado = armazem().value(QStringLiteral("SmtpPassword"));
    // The stored type tells the two forms apart: a byte array is a protected password, a string is
    // one in plain text.
    EXPECT_EQ(guardado.typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(guardado.toByteArray().contains(senha.toUtf8()));
    // The whole file is searched too, which would also find the password under some other key.
    EXPECT_FALSE(conteudoDoArquivo().contains(senha.toUtf8()));
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), senha);
    // The password is recognised by name whatever the case, so this spelling is unprotected as
    // well.
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("smtppassword"), QString()), senha);
}

TEST(LeGravaRegistro, SenhaEmClaroAntigaELidaETrocadaPelaProtegidaNaGravacaoSeguinte)
{
    {
        QSettings antigo = armazem();
        // A string value is what an unprotected password looks like in the store.
        antigo.setValue(QStringLiteral("SmtpPassword"), QStringLiteral("antiga"));
    }
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QStringLiteral("antiga"));
    // Reading leaves the old form in place; only a write converts it.
    EXPECT_EQ(armazem().value(QStringLiteral("SmtpPassword")).typeId(), QMetaType::QString);
    // The same password is saved again, so only its stored form can change.
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("antiga"));
    EXPECT_EQ(armazem().value(QStringLiteral("SmtpPassword")).typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(conteudoDoArquivo().contains("antiga"));
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QStringLiteral("antiga"));
}

TEST(LeGravaRegistro, SenhaDeOutroUsuarioLeVazio)
{
    // This first write also puts a key file in place, which the lines below overwrite.
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("minha"));
    // The value copied to a user whose key is another one.
    QFile chave(ProtecaoDados::caminhoChave());
    ASSERT_TRUE(chave.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncating an existing file keeps its owner and mode, so only the key's 32 bytes change.
    chave.write(QByteArray(32, '\x33'));
    chave.close();
    // The result is empty and not the default: a password that is stored but cannot be recovered
    // is not the same as an absent one.
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QStringLiteral("padrão")), QString());
    // Bytes that were never protected read as empty too, not as their text.
    {
        QSettings outro = armazem();
        outro.setValue(QStringLiteral("SmtpPassword"), QByteArray("lixo qualquer"));
    }
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QString());
}

namespace {

// Reads the key so that tests can tell whether it was replaced; a missing key file gives an empty
// array.
QByteArray bytesDaChave()
{
    QFile chave(ProtecaoDados::caminhoChave());
    return chave.open(QIODevice::ReadOnly) ? chave.readAll() : QByteArray();
}

// One way to spoil a valid key file. The actions are lambdas without captures, which convert to
// plain function pointers, and they return void because ASSERT_ macros need that.
struct CasoChave
{
    // Names the case in the failure trace and also picks out the one that needs root.
    const char *nome;
    // Makes the key file one that may be known to others.
    void (*estraga)(const QByteArray &caminho);
};

// Modes 0644 and 0640 let others read the key, and 0602 lets them write but not read it; each has
// to be refused.
const CasoChave casosChave[] = {
    { "lidaPorTodos", [](const QByteArray &c) { ::chmod(c.constData(), 0644); } },
    { "lidaPeloGrupo", [](const QByteArray &c) { ::chmod(c.constData(), 0640); } },
    { "gravavelPorOutros", [](const QByteArray &c) { ::chmod(c.constData(), 0602); } },
    // Only root can give a file away; the case is skipped for other users.
    { "deOutroDono", [](const QByteArray &c) { ASSERT_EQ(::chown(c.constData(), ::geteuid() + 4242, -1), 0); } },
    // A link to a key the user owns elsewhere.
    { "link",
        [](const QByteArray &c) {
            // The renamed key keeps its content, owner and mode, so the link is the only reason
            // left to refuse it.
            const QByteArray outro = c + ".copia";
            ASSERT_EQ(::rename(c.constData(), outro.constData()), 0);
            ASSERT_EQ(::symlink(outro.constData(), c.constData()), 0);
        } },
};

} // namespace

// A key that others may know is never used: it is replaced by a new one, the stored password reads
// as empty, the operator is told once, and the next save protects under the new key.
TEST(LeGravaRegistro, ChaveQueOutrosPodemConhecerETrocadaComUmAviso)
{
    const auto ler = [] { return LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()); };
    for (const CasoChave &c : casosChave) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "deOutroDono" && ::geteuid() != 0)
            continue;
        // Each case starts without a key. Removing a link removes the link itself, so the copy
        // that the link case leaves behind is removed separately.
        QFile::remove(ProtecaoDados::caminhoChave());
        QFile::remove(ProtecaoDados::caminhoChave() + QStringLiteral(".copia"));
        LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("minha"));
        ASSERT_EQ(ler(), QStringLiteral("minha"));
        // Kept to show later that the refused key was replaced and not merely given a stricter
        // mode.
        const QByteArray antiga = bytesDaChave();
        const QByteArray caminho = QFile::encodeName(ProtecaoDados::caminhoChave());
        c.estraga(caminho);
        // Cleared after the key is spoiled, so the counts below hold only what the next reads
        // report.
        teste::gravador().limpa();

        // This read finds the spoiled key, replaces it and gives the notice. The password was
        // protected under the old key, so it is lost and reads as empty.
        EXPECT_EQ(ler(), QString());
        ASSERT_EQ(teste::gravador().registros().size(), 1);
        const auto &aviso = teste::gravador().registros().first();
        EXPECT_EQ(aviso.tipo, ui::DialogosGravador::Tipo::DialogoMensagem);
        EXPECT_EQ(aviso.tipoDialogo, ui::TipoDialogo::Aviso);
        EXPECT_TRUE(aviso.texto.contains(QStringLiteral("substituída por uma nova"))) << aviso.texto.toStdString();

        // Once: the new key is the user's alone.
        EXPECT_EQ(ler(), QString());
        EXPECT_EQ(teste::gravador().registros().size(), 1);
        struct stat info
        {
        };
        // lstat looks at the path itself: with stat, a link still in place would pass for the
        // regular file it points to.
        ASSERT_EQ(::lstat(caminho.constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask leaves out the file type bits: 0100600 & 0777 is 0600.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_NE(bytesDaChave(), antiga);

        LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("nova"));
        EXPECT_EQ(ler(), QStringLiteral("nova"));
        // Still the one notice from the first read: saving and reading under the new key add none.
        EXPECT_EQ(teste::gravador().registros().size(), 1);
    }
}

// Saving the password with a refused key in place makes a new key and tells the operator too.
TEST(LeGravaRegistro, GravarSenhaComChaveRecusadaUsaChaveNova)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("minha"));
    const QByteArray antiga = bytesDaChave();
    ::chmod(QFile::encodeName(ProtecaoDados::caminhoChave()).constData(), 0644);
    // Cleared before the save, so the notice counted below comes from writing and not from
    // reading.
    teste::gravador().limpa();

    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("SmtpPassword"), QStringLiteral("outra"));

    EXPECT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_NE(bytesDaChave(), antiga);
    EXPECT_EQ(
        LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("SmtpPassword"), QString()), QStringLiteral("outra"));
    // The read after the save adds no notice, because the key is already the new one.
    EXPECT_EQ(teste::gravador().registros().size(), 1);
}

TEST(LeGravaRegistro, PastaEArquivoDeConfiguracaoSoDoUsuario)
{
    const QByteArray pasta = QFile::encodeName(ChaveConfiguracao::pasta());
    // The folder must not exist yet, so its mode below is the one given by the write that creates
    // it.
    ASSERT_FALSE(QFileInfo::exists(ChaveConfiguracao::pasta()));
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("storage"), QStringLiteral("/srv"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(pasta.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const QByteArray arquivo = QFile::encodeName(armazem().fileName());
    ASSERT_EQ(::stat(arquivo.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A file that others could read is the user's alone after the next write.
    ASSERT_EQ(::chmod(arquivo.constData(), 0644), 0);
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("storage"), QStringLiteral("/srv/b"));
    ASSERT_EQ(::stat(arquivo.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("storage"), QString()), QStringLiteral("/srv/b"));
}
