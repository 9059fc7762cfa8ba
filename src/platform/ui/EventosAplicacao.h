#pragma once

#include <QObject>

#include <functional>

// The application-events component: one filter on the application object that hands every event
// of the program, in every window, modal ones included, to its message handler before the event
// reaches its receiver.
class EventosAplicacao final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventosAplicacao)

public:
    // The handler sets Handled to keep the event from its receiver.
    using Mensagem = std::function<void(QObject *receptor, QEvent *evento, bool &Handled)>;

    explicit EventosAplicacao(QObject *parent = nullptr);
    ~EventosAplicacao() override;

    void setOnMessage(Mensagem tratador) { m_onMessage = std::move(tratador); }

protected:
    bool eventFilter(QObject *receptor, QEvent *evento) override;

private:
    Mensagem m_onMessage;
};
