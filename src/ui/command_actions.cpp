/*
 * Turns the command table into one shared QAction per command and places these actions in the menu
 * bar, toolbars, pop-up menus and shortcuts. Menu clicks and keys end in the run callback given to
 * the constructor, and the state callback decides texts and enabling. Retext refreshes what
 * depends on the language and ends in Update, which refreshes what depends on the state. The
 * constructor makes the shared actions first, since the other methods look them up by command id.
 */
#include "ui/command_actions.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "app/texts/text_service.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"

namespace quillhaven {

// Both callbacks must be ready to use at once: `state` is already called during construction,
// through Retext and Update.
CommandActions::CommandActions(QMainWindow* window, const TextService& texts,
                               std::function<void(int)> run, std::function<CommandState()> state)
    : QObject(window),
      m_window(window),
      m_texts(texts),
      m_run(std::move(run)),
      m_state(std::move(state)) {
  for (const Command& command : Commands()) {
    QAction* action = NewAction(command);
    m_actions[command.id] = action;
    if (command.keysWork == KeyPlace::kReading) {
      continue;  // bound to the reading places by BindReadingKeys
    }
    // The keys are window shortcuts of their own, so that the menu can show the shortcut's name
    // from the text table ("Strg + N") rather than Qt's.
    for (const std::string_view key : command.keys) {
      auto* shortcut = new QShortcut(QKeySequence(ToQt(key), QKeySequence::PortableText), window);
      // The main window is the program's only window besides modal dialogs (which block these
      // anyway); an application shortcut also works where no window manager activates it.
      shortcut->setContext(Qt::ApplicationShortcut);
      const int id = command.id;
      connect(shortcut, &QShortcut::activated, this, [this, id] { RunIfEnabled(id); });
    }
  }
  Retext();
  Update();
}

// The action belongs to this object, not to a menu or toolbar, so it outlives the menus that show
// it. Its text stays empty until Retext or Update sets it.
QAction* CommandActions::NewAction(const Command& command) {
  auto* action = new QAction(ProgramIcon(command.icon), QString(), this);
  action->setIconVisibleInMenu(true);
  action->setCheckable(IsCheckable(command));
  const int id = command.id;
  connect(action, &QAction::triggered, this, [this, id] { m_run(id); });
  return action;
}

// A key can arrive without a menu having opened, so the enabled state is worked out afresh before
// it is tested. An id without an action does nothing.
void CommandActions::RunIfEnabled(int command) {
  Update();
  QAction* action = Action(command);
  if (action != nullptr && action->isEnabled()) {
    action->trigger();
  }
}

QAction* CommandActions::Action(int command) const {
  const auto found = m_actions.find(command);
  return found == m_actions.end() ? nullptr : found->second;
}

QAction* CommandActions::BrowserButton(int command) const {
  const auto found = m_browserButtons.find(command);
  return found == m_browserButtons.end() ? nullptr : found->second.first.data();
}

// Qt shows what follows the tab in the menu's shortcut column: "&New" with the key text "Strg + N"
// becomes "&New\tStrg + N". A keyText of 0 leaves the tab out.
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
    // Without a description the menu text serves, less its mnemonic marks: "&Print" becomes
    // "Print".
    action->setToolTip(PlainToolTip(
        description.isEmpty() ? ToQt(m_texts.Text(command.menuText)).remove('&') : description));
  }
  for (const auto& [command, button] : m_browserButtons) {
    if (button.first != nullptr) {
      const QString text = ToQt(m_texts.Text(button.second));
      button.first->setText(text);
      button.first->setToolTip(PlainToolTip(text));
    }
  }
  // Menu titles, submenu titles and specially worded entries are plain copies of the texts, so the
  // bar is built again. This comes after the loop above because worded entries copy the status
  // tips set there.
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
  // Browser buttons are separate actions that copy the enabled state of the shared ones, so they
  // follow the loop that sets it.
  for (const auto& [command, button] : m_browserButtons) {
    if (button.first != nullptr) {
      button.first->setEnabled(m_actions.at(command)->isEnabled());
    }
  }
}

