/*
 * Checks the typing rules put on a line edit and the two-colour indicator. The helpers send key
 * presses and input method commits straight to the widget, so each one is handled before the next
 * line runs. Text set by the program goes through setText instead and must escape the rules, which
 * is why the expected texts mix both kinds.
 */
#include "FiltroDigitacao.h"
#include "LedIndicador.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

void tecla(QWidget *caixa, int codigo, const QString &texto)
{
    QKeyEvent evento(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(caixa, &evento);
}

// Composed text arrives as a commit string and not as a key press, so a rule that watched only
// keys would miss it.
void confirmaMetodo(QWidget *caixa, const QString &texto)
{
    QInputMethodEvent evento;
    evento.setCommitString(texto);
    QCoreApplication::sendEvent(caixa, &evento);
}

} // namespace

TEST(FiltroDigitacao, CaixaAltaMudaODigitadoEMantemOQueOProgramaPoe)
{
    QLineEdit caixa;
    FiltroDigitacao::aplica(&caixa, FiltroDigitacao::Regra::CaixaAlta);
    caixa.setText(QStringLiteral("ab"));
    tecla(&caixa, Qt::Key_C, QStringLiteral("c"));
    tecla(&caixa, Qt::Key_Backspace, QStringLiteral("\b"));
    tecla(&caixa, Qt::Key_Eacute, QStringLiteral("é"));
    confirmaMetodo(&caixa, QStringLiteral("ção"));
    // Traced: ab, then abC, Backspace back to ab, then abÉ, and the commit adds ÇÃO. The first two
    // letters stay small because setText put them there.
    EXPECT_EQ(caixa.text(), QStringLiteral("abÉÇÃO"));
}

TEST(FiltroDigitacao, CaixaBaixaMudaODigitadoEMantemOQueOProgramaPoe)
{
    QLineEdit caixa;
    FiltroDigitacao::aplica(&caixa, FiltroDigitacao::Regra::CaixaBaixa);
    caixa.setText(QStringLiteral("AB"));
    tecla(&caixa, Qt::Key_C, QStringLiteral("C"));
    tecla(&caixa, Qt::Key_At, QStringLiteral("@"));
    // Removes the @, which has no lower case and was accepted as typed.
    tecla(&caixa, Qt::Key_Backspace, QStringLiteral("\b"));
    tecla(&caixa, Qt::Key_Eacute, QStringLiteral("É"));
    confirmaMetodo(&caixa, QStringLiteral("ÇÃO"));
    EXPECT_EQ(caixa.text(), QStringLiteral("ABcéção"));
}

TEST(FiltroDigitacao, SoDigitosRecusaOutrosCaracteresMasNaoAsTeclasDeEdicao)
{
    QLineEdit caixa;
    FiltroDigitacao::aplica(&caixa, FiltroDigitacao::Regra::SoDigitos);
    // The minus sign is accepted from the program, though the same character is refused below when
    // typed.
    caixa.setText(QStringLiteral("-3"));
    tecla(&caixa, Qt::Key_4, QStringLiteral("4"));
    tecla(&caixa, Qt::Key_A, QStringLiteral("a"));
    tecla(&caixa, Qt::Key_Minus, QStringLiteral("-"));
    confirmaMetodo(&caixa, QStringLiteral("x"));
    EXPECT_EQ(caixa.text(), QStringLiteral("-34"));
    // Backspace carries the text \b, which is no digit, yet it must still reach the edit and
    // delete the 4.
    tecla(&caixa, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(caixa.text(), QStringLiteral("-3"));
}

TEST(LedIndicador, AlternaEntreAsCoresDaPaleta)
{
    LedIndicador led;
    QSignalSpy mudou(&led, &LedIndicador::ativoChanged);
    led.setCores(QColor(179, 89, 0), QColor(Qt::cyan));
    EXPECT_FALSE(led.ativo());
    EXPECT_EQ(led.corAtual(), QColor(179, 89, 0));
    led.setAtivo(true);
    EXPECT_EQ(led.corAtual(), QColor(Qt::cyan));
    // Setting the same state again must not signal, so the two signals counted below come from the
    // change to true and the change back to false.
    led.setAtivo(true);
    led.setAtivo(false);
    EXPECT_EQ(led.corAtual(), QColor(179, 89, 0));
    EXPECT_EQ(mudou.count(), 2);
}
