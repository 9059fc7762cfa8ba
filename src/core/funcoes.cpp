#include "funcoes.h"

QString dir_storage;
QString dir_storage_dest;
QString dias_semana;
TDateTime data_roteiro = 0;
double cue_in_atual = 0;
double cue_out_atual = 0;
QString nome_exibidora;
qint32 ordem_insercao = 0;
qint32 ordem_arrasto = 0;
TDateTime hora_inicio = 0;
TDateTime hora_corrente = 0;
double duracao_atual = 0;
double duracao_anterior = 0;
