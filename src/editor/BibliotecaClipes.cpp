/*
 * Builds the query and filter texts that list clips, and decides which clips lack their file and
 * which colours mark rows and search results. The functions share no state, and only
 * arquivoFaltando looks outside its arguments, at the disk.
 */
#include "BibliotecaClipes.h"

#include "TextoCitado.h"

#include <QFileInfo>

namespace BibliotecaClipes {

QString sqlTodos()
{
    return QStringLiteral("select * from clips order by codigo");
}

QString sqlPesquisa(const QString &texto)
{
    // The wildcards go on before quoting, so the whole pattern is one literal.
    const QString p = TextoCitado::citado(QLatin1Char('%') + texto + QLatin1Char('%'));
    return QStringLiteral("select * from clips where codigo like") + p + QStringLiteral(" or titulo like") + p
        + QStringLiteral(" or arquivo like") + p + QStringLiteral(" or tipo like") + p
        + QStringLiteral(" or cliente like") + p + QStringLiteral(" or detalhe like") + p
        + QStringLiteral(" order by codigo");
}

QString filtroTipo(const QString &tipo)
{
    return QStringLiteral("tipo=") + TextoCitado::citado(tipo);
}

QString maiusculas(QString texto)
{
    // The locale of the program (pt_BR) has no casing rules of its own beyond Unicode's.
    return std::move(texto).toUpper();
}

bool arquivoFaltando(const QString &codigo, const QString &tipo, const QString &arquivo)
{
    if (codigo.isEmpty() || tipo == QLatin1String("ST"))
        return false;
    // A folder or an empty path also counts as missing.
    return !QFileInfo(arquivo).isFile();
}

Cores coresLinha(int recNo, bool selecionada, bool faltaArquivo)
{
    // Record 1 gets the darker background, record 2 the lighter; a selected row whose file is
    // missing ends yellow on red.
    Cores c { QColor(Qt::white), recNo % 2 != 0 ? QColor(0x14, 0x17, 0x1B) : QColor(0x24, 0x29, 0x30) };
    if (selecionada)
        c = { QColor(Qt::white), QColor(0x00, 0x00, 0x80) };
    if (faltaArquivo)
        c = { QColor(Qt::yellow), QColor(Qt::red) };
    return c;
}

Cores coresPesquisa(bool achou)
{
    if (achou)
        return { QColor(Qt::black), QColor(0xA6, 0xCA, 0xF0) };
    return { QColor(Qt::yellow), QColor(Qt::black) };
}

} // namespace BibliotecaClipes
