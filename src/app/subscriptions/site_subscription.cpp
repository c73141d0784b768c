/*
 * Turns an address typed for a site into a subscribed feed, in steps: the text becomes a
 * downloadable address, the feeds behind it are found, a title is settled for the chosen one, a
 * target group is picked and the feed is added after its checks. The steps share no state but the
 * model. Finding feeds and reading a title download into the same temporary slot, so they must not
 * overlap. Failures come back in the results, which separate functions turn into text.
 */
#include "app/subscriptions/site_subscription.h"

#include <cstddef>

#include "app/refresh/refresh.h"
#include "app/subscriptions/dialog_checks.h"
#include "app/texts/text_format.h"
#include "app/texts/texts.h"
#include "base/text.h"
#include "fetch/web_address.h"

namespace quillhaven {

namespace {

// The address as a download reaches it; the text itself when it does not split.
std::string Comparable(std::string_view link) {
  const std::optional<web::Address> address = web::Split(link, nullptr);
  return address ? web::ComparisonKey(*address) : std::string(Trim(link, kXmlWhiteSpace));
}

DownloadRequest SiteRequest(const SharedModel& model, const std::string& url,
                            const std::atomic<bool>* cancel) {
  // The guard from Locked() is a temporary that lasts to the end of this statement, so it is gone
  // before the caller starts the download.
  DownloadRequest request =
      SettingsDownloadRequest(model.Locked()->settings, url,
                              TemporaryDownloadPath(model.GetFolders().data, kSiteDownloadSlot));
  request.cancel = cancel;
  return request;
}

// The reason's text, or the general one for a reason that has none.
std::string ReasonOrGeneral(const FailureReason& reason, const TextLookup& texts) {
  std::string text = FailureReasonText(reason, texts);
  return text.empty() ? texts(kTextReasonUnexpected) : text;
}

}  // namespace

std::string SiteAddress(std::string_view typed) {
  std::string_view text = Trim(typed, kCWhiteSpace);
  for (const std::string_view scheme : {std::string_view("feed://"), std::string_view("feed:")}) {
    if (StartsWithIgnoringAsciiCase(text, scheme)) {
      text.remove_prefix(scheme.size());
      break;
    }
  }
  if (text.empty() || text.find("://") != std::string_view::npos) {
    return std::string(text);
  }
  return "http://" + std::string(text);
}

Discovery FindSiteFeeds(const SharedModel& model, const std::string& address,
                        const std::atomic<bool>* cancel) {
  return DiscoverFeeds(SiteRequest(model, address, cancel), model.GetLog());
}

std::string DiscoveryFailureText(const Discovery& discovery, const std::string& address,
                                 const TextLookup& texts) {
  switch (discovery.failure) {
    case DiscoveryFailure::kNone:
      return {};
    case DiscoveryFailure::kDownload:
      return FormatText(texts(kTextSiteNotLoaded),
                        {address, ReasonOrGeneral(discovery.reason, texts)});
    case DiscoveryFailure::kNotPageOrFeed:
      return FormatText(texts(kTextSiteNotPageOrFeed), {address});
    case DiscoveryFailure::kUnreadableFeed:
      return FormatText(texts(kTextSiteFeedUnreadable),
                        {address, ReasonOrGeneral(discovery.reason, texts)});
    case DiscoveryFailure::kNoFeed:
      return FormatText(texts(kTextSiteNoFeed), {address});
  }
  return {};
}

FoundFeedTitle TitleOfFoundFeed(const SharedModel& model, const FoundFeed& feed,
                                const std::atomic<bool>* cancel) {
  FoundFeedTitle result;
  std::string own;
  if (feed.ownTitle) {
    own = feed.title;
  } else {
    const FetchResult fetched =
        FetchFeedOnce(SiteRequest(model, feed.link, cancel), model.GetLog());
    if (fetched.kind != FetchKind::Fetched) {
      result.reason = fetched.reason;
      return result;
    }
    own = fetched.channelTitle;
  }
  result.ok = true;
  // The feed counts as read even when it names no title. An announced feed without one, which the
  // page calls "News", becomes "News"; failing that the host serves, and the whole link when there
  // is no host.
  if (!own.empty()) {
    result.title = std::move(own);
  } else if (!feed.ownTitle && !feed.title.empty()) {
    result.title = feed.title;
  } else {
    const std::string host = HostOf(feed.link);
    result.title = host.empty() ? feed.link : host;
  }
  return result;
}

std::string FoundFeedFailureText(const FoundFeed& feed, const FoundFeedTitle& title,
                                 const TextLookup& texts) {
  return title.ok ? std::string()
                  : FormatText(texts(kTextSiteFeedUnreadable),
                               {feed.link, ReasonOrGeneral(title.reason, texts)});
}

int DefaultTargetGroup(SharedModel& model, const std::string& defaultName) {
  if (const std::optional<AddedGroup> created = AddDefaultGroupIfNone(model, defaultName)) {
    return created->index;
  }
  // The index counts deleted groups too, since it is a position in the full list: with groups 0
  // and 1 deleted the answer is 2. Without a live group it is -1.
  const auto m = model.Locked();
  const GroupList& groups = m->settings.groups;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (groups[index].Deleted == 0) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

bool HasFeedWithLink(const GroupList& groups, int groupIndex, std::string_view link) {
  // The sign is tested before the cast, which would turn -1 into a huge index. A group that does
  // not exist holds no duplicate.
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return false;
  }
  const std::string wanted = Comparable(link);
  for (const Feed& feed : groups[static_cast<std::size_t>(groupIndex)].Feeds) {
    if (Comparable(feed.Link) == wanted) {
      return true;
    }
  }
  return false;
}

SubscribeResult AddCheckedFeed(SharedModel& model, int groupIndex, const std::string& title,
                               const std::string& link) {
  SubscribeResult result;
  {
    // The address check and the dialog's checks see the same list under one lock. The block ends
    // the lock before AddFeedToGroup, which is handed the model itself.
    const auto m = model.Locked();
    const GroupList& groups = m->settings.groups;
    if (HasFeedWithLink(groups, groupIndex, link)) {
      result.message = kTextMsgFeedLinkExists;
      return result;
    }
    result.message = CheckFeedDialog({title, link, groupIndex, -1}, groups);
  }
  if (result.message == 0) {
    result.added = AddFeedToGroup(model, groupIndex, title, link);
  }
  return result;
}

}  // namespace quillhaven
