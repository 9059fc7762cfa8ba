#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The channel by which a second start of the program finds the first: the first copy listens under
// a name built from "TFrmPrincipal" and the user once its main window exists; a second start
// connects and asks it to restore and raise that window. A connection that sends nothing for two
// seconds is dropped, and a busy channel (its queue full) still counts as a running copy: only a
// name that nobody answers is taken over.
class InstanciaUnica final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanciaUnica)

public:
    explicit InstanciaUnica(const QString &nome = nomePadrao(), QObject *parent = nullptr);
    ~InstanciaUnica() override;

    enum class Presenca {
        Nenhuma, // nobody listens under the name (no socket, or one that refuses)
        Responde, // a copy accepted the connection
        Ocupada // a copy listens but did not take the connection in time (its queue is full)
    };

    // The channel of the current user: a socket in the user's own runtime folder.
    static QString nomePadrao();
    // Whether a copy listens under the name; the connection made to find out sends nothing.
    static Presenca procura(const QString &nome = nomePadrao());
    // Asks the copy that listens under the name to activate its main window; false when none answers.
    static bool pedeAtivacao(const QString &nome = nomePadrao());

    // Starts listening; false when another copy already listens under the name, also when it is
    // busy. A channel left behind by a copy that ended without closing it is taken over.
    bool escuta();
    bool escutando() const;

signals:
    // Another start asked for the main window.
    void ativacaoPedida();

private:
    void atendeConexao();

    QString m_nome;
    QLocalServer *m_servidor = nullptr;
};
