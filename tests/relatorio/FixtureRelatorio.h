#pragma once

#include "ClientDataSet.h"
#include "Relatorio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Every page of a prepared report, laid out one after the other.
std::vector<relatorio::PaginaPreparada> paginasDe(const relatorio::Relatorio &relatorio);

// A small template and an in-memory data set "Dados" (CLIENTE, TITULO) registered in a report.
//
// The small page is 100 × 60 mm with 5 mm margins: the title (10) and page header (5) leave room for
// six data rows (5 each) above the footer (5) on the first page, eight on the next ones.
class FixtureRelatorio : public ::testing::Test
{
public:
    // The templates installed with the program, as the source tree holds them.
    static QString pastaModelos();

protected:
    void SetUp() override;

    // A file of the test folder with those bytes.
    static QString escreveArquivo(const QString &nome, const QByteArray &conteudo);
    // The small template; bandaGrupo goes between the page header and the data band.
    static QByteArray modeloPequeno(const QString &bandaGrupo = QString());
    // A picture of that size saved in that kind under that name.
    static QString criaImagem(const QString &nome, const char *formato, int lado = 64);

    void preencheDados(const std::vector<std::pair<QString, QString>> &linhas);
    // "CLIENTE n" / "TITULO n" for n from 1.
    void preencheDados(int linhas);
    // The texts of every page, in order.
    QStringList textos() const;
    std::vector<relatorio::PaginaPreparada> paginas() const { return paginasDe(m_relatorio); }

    relatorio::Relatorio m_relatorio;
    dados::ClientDataSet m_dados;
};
