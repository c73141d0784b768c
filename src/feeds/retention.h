#pragma once

#include "feeds/dates.h"
#include "feeds/feed_model.h"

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

}  // namespace quillhaven
