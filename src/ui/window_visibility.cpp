/*
 * Moves the main window between shown, minimised and hidden in the tray, and passes each change on
 * to the refresh worker's events and the window's reactions. Hiding a window in use saves its
 * state first and then sets the hidden flag; bringing it back shows the window first and then
 * clears the flag through MarkShown. The two flags change only in SetHiddenInTray and MarkShown,
 * which hand the new pair to the events at once, so new moves should go through these two.
 */
#include "ui/window_visibility.h"

#include <utility>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "app/commands/command_table.h"
#include "app/startup/first_show.h"
#include "dialogs/system_tray.h"
#include "platform/queued_refresh_events.h"

namespace quillhaven {

WindowVisibility::WindowVisibility(QMainWindow& window, QueuedRefreshEvents& events,
                                   Reactions reactions)
    : m_window(window),
      m_events(events),
      m_tray(new CSystemTray(&window)),
      m_reactions(std::move(reactions)) {
  m_tray->Show();
  QObject::connect(m_tray, &CSystemTray::DoubleClicked, &window, [this] { RestoreIfHidden(); });
}

WindowVisibility::~WindowVisibility() = default;

bool WindowVisibility::HasTrayIcon() const {
  return m_tray->Shown();
}

void WindowVisibility::FirstShow(bool firstStart, bool placed, bool startMinimised) {
  switch (ChooseFirstWindowState({firstStart, placed, startMinimised, HasTrayIcon()})) {
    case FirstWindowState::kMaximised:
      ShowMaximisedFirst();
      break;
    case FirstWindowState::kHidden:
      // The question whether to become the default reader waits for the first return, and a
      // window never placed comes back filling the screen.
      m_maximiseWhenFirstShown = !placed;
      // The return below skips MarkShown: the events get hidden true and shown false, and WasShown
      // stays false until the window comes back.
      SetHiddenInTray(true);
      return;
    case FirstWindowState::kAsLeft:
      m_window.show();
      break;
  }
  MarkShown();
  m_reactions.readerCheck();
}

void WindowVisibility::BringToFront() {
  if (m_hiddenInTray) {
    ComeBack();
    return;
  }
  ShowUnminimised();
  MarkShown();
  m_window.raise();
  m_window.activateWindow();
}

void WindowVisibility::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdMinimise, [this] { ToggleHidden(); });
}

void WindowVisibility::ToggleHidden() {
  if (m_hiddenInTray) {
    ComeBack();
  } else {
    Hide();
  }
}

void WindowVisibility::RestoreIfHidden() {
  if (m_hiddenInTray) {
    ComeBack();
  }
}

void WindowVisibility::ShowNewItemsInTray() {
  m_tray->ShowNewItems();
}

// Only a crossing of the minimised state counts, so a change from normal to maximised does
// nothing. Minimising by the window manager sets the same flag as Hide.
void WindowVisibility::StateChanged(Qt::WindowStates oldState) {
  const bool wasMinimised = (oldState & Qt::WindowMinimized) != 0;
  if (m_window.isMinimized() && !wasMinimised) {
    m_reactions.save();
    SetHiddenInTray(true);
  } else if (!m_window.isMinimized() && wasMinimised && m_hiddenInTray) {
    ComeBack();
  }
}

void WindowVisibility::Hide() {
  m_reactions.save();
  // Set with or without a tray icon, so ToggleHidden also brings back a window that is only
  // minimised.
  SetHiddenInTray(true);
  if (HasTrayIcon()) {
    m_window.hide();
  } else {
    // Nothing would bring a hidden window back: the task bar keeps it reachable.
    m_window.showMinimized();
  }
}

void WindowVisibility::ComeBack() {
  m_reactions.readerCheck();
  m_reactions.comeBack();
  ShowUnminimised();
  // Must follow ShowUnminimised, which reads m_shown: marked earlier, a window never placed would
  // not fill the screen on its first return.
  MarkShown();
  m_window.raise();
  m_window.activateWindow();
}

void WindowVisibility::ShowMaximisedFirst() {
  // Filling the screen first keeps the size also where no window manager maximises.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    m_window.setGeometry(screen->availableGeometry());
  }
  m_window.showMaximized();
}

void WindowVisibility::ShowUnminimised() {
  if (!m_shown && m_maximiseWhenFirstShown) {
    ShowMaximisedFirst();
    return;
  }
  // Only the minimised state goes: a maximised window comes back maximised.
  if (m_window.isMinimized() && m_window.isMaximized()) {
    // showNormal would drop the maximised state here.
    m_window.showMaximized();
  } else if (m_window.isMinimized()) {
    m_window.showNormal();
  } else if (!m_window.isVisible()) {
    m_window.show();
  }
}

void WindowVisibility::SetHiddenInTray(bool hidden) {
  m_hiddenInTray = hidden;
  m_events.SetPresence({m_hiddenInTray, m_shown});
  m_reactions.changed();
}

void WindowVisibility::MarkShown() {
  m_shown = true;
  m_events.SetPresence({m_hiddenInTray, m_shown});
  m_tray->ShowNormal();
  // Sends the pair again with hidden cleared, then runs the changed reaction, which so finds both
  // flags final.
  SetHiddenInTray(false);
}

}  // namespace quillhaven
