#pragma once

#include <QString>
#include <QVariant>

#include "app/reading/item_columns.h"

namespace quillhaven {

class TextService;

// The cells every list of items shows alike, whichever list it is: a column's title and a row's
// picture (read mark, attachment). The text of a cell is the core's (ItemCellText).
QString ItemColumnHeader(const TextService& texts, ItemColumn column);
// The picture of the row's cell in that column; none for the columns of text.
QVariant ItemCellPicture(const ItemRow& row, ItemColumn column);

}  // namespace quillhaven
