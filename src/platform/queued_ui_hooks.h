#pragma once

#include <atomic>
#include <memory>

#include "app/refresh/ui_hooks.h"
#include "platform/ui_events.h"

class QObject;

namespace quillhaven {

// The hooks the core's threads call: each call is queued to the UI thread, where `target` (the
// windows' events) carries it out; the calling thread never waits. What the core asks is
// answered from atomics the windows keep up to date. Feeds travel as keys, so nothing here needs
// the model: the windows find the feed by its key when the call is carried out, or find nothing
// when it was deleted meanwhile.
class QueuedUiHooks final : public UiHooks {
 public:
  // Made on the UI thread, where the calls are carried out.
  QueuedUiHooks();
  ~QueuedUiHooks() override;

  // The windows' events, called on the UI thread; until attached, calls do nothing.
  void Attach(UiEvents* target) { m_target.store(target); }
  // From now on every call does nothing: the windows are going away.
  void Detach() { m_target.store(nullptr); }
  void SetHiddenInTray(bool hidden) { m_hiddenInTray.store(hidden); }
  void SetShown(bool shown) { m_shown.store(shown); }

  void SetStatusText(const std::string& text) override;
  void ShowOpenFeedAgain() override;
  void Announce(const std::string& line, int appearMs, int stayMs, int disappearMs,
                int step) override;
  void PlayNewItemsSound() override;
  void ShowTrayNewItems() override;
  void RefreshStarted(int feedCount) override;
  void FeedStarted(FeedKey feed, const std::string& title) override;
  void FeedFinished(FeedKey feed, const std::string& title, const RefreshOutcome& outcome) override;
  void RefreshFinished(const RefreshSummary& summary) override;
  void RunningChanged(bool running) override;
  bool IsHiddenInTray() const override { return m_hiddenInTray.load(); }
  bool WasShown() const override { return m_shown.load(); }

 private:
  template <typename Call>
  void Post(Call call);

  // Receives the queued calls on the UI thread; calls still queued when it goes with this object
  // are dropped, so none runs on a destroyed object.
  std::unique_ptr<QObject> m_context;
  std::atomic<UiEvents*> m_target{nullptr};
  std::atomic<bool> m_hiddenInTray{false};
  std::atomic<bool> m_shown{false};
};

}  // namespace quillhaven
