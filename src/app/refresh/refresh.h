#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "app/refresh/refresh_events.h"
#include "app/state/refresh_outcome.h"
#include "app/state/shared_model.h"
#include "feeds/feed_key.h"
#include "feeds/feed_model.h"
#include "feeds/store_names.h"
#include "fetch/feed_fetch.h"
#include "fetch/http_download.h"

namespace quillhaven {

// The temporary download file of one download slot: "tmp.xml" for the first, "tmp.1.xml"... for
// the downloads that run beside it.
std::filesystem::path TemporaryDownloadPath(const std::filesystem::path& dataFolder, int slot);

// The slot of downloads outside a refresh (finding the feeds of a site), past every slot a refresh
// uses, so that both may run at once.
inline constexpr int kSiteDownloadSlot = 1000;

// A download of `url` into `target` with the connection settings every feed's download uses:
// proxy, time-out and conditional requests; no credentials and no validators.
DownloadRequest SettingsDownloadRequest(const Settings& settings, std::string url,
                                        std::filesystem::path target);

// What tells a feed apart from one the user subscribed to meanwhile: a new feed may draw the ID a
// deleted one had, but then it names its own address.
struct FeedIdentity {
  FeedKey key;
  std::string link;
};

// One feed's refresh as copied from the shared model: everything the fetch needs, so that it
// runs without the lock.
struct RefreshJob {
  FeedIdentity identity;
  std::string title;
  DownloadRequest request;
};

// The job for the feed with that key, downloading into slot 0's file; nothing when there is no
// such live feed.
std::optional<RefreshJob> PrepareRefresh(SharedModel& model, FeedKey key);

// Takes a fetch's result into the shared model: validators, merge into the store file (outside
// the lock, under the busy marker) or into the open feed, retention, unread count, and the
// outcome as the feed's last one, written back in the same lock step. A feed deleted meanwhile is
// left alone (outcome Gone); an aborted download changes nothing. Posts OpenFeedMerged with no
// lock held.
RefreshOutcome ApplyFetch(SharedModel& model, RefreshEvents& events, const RefreshJob& job,
                          const FetchResult& fetched);

// Prepares, fetches and applies one feed on the calling thread. `cancel` ends a download in
// progress.
RefreshOutcome RefreshFeed(SharedModel& model, RefreshEvents& events, FeedKey key,
                           const std::atomic<bool>* cancel = nullptr);

// The last outcomes of the feeds, from and to their file in the cache folder. The file work runs
// without the lock; a save when nothing changed since the load or the last save writes nothing.
void LoadLastOutcomes(SharedModel& model);
bool SaveLastOutcomes(SharedModel& model);

// Merges already fetched items into the feed with that key (no address check, no outcome noted);
// returns the number of new items, or -1 when the store file could not be written.
int Merge(SharedModel& model, RefreshEvents& events, FeedKey key, const CFeedContent& fetched);

}  // namespace quillhaven
