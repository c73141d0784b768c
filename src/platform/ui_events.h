#pragma once

#include <string>

#include "app/refresh/ui_hooks.h"

namespace quillhaven {

// What the refresh worker's hooks deliver to the windows, carried out on the UI thread by the
// queued hooks. Apart from the core's UiHooks: the windows receive events, they do not answer the
// worker's questions (those come from atomics the queued hooks keep). The announcements of the
// tray, pop-up and sound do nothing until those parts exist.
class UiEvents {
 public:
  virtual ~UiEvents() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowOpenFeedAgain() = 0;
  virtual void RefreshStarted(int feedCount) = 0;
  virtual void FeedStarted(FeedKey /*feed*/, const std::string& /*title*/) {}
  virtual void FeedFinished(FeedKey feed, const std::string& title,
                            const RefreshOutcome& outcome) = 0;
  virtual void RefreshFinished(const RefreshSummary& summary) = 0;
  virtual void RunningChanged(bool running) = 0;
  virtual void Announce(const std::string& /*line*/, int /*appearMs*/, int /*stayMs*/,
                        int /*disappearMs*/, int /*step*/) {}
  virtual void PlayNewItemsSound() {}
  virtual void ShowTrayNewItems() {}
};

}  // namespace quillhaven
