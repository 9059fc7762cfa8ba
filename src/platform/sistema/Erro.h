#pragma once

#include <QString>

#include <stdexcept>

// The failure every layer of the program raises: its text is what the default error box shows.
class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString &mensagem);

    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The text of any failure, for the error box: our own carry it in UTF-8.
QString textoDaFalha(const std::exception &falha);
