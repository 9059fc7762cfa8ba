/*
 * Sits as an event filter on the application object while it lives, and lets a replaceable handler
 * swallow events; with no handler set, events go on to their receivers.
 */
#include "EventosAplicacao.h"

#include <QCoreApplication>

EventosAplicacao::EventosAplicacao(QObject *parent)
    : QObject(parent)
{
    if (auto *aplicacao = QCoreApplication::instance())
        aplicacao->installEventFilter(this);
}

EventosAplicacao::~EventosAplicacao()
{
    if (auto *aplicacao = QCoreApplication::instance())
        aplicacao->removeEventFilter(this);
}

bool EventosAplicacao::eventFilter(QObject *receptor, QEvent *evento)
{
    if (!m_onMessage)
        return false;
    bool tratado = false;
    m_onMessage(receptor, evento, tratado);
    return tratado;
}
