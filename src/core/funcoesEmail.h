#pragma once

#include "Conexao.h"

#include <QString>

// The connection EnviaEmail uses for its account: port text that is not a whole number means 465;
// implicit TLS when usaTls, plain otherwise; a user name holding "hotmail" (any case) always uses
// explicit TLS; then the TLS mode moves the port (25 and 465) as the SMTP client does.
email::Conexao conexaoEnviaEmail(const QString &usuario, const QString &porta, bool usaTls);
