#pragma once

#include <Qt>

namespace ui {

// Header data a grid's model gives for a column: the Tag of the column's field (its minimum width
// for column fitting), as an int.
constexpr int PapelTagCampo = Qt::UserRole + 64;

} // namespace ui
