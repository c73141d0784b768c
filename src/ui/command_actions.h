#pragma once

#include <functional>
#include <map>

#include <QObject>
#include <QPointer>

#include "app/desktop/command_table.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace quillhaven {

class TextService;

// The command table made into Qt actions: one action per command, with its texts, icon,
// shortcuts and enable rule, used by the menu bar, the toolbar, the context menus and the keys.
class CommandActions : public QObject {
  Q_OBJECT

 public:
  // `run` carries out a command; `state` tells the rules what holds at the moment.
  CommandActions(QMainWindow* window, const TextService& texts, std::function<void(int)> run,
                 std::function<CommandState()> state);

  QAction* Action(int command) const;
  // Menu texts, enable states and check marks from the state at this moment.
  void Update();
  // An action of another surface (the browser pane's toolbar) that runs the same command: it is
  // enabled by the same rule at every update.
  void Mirror(int command, QAction* action);
  // Texts that change only with the language: descriptions, tooltips, shortcut names.
  void Retext();

  void FillMenuBar(QMenuBar* bar);
  void FillToolbar(QToolBar* toolbar);
  // A pop-up menu built from the table's menu, shown at the point; its items run the commands.
  void PopUp(const Menu& menu, const QPoint& globalPos, QWidget* parent);

 private:
  void AddLines(QMenu* menu, std::span<const MenuLine> lines);
  QString MenuTextWithKey(const Command& command, int textNumber) const;

  QMainWindow* m_window;
  const TextService& m_texts;
  std::function<void(int)> m_run;
  std::function<CommandState()> m_state;
  std::map<int, QAction*> m_actions;
  std::multimap<int, QPointer<QAction>> m_mirrors;
  QMenuBar* m_menuBar = nullptr;
};

}  // namespace quillhaven
