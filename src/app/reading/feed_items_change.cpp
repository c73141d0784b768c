/*
 * Applies a caller's change to the items of one feed or of many, and reports what came of it. For
 * one feed, the claim decides between the open feed's items in memory and the store file; the
 * search index follows when items changed, and the unread count goes back to the feed. The run
 * over many feeds collects positions first, then handles each feed by itself and gathers the
 * results for redrawing and logging.
 */
#include "app/reading/feed_items_change.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillhaven {

// The change works on a local copy of the unread count, so the old and new counts can be compared
// before the feed's own count is overwritten.
FeedChangeResult ChangeFeedItems(SharedModel& model, FeedPosition at, const ItemsChange& change) {
  FeedChangeResult result;
  if (!at.NamesFeed()) {
    return result;
  }
  FeedFilesClaim claim = model.ClaimFeedFiles(at.group, at.feed);
  Feed* feed = FeedAt(claim->settings.groups, at);
  if (feed == nullptr) {
    return result;
  }
  // Looked up while the lock is held, since the group and the feed may no longer be reached
  // through these references after unlocking.
  const std::optional<IndexedFeed> indexed =
      model.Indexed(claim->settings.groups[static_cast<std::size_t>(at.group)].GroupID, *feed);
  if (claim->openFeed.Is(at.group, at.feed)) {
    // In memory, and short: the open feed is saved when the user leaves it.
    unsigned unread = feed->Unread;
    const bool changed = change(claim->openFeed.content, unread);
    if (changed) {
      claim->openFeedChanged = true;
    }
    result = {changed ? FeedChange::Changed : FeedChange::Unchanged, true, unread != feed->Unread};
    feed->Unread = unread;
    if (changed && indexed) {
      // Copied under the lock, so the index can be updated after unlocking without reading the
      // open feed's items while others may change them.
      std::vector<FeedItem> items = claim->openFeed.content.items;
      claim.Unlock();
      model.Index().UpdateFeed(*indexed, items);
    }
    return result;
  }
  // The pointer into the group list must not be used once the lock is released, so the file work
  // runs on a copy, which later also serves to recognise the feed.
  const Feed copy = *feed;
  claim.Unlock();

  unsigned unread = copy.Unread;
  // What was written, for the index: the clean-up rules may have taken items away.
  std::vector<FeedItem> written;
  const StoredChange stored =
      model.Store().ChangeItems(copy, [&change, &unread, &written](CFeedContent& items) {
        const bool changed = change(items, unread);
        if (changed) {
          written = items.items;
        }
        return changed;
      });
  if (stored == StoredChange::Saved && indexed) {
    model.Index().UpdateFeed(*indexed, written);
  }
  switch (stored) {
    case StoredChange::Unreadable:
      result.outcome = FeedChange::Unreadable;
      return result;
    case StoredChange::NotSaved:
      // The count stays that of the file, which kept its items.
      result.outcome = FeedChange::NotSaved;
      return result;
    case StoredChange::Saved:
      result.outcome = FeedChange::Changed;
      break;
    // Goes on to the write-back as well: a change may correct the count without touching an item.
    case StoredChange::Unchanged:
      result.outcome = FeedChange::Unchanged;
      break;
  }
  const auto m = model.Locked();
  Feed* again = FeedAt(m->settings.groups, at);
  // Only the feed whose file this was: its position may name another one by now.
  if (again != nullptr && IsSameFeed(*again, copy)) {
    // Compared with the count the feed has now, not with the copy's, so the label is redrawn only
    // if the number it shows differs.
    result.unreadChanged = again->Unread != unread;
    again->Unread = unread;
  }
  return result;
}

// The count is noted independently of the outcome, so a feed whose items stayed the same can still
// need its label redrawn. A result of NoFeed adds nothing.
void FeedsChanged::Add(FeedPosition at, const FeedChangeResult& result) {
  if (result.unreadChanged) {
    unreadChanged.push_back(at);
  }
  if (result.inOpenFeed && result.outcome == FeedChange::Changed) {
    openFeedChanged = true;
  }
  if (result.outcome == FeedChange::Unreadable) {
    unreadable.push_back(at);
  } else if (result.outcome == FeedChange::NotSaved) {
    notSaved.push_back(at);
  }
}

FeedsChanged ChangeEveryFeed(SharedModel& model, std::optional<int> onlyGroup,
                             const ItemsChange& change) {
  // Only positions are kept, because ChangeFeedItems takes the model lock itself for each feed and
  // this one must be released first. A position that no longer names a feed by its turn is passed
  // over. A named group that is deleted or does not exist yields no positions, hence an empty
  // result.
  std::vector<FeedPosition> positions;
  {
    const auto m = model.Locked();
    const GroupList& groups = m->settings.groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const int groupIndex = static_cast<int>(g);
      if (groups[g].Deleted != 0 || (onlyGroup && *onlyGroup != groupIndex)) {
        continue;
      }
      for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
        positions.push_back({groupIndex, static_cast<int>(f)});
      }
    }
  }
  FeedsChanged changed;
  for (const FeedPosition at : positions) {
    changed.Add(at, ChangeFeedItems(model, at, change));
  }
  return changed;
}

void LogFeedsChanged(SharedModel& model, const FeedsChanged& changed,
                     const std::string& operation) {
  // The lines are made under the lock and written after it: the log is a file.
  std::vector<std::string> lines;
  {
    const auto m = model.Locked();
    const auto note = [&](const std::vector<FeedPosition>& feeds, const char* what) {
      for (const FeedPosition at : feeds) {
        // The titles are looked up again by position, and a feed that is no longer there gets no
        // line. A line reads: Mark : store file of "News" could not be written.
        if (const Feed* feed = FeedAt(m->settings.groups, at)) {
          lines.push_back(operation + " : store file of \"" + feed->Title + "\" " + what);
        }
      }
    };
    note(changed.unreadable, "unreadable, left as it was");
    note(changed.notSaved, "could not be written");
  }
  for (const std::string& line : lines) {
    model.GetLog().WriteLog(line);
  }
}

}  // namespace quillhaven
