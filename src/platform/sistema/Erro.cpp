/*
 * Keeps a failure's text both as a QString and as the UTF-8 that what() returns, and reads it back
 * from either.
 */
#include "Erro.h"

Erro::Erro(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString())
    , m_mensagem(mensagem)
{ }

QString textoDaFalha(const std::exception &falha)
{
    if (const auto *erro = dynamic_cast<const Erro *>(&falha))
        return erro->mensagem();
    return QString::fromUtf8(falha.what());
}
