/*
 * Supplies column titles as Qt text and turns a row's read and enclosure flags into icons.
 */
#include "ui/item_cells.h"

#include <QIcon>

#include "app/texts/text_service.h"
#include "platform/icons.h"
#include "platform/qt_text.h"

namespace quillhaven {

QString ItemColumnHeader(const TextService& texts, ItemColumn column) {
  return ToQt(texts.Text(ItemColumnTitle(column)));
}

QVariant ItemCellPicture(const ItemRow& row, ItemColumn column) {
  if (column == ItemColumn::kRead) {
    // Each icon is loaded when its column is first asked for and then shared by all rows.
    static const QIcon read = ProgramIcon("mark-read");
    static const QIcon unread = ProgramIcon("mark-unread");
    return row.read ? read : unread;
  }
  if (column == ItemColumn::kAttachment && row.hasEnclosure) {
    static const QIcon attachment = ProgramIcon("attachment");
    return attachment;
  }
  // An invalid QVariant tells the view that there is no picture.
  return {};
}

}  // namespace quillhaven
