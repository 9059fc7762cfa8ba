#pragma once

#include "ClientDataSet.h"

#include <QDate>
#include <QString>

// Datasets shared by the tests of this folder.
namespace fixtura {

// The rundown store's twelve fields, indexed on ORDEM, open and empty.
void defineRoteiros(dados::ClientDataSet &ds);
// Appends and posts one rundown row.
void roteiro(dados::ClientDataSet &ds, const QDate &data, int ordem, const QString &codigo, double duracao,
    const QString &programa = QStringLiteral("JORNAL"), const QString &titulo = QString());

} // namespace fixtura
