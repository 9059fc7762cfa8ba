/*
 * Builds the pieces of a playlist export: a file name, one text line per row, and a mail's subject
 * and body. Each row goes through texto(), which joins its fields with "|", and bytesDaLinha()
 * then encodes that text and ends it with CR LF. The functions share no state, so calls for
 * different rows are independent.
 */
#include "ExportaRoteiro.h"

#include "CodePage.h"
#include "Localidade.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ExportaRoteiro {

QString nomePadrao(const QDate &data)
{
    // Only the first five characters are kept, so a short date of 25/12/2024 gives
    // "ROT_25_12.txt".
    QString dia = Localidade::dataCurta(data).left(5);
    dia.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("ROT_") + dia + QStringLiteral(".txt");
}

QString textoDuracao(const QVariant &duracao)
{
    // A null duration leaves its field empty instead of writing a zero.
    if (!duracao.isValid() || duracao.isNull())
        return QString();
    double valor = duracao.toDouble();
    if (std::isfinite(valor)) {
        // At most 15 significant digits, as the playout side has always received them.
        char buffer[40];
        // The round trip drops binary noise: 0.30000000000000004 comes back as 0.3.
        std::snprintf(buffer, sizeof buffer, "%.15g", valor);
        valor = std::strtod(buffer, nullptr);
    }
    return Localidade::numero(valor);
}

QString trocaPasta(const QString &campo, const QString &pastaLocal, const QString &pastaDestino)
{
    // Replacing an empty text would insert pastaDestino around every character.
    if (pastaLocal.isEmpty())
        return campo;
    QString r = campo;
    r.replace(pastaLocal, pastaDestino, Qt::CaseSensitive);
    return r;
}

QString semControles(const QString &campo)
{
    QString r = campo;
    for (QChar &c : r) {
        const QChar::Category categoria = c.category();
        if (categoria == QChar::Other_Control || categoria == QChar::Separator_Line
            || categoria == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return r;
}

QString texto(const Linha &linha, const QString &pastaLocal, const QString &pastaDestino)
{
    const QString campos[] = { linha.codigo, textoDuracao(linha.duracao), linha.tipo, linha.titulo, linha.cliente,
        linha.programa, linha.numeroBreak, linha.arquivo };
    QString t;
    // Folders are swapped before cleaning, so control characters brought in by pastaDestino become
    // spaces too.
    for (const QString &campo : campos)
        t += semControles(trocaPasta(campo, pastaLocal, pastaDestino)) + QLatin1Char('|');
    return t + semControles(linha.inicio);
}

QByteArray bytesDaLinha(const QString &texto)
{
    return CodePage::paraAnsi(texto) + QByteArrayLiteral("\r\n");
}

QString assunto(const QDate &hoje)
{
    return QStringLiteral(" Roteiro programado pelo Grelhix KANTRO  ") + Localidade::dataCurta(hoje);
}

QString corpo(const QDateTime &agora)
{
    return QStringLiteral(" Roteiro programado pelo Grelhix KANTRO enviado em ") + Localidade::dataCurta(agora.date())
        + QLatin1Char(' ') + Localidade::horaLonga(agora.time());
}

QStringList linhas(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // "\r\n" comes first so that the pair counts as one break.
    static const QRegularExpression fim(QStringLiteral("\r\n|\n|\r"));
    QStringList l = texto.split(fim);
    // Only one final empty piece goes: "a\n\n" yields "a" and "".
    if (l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace ExportaRoteiro
