#pragma once

#include <functional>

#include <Qt>

#include "app/commands/command_registry.h"

class QMainWindow;

namespace quillhaven {

class CSystemTray;
class QueuedRefreshEvents;

// Whether the main window is shown, minimised or hidden in the tray, and the moves between
// them; it owns the tray icon that brings the window back. The refresh worker reads the same two
// flags as the window's presence.
class WindowVisibility {
 public:
  // What the window does around the moves: write its state before it goes, ask once per run
  // whether to become the default reader when it first shows, rebuild the tree when it comes
  // back, enable its commands anew after every change.
  struct Reactions {
    std::function<void()> save;
    std::function<void()> readerCheck;
    std::function<void()> comeBack;
    std::function<void()> changed;
  };
  WindowVisibility(QMainWindow& window, QueuedRefreshEvents& events, Reactions reactions);
  ~WindowVisibility();

  bool HiddenInTray() const { return m_hiddenInTray; }
  bool WasShown() const { return m_shown; }
  // Whether a tray icon can bring the window back. Without one (a desktop without a tray) the
  // window minimises to the task bar instead of hiding.
  bool HasTrayIcon() const;
  CSystemTray& Tray() { return *m_tray; }

  // The first show at start: maximised on a first start or with nothing placed, hidden where
  // the user starts it so and a tray icon can bring it back, else as it was left.
  void FirstShow(bool firstStart, bool placed, bool startMinimised);
  // Visible and active, out of the minimised state; a maximised window stays maximised.
  void BringToFront();
  // The minimise command: hides to the tray, or brings the window back from it.
  void ToggleHidden();
  // Registers the minimise command.
  void RegisterCommands(CommandRegistry& registry);
  // The tray icon's double-click and a click on the pop-up: back only when hidden.
  void RestoreIfHidden();
  // New items arrived while the window was hidden: the tray's picture says so.
  void ShowNewItemsInTray();
  // The window manager minimised or restored the window.
  void StateChanged(Qt::WindowStates oldState);

 private:
  void Hide();
  void ComeBack();
  void ShowUnminimised();
  void ShowMaximisedFirst();
  void SetHiddenInTray(bool hidden);
  void MarkShown();

  QMainWindow& m_window;
  QueuedRefreshEvents& m_events;
  CSystemTray* m_tray;
  Reactions m_reactions;
  bool m_hiddenInTray = false;
  bool m_shown = false;
  bool m_maximiseWhenFirstShown = false;
};

}  // namespace quillhaven