// Neighbouring lines with the same submenu title share one submenu; a separator or a direct entry
// closes it. Submenu values 7, 7, 0, 7 thus give a submenu of two entries, a direct entry, then a
// second submenu with one.
void CommandActions::AddLines(QMenu* menu, std::span<const MenuLine> lines,
                              const SubmenuFiller& columnChooser) {
  QMenu* submenu = nullptr;
  int submenuTitle = 0;
  for (const MenuLine& line : lines) {
    if (line.command == 0) {
      menu->addSeparator();
      submenu = nullptr;
      submenuTitle = 0;
      continue;
    }
    if (line.command == kCmdColumnChooser) {
      // An empty filler leaves the column chooser line out.
      if (columnChooser) {
        menu->addMenu(columnChooser(menu));
      }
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
    // The shared action itself goes in, so later calls of Update reach this entry.
    if (line.text == 0) {
      target->addAction(action);
      continue;
    }
    // A menu that words the command its own way gets an action of its own that runs it.
    const Command& command = *FindCommand(line.command);
    auto* worded = target->addAction(action->icon(), MenuTextWithKey(command, line.text));
    worded->setEnabled(action->isEnabled());
    worded->setStatusTip(action->statusTip());
    // Triggering the shared action keeps a single path to the run callback.
    connect(worded, &QAction::triggered, action, &QAction::trigger);
  }
}

void CommandActions::FillMenuBar(QMenuBar* bar) {
  // Remembered so that Retext can fill the same bar again.
  m_menuBar = bar;
  bar->clear();
  for (const Menu& menu : MenuBar()) {
    QMenu* top = bar->addMenu(ToQt(m_texts.Text(menu.title)));
    connect(top, &QMenu::aboutToShow, this, &CommandActions::Update);
    AddLines(top, menu.lines, {});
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

void CommandActions::FillBrowserToolbar(QToolBar* toolbar, QAction* before) {
  for (const BarButton& button : BrowserToolbarButtons()) {
    if (button.command == 0) {
      toolbar->insertSeparator(before);
      continue;
    }
    QAction* action = NewAction(*FindCommand(button.command));
    // Each button goes directly before the same action, which keeps the table's order.
    toolbar->insertAction(before, action);
    m_browserButtons.emplace(button.command, std::pair(QPointer<QAction>(action), button.tooltip));
  }
  // Gives the new buttons their text, tooltip and enabled state.
  Retext();
}

void CommandActions::BindCheck(CheckSource source, QWidget* bar) {
  m_checkedBars[bar] = source;
  bar->installEventFilter(this);
  connect(bar, &QObject::destroyed, this, [this, bar] { m_checkedBars.erase(bar); });
  for (const Command& command : Commands()) {
    if (command.checkedBy == source) {
      // isHidden rather than isVisible: a bar in a window not yet shown still counts as shown
      // unless it was hidden itself.
      m_actions.at(command.id)->setChecked(!bar->isHidden());
    }
  }
}

bool CommandActions::eventFilter(QObject* watched, QEvent* event) {
  // These events tell of the bar's own showing and hiding, not of its window's, so minimising the
  // window leaves the check marks alone.
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    const auto found = m_checkedBars.find(watched);
    if (found != m_checkedBars.end()) {
      const bool shown = event->type() == QEvent::ShowToParent;
      for (const Command& command : Commands()) {
        if (command.checkedBy == found->second) {
          // setChecked does not emit triggered, so following the bar does not run the command
          // again.
          m_actions.at(command.id)->setChecked(shown);
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void CommandActions::BindFocusKeys(KeyFocus focus, QWidget* widget) {
  for (const FocusKey& bound : FocusKeys()) {
    if (bound.focus != focus) {
      continue;
    }
    auto* shortcut = new QShortcut(QKeySequence(ToQt(bound.key), QKeySequence::PortableText),
                                   widget, nullptr, nullptr, Qt::WidgetShortcut);
    // The view is captured, not its characters, so the key table must outlive the shortcut. The
    // command is looked up at the key press, by key and focus together, so one key may mean
    // different commands in different widgets.
    const std::string_view key = bound.key;
    connect(shortcut, &QShortcut::activated, this,
            [this, key, focus] { RunIfEnabled(CommandForKey(key, focus)); });
  }
}

// Call once per place: a second call would bind the same keys twice there, and Qt does not
// activate a shortcut whose key is ambiguous.
void CommandActions::BindReadingKeys(QWidget* place) {
  for (const Command& command : Commands()) {
    if (command.keysWork != KeyPlace::kReading) {
      continue;
    }
    for (const std::string_view key : command.keys) {
      // A field inside the place (the page's forms) claims its letters before any shortcut.
      auto* shortcut = new QShortcut(QKeySequence(ToQt(key), QKeySequence::PortableText), place,
                                     nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
      const int id = command.id;
      connect(shortcut, &QShortcut::activated, this, [this, id] { RunIfEnabled(id); });
    }
  }
}

void CommandActions::PopUp(const Menu& menu, const QPoint& globalPos, QWidget* parent,
                           const SubmenuFiller& columnChooser) {
  // Must precede AddLines, because specially worded entries copy the enabled state as they are
  // made.
  Update();
  QMenu popup(parent);
  AddLines(&popup, menu.lines, columnChooser);
  popup.exec(globalPos);
}

void CommandActions::FillMenu(QMenu* target, const Menu& menu) {
  Update();
  // Clearing deletes only actions the menu owns; the shared ones belong to this object and can be
  // added again.
  target->clear();
  AddLines(target, menu.lines, {});
}

}  // namespace quillhaven
