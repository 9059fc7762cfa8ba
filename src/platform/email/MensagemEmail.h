#pragma once

#include "Endereco.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace email {

// One message as the client sends it: a multipart/mixed with an optional HTML text part and the
// attached files. Blind copies go only to the envelope, never into a header.
struct MensagemEmail
{
    Endereco remetente;
    // Address of the read-receipt request (Disposition-Notification-To); empty for none.
    QString recibo;
    QString assunto;
    QList<Endereco> para;
    QList<Endereco> copia;
    QList<Endereco> copiaOculta;
    // The HTML text with its lines; no text part when absent.
    std::optional<QString> textoHtml;
    // Paths of files to attach, in order; each must exist.
    QStringList anexos;
};

} // namespace email
