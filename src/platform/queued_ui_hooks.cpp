/*
 * Carries calls from the core's threads to the UI thread. Each hook packs its arguments into a
 * lambda, and Post queues it on m_context, whose thread runs it against the attached target.
 */
#include "platform/queued_ui_hooks.h"

#include <QMetaObject>
#include <QObject>

namespace quillhaven {

// The object belongs to the thread that makes it, and that decides where the queued calls run.
QueuedUiHooks::QueuedUiHooks() : m_context(std::make_unique<QObject>()) {}

QueuedUiHooks::~QueuedUiHooks() = default;

template <typename Call>
void QueuedUiHooks::Post(Call call) {
  // Spares the queue while nothing is attached.
  if (m_target.load() == nullptr) {
    return;
  }
  // The target is looked up again on the UI thread: Detach may have come in between.
  QMetaObject::invokeMethod(
      m_context.get(),
      [this, call = std::move(call)] {
        // The check protects the call only while Detach runs on the UI thread too; from another
        // thread it could return in the middle of call(*target).
        if (UiEvents* target = m_target.load()) {
          call(*target);
        }
      },
      Qt::QueuedConnection);
}

void QueuedUiHooks::SetStatusText(const std::string& text) {
  // Captured by value, since the caller's string may be gone when the call runs. The [=] captures
  // below copy reference parameters for the same reason.
  Post([text](UiEvents& target) { target.SetStatusText(text); });
}
void QueuedUiHooks::ShowOpenFeedAgain() {
  Post([](UiEvents& target) { target.ShowOpenFeedAgain(); });
}
void QueuedUiHooks::Announce(const std::string& line, int appearMs, int stayMs, int disappearMs,
                             int step) {
  Post([=](UiEvents& target) { target.Announce(line, appearMs, stayMs, disappearMs, step); });
}
void QueuedUiHooks::PlayNewItemsSound() {
  Post([](UiEvents& target) { target.PlayNewItemsSound(); });
}
void QueuedUiHooks::ShowTrayNewItems() {
  Post([](UiEvents& target) { target.ShowTrayNewItems(); });
}
void QueuedUiHooks::RefreshStarted(int feedCount) {
  Post([=](UiEvents& target) { target.RefreshStarted(feedCount); });
}
void QueuedUiHooks::FeedStarted(FeedKey feed, const std::string& title) {
  Post([=](UiEvents& target) { target.FeedStarted(feed, title); });
}
void QueuedUiHooks::FeedFinished(FeedKey feed, const std::string& title,
                                 const RefreshOutcome& outcome) {
  Post([=](UiEvents& target) { target.FeedFinished(feed, title, outcome); });
}
void QueuedUiHooks::RefreshFinished(const RefreshSummary& summary) {
  Post([=](UiEvents& target) { target.RefreshFinished(summary); });
}
void QueuedUiHooks::RunningChanged(bool running) {
  Post([=](UiEvents& target) { target.RunningChanged(running); });
}

}  // namespace quillhaven
