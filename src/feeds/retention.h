#pragma once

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

// Applies the rules to every feed of every live group of records the caller owns: the open feed
// in memory, every other feed read from and, when changed, written back to its store file, each
// after the busy marker has let go of it. Returns the number of feeds whose items changed; the
// caller redraws the tree afterwards.
//
// The lock rule of the shared model holds here too: this does file work and waits on the busy
// marker, so it must never run while the model lock is held, nor on the shared group list. The
// windows clean the shared model with the application's clean-up, which claims each feed's files
// in turn, works on them without the lock and writes the counts back under it.
int CleanAllNow(GroupList& groups, OpenFeed& openFeed, const RetentionRules& rules,
                const FeedStore& store);

}  // namespace quillhaven
