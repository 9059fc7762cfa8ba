#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Protection of a secret for the current user, in place of the platform's data protection:
// AES-256-GCM under a random key of this user, kept in a file of mode 0600 in the user's
// configuration folder and made on first use. A key file that another account owns or that others
// may read is never used: it is replaced by a new key, and what was protected under it reads as
// nothing.
namespace ProtecaoDados {

// The protected form of the text. Throws Erro when the key cannot be made or read.
QByteArray protege(const QString &texto);
// The text back, or nothing when the bytes were not protected under this user's key or were altered.
std::optional<QString> desprotege(const QByteArray &protegido);

// Once after a refused key was replaced: the text that tells the operator so.
std::optional<QString> avisoPendente();

// Where the user's key lives.
QString caminhoChave();

} // namespace ProtecaoDados
