#pragma once

#include <string>

namespace quillhaven {

// How the core reaches the user interface. The windows implement it and deliver each call to the
// user-interface thread; tests implement it with a recorder. The core never holds the model lock
// while it calls these. The defaults do nothing, for front ends without windows.
class UiHooks {
 public:
  virtual ~UiHooks() = default;

  // First pane of the status line.
  virtual void SetStatusText(const std::string& /*text*/) {}
  // The navigation tree redraws the label "title (unread)" of one feed.
  virtual void RedrawFeedLabel(int /*groupIndex*/, int /*feedIndex*/) {}
  // The article list shows the open feed again, keeping its selection.
  virtual void ShowOpenFeedAgain() {}
  // A line for the pop-up notifier, with its appear, stay and disappear times and step.
  virtual void Announce(const std::string& /*line*/, int /*appearMs*/, int /*stayMs*/,
                        int /*disappearMs*/, int /*step*/) {}
  virtual void PlayNewItemsSound() {}
  // The tray picture switches to the new-items icon.
  virtual void ShowTrayNewItems() {}

  // Whether the main window is hidden in the tray.
  virtual bool IsHiddenInTray() const { return false; }
  // Whether the main window has been shown at least once.
  virtual bool WasShown() const { return true; }
};

}  // namespace quillhaven
