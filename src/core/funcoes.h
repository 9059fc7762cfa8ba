#pragma once

#include "DataHora.h"

#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

// Procedures that several windows share, and most of the program's shared state.

// The one access path to the settings store. Mode "ler" reads (the value, or the given default
// when the name does not exist, which is then not written); any other mode writes and returns "OK".
QString LeGravaRegistro(const QString &modo, const QString &nome, const QString &valor);

// Seconds as HH:MM:SS:FF at 30 frames per second; "--:--:--:--" for a value that is not finite or
// holds more seconds than a 32-bit count.
QString FormataTimecode(double segundos);

// Spreads the grid's spare client width over the columns whose field has a non-zero Tag (the
// column's minimum width).
void AjustaColunasGrid(QTableView *grid);

// A window's Top and Left under "top" / "left" + its object name.
void SalvaPosicaoForm(QWidget *janela);
void RestauraPosicaoForm(QWidget *janela);

// Size of a file (low 32 bits), opened without sharing; 4294967295 when it cannot be opened.
quint32 TamanhoArquivo(const QString &caminho);

// Sends one message over SMTP and tells the operator the outcome. An absent CC or BCC list is nullptr.
void EnviaEmail(const QString &usuario, const QString &senha, const QString &host, const QString &porta,
    const QString &emailOrigem, const QString &nomeOrigem, const QString &assunto, const QString &arquivoHtml,
    bool usaTls, bool autentica, const QStringList &para, const QStringList *copia, const QStringList *copiaOculta,
    const QStringList &corpo, const QStringList &anexos);

// Shared state of the run (first values empty or 0).
extern QString dir_storage;
extern QString dir_storage_dest;
extern QString dias_semana;
extern TDateTime data_roteiro;
extern double cue_in_atual;
extern double cue_out_atual;
extern QString nome_exibidora;
extern qint32 ordem_insercao;
extern qint32 ordem_arrasto;
extern TDateTime hora_inicio;
extern TDateTime hora_corrente;
extern double duracao_atual;
extern double duracao_anterior;
