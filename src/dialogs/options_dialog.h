#pragma once

#include <map>

#include <QDialog>

#include "dialogs/options_pages.h"

class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace quillhaven {

// The options dialog: the list of page entries with large icons on the left, the chosen page on
// the right, and "OK". Every page stores each change at once, so the dialog itself neither checks
// nor saves anything. Escape does not close it; OK and the close box do.
class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  OptionsDialog(const OptionsPageParts& parts, QWidget* parent);

  // Shows the page of the entry, creating it the first time.
  void ShowPage(OptionsPage page);
  // The page, once it was shown; nullptr before.
  OptionsPageView* Page(OptionsPage page) const;
  QListWidget* Entries() const { return m_entries; }
  QPushButton* OkButton() const { return m_ok; }
  // Takes the texts of the active language: entries, caption and every page created.
  void Retext();

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  OptionsPageParts m_parts;
  QListWidget* m_entries = nullptr;
  QStackedWidget* m_pages = nullptr;
  QPushButton* m_ok = nullptr;
  // A changed interval restarts the schedule once the typing has paused this long.
  QTimer* m_scheduleSettles = nullptr;
  std::map<OptionsPage, OptionsPageView*> m_created;
};

}  // namespace quillhaven
