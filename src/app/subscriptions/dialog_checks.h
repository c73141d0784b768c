#pragma once

#include <string>
#include <string_view>

#include "app/state/shared_model.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// The checks the feed and group dialogs run at OK: pure functions of what the user entered and
// the group list. Each returns 0 when the dialog may close, else the number of the one message to
// show (the dialog then stays open with the input in place).

// What a feed dialog hands to its check.
struct FeedDialogInput {
  std::string title;
  std::string link;
  int targetGroup = -1;  // the group the feed goes to or is in; -1: no duplicate test
  int ownFeed = -1;      // the edited feed's own index in that group; -1 for a new feed
};

// In this order: an empty title (19002), a link that does not split (19003), a title another feed
// of the target group has, compared in lower case (19004). A title of blanks is not empty.
int CheckFeedDialog(const FeedDialogInput& input, const GroupList& groups);
int CheckFeedDialog(const FeedDialogInput& input, const SharedModel& model);

// An empty name (19005). Group names may repeat.
int CheckGroupDialog(std::string_view name);

// Whether the link splits as an address: a scheme, then what that scheme needs, with host name
// and path (its query included) shorter than 2048 bytes each. Spaces and other characters that
// need escaping are escaped, not refused.
bool PassesLinkCheck(std::string_view link);

// Whether a feed of the group other than `ownFeed` has the title, letter case aside.
bool HasFeedTitled(const GroupList& groups, int groupIndex, int ownFeed, std::string_view title);

// The text in lower case: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters of UTF-8;
// every other byte stays as it is.
std::string LowerCased(std::string_view text);

}  // namespace quillhaven
