#include "app/reading/open_feed_operations.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/pages/article_pages.h"
#include "base/atomic_file.h"
#include "feeds/feed_store.h"
#include "feeds/retention.h"

namespace quillhaven {

namespace {

ArticleRow RowOf(const FeedItem& item) {
  ArticleRow row;
  row.itemId = item.ID;
  row.read = item.Readed != 0;
  row.hasEnclosure = !AttachmentLink(item).empty();
  row.title = item.title;
  row.RealPullTime = item.RealPullTime;
  row.pubDate = item.pubDate;
  row.author = item.author;
  row.source = item.source;
  row.category = item.category;
  row.comments = item.comments;
  return row;
}

// The list's view of the open feed, which is the feed at `at`; the caller holds the lock. The
// clean-up rules run every time the list shows a feed, and the count follows the rows.
OpenFeedShown Show(SharedState& state, FeedPosition at, std::optional<unsigned> keepItemId) {
  Feed& feed = *FeedAt(state.settings.groups, at);
  CFeedContent& content = state.openFeed.content;
  unsigned unread = feed.Unread;
  if (ApplyRetention(content, state.settings.Retention(), unread) == 1) {
    state.openFeedChanged = true;
  }
  OpenFeedShown shown;
  shown.shown = true;
  shown.title = feed.Title;
  shown.rows.reserve(content.CountActive());
  for (const FeedItem& item : content.items) {
    if (item.Active != 1) {
      continue;
    }
    if (item.Readed == 0) {
      ++shown.unread;
    }
    if (keepItemId && *keepItemId == item.ID && !shown.selectItemId) {
      shown.selectItemId = item.ID;
    }
    shown.rows.push_back(RowOf(item));
  }
  feed.Unread = shown.unread;
  return shown;
}

FeedPosition OpenPosition(const SharedModel& model) {
  const auto m = model.Locked();
  return {m->openFeed.groupIndex, m->openFeed.feedIndex};
}

OpenFeedSave Write(const SharedModel& model, const Feed& feed, const CFeedContent& content) {
  const auto path = model.Store().StorePath(feed);
  return path && WriteStoreFile(*path, content, feed.Title, model.GetLog()) == 1
             ? OpenFeedSave::Saved
             : OpenFeedSave::Failed;
}

OpenFeedShown Load(SharedModel& model, FeedPosition at, std::optional<unsigned> keepItemId) {
  const OpenFeedSave previous = LeaveOpenFeed(model);
  OpenFeedShown shown;
  shown.previousFeedSave = previous;
  if (!at.NamesFeed()) {
    return shown;
  }
  std::optional<FeedFilesClaim> claim;
  Feed copy;
  {
    const auto m = model.ClaimFeedFiles(at.group, at.feed);
    claim.emplace(model, at.group, at.feed);
    const Feed* feed = FeedAt(m->settings.groups, at);
    if (feed == nullptr) {
      return shown;
    }
    copy = *feed;
  }

  // Read without the lock; the claim keeps a refresh merge from writing the file meanwhile.
  CFeedContent record;
  bool unreadable = false;
  const auto path = model.Store().StorePath(copy);
  if (!path || ReadStoreFile(*path, record, model.GetLog()) != 1) {
    record.Clear();
    std::error_code error;
    if (path && std::filesystem::exists(*path, error)) {
      // Leaving the feed may save the empty record over the file; its items are kept aside.
      KeepUnreadableCopy(*path);
      unreadable = true;
    }
  }

  const auto m = model.Locked();
  const Feed* feed = FeedAt(m->settings.groups, at);
  if (feed == nullptr || !IsSameFeed(*feed, copy)) {
    return shown;
  }
  m->openFeed.content = std::move(record);
  m->openFeed.groupIndex = at.group;
  m->openFeed.feedIndex = at.feed;
  m->openFeedChanged = false;
  shown = Show(*m, at, keepItemId);
  shown.storeFileUnreadable = unreadable;
  shown.previousFeedSave = previous;
  return shown;
}

}  // namespace

std::string FeedLabel(const std::string& title, unsigned unread) {
  return unread > 0 ? title + " (" + std::to_string(unread) + ")" : title;
}

OpenFeedShown LoadOpenFeed(SharedModel& model, FeedPosition at) {
  return Load(model, at, std::nullopt);
}

OpenFeedShown ShowOpenFeedAgain(SharedModel& model, FeedPosition at,
                                std::optional<unsigned> keepItemId) {
  {
    const auto m = model.Locked();
    if (at.NamesFeed() && m->openFeed.Is(at.group, at.feed) &&
        FeedAt(m->settings.groups, at) != nullptr) {
      return Show(*m, at, keepItemId);
    }
  }
  return Load(model, at, keepItemId);
}

OpenFeedSave SaveOpenFeed(SharedModel& model, SaveWhen when) {
  const FeedPosition open = OpenPosition(model);
  if (!open.NamesFeed()) {
    return OpenFeedSave::NothingToSave;
  }
  std::optional<FeedFilesClaim> claim;
  Feed copy;
  CFeedContent content;
  bool changed = false;
  {
    const auto m = model.ClaimFeedFiles(open.group, open.feed);
    claim.emplace(model, open.group, open.feed);
    const Feed* feed = FeedAt(m->settings.groups, open);
    changed = m->openFeedChanged;
    if (!m->openFeed.Is(open.group, open.feed) || feed == nullptr ||
        (when == SaveWhen::Changed && !changed)) {
      return OpenFeedSave::NothingToSave;
    }
    copy = *feed;
    content = m->openFeed.content;
    // Cleared now: a change made while the file is written sets it again.
    m->openFeedChanged = false;
  }

  if (!changed && content.ItemCount() == 0) {
    // A feed without items and without changes needs no store file yet.
    const auto path = model.Store().StorePath(copy);
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error)) {
      return OpenFeedSave::NothingToSave;
    }
  }
  const OpenFeedSave saved = Write(model, copy, content);
  if (saved == OpenFeedSave::Failed && changed) {
    const auto m = model.Locked();
    if (m->openFeed.Is(open.group, open.feed)) {
      m->openFeedChanged = true;
    }
  }
  return saved;
}

OpenFeedSave LeaveOpenFeed(SharedModel& model) {
  const FeedPosition open = OpenPosition(model);
  if (!open.NamesFeed()) {
    return OpenFeedSave::NothingToSave;
  }
  std::optional<FeedFilesClaim> claim;
  Feed copy;
  CFeedContent content;
  {
    // Claimed before the feed stops being the open one: a refresh merge of it must not read the
    // store file before the changes are in it.
    const auto m = model.ClaimFeedFiles(open.group, open.feed);
    claim.emplace(model, open.group, open.feed);
    if (!m->openFeed.Is(open.group, open.feed)) {
      return OpenFeedSave::NothingToSave;
    }
    const bool changed = m->openFeedChanged;
    content = std::move(m->openFeed.content);
    m->openFeed.content.Clear();
    m->openFeed.groupIndex = -1;
    m->openFeed.feedIndex = -1;
    m->openFeedChanged = false;
    const Feed* feed = FeedAt(m->settings.groups, open);
    if (!changed || feed == nullptr) {
      return OpenFeedSave::NothingToSave;
    }
    copy = *feed;
  }
  return Write(model, copy, content);
}

}  // namespace quillhaven
