/*
 * Holds the default clip types and rewrites a dataset to contain just those, row by row through
 * its cursor.
 */
#include "TiposPadrao.h"

#include "DataSet.h"

const std::array<TipoPadrao, 6> TiposPadrao { {
    { "CH", "clblack", "clyellow" },
    { "CP", "clyellow", "clred" },
    { "PT", "clblack", "cllime" },
    { "VH", "clwhite", "clblue" },
    { "CC", "clblack", "clFuchsia" },
    { "ST", "clblack", "clgreen" },
} };

void ResetaTiposPadrao(dados::DataSet &tipos, const std::optional<QString> &diretorio)
{
    tipos.first();
    // There is no next() here: the loop relies on remove() leaving the cursor on the following
    // row.
    while (!tipos.eof())
        tipos.remove();
    for (const TipoPadrao &padrao : TiposPadrao) {
        tipos.append();
        tipos.fieldByName(QStringLiteral("TIPO")).setAsString(QString::fromLatin1(padrao.tipo));
        // Without a folder the field is not assigned at all, which keeps what append() put there.
        if (diretorio)
            tipos.fieldByName(QStringLiteral("DIRETORIO")).setAsString(*diretorio);
        tipos.fieldByName(QStringLiteral("FONT_COLOR")).setAsString(QString::fromLatin1(padrao.corFonte));
        tipos.fieldByName(QStringLiteral("FONT_BACK_COLOR")).setAsString(QString::fromLatin1(padrao.corFundo));
        tipos.post();
    }
}
