#include "platform/queued_ui_hooks.h"

#include <QMetaObject>
#include <QObject>

#include "app/reading/feed_lookup.h"

namespace quillhaven {

QueuedUiHooks::QueuedUiHooks(const SharedModel& model)
    : m_context(std::make_unique<QObject>()), m_model(model) {}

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

template <typename Call>
void QueuedUiHooks::PostForFeed(int groupIndex, int feedIndex, Call call) {
  int groupId = 0;
  unsigned feedId = 0;
  {
    const auto m = m_model.Locked();
    const Feed* feed = FeedAt(m->settings.groups, {groupIndex, feedIndex});
    if (feed == nullptr) {
      return;
    }
    groupId = m->settings.groups[static_cast<std::size_t>(groupIndex)].GroupID;
    feedId = feed->ID;
  }
  Post([this, groupId, feedId, call = std::move(call)](UiHooks& target) {
    const FeedPosition at = FindFeedById(m_model, groupId, feedId);
    if (at.NamesFeed()) {
      call(target, at);
    }
  });
}

void QueuedUiHooks::SetStatusText(const std::string& text) {
  Post([text](UiHooks& target) { target.SetStatusText(text); });
}
void QueuedUiHooks::RedrawFeedLabel(int groupIndex, int feedIndex) {
  PostForFeed(groupIndex, feedIndex,
              [](UiHooks& target, FeedPosition at) { target.RedrawFeedLabel(at.group, at.feed); });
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
void QueuedUiHooks::FeedStarted(int groupIndex, int feedIndex, const std::string& title) {
  PostForFeed(groupIndex, feedIndex, [title](UiHooks& target, FeedPosition at) {
    target.FeedStarted(at.group, at.feed, title);
  });
}
void QueuedUiHooks::FeedFinished(int groupIndex, int feedIndex, const std::string& title,
                                 const RefreshOutcome& outcome) {
  PostForFeed(groupIndex, feedIndex, [title, outcome](UiHooks& target, FeedPosition at) {
    target.FeedFinished(at.group, at.feed, title, outcome);
  });
}
void QueuedUiHooks::RefreshFinished(const RefreshSummary& summary) {
  Post([=](UiHooks& target) { target.RefreshFinished(summary); });
}
void QueuedUiHooks::RunningChanged(bool running) {
  Post([=](UiHooks& target) { target.RunningChanged(running); });
}

}  // namespace quillhaven
