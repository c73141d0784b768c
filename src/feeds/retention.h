#pragma once

#include <functional>

#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"

namespace quillhaven {

// The clean-up settings of the Limitations section.
struct RetentionRules {
  int LimitFCount = 0;
  int LimitFCountNumber = 250;
  int LimitFTime = 0;
  int LimitFTimeUsePullT = 1;
  int LimitFTimeDays = 30;
};

// Applies the count and age rules to one record in memory; when anything changed, sets `unread`
// (the feed's cached count) to the record's unread count. Returns 1 when it changed anything.
int ApplyRetention(CFeedContent& record, const RetentionRules& rules, unsigned& unread,
                   const DateTime& now);
int ApplyRetention(CFeedContent& record, const RetentionRules& rules, unsigned& unread);

// Applies the rules to every feed of every live group: the open feed in memory, every other feed
// loaded from and, when changed, saved back to its store file (waiting on the busy marker).
// `rebuildTree` runs at the end so the windows can show the new counts. The caller holds the model
// lock throughout: a refresh merge, which sets the busy marker only under that lock, cannot then
// be working on any feed, so the saves' wait on the marker returns at once.
void CleanAllNow(GroupList& groups, OpenFeed& openFeed, const RetentionRules& rules,
                 const FeedStore& store, const std::function<void()>& rebuildTree);

}  // namespace quillhaven
