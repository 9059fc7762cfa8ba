#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rundown text file that the KANTRO playout reads, apart from the window: its name, its lines
// and the texts of the e-mail that carries it.
namespace ExportaRoteiro {

// "ROT_", the first five characters of the date in the system's short date form with every "/"
// replaced by "_", ".txt" (ROT_15_09.txt).
QString nomePadrao(const QDate &data);
// The save dialog's filter: one entry whose pattern is *.txt.
inline const QString filtroDialogo = QStringLiteral(" Arquivos de  Roteiros do KANTRO|*.txt");
inline const QString extensaoPadrao = QStringLiteral(".TXT");

// DURACAO as the file writes it: the shortest decimal text of at most 15 significant digits, with
// the system's decimal separator only when there is a fraction; empty for a null value.
QString textoDuracao(const QVariant &duracao);
// Every occurrence of the local storage folder (exact letter case) replaced, from left to right,
// by the export storage folder; an empty local folder replaces nothing.
QString trocaPasta(const QString &campo, const QString &pastaLocal, const QString &pastaDestino);

// The field with every control character (C0, DEL, C1) and line or paragraph separator written as a
// blank: the shared database is written by other programs, and a line break inside a field would
// give the playout a row of its own.
QString semControles(const QString &campo);

// The fields of one row that the file writes, in the file's order.
struct Linha
{
    QString codigo;
    QVariant duracao;
    QString tipo;
    QString titulo;
    QString cliente;
    QString programa;
    QString numeroBreak;
    QString arquivo;
    QString inicio;
};
// One line without its end: eight fields each followed by "|", then INICIO unchanged; in each field
// the control characters are blanks.
QString texto(const Linha &linha, const QString &pastaLocal, const QString &pastaDestino);
// A line of the file: the text in the system's ANSI code page and carriage return, line feed.
QByteArray bytesDaLinha(const QString &texto);

// The e-mail that carries the file.
QString assunto(const QDate &hoje);
QString corpo(const QDateTime &agora);
// A setting's text split into lines, as a list of lines takes it (CR LF, LF or CR; no last empty line).
QStringList linhas(const QString &texto);

} // namespace ExportaRoteiro
