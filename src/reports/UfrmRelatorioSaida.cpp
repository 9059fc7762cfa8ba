#include "UfrmRelatorio.h"

// The report actions of the window's buttons.

void TFrmRelatorio::btImprimirClick(QObject *) { }

void TFrmRelatorio::BtEmailSintClick(QObject *) { }

void TFrmRelatorio::btsumarioClick(QObject *) { }

void TFrmRelatorio::BtEmailSumClick(QObject *) { }

void TFrmRelatorio::BtPrimtInventarioClick(QObject *) { }

void TFrmRelatorio::BtEmailInventarioClick(QObject *) { }

void TFrmRelatorio::BtImpLogClick(QObject *) { }

void TFrmRelatorio::BtEmailLogClick(QObject *) { }

void TFrmRelatorio::BtImprimePlayListClick(QObject *) { }

void TFrmRelatorio::BtEnviaEmailPlaylistClick(QObject *) { }
