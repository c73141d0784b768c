#pragma once

#include <atomic>
#include <memory>

#include "app/refresh/shared_model.h"
#include "app/refresh/ui_hooks.h"

class QObject;

namespace quillhaven {

// The hooks the core's threads call: each call is queued to the UI thread, where `target` (the
// windows' own hooks) carries it out; the calling thread never waits. What the core asks is
// answered from atomics the windows keep up to date.
class QueuedUiHooks final : public UiHooks {
 public:
  // Made on the UI thread, where the calls are carried out. `model` names the feeds of the calls
  // that carry a position, so that the windows find the same feed by its IDs even when feeds
  // moved or went meanwhile.
  explicit QueuedUiHooks(const SharedModel& model);
  ~QueuedUiHooks() override;

  // The windows' own hooks, called on the UI thread; until attached, calls do nothing.
  void Attach(UiHooks* target) { m_target.store(target); }
  // From now on every call does nothing: the windows are going away.
  void Detach() { m_target.store(nullptr); }
  void SetHiddenInTray(bool hidden) { m_hiddenInTray.store(hidden); }
  void SetShown(bool shown) { m_shown.store(shown); }

  void SetStatusText(const std::string& text) override;
  void RedrawFeedLabel(int groupIndex, int feedIndex) override;
  void ShowOpenFeedAgain() override;
  void Announce(const std::string& line, int appearMs, int stayMs, int disappearMs,
                int step) override;
  void PlayNewItemsSound() override;
  void ShowTrayNewItems() override;
  void RefreshStarted(int feedCount) override;
  void FeedStarted(int groupIndex, int feedIndex, const std::string& title) override;
  void FeedFinished(int groupIndex, int feedIndex, const std::string& title,
                    const RefreshOutcome& outcome) override;
  void RefreshFinished(const RefreshSummary& summary) override;
  void RunningChanged(bool running) override;
  bool IsHiddenInTray() const override { return m_hiddenInTray.load(); }
  bool WasShown() const override { return m_shown.load(); }

 private:
  template <typename Call>
  void Post(Call call);
  // Posts a call about the feed at the position, carried out at the feed's position on the UI
  // thread; dropped when the feed is gone by then.
  template <typename Call>
  void PostForFeed(int groupIndex, int feedIndex, Call call);

  // Receives the queued calls on the UI thread; calls still queued when it goes with this object
  // are dropped, so none runs on a destroyed object.
  std::unique_ptr<QObject> m_context;
  const SharedModel& m_model;
  std::atomic<UiHooks*> m_target{nullptr};
  std::atomic<bool> m_hiddenInTray{false};
  std::atomic<bool> m_shown{false};
};

}  // namespace quillhaven
