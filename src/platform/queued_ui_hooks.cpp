#include "platform/queued_ui_hooks.h"

#include <QMetaObject>
#include <QObject>

namespace quillhaven {

QueuedUiHooks::QueuedUiHooks() : m_context(std::make_unique<QObject>()) {}

QueuedUiHooks::~QueuedUiHooks() = default;

template <typename Call>
void QueuedUiHooks::Post(Call call) {
  if (m_target.load() == nullptr) {
    return;
  }
  // The target is looked up again on the UI thread: Detach may have come in between.
  QMetaObject::invokeMethod(
      m_context.get(),
      [this, call = std::move(call)] {
        if (UiHooks* target = m_target.load()) {
          call(*target);
        }
      },
      Qt::QueuedConnection);
}

void QueuedUiHooks::SetStatusText(const std::string& text) {
  Post([text](UiHooks& target) { target.SetStatusText(text); });
}
void QueuedUiHooks::ShowOpenFeedAgain() {
  Post([](UiHooks& target) { target.ShowOpenFeedAgain(); });
}
void QueuedUiHooks::Announce(const std::string& line, int appearMs, int stayMs, int disappearMs,
                             int step) {
  Post([=](UiHooks& target) { target.Announce(line, appearMs, stayMs, disappearMs, step); });
}
void QueuedUiHooks::PlayNewItemsSound() {
  Post([](UiHooks& target) { target.PlayNewItemsSound(); });
}
void QueuedUiHooks::ShowTrayNewItems() {
  Post([](UiHooks& target) { target.ShowTrayNewItems(); });
}
void QueuedUiHooks::RefreshStarted(int feedCount) {
  Post([=](UiHooks& target) { target.RefreshStarted(feedCount); });
}
void QueuedUiHooks::FeedStarted(FeedKey feed, const std::string& title) {
  Post([=](UiHooks& target) { target.FeedStarted(feed, title); });
}
void QueuedUiHooks::FeedFinished(FeedKey feed, const std::string& title,
                                 const RefreshOutcome& outcome) {
  Post([=](UiHooks& target) { target.FeedFinished(feed, title, outcome); });
}
void QueuedUiHooks::RefreshFinished(const RefreshSummary& summary) {
  Post([=](UiHooks& target) { target.RefreshFinished(summary); });
}
void QueuedUiHooks::RunningChanged(bool running) {
  Post([=](UiHooks& target) { target.RunningChanged(running); });
}

}  // namespace quillhaven
