#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "app/refresh/failure_text.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "fetch/feed_discovery.h"

namespace quillhaven {

// Subscribing by the address of a site: finding its feeds, the title of the one chosen, and adding
// it after the checks a new feed gets. The finding and the title download, so they run off the
// user-interface thread; the adding is quick and runs where the model is changed.

// The address as the user typed it, made one to download: blanks trimmed, a "feed:" or "feed://"
// in front dropped (as a handed-over feed link is), and "http://" put before an address that
// names no http or https scheme.
std::string SiteAddress(std::string_view typed);

// Finds the feeds behind the address with the connection settings every feed's download uses
// (proxy, time-out, size limit), downloading into the data folder's own file of kSiteDownloadSlot.
// The model lock is held only to copy the settings. `cancel` turning true ends a download in
// progress (the finding then fails as cancelled).
Discovery FindSiteFeeds(const SharedModel& model, const std::string& address,
                        const std::atomic<bool>* cancel = nullptr);

// Why finding failed, in the user's language; "" when it did not fail.
std::string DiscoveryFailureText(const Discovery& discovery, const std::string& address,
                                 const TextLookup& texts);

// The title a found feed gets when the user gave none.
struct FoundFeedTitle {
  bool ok = false;
  std::string title;
  FailureReason reason;  // why the feed did not read, when not ok
};

// The feed's own title (an announced feed is fetched once to know it); when the feed names none,
// the title the page gave it, else the host of its address. Not ok when the feed does not read.
FoundFeedTitle TitleOfFoundFeed(const SharedModel& model, const FoundFeed& feed,
                                const std::atomic<bool>* cancel = nullptr);
// Why the title could not be known, in the user's language.
std::string FoundFeedFailureText(const FoundFeed& feed, const FoundFeedTitle& title,
                                 const TextLookup& texts);

// The group a new feed goes to when the user names none: the first live group; when none is left,
// a new one named `defaultName` (made now, as the windows make it).
int DefaultTargetGroup(SharedModel& model, const std::string& defaultName);

// Whether a feed of the group has this address, compared as downloads reach it (scheme and host
// in any letter case, a default port written or not).
bool HasFeedWithLink(const GroupList& groups, int groupIndex, std::string_view link);

struct SubscribeResult {
  std::optional<AddedFeed> added;
  int message = 0;  // the text number of the check that refused, 0 when added
};

// Adds the feed to the live group after the checks of the new-feed dialog (CheckFeedDialog: a
// title, an address that splits, a title the group does not have yet) and, first of all, that the
// group holds no feed of that address (kTextMsgFeedLinkExists).
SubscribeResult AddCheckedFeed(SharedModel& model, int groupIndex, const std::string& title,
                               const std::string& link);

}  // namespace quillhaven
