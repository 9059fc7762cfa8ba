#pragma once

#include <QString>

struct sqlite3;

// A clip database made at test time from the schema in resources/, and a connection of its own to
// it, as another program that shares the file (the playout side) would have.
class BancoDeTeste final
{
public:
    // Creates the file from the schema; extra SQL runs after it (to change the tables a test needs).
    static void cria(const QString &caminho, const QString &sqlExtra = QString());
    static QString caminhoEsquema();

    explicit BancoDeTeste(const QString &caminho);
    ~BancoDeTeste();
    BancoDeTeste(const BancoDeTeste &) = delete;
    BancoDeTeste &operator=(const BancoDeTeste &) = delete;

    // Runs statements; fails the program with the database's message when they fail.
    void executa(const QString &sql);
    // The first column of the first row, as text; empty when there is no row.
    QString texto(const QString &sql);

private:
    sqlite3 *m_db = nullptr;
};
