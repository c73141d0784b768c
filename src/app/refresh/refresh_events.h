#pragma once

#include <string>
#include <variant>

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

// What the refresh tells its front end, one small struct per event. A new event is a struct here,
// an alternative of RefreshEvent, and code in the front ends that want it; the others pass it by.
namespace refresh_event {

// First pane of the status line.
struct StatusText {
  std::string text;
};
// A run begins: its feeds follow, in list order, one at a time.
struct RunStarted {
  int feedCount = 0;
};
struct FeedStarted {
  FeedKey feed;
  std::string title;
};
// The feed's merge and outcome are written: the navigation tree redraws its label "title
// (unread)" with its warning emblem, once, unless the window is hidden in the tray.
struct FeedFinished {
  FeedKey feed;
  std::string title;
  RefreshOutcome outcome;
};
struct RunFinished {
  RefreshSummary summary;
};
// The worker started (true) or ended (false) a run.
struct RunningChanged {
  bool running = false;
};
// A line for the pop-up notifier, with its appear, stay and disappear times and step.
struct Announcement {
  std::string line;
  int appearMs = 0;
  int stayMs = 0;
  int disappearMs = 0;
  int step = 0;
};
struct NewItemsSound {};
// The tray picture switches to the new-items icon.
struct TrayNewItems {};
// New items went into the open feed: the article list shows it again, keeping its selection.
struct OpenFeedMerged {};

}  // namespace refresh_event

using RefreshEvent = std::variant<refresh_event::StatusText, refresh_event::RunStarted,
                                  refresh_event::FeedStarted, refresh_event::FeedFinished,
                                  refresh_event::RunFinished, refresh_event::RunningChanged,
                                  refresh_event::Announcement, refresh_event::NewItemsSound,
                                  refresh_event::TrayNewItems, refresh_event::OpenFeedMerged>;

// Where the main window is, as the refresh asks it.
struct WindowPresence {
  bool hiddenInTray = false;
  // Shown at least once.
  bool shown = true;

  // Status texts reach the user only then.
  bool Visible() const { return shown && !hiddenInTray; }
};

// How the refresh reaches its front end: the windows, the command line, the tests' recorder.
//
// Contract: every event is posted on a worker thread. An implementation returns at once: it queues
// the event to its own thread and never blocks on it, and it must not call back into the worker or
// scheduler. The core never holds the model lock or a lock of its own while posting. Presence
// answers from atomics. Feeds are named by their keys, never by positions: a feed deleted before
// the event is carried out is simply not found.
class RefreshEvents {
 public:
  virtual ~RefreshEvents() = default;

  virtual void Post(RefreshEvent event) = 0;
  // A front end without windows is never hidden and counts as shown.
  virtual WindowPresence Presence() const { return {}; }
};

}  // namespace quillhaven
