#pragma once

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
