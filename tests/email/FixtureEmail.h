#pragma once

#include "AutoridadeTeste.h"
#include "ServidorSmtpTeste.h"

#include <gtest/gtest.h>

#include <memory>

// A test authority trusted by the SMTP layer, a certificate of 127.0.0.1 signed by it, and the
// servers that a test starts.
class FixtureEmail : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a server with the certificate of 127.0.0.1 (unless the options name another).
    ServidorSmtpTeste &inicia(ServidorSmtpTeste::Opcoes opcoes);

    std::unique_ptr<AutoridadeTeste> m_autoridade;
    AutoridadeTeste::Par m_certificado;

private:
    std::vector<std::unique_ptr<ServidorSmtpTeste>> m_servidores;
};
