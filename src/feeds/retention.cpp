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

}  // namespace quillhaven
