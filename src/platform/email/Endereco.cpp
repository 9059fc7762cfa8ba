/*
 * Reads a line of mailboxes into Endereco values and writes such values back as header text. On
 * reading, analisaEnderecos cuts the line at the separating commas and analisaItem splits each
 * piece into name and address. On writing, formataListaEnderecos formats each mailbox through
 * formataEndereco and decides where the lines fold. Quotes and escapes stay in a piece until
 * analisaItem has found the brackets, because both scans track quoting for themselves.
 */
#include "Endereco.h"

#include "CabecalhoEmail.h"

#include <algorithm>

namespace email {

namespace {

// Characters that RFC 5322 does not allow in an atom of a display name.
bool especial(QChar c)
{
    return QStringLiteral("()<>[]:;@\\,.\"").contains(c);
}

// Removes one level of quoting: the quotes and the backslash escapes of a quoted string.
QString semAspas(const QString &texto)
{
    QString resultado;
    bool escape = false;
    for (QChar c : texto) {
        if (escape) {
            resultado += c;
            escape = false;
        } else if (c == QLatin1Char('\\')) {
            escape = true;
        } else if (c != QLatin1Char('"')) {
            resultado += c;
        }
    }
    return resultado;
}

// An address carries no control characters and no blanks: they could only break the SMTP command.
QString enderecoLimpo(const QString &texto)
{
    QString resultado;
    for (QChar c : texto)
        if (c.unicode() > 0x20 && c.unicode() != 0x7f)
            resultado += c;
    return resultado;
}

Endereco analisaItem(const QString &item)
{
    // The address is what stands between the last pair of angle brackets outside quotes.
    qsizetype abre = -1;
    qsizetype fecha = -1;
    bool aspas = false;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item.at(i);
        // Skipping the escaped character keeps \" from ending the quoted name, where a later "<"
        // would then count as a bracket.
        if (c == QLatin1Char('\\') && aspas) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            aspas = !aspas;
        } else if (!aspas && c == QLatin1Char('<')) {
            abre = i;
        } else if (!aspas && c == QLatin1Char('>') && abre >= 0) {
            fecha = i;
        }
    }
    // Without a complete pair, or with a "<" after the last ">", the whole item is taken as the
    // address.
    if (abre >= 0 && fecha > abre) {
        const QString nome = semControles(semAspas(item.left(abre))).simplified();
        return { nome, enderecoLimpo(item.mid(abre + 1, fecha - abre - 1)) };
    }
    return { QString(), enderecoLimpo(item) };
}

} // namespace

QList<Endereco> analisaEnderecos(const QString &linha)
{
    QList<Endereco> enderecos;
    QString item;
    bool aspas = false;
    bool colchete = false;
    auto fechaItem = [&] {
        const Endereco e = analisaItem(item);
        // Drops what has no address, such as the gap in "a@x,,b@y" or a name followed by "<>".
        if (!e.endereco.isEmpty())
            enderecos.append(e);
        item.clear();
    };
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (c == QLatin1Char('\\') && aspas && i + 1 < linha.size()) {
            // The backslash is kept: analisaItem needs it to recognise the escape, and semAspas
            // removes it.
            item += c;
            item += linha.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && !colchete)
            aspas = !aspas;
        else if (c == QLatin1Char('<') && !aspas)
            colchete = true;
        else if (c == QLatin1Char('>') && !aspas)
            colchete = false;
        if (c == QLatin1Char(',') && !aspas && !colchete)
            fechaItem();
        else
            item += c;
    }
    // No comma follows the last item, so it is closed here.
    fechaItem();
    return enderecos;
}

QByteArray formataEndereco(const Endereco &endereco)
{
    const QByteArray caixa = QByteArrayLiteral("<") + endereco.endereco.toUtf8() + QByteArrayLiteral(">");
    // Blanks replace control characters before trimming, so a name made only of line breaks counts
    // as empty.
    const QString nome = semControles(endereco.nome).trimmed();
    if (nome.isEmpty())
        return caixa;
    // Encoded words go unquoted, since inside a quoted string they would not be decoded.
    if (!soAsciiImprimivel(nome))
        return codificaTextoCabecalho(nome) + ' ' + caixa;
    if (std::any_of(nome.cbegin(), nome.cend(), especial)) {
        QString citado = nome;
        // Backslashes come first; otherwise those added before the quotes would be doubled too.
        citado.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return '"' + citado.toLatin1() + "\" " + caixa;
    }
    return nome.toLatin1() + ' ' + caixa;
}

QByteArray formataListaEnderecos(const QList<Endereco> &enderecos, const QByteArray &nomeCabecalho)
{
    constexpr qsizetype kLinha = 76;
    QByteArray valor;
    // Counts the name, colon and blank: "To" starts the value at column 4.
    qsizetype coluna = nomeCabecalho.size() + 2;
    for (qsizetype i = 0; i < enderecos.size(); ++i) {
        const QByteArray item = formataEndereco(enderecos.at(i));
        // An encoded name may bring its own folds; only the part before the first has to fit on
        // the current line.
        const qsizetype primeiraLinha = item.contains('\r') ? item.indexOf('\r') : item.size();
        // The comma after an item stays on its line, so it counts in that line's length.
        const qsizetype virgula = i + 1 < enderecos.size() && !item.contains('\r') ? 1 : 0;
        if (!valor.isEmpty()) {
            valor += ',';
            // The 2 is the comma and blank before the item. From column 60, a last item of 14
            // reaches 76 and stays; with another after it, 77 folds.
            if (coluna + 2 + primeiraLinha + virgula > kLinha) {
                valor += "\r\n ";
                coluna = 1;
            } else {
                valor += ' ';
                coluna += 2;
            }
        }
        valor += item;
        // After an item with folds, the column counts from its last line break.
        const qsizetype quebra = item.lastIndexOf('\n');
        coluna = quebra >= 0 ? item.size() - quebra - 1 : coluna + item.size();
    }
    return valor;
}

} // namespace email
