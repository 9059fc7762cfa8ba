#pragma once

#include <QObject>

// The data module: the database connection and every dataset that more than one window uses.
class TDM final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDM)

public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;
};

extern TDM *DM;
