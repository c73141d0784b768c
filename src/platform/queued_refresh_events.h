#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QPointer>

#include "app/refresh/refresh_events.h"

class QObject;

namespace quillhaven {

// The refresh events the core's threads post, each queued to the UI thread and handed there to
// the window's receiver; the posting thread never waits. The window's presence is answered from
// an atomic the window keeps up to date. Feeds travel as keys, so nothing here needs the model:
// the window finds the feed by its key when the event is carried out, or finds nothing when it
// was deleted meanwhile.
class QueuedRefreshEvents final : public RefreshEvents {
 public:
  using Receiver = std::function<void(const RefreshEvent&)>;

  // Made on the UI thread, where the events are carried out.
  QueuedRefreshEvents();
  ~QueuedRefreshEvents() override;

  // On the UI thread: from now on `receive` carries out the events while `window` lives; until
  // then events are dropped.
  void Attach(QObject& window, Receiver receive);
  // On the UI thread: every event from now on, and every one still queued, is dropped: the window
  // is going away.
  void Detach();
  void SetPresence(WindowPresence presence) { m_presence.store(presence); }

  void Post(RefreshEvent event) override;
  WindowPresence Presence() const override { return m_presence.load(); }

 private:
  // Receives the queued events on the UI thread; events still queued when it goes with this object
  // are dropped, so none reaches a destroyed object.
  std::unique_ptr<QObject> m_context;
  // Read and written on the UI thread only; the worker asks only whether one is attached.
  QPointer<QObject> m_window;
  Receiver m_receive;
  std::atomic<bool> m_attached{false};
  // Until the window says otherwise, it has not been shown.
  std::atomic<WindowPresence> m_presence{WindowPresence{false, false}};
  static_assert(std::atomic<WindowPresence>::is_always_lock_free,
                "the worker's question must not wait on a lock");
};

}  // namespace quillhaven
