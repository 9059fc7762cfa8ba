#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QString>

// Rules of the clip library page of the main window, apart from the window.
namespace BibliotecaClipes {

// Every clip, ordered by code.
QString sqlTodos();
// The clips whose code, title, file, type, client or detail contain the text (the database's
// wildcards "%" and "_" typed in it act as such), ordered by code.
QString sqlPesquisa(const QString &texto);
// The filter of a type tab: only the clips of that type.
QString filtroTipo(const QString &tipo);

// A text upper-cased as the incremental search compares texts.
QString maiusculas(QString texto);
// Room that maiusculasUtf8() may need for a text of that many bytes.
constexpr qsizetype espacoMaiusculasUtf8(qsizetype bytes)
{
    return 3 * bytes + 8;
}
// Writes UTF-8 text at saida upper-cased as maiusculas() does it, in UTF-8, without making a
// QString: saida has espacoMaiusculasUtf8() room. The end of what it wrote, or nullptr when the
// text is not well-formed UTF-8 or holds a character from U+0800 up: only maiusculas() upper-cases
// those.
char *maiusculasUtf8(QByteArrayView utf8, char *saida);

// A clip whose media file is missing: no file at ARQUIVO, for a clip with a code that is not of
// type "ST". The file is looked at only when the code and type call for it.
bool arquivoFaltando(const QString &codigo, const QString &tipo, const QString &arquivo);

struct Cores
{
    QColor texto;
    QColor fundo;
    bool operator==(const Cores &) const = default;
};
// Colours of a row of the library grid, by its record number (from 1, in the list as filtered),
// whether it is the current row and whether its media file is missing; the later rule wins.
Cores coresLinha(int recNo, bool selecionada, bool faltaArquivo);

// Colours of the search box after an incremental search.
Cores coresPesquisa(bool achou);

} // namespace BibliotecaClipes
