#include "feeds/retention.h"

#include <algorithm>
#include <cstddef>

namespace quillhaven {

int ApplyRetention(CFeedContent& record, const RetentionRules& rules, unsigned& unread,
                   const DateTime& now) {
  int changed = 0;

  if (rules.LimitFCount == 1) {
    // The setting is at least 1; a broken value must not turn into a huge unsigned limit.
    const std::size_t keep = static_cast<std::size_t>(std::max(rules.LimitFCountNumber, 1));
    if (record.ItemCount() > keep) {
      // Positions count, not active items: tombstones near the top still take their places.
      // Reported as a change even when everything beyond the limit was already inactive.
      record.DeactivateFrom(keep);
      changed = 1;
    }
  }

  if (rules.LimitFTime == 1) {
    for (std::size_t index = 0; index < record.ItemCount(); ++index) {
      const FeedItem& item = record.items[index];
      if (item.Active != 1) {
        continue;
      }
      const std::string& date = rules.LimitFTimeUsePullT == 1 ? item.RealPullTime : item.pubDate;
      // A date that does not parse never expires its item.
      if (IsOlderThan(date, rules.LimitFTimeDays, now)) {
        record.Deactivate(index);
        changed = 1;
      }
    }
  }

  if (changed == 1) {
    unread = static_cast<unsigned>(record.CountUnread());
  }
  return changed;
}

int ApplyRetention(CFeedContent& record, const RetentionRules& rules, unsigned& unread) {
  return ApplyRetention(record, rules, unread, Now());
}

void CleanAllNow(GroupList& groups, OpenFeed& openFeed, const RetentionRules& rules,
                 const FeedStore& store, const std::function<void()>& rebuildTree) {
  for (std::size_t groupIndex = 0; groupIndex < groups.size(); ++groupIndex) {
    CFeedGroup& group = groups[groupIndex];
    if (group.Deleted != 0) {
      continue;
    }
    for (std::size_t feedIndex = 0; feedIndex < group.FeedCount(); ++feedIndex) {
      const int g = static_cast<int>(groupIndex);
      const int f = static_cast<int>(feedIndex);
      unsigned& unread = group.Feeds[feedIndex].Unread;
      if (openFeed.Is(g, f)) {
        // The article list holds this feed; it is saved when the user leaves it.
        ApplyRetention(openFeed.content, rules, unread);
        continue;
      }
      CFeedContent record;
      // A feed without a readable store file has nothing to expire, and an unreadable file must
      // not be replaced by an empty one.
      if (store.LoadItems(group, feedIndex, record) != 1) {
        continue;
      }
      if (ApplyRetention(record, rules, unread) == 1) {
        store.SaveItems(group, record, g, f, true);
      }
    }
  }
  if (rebuildTree) {
    rebuildTree();
  }
}

}  // namespace quillhaven
