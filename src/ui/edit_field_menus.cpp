/*
 * Replaces the toolkit's context menu of line edits with one built from the command table. The
 * event filter works out which field was asked, PopUp takes the field's state once and builds the
 * actions from it, and a chosen action reaches the field's own editing slot through RunOn. Nothing
 * is kept from one menu to the next, so each request sees the current texts, selection and
 * clipboard.
 */
#include "ui/edit_field_menus.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "app/commands/command_table.h"
#include "app/texts/text_service.h"
#include "platform/icons.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

CommandState EditState(const QLineEdit& field) {
  CommandState state;
  state.edit.canUndo = field.isUndoAvailable();
  state.edit.hasSelection = field.hasSelectedText();
  state.edit.hasText = !field.text().isEmpty();
  state.edit.readOnly = field.isReadOnly();
  // Qt may hand out a null pointer here, so it is tested before hasText() is called.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  state.edit.clipboardHasText = clipboard != nullptr && clipboard->hasText();
  return state;
}

void RunOn(QLineEdit& field, int command) {
  switch (command) {
    case kCmdEditUndo:
      field.undo();
      break;
    case kCmdEditCut:
      field.cut();
      break;
    case kCmdEditCopy:
      field.copy();
      break;
    case kCmdEditPaste:
      field.paste();
      break;
    case kCmdEditClear:
      // del() removes the selection, or the character right of the cursor when nothing is
      // selected; clear() would empty the whole field.
      field.del();
      break;
    case kCmdEditSelectAll:
      field.selectAll();
      break;
    default:
      break;
  }
}

}  // namespace

EditFieldMenus::EditFieldMenus(const TextService& texts, QObject* parent)
    : QObject(parent), m_texts(texts) {}

void EditFieldMenus::PopUp(QLineEdit* field, const QPoint& globalPos) {
  const CommandState state = EditState(*field);
  QMenu menu(field);
  for (const MenuLine& line : EditFieldMenu().lines) {
    const Command* command = FindEditCommand(line.command);
    // A line for which no edit command is found becomes a separator.
    if (command == nullptr) {
      menu.addSeparator();
      continue;
    }
    QString text = ToQt(m_texts.Text(command->menuText));
    if (command->keyText != 0) {
      // QMenu sets what follows the tab in its shortcut column. It is display text only and binds
      // no key.
      text += '\t' + ToQt(m_texts.Text(command->keyText));
    }
    QAction* action = menu.addAction(ProgramIcon(command->icon), text);
    action->setIconVisibleInMenu(true);
    action->setEnabled(IsCommandEnabled(*command, state));
    const int id = command->id;
    // With the field as context object, the connection ends when the field is destroyed.
    connect(action, &QAction::triggered, field, [field, id] { RunOn(*field, id); });
  }
  // exec() returns only when the menu has closed, so the menu can live on the stack.
  menu.exec(globalPos);
}

bool EditFieldMenus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // An editable box passes the request on to its field itself, past this filter.
    if (auto* box = qobject_cast<QComboBox*>(watched); box != nullptr && box->isEditable()) {
      field = box->lineEdit();
    }
    // A box that is not editable leaves `field` null, and a widget with another menu policy keeps
    // its own handling; both fall through to the base class.
    if (field != nullptr &&
        qobject_cast<QWidget*>(watched)->contextMenuPolicy() == Qt::DefaultContextMenu) {
      PopUp(field, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillhaven
