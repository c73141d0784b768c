/*
 * Builds one change per operation and hands it to ChangeEveryFeed, which applies it feed by feed
 * and collects the results.
 */
#include "app/reading/group_operations.h"

#include <optional>

#include "feeds/dates.h"
#include "feeds/retention.h"

namespace quillhaven {

namespace {

ItemsChange MarkEveryItem(ReadMark mark) {
  return [mark](CFeedContent& items, unsigned& unread) {
    const bool changed = MarkEveryActiveItem(items, mark);
    // Counted afresh even when no item changed, so an outdated cached count is corrected too.
    unread = static_cast<unsigned>(items.CountUnread());
    return changed;
  };
}

}  // namespace

FeedsChanged MarkGroup(SharedModel& model, int groupIndex, ReadMark mark) {
  if (groupIndex < 0) {
    return {};
  }
  return ChangeEveryFeed(model, groupIndex, MarkEveryItem(mark));
}

FeedsChanged MarkAllGroups(SharedModel& model, ReadMark mark) {
  return ChangeEveryFeed(model, std::nullopt, MarkEveryItem(mark));
}

FeedsChanged CleanAllNow(SharedModel& model) {
  // The rules are copied out and the lock ends with this statement, before the feeds are claimed.
  const RetentionRules rules = model.Locked()->settings.Retention();
  // Taken once, so every feed is measured against the same moment.
  const DateTime now = Now();
  return ChangeEveryFeed(model, std::nullopt,
                         [&rules, &now](CFeedContent& items, unsigned& unread) {
                           return ApplyRetention(items, rules, unread, now) == 1;
                         });
}

}  // namespace quillhaven
