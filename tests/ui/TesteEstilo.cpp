/*
 * Checks that a style is applied to the whole application by name, and that a missing or
 * unreadable one gives a single error box and a false result. The style sheet belongs to qApp and
 * is shared by the tests, so the failure cases also require it to be empty afterwards.
 */
#include "Ambiente.h"
#include "DialogosGravador.h"
#include "Estilo.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(Estilo, CharcoalDarkSlateVemDosRecursosEAplicaSemErro)
{
    EXPECT_TRUE(ui::aplicaEstilo(QStringLiteral("Charcoal Dark Slate")));
    EXPECT_TRUE(qApp->styleSheet().contains(QLatin1String("QWidget")));
    // If boxes did appear, their texts are printed with the failure.
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
}

TEST(Estilo, EstiloAusenteMostraErroESegueSemEstilo)
{
    EXPECT_FALSE(ui::aplicaEstilo(QStringLiteral("Nao Existe")));
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_EQ(teste::gravador().registros()[0].texto, QStringLiteral("Estilo 'Nao Existe' não encontrado"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(Estilo, EstiloQueNaoSeLeMostraErroEVoltaAoVisualPadrao)
{
    // The closing brace is missing, so the sheet cannot be parsed even though its start looks
    // valid.
    EXPECT_FALSE(ui::aplicaFolhaDeEstilo(QStringLiteral("Quebrado"), QStringLiteral("QWidget { color: red; ")));
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_EQ(teste::gravador().registros()[0].texto, QStringLiteral("Estilo 'Quebrado' inválido"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}
