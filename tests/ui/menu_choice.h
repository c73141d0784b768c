#pragma once

// Menus chosen the way a person does: opened by a click, each entry clicked where it shows.
#include <functional>

#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quillhaven::test {

// The menu text as the menus show it: the text, without the key's name after the tab.
QString MenuText(const QAction* action);
QAction* FindEntry(const QMenu* menu, const QString& text);

// Chooses an entry of the pop-up menu that `open` shows, by its texts: each but the last names a
// sub-menu on the way. Clicks each one where the menu shows it. False when an entry was not
// found or the menu did not show. `seen` receives the texts of the first menu's entries.
bool ChooseFromPopUp(const std::function<void()>& open, const QStringList& path,
                     QStringList* seen = nullptr);

// Opens the menu bar's menu of that title as a click on it does, and chooses an entry as
// ChooseFromPopUp does. `seen` receives the texts of the menu's entries, with their keys.
bool ChooseFromMenuBar(QMenuBar* bar, const QString& title, const QStringList& path,
                       QStringList* seen = nullptr);

// A right click at a point of a view's viewport, as the window system delivers it.
void RightClick(QWidget* viewport, const QPoint& pos);

}  // namespace quillhaven::test
