/*
 * Checks how exceptions from slots and events end in the error box, and how choosing a missing
 * folder creates it. The recording dialogs take the place of the operator: answers are queued
 * before the call, and what would have been shown is read from the records afterwards. The record
 * counts are exact, so a test needs the recorder to start empty.
 */
#include "Abortado.h"
#include "Ambiente.h"
#include "DialogosGravador.h"
#include "Erro.h"
#include "Tratador.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using ui::DialogosGravador;

TEST(Tratador, FalhaDeUmSinalVaiParaACaixaDeErroEOProgramaSegue)
{
    QPushButton botao;
    int depois = 0;
    // Two slots hang on one signal. The first throws, and unless the wrapper stopped the exception
    // the second would not run and depois would stay 0. The wrapper takes slots with or without
    // the bool that clicked carries.
    QObject::connect(&botao, &QPushButton::clicked, ui::tratado([] { throw Erro(QStringLiteral("falhou aqui")); }));
    QObject::connect(&botao, &QPushButton::clicked, ui::tratado([&](bool) { ++depois; }));
    botao.click();
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, DialogosGravador::Tipo::ErroPadrao);
    EXPECT_EQ(teste::gravador().registros()[0].texto, QStringLiteral("falhou aqui"));
    EXPECT_EQ(depois, 1);
}

TEST(Tratador, FalhaDeUmEventoVaiParaACaixaDeErro)
{
    class Falho final : public QObject
    {
    public:
        // Nothing here is wrapped in ui::tratado, so the exception has to be caught where the
        // application delivers the event.
        bool event(QEvent *) override { throw Erro(QStringLiteral("evento falhou")); }
    } alvo;
    QEvent evento(QEvent::User);
    QCoreApplication::sendEvent(&alvo, &evento);
    ASSERT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("evento falhou") });
}

TEST(SelecionaDiretorio, PastaInexistenteECriadaComOsPaisDepoisDaConfirmacao)
{
    const QString alvo = QDir(teste::pastaTeste()).filePath(QStringLiteral("a/b/c"));
    // The path answers the folder choice and the reply answers the confirmation that follows it.
    teste::gravador().enfileiraCaminho(alvo);
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    const auto escolhida = ui::dialogos().selecionaDiretorio(teste::pastaTeste());
    ASSERT_TRUE(escolhida.has_value());
    EXPECT_EQ(*escolhida, alvo);
    EXPECT_TRUE(QFileInfo(alvo).isDir());
    ASSERT_EQ(teste::gravador().registros().size(), 2);
    // Record 0 is the folder choice and record 1 the question whether to create it. None of a, b
    // and c exists beforehand, so the parents must be made too.
    EXPECT_EQ(teste::gravador().registros()[1].tipoDialogo, ui::TipoDialogo::Confirmacao);
}

TEST(SelecionaDiretorio, ConfirmacaoNegadaNaoCriaENadaDevolve)
{
    const QString alvo = QDir(teste::pastaTeste()).filePath(QStringLiteral("x/y"));
    teste::gravador().enfileiraCaminho(alvo);
    teste::gravador().enfileiraResposta(ui::Resposta::Nao);
    // A refusal gives the same empty result as having chosen nothing, and the disk stays
    // untouched.
    EXPECT_FALSE(ui::dialogos().selecionaDiretorio(teste::pastaTeste()).has_value());
    EXPECT_FALSE(QFileInfo::exists(alvo));
}

TEST(Tratador, AbortoSilenciosoNaoMostraCaixa)
{
    QPushButton botao;
    bool seguiu = false;
    QObject::connect(&botao, &QPushButton::clicked, ui::tratado([&] {
        // Abortado ends the action without a message. Both routes are tried, the wrapped slot here
        // and the event below, and neither may leave a record.
        throw Abortado();
        seguiu = true;
    }));
    botao.click();
    class Falho final : public QObject
    {
    public:
        bool event(QEvent *) override { throw Abortado(); }
    } alvo;
    QEvent evento(QEvent::User);
    QCoreApplication::sendEvent(&alvo, &evento);
    EXPECT_FALSE(seguiu);
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}
