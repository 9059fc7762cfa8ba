#pragma once

#include "BancoDeTeste.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"

class QDialog;

#include <QString>

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

// The main window as the start-up makes it: the data module first, then the window, over a clip
// database made from the schema at the default place (the program folder's "kantro.mdb").
class JanelaDeTeste : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window and shows it (its first show connects and reads the settings).
    void abreJanela();
    void criaJanela();
    void mostraJanela();
    // A clip straight into the database, as another program would write it; its ID.
    int insereClipe(const QString &codigo, const QString &titulo, const QString &tipo = QStringLiteral("CH"),
        double cueIn = 0, double cueOut = 30, const QString &arquivo = QString(), const QString &info = QString());

    // What to do with the next modal window when it opens (before it is closed with reject); the
    // window is closed with its reject.
    static void aoAbrirModal(std::function<void(QDialog &)> acao);

    static QString caminhoBanco();
    BancoDeTeste &banco() { return *m_banco; }

    std::unique_ptr<BancoDeTeste> m_banco;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFrmPrincipal> janela;
};
