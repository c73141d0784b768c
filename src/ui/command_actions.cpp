#include "ui/command_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "app/texts/text_service.h"
#include "platform/icons.h"
#include "platform/qt_text.h"

namespace quillhaven {

CommandActions::CommandActions(QMainWindow* window, const TextService& texts,
                               std::function<void(int)> run, std::function<CommandState()> state)
    : QObject(window),
      m_window(window),
      m_texts(texts),
      m_run(std::move(run)),
      m_state(std::move(state)) {
  for (const Command& command : Commands()) {
    auto* action = new QAction(ProgramIcon(command.icon), QString(), this);
    action->setIconVisibleInMenu(true);
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { m_run(id); });
    m_actions[id] = action;
    // The keys are window shortcuts of their own, so that the menu can show the shortcut's name
    // from the text table ("Strg + N") rather than Qt's.
    for (const std::string_view key : command.keys) {
      auto* shortcut = new QShortcut(QKeySequence(ToQt(key), QKeySequence::PortableText), window);
      // The main window is the program's only window besides modal dialogs (which block these
      // anyway); an application shortcut also works where no window manager activates it.
      shortcut->setContext(Qt::ApplicationShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, action] {
        Update();
        if (action->isEnabled()) {
          action->trigger();
        }
      });
    }
  }
  for (const int toggle : {kCmdToggleToolbar, kCmdToggleNavigation, kCmdToggleStatusBar}) {
    m_actions[toggle]->setCheckable(true);
  }
  Retext();
  Update();
}

QAction* CommandActions::Action(int command) const {
  const auto found = m_actions.find(command);
  return found == m_actions.end() ? nullptr : found->second;
}

QString CommandActions::MenuTextWithKey(const Command& command, int textNumber) const {
  QString text = ToQt(m_texts.Text(textNumber));
  if (command.keyText != 0) {
    text += '\t' + ToQt(m_texts.Text(command.keyText));
  }
  return text;
}

void CommandActions::Retext() {
  for (const Command& command : Commands()) {
    QAction* action = m_actions.at(command.id);
    const QString description =
        command.description != 0 ? ToQt(m_texts.Text(command.description)) : QString();
    action->setStatusTip(description);
    action->setToolTip(description.isEmpty() ? ToQt(m_texts.Text(command.menuText)).remove('&')
                                             : description);
  }
  if (m_menuBar != nullptr) {
    FillMenuBar(m_menuBar);
  }
  Update();
}

void CommandActions::Update() {
  const CommandState state = m_state();
  for (const Command& command : Commands()) {
    QAction* action = m_actions.at(command.id);
    action->setText(MenuTextWithKey(command, CommandMenuText(command, state)));
    action->setEnabled(IsCommandEnabled(command, state));
  }
  for (const auto& [command, mirror] : m_mirrors) {
    if (mirror != nullptr) {
      mirror->setEnabled(m_actions.at(command)->isEnabled());
    }
  }
}

void CommandActions::Mirror(int command, QAction* action) {
  m_mirrors.emplace(command, action);
  Update();
}

void CommandActions::AddLines(QMenu* menu, std::span<const MenuLine> lines) {
  QMenu* submenu = nullptr;
  int submenuTitle = 0;
  for (const MenuLine& line : lines) {
    if (line.command == 0) {
      menu->addSeparator();
      submenu = nullptr;
      submenuTitle = 0;
      continue;
    }
    QMenu* target = menu;
    if (line.submenu != 0) {
      if (submenu == nullptr || submenuTitle != line.submenu) {
        submenu =
            menu->addMenu(ProgramIcon(SubmenuIcon(line.submenu)), ToQt(m_texts.Text(line.submenu)));
        submenuTitle = line.submenu;
      }
      target = submenu;
    } else {
      submenu = nullptr;
      submenuTitle = 0;
    }
    QAction* action = m_actions.at(line.command);
    if (line.text == 0) {
      target->addAction(action);
      continue;
    }
    // A menu that words the command its own way gets an action of its own that runs it.
    const Command& command = *FindCommand(line.command);
    auto* worded = target->addAction(action->icon(), MenuTextWithKey(command, line.text));
    worded->setEnabled(action->isEnabled());
    worded->setStatusTip(action->statusTip());
    connect(worded, &QAction::triggered, action, &QAction::trigger);
  }
}

void CommandActions::FillMenuBar(QMenuBar* bar) {
  m_menuBar = bar;
  bar->clear();
  for (const Menu& menu : MenuBar()) {
    QMenu* top = bar->addMenu(ToQt(m_texts.Text(menu.title)));
    connect(top, &QMenu::aboutToShow, this, &CommandActions::Update);
    AddLines(top, menu.lines);
  }
}

void CommandActions::FillToolbar(QToolBar* toolbar) {
  toolbar->clear();
  for (const int command : ToolbarButtons()) {
    if (command == 0) {
      toolbar->addSeparator();
    } else {
      toolbar->addAction(m_actions.at(command));
    }
  }
}

void CommandActions::PopUp(const Menu& menu, const QPoint& globalPos, QWidget* parent) {
  Update();
  QMenu popup(parent);
  AddLines(&popup, menu.lines);
  popup.exec(globalPos);
}

}  // namespace quillhaven
