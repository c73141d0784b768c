#include "app/reading/open_feed_controller.h"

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

ItemRow RowOf(const FeedItem& item) {
  ItemRow row;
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
OpenFeedShown Show(SharedState& state, FeedPosition at) {
  Feed& feed = *FeedAt(state.settings.groups, at);
  CFeedContent& content = state.openFeed.content;
  unsigned unread = feed.Unread;
  if (ApplyRetention(content, state.settings.Retention(), unread) == 1) {
    state.openFeedChanged = true;
  }
  OpenFeedShown shown;
  shown.shown = true;
  shown.at = at;
  shown.title = feed.Title;
  shown.sortColumn = feed.SortColumn;
  shown.sortAscending = feed.SortAsc != 0;
  shown.rows.reserve(content.CountActive());
  for (const FeedItem& item : content.items) {
    if (item.Active != 1) {
      continue;
    }
    if (item.Readed == 0) {
      ++shown.unread;
    }
    shown.rows.push_back(RowOf(item));
  }
  feed.Unread = shown.unread;
  return shown;
}

// Writes the open feed's store file and tells the index what it holds now, still under the
// feed's claim.
OpenFeedSave Write(SharedModel& model, int groupId, const Feed& feed, const CFeedContent& content) {
  const auto path = model.Store().StorePath(feed);
  if (!path || WriteStoreFile(*path, content, feed.Title, model.GetLog()) != 1) {
    return OpenFeedSave::Failed;
  }
  model.Index().UpdateFeed({{groupId, feed.ID}, *path}, content.items);
  return OpenFeedSave::Saved;
}

}  // namespace

std::string FeedLabel(const std::string& title, unsigned unread) {
  return unread > 0 ? title + " (" + std::to_string(unread) + ")" : title;
}

FeedPosition OpenFeedController::Position() const {
  const auto m = m_model.Locked();
  return {m->openFeed.groupIndex, m->openFeed.feedIndex};
}

OpenFeedShown OpenFeedController::ShowAgain(FeedPosition at) {
  {
    const auto m = m_model.Locked();
    if (at.NamesFeed() && m->openFeed.Is(at.group, at.feed) &&
        FeedAt(m->settings.groups, at) != nullptr) {
      return Show(*m, at);
    }
  }
  return Open(at);
}

OpenFeedShown OpenFeedController::Open(FeedPosition at) {
  OpenFeedShown shown;
  shown.previous = Leave();
  if (!at.NamesFeed()) {
    return shown;
  }
  FeedFilesClaim claim = m_model.ClaimFeedFiles(at.group, at.feed);
  const Feed* feed = FeedAt(claim->settings.groups, at);
  if (feed == nullptr) {
    return shown;
  }
  const Feed copy = *feed;
  claim.Unlock();

  // Read without the lock; the claim keeps a refresh merge from writing the file meanwhile.
  CFeedContent record;
  bool unreadable = false;
  const auto path = m_model.Store().StorePath(copy);
  if (!path || ReadStoreFile(*path, record, m_model.GetLog()) != 1) {
    record.Clear();
    std::error_code error;
    if (path && std::filesystem::exists(*path, error)) {
      // Leaving the feed may save the empty record over the file; its items are kept aside.
      KeepUnreadableCopy(*path);
      unreadable = true;
    }
  }

  const auto m = m_model.Locked();
  const Feed* again = FeedAt(m->settings.groups, at);
  if (again == nullptr || !IsSameFeed(*again, copy)) {
    return shown;
  }
  m->openFeed.content = std::move(record);
  m->openFeed.groupIndex = at.group;
  m->openFeed.feedIndex = at.feed;
  m->openFeedChanged = false;
  OpenFeedSaved previous = std::move(shown.previous);
  shown = Show(*m, at);
  shown.storeFileUnreadable = unreadable;
  shown.previous = std::move(previous);
  return shown;
}

OpenFeedSaved OpenFeedController::Save(SaveWhen when) {
  const FeedPosition open = Position();
  if (!open.NamesFeed()) {
    return {};
  }
  FeedFilesClaim claim = m_model.ClaimFeedFiles(open.group, open.feed);
  const Feed* feed = FeedAt(claim->settings.groups, open);
  const bool changed = claim->openFeedChanged;
  if (!claim->openFeed.Is(open.group, open.feed) || feed == nullptr ||
      (when == SaveWhen::Changed && !changed)) {
    return {};
  }
  const Feed copy = *feed;
  const int groupId = claim->settings.groups[static_cast<std::size_t>(open.group)].GroupID;
  const CFeedContent content = claim->openFeed.content;
  // Cleared now: a change made while the file is written sets it again.
  claim->openFeedChanged = false;
  claim.Unlock();

  OpenFeedSaved saved{OpenFeedSave::NothingToSave, copy.Title};
  if (!changed && content.ItemCount() == 0) {
    // A feed without items and without changes needs no store file yet.
    const auto path = m_model.Store().StorePath(copy);
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error)) {
      return saved;
    }
  }
  saved.outcome = Write(m_model, groupId, copy, content);
  if (saved.Failed() && changed) {
    const auto m = m_model.Locked();
    if (m->openFeed.Is(open.group, open.feed)) {
      m->openFeedChanged = true;
    }
  }
  return saved;
}

OpenFeedSaved OpenFeedController::Leave() {
  const FeedPosition open = Position();
  if (!open.NamesFeed()) {
    return {};
  }
  // Claimed before the feed stops being the open one: a refresh merge of it must not read the
  // store file before the changes are in it.
  FeedFilesClaim claim = m_model.ClaimFeedFiles(open.group, open.feed);
  if (!claim->openFeed.Is(open.group, open.feed)) {
    return {};
  }
  const bool changed = claim->openFeedChanged;
  const CFeedContent content = std::move(claim->openFeed.content);
  claim->openFeed.content.Clear();
  claim->openFeed.groupIndex = -1;
  claim->openFeed.feedIndex = -1;
  claim->openFeedChanged = false;
  const Feed* feed = FeedAt(claim->settings.groups, open);
  if (!changed || feed == nullptr) {
    return {};
  }
  const Feed copy = *feed;
  const int groupId = claim->settings.groups[static_cast<std::size_t>(open.group)].GroupID;
  claim.Unlock();
  return {Write(m_model, groupId, copy, content), copy.Title};
}

}  // namespace quillhaven
