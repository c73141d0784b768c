#pragma once

#include <functional>
#include <map>

#include <QObject>
#include <QPointer>

#include "app/commands/command_table.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace quillhaven {

class TextService;

// The command table made into Qt actions: one action per command, with its texts, icon,
// shortcuts, enable rule and check mark, used by the menu bar, the toolbars, the context menus
// and the keys.
class CommandActions : public QObject {
  Q_OBJECT

 public:
  // `run` carries out a command; `state` tells the rules what holds at the moment.
  CommandActions(QMainWindow* window, const TextService& texts, std::function<void(int)> run,
                 std::function<CommandState()> state);

  QAction* Action(int command) const;
  // The browser pane's button of the command, or nullptr.
  QAction* BrowserButton(int command) const;
  // Menu texts and enable states from the state at this moment.
  void Update();
  // Texts that change only with the language: descriptions, tooltips, shortcut names.
  void Retext();

  void FillMenuBar(QMenuBar* bar);
  void FillToolbar(QToolBar* toolbar);
  // The browser pane's buttons, put before `before` (nullptr: at the end). They run the same
  // commands and follow the same rules, but show the pane's short texts as tooltips.
  void FillBrowserToolbar(QToolBar* toolbar, QAction* before);
  // The commands whose check mark shows that bar's visibility follow its every show and hide,
  // also those the bar's own close button or a restored layout makes.
  void BindCheck(CheckSource source, QWidget* bar);
  // The table's keys for that place, bound to the widget: they work while it has the keyboard.
  void BindFocusKeys(KeyFocus focus, QWidget* widget);
  // The reading keys, bound to a place where the user reads (the tree, the list, the page): they
  // work while it or a child has the keyboard.
  void BindReadingKeys(QWidget* place);

  // Fills the column chooser line of the article list's menu.
  using SubmenuFiller = std::function<QMenu*(QWidget* parent)>;
  // A pop-up menu built from the table's menu, shown at the point; its items run the commands.
  // Every context menu comes from here.
  void PopUp(const Menu& menu, const QPoint& globalPos, QWidget* parent,
             const SubmenuFiller& columnChooser = {});
  // A menu someone else shows (the tray's) filled anew from the table, with the texts and enable
  // states of this moment.
  void FillMenu(QMenu* target, const Menu& menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* NewAction(const Command& command);
  void AddLines(QMenu* menu, std::span<const MenuLine> lines, const SubmenuFiller& columnChooser);
  QString MenuTextWithKey(const Command& command, int textNumber) const;
  // Runs the command if its rule allows it at this moment.
  void RunIfEnabled(int command);

  QMainWindow* m_window;
  const TextService& m_texts;
  std::function<void(int)> m_run;
  std::function<CommandState()> m_state;
  std::map<int, QAction*> m_actions;
  // Buttons of the browser pane's toolbar: command -> button and its tooltip text number.
  std::multimap<int, std::pair<QPointer<QAction>, int>> m_browserButtons;
  std::map<QObject*, CheckSource> m_checkedBars;
  QMenuBar* m_menuBar = nullptr;
};

}  // namespace quillhaven
