#pragma once

#include <string>

#include "app/state/refresh_outcome.h"
#include "feeds/feed_key.h"

namespace quillhaven {

// What a finished refresh run did.
struct RefreshSummary {
  int attempted = 0;
  int succeeded = 0;
  int newItems = 0;
  bool aborted = false;
};

// How the core reaches the user interface. The windows implement it; tests implement it with a
// recorder; the defaults do nothing, for front ends without windows.
//
// Contract: every call comes on a worker thread. An implementation returns at once: it posts the
// call to its own thread (queued) and never blocks on it, and it must not call back into the
// worker or scheduler. The core never holds the model lock or a lock of its own while it calls
// these. IsHiddenInTray and WasShown answer from atomics. Feeds are named by their keys, never by
// positions: a feed deleted before the call is carried out is simply not found.
class UiHooks {
 public:
  virtual ~UiHooks() = default;

  // First pane of the status line.
  virtual void SetStatusText(const std::string& /*text*/) {}
  // The article list shows the open feed again, keeping its selection.
  virtual void ShowOpenFeedAgain() {}
  // A line for the pop-up notifier, with its appear, stay and disappear times and step.
  virtual void Announce(const std::string& /*line*/, int /*appearMs*/, int /*stayMs*/,
                        int /*disappearMs*/, int /*step*/) {}
  virtual void PlayNewItemsSound() {}
  // The tray picture switches to the new-items icon.
  virtual void ShowTrayNewItems() {}

  // The progress of a run, in list order, one feed at a time.
  virtual void RefreshStarted(int /*feedCount*/) {}
  virtual void FeedStarted(FeedKey /*feed*/, const std::string& /*title*/) {}
  // The feed's merge and outcome are written: the navigation tree redraws its label "title
  // (unread)" with its warning emblem, once, unless the window is hidden in the tray.
  virtual void FeedFinished(FeedKey /*feed*/, const std::string& /*title*/,
                            const RefreshOutcome& /*outcome*/) {}
  virtual void RefreshFinished(const RefreshSummary& /*summary*/) {}
  // A run started (true) or ended (false).
  virtual void RunningChanged(bool /*running*/) {}

  // Whether the main window is hidden in the tray.
  virtual bool IsHiddenInTray() const { return false; }
  // Whether the main window has been shown at least once.
  virtual bool WasShown() const { return true; }
};

}  // namespace quillhaven
