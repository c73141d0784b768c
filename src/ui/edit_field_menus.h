#pragma once

#include <QObject>

class QLineEdit;
class QPoint;

namespace quillhaven {

class TextService;

// The context menu of every edit field of the program (the dialogs' fields, the address box),
// made from the table's edit commands with the texts of the active language instead of the
// toolkit's own menu. Installed on the application, it answers the fields' menu requests.
class EditFieldMenus : public QObject {
  Q_OBJECT

 public:
  EditFieldMenus(const TextService& texts, QObject* parent);

  // Shows the menu for the field at the screen point.
  void PopUp(QLineEdit* field, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TextService& m_texts;
};

}  // namespace quillhaven
