#include "UDataModule.h"

TDM *DM = nullptr;

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}
