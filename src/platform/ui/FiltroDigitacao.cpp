/*
 * Intercepts key presses and input-method commits before an edit box gets them, and lets them
 * through, drops them or swaps them for a copy in the other case. eventFilter decides by the rule
 * given to aplica, and reenviaNaCaixa sends the copy, which passes through this same filter again.
 */
#include "FiltroDigitacao.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

// Typed text that the box would insert: printable characters only (not Backspace, Tab, Enter…).
bool insereTexto(const QString &texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isPrint(); });
}

bool soDigitos(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

QString naCaixa(const QString &texto, FiltroDigitacao::Regra regra)
{
    // Whatever is not CaixaBaixa comes out in upper case, so SoDigitos has to be dealt with before
    // this is called.
    return regra == FiltroDigitacao::Regra::CaixaBaixa ? texto.toLower() : texto.toUpper();
}

// Sends the box the same typing with the text in the rule's case, in place of the original event.
void reenviaNaCaixa(QObject *alvo, QEvent *evento, FiltroDigitacao::Regra regra)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        QKeyEvent trocada(QEvent::KeyPress, tecla->key(), tecla->modifiers(), naCaixa(tecla->text(), regra),
            tecla->isAutoRepeat(), static_cast<quint16>(tecla->count()));
        QCoreApplication::sendEvent(alvo, &trocada);
        // The original event takes over the box's answer, so that a key the box ignored can still
        // go on to its parent.
        evento->setAccepted(trocada.isAccepted());
        return;
    }
    const auto *metodo = static_cast<QInputMethodEvent *>(evento);
    QInputMethodEvent trocado(metodo->preeditString(), metodo->attributes());
    trocado.setCommitString(
        naCaixa(metodo->commitString(), regra), metodo->replacementStart(), metodo->replacementLength());
    QCoreApplication::sendEvent(alvo, &trocado);
}

} // namespace

FiltroDigitacao *FiltroDigitacao::aplica(QWidget *caixa, Regra regra)
{
    return new FiltroDigitacao(caixa, regra);
}

FiltroDigitacao::FiltroDigitacao(QWidget *caixa, Regra regra)
    : QObject(caixa)
    , m_regra(regra)
{
    caixa->installEventFilter(this);
}

bool FiltroDigitacao::eventFilter(QObject *alvo, QEvent *evento)
{
    QString texto;
    if (evento->type() == QEvent::KeyPress) {
        texto = static_cast<QKeyEvent *>(evento)->text();
        if (!insereTexto(texto))
            return false;
    } else if (evento->type() == QEvent::InputMethod) {
        texto = static_cast<QInputMethodEvent *>(evento)->commitString();
        if (texto.isEmpty())
            return false;
    } else {
        return false;
    }
    // A commit is taken or dropped whole: "12" passes, "1a" does not.
    if (m_regra == Regra::SoDigitos)
        return !soDigitos(texto);
    // This test also ends the recursion: "a" under CaixaAlta is sent again as "A", which comes
    // back here, is found unchanged and goes to the box.
    if (naCaixa(texto, m_regra) == texto)
        return false;
    reenviaNaCaixa(alvo, evento, m_regra);
    return true;
}
