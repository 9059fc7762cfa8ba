#pragma once

#include <QApplication>

// The application object: every event that a handler fails on ends in the default error box.
class AplicacaoGrelhix final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AplicacaoGrelhix)

public:
    AplicacaoGrelhix(int &argc, char **argv);

    bool notify(QObject *receptor, QEvent *evento) override;
};
