/*
 * Drives Qt menus from tests with real mouse clicks, following a path of entry texts through
 * nested pop-ups. A timer started before the menu opens finds each active pop-up and clicks the
 * next entry, so it works even while the opening call blocks in the menu's own loop. The menu bar
 * variant finds the top-level title and passes its click to the same routine.
 */
#include "menu_choice.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace quillhaven::test {

// Cuts the text at the first tab, so "Next\tN" matches as "Next" without its shortcut.
QString MenuText(const QAction* action) {
  return action->text().section('\t', 0, 0);
}

QAction* FindEntry(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (MenuText(action) == text) {
      return action;
    }
  }
  return nullptr;
}

bool ChooseFromPopUp(const std::function<void()>& open, const QStringList& path,
                     QStringList* seen) {
  std::size_t next = 0;
  bool failed = false;
  QPointer<QMenu> lastMenu;
  int polls = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // 250 polls of 20 ms give up after about 5 s, before the 6 s wait below ends; closing the
    // pop-ups then lets a blocked open() return.
    if (++polls > 250) {
      failed = true;
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (failed) {
      poll.stop();
      while (QApplication::activePopupWidget() != nullptr) {
        QApplication::activePopupWidget()->close();
      }
      return;
    }
    // The menu just clicked stays active until its submenu appears, so it is skipped rather than
    // searched for the next entry.
    if (menu == nullptr || menu == lastMenu || !menu->isVisible() ||
        next >= static_cast<std::size_t>(path.size())) {
      return;
    }
    if (seen != nullptr && next == 0) {
      for (const QAction* action : menu->actions()) {
        seen->push_back(action->text());
      }
    }
    QAction* entry = FindEntry(menu, path[static_cast<qsizetype>(next)]);
    if (entry == nullptr || !entry->isEnabled()) {
      // The next poll closes the pop-ups.
      failed = true;
      return;
    }
    lastMenu = menu;
    ++next;
    if (next == static_cast<std::size_t>(path.size())) {
      poll.stop();
    }
    // From the event loop: the chosen entry may open a modal window with a loop of its own.
    QTimer::singleShot(0, menu, [menu, entry] {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    });
  });
  poll.start();
  open();
  // A menu shown without a loop of its own (the menu bar's) is answered here.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        return failed || (next == static_cast<std::size_t>(path.size()) &&
                          QApplication::activePopupWidget() == nullptr);
      },
      6000));
  return !failed && next == static_cast<std::size_t>(path.size());
}

void RightClick(QWidget* viewport, const QPoint& pos) {
  QTest::mouseClick(viewport, Qt::RightButton, {}, pos);
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
  QApplication::sendEvent(viewport, &event);
}

bool ChooseFromMenuBar(QMenuBar* bar, const QString& title, const QStringList& path,
                       QStringList* seen) {
  for (QAction* top : bar->actions()) {
    if (top->text() == title && top->menu() != nullptr) {
      return ChooseFromPopUp(
          [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); },
          path, seen);
    }
  }
  // No such title: nothing was opened and seen is unchanged.
  return false;
}

}  // namespace quillhaven::test
