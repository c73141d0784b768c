#include "app/refresh/refresh.h"

#include <chrono>
#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "feeds/feed_store.h"
#include "feeds/merge.h"
#include "feeds/retention.h"

namespace quillhaven {

namespace {

// The feed at these indices, if it is still the one the refresh started with: the user may have
// deleted or moved feeds meanwhile.
Feed* FindFeed(SharedState& state, int groupIndex, int feedIndex,
               const std::optional<FeedIdentity>& expected) {
  GroupList& groups = state.settings.groups;
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return nullptr;
  }
  CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  if (group.Deleted == 1 || feedIndex < 0 ||
      static_cast<std::size_t>(feedIndex) >= group.FeedCount()) {
    return nullptr;
  }
  Feed& feed = group.Feeds[static_cast<std::size_t>(feedIndex)];
  if (expected && (feed.ID != expected->id || feed.Link != expected->link)) {
    return nullptr;
  }
  return &feed;
}

RefreshOutcome Outcome(RefreshKind kind, const FetchResult& fetched, int newItems = 0) {
  return {kind, newItems, fetched.httpStatus, fetched.detail};
}

// What the merge needs to know of the feed, copied while the lock is held.
struct MergeTarget {
  std::optional<std::filesystem::path> storePath;
  std::string title;
  RetentionRules rules;
};

// Merges into the open feed: memory only, so it runs under the lock the caller holds.
int MergeIntoOpenFeed(SharedState& state, Feed& feed, const CFeedContent& fetched) {
  CFeedContent& target = state.openFeed.content;
  const std::size_t added = MergeNewItems(target, fetched);
  unsigned unread = feed.Unread;
  const int changed = ApplyRetention(target, state.settings.Retention(), unread);
  if (changed == 1 || added > 0) {
    feed.Unread = static_cast<unsigned>(target.CountUnread());
    state.openFeedChanged = true;
  }
  return static_cast<int>(added);
}

// The merge into a store file, run without the lock under the feed's claim.
// Returns the new items and the unread count stored, or nothing when the file could not be written.
struct StoredMerge {
  int added = 0;
  bool changed = false;
  unsigned unread = 0;
};
std::optional<StoredMerge> MergeIntoStoreFile(const MergeTarget& target,
                                              const CFeedContent& fetched, const Log& log) {
  if (!target.storePath) {
    return std::nullopt;
  }
  CFeedContent stored;
  if (ReadStoreFile(*target.storePath, stored, log) == 0) {
    // The save below would replace a damaged store file: its read and deleted marks are kept.
    KeepUnreadableCopy(*target.storePath);
    stored.Clear();
  }
  StoredMerge result;
  result.added = static_cast<int>(MergeNewItems(stored, fetched));
  unsigned unread = 0;
  result.changed = ApplyRetention(stored, target.rules, unread) == 1 || result.added > 0;
  result.unread = static_cast<unsigned>(stored.CountUnread());
  if (result.changed && WriteStoreFile(*target.storePath, stored, target.title, log) != 1) {
    return std::nullopt;
  }
  return result;
}

void WriteValidators(Feed& feed, const FetchResult& fetched) {
  feed.LastCheck = fetched.lastCheck;
  feed.eTag = fetched.etag;
}

// Merges the fetched items into the feed. With `writeValidators`, the answer's validators are
// written with the result, so that a feed whose store file could not be written is fetched again.
RefreshOutcome MergeFetched(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
                            const std::optional<FeedIdentity>& identity, const FetchResult& fetched,
                            bool writeValidators) {
  FeedFilesClaim claim = model.ClaimFeedFiles(groupIndex, feedIndex);
  Feed* feed = FindFeed(*claim, groupIndex, feedIndex, identity);
  if (feed == nullptr) {
    return Outcome(RefreshKind::Gone, fetched);
  }
  if (claim->openFeed.Is(groupIndex, feedIndex)) {
    const int added = MergeIntoOpenFeed(*claim, *feed, fetched.content);
    if (writeValidators) {
      WriteValidators(*feed, fetched);
    }
    const bool changed = claim->openFeedChanged;
    claim.Unlock();
    if (changed) {
      hooks.ShowOpenFeedAgain();
    }
    return Outcome(RefreshKind::Updated, fetched, added);
  }
  const MergeTarget target{model.Store().StorePath(*feed), feed->Title,
                           claim->settings.Retention()};
  claim.Unlock();

  const std::optional<StoredMerge> merged =
      MergeIntoStoreFile(target, fetched.content, model.GetLog());
  {
    auto written = model.Locked();
    if (Feed* again = FindFeed(*written, groupIndex, feedIndex, identity); again && merged) {
      // The count comes from what is stored, so an earlier drift cannot live on.
      again->Unread = merged->unread;
      if (writeValidators) {
        WriteValidators(*again, fetched);
      }
      if (merged->changed) {
        ++written->storeWrites;
      }
    }
  }
  if (!merged) {
    RefreshOutcome failed = Outcome(RefreshKind::SaveFailed, fetched);
    failed.detail = "cannot write the store file";
    return failed;
  }
  return Outcome(RefreshKind::Updated, fetched, merged->added);
}

}  // namespace

std::filesystem::path TemporaryDownloadPath(const std::filesystem::path& dataFolder, int slot) {
  if (slot <= 0) {
    return dataFolder / kTemporaryDownloadName;
  }
  return dataFolder / (std::string(kTemporaryDownloadPrefix) + std::to_string(slot) +
                       std::string(kTemporaryDownloadSuffix));
}

std::optional<RefreshJob> PrepareRefresh(SharedModel& model, int groupIndex, int feedIndex) {
  const auto m = model.Locked();
  const GroupList& groups = m->settings.groups;
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return std::nullopt;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  if (group.Deleted == 1 || feedIndex < 0 ||
      static_cast<std::size_t>(feedIndex) >= group.FeedCount()) {
    return std::nullopt;
  }
  const Feed& feed = group.Feeds[static_cast<std::size_t>(feedIndex)];
  const Settings& settings = m->settings;
  RefreshJob job;
  job.groupIndex = groupIndex;
  job.feedIndex = feedIndex;
  job.identity = {feed.ID, feed.Link};
  job.title = feed.Title;
  DownloadRequest& request = job.request;
  request.url = feed.Link;
  request.auth = feed.Auth;
  request.user = feed.User;
  request.password = feed.Pass;
  request.proxyMode = settings.UseProxy;
  request.proxyAddress = settings.ProxyServer + ":" + std::to_string(settings.ProxyPort);
  request.proxyUser = settings.ProxyUser;
  request.proxyPassword = settings.ProxyPass;
  request.timeout = settings.TimeOut;
  request.targetPath = TemporaryDownloadPath(model.GetFolders().data, 0);
  request.lastCheck = feed.LastCheck;
  request.etag = feed.eTag;
  request.conditGet = settings.ConditGet;
  return job;
}

RefreshOutcome ApplyFetch(SharedModel& model, UiHooks& hooks, const RefreshJob& job,
                          FetchResult fetched) {
  RefreshOutcome outcome;
  switch (fetched.kind) {
    case FetchKind::Cancelled:
      return Outcome(RefreshKind::Cancelled, fetched);
    case FetchKind::DownloadFailed:
      return Outcome(RefreshKind::DownloadFailed, fetched);
    case FetchKind::NotModified: {
      const auto m = model.Locked();
      const bool there = FindFeed(*m, job.groupIndex, job.feedIndex, job.identity) != nullptr;
      return Outcome(there ? RefreshKind::NotModified : RefreshKind::Gone, fetched);
    }
    case FetchKind::NotRepairable:
    case FetchKind::UnknownFormat: {
      // The validators are kept, so a document that fails is not fetched again unchanged.
      auto m = model.Locked();
      Feed* feed = FindFeed(*m, job.groupIndex, job.feedIndex, job.identity);
      if (feed == nullptr) {
        return Outcome(RefreshKind::Gone, fetched);
      }
      WriteValidators(*feed, fetched);
      return Outcome(fetched.kind == FetchKind::NotRepairable ? RefreshKind::DownloadFailed
                                                              : RefreshKind::Unreadable,
                     fetched);
    }
    case FetchKind::Fetched:
      outcome =
          MergeFetched(model, hooks, job.groupIndex, job.feedIndex, job.identity, fetched, true);
      break;
  }
  if (outcome.kind != RefreshKind::Gone && !hooks.IsHiddenInTray()) {
    hooks.RedrawFeedLabel(job.groupIndex, job.feedIndex);
  }
  return outcome;
}

RefreshOutcome RefreshFeed(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
                           const std::atomic<bool>* cancel) {
  try {
    std::optional<RefreshJob> job = PrepareRefresh(model, groupIndex, feedIndex);
    if (!job) {
      return {RefreshKind::Gone, 0, 0, {}};
    }
    job->request.cancel = cancel;
    FetchResult fetched = FetchFeed(job->request, model.GetLog());
    return ApplyFetch(model, hooks, *job, std::move(fetched));
  } catch (const std::exception& error) {
    model.GetLog().WriteLog(std::string("Exception : Refresh Feed ") + error.what());
    return {RefreshKind::Unreadable, 0, 0, error.what()};
  }
}

void LoadLastOutcomes(SharedModel& model) {
  if (model.GetFolders().cache.empty()) {
    return;
  }
  FeedOutcomes loaded = FeedOutcomes::Load(model.GetFolders().cache / kOutcomesFileName);
  model.Locked()->outcomes = std::move(loaded);
}

bool SaveLastOutcomes(SharedModel& model) {
  const FeedOutcomes copy = model.Locked()->outcomes;
  return !model.GetFolders().cache.empty() &&
         copy.Save(model.GetFolders().cache / kOutcomesFileName);
}

void RecordOutcome(SharedModel& model, const FeedIdentity& feed, const RefreshOutcome& outcome) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  model.Locked()->outcomes.Record(feed.id, feed.link, outcome, now);
}

int Merge(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
          const CFeedContent& fetched) {
  FetchResult result;
  result.kind = FetchKind::Fetched;
  result.content = fetched;
  const RefreshOutcome outcome =
      MergeFetched(model, hooks, groupIndex, feedIndex, std::nullopt, result, false);
  if (outcome.kind == RefreshKind::SaveFailed) {
    return -1;
  }
  return outcome.newItems;
}

const char* RefreshKindName(RefreshKind kind) {
  switch (kind) {
    case RefreshKind::NotModified:
      return "not modified";
    case RefreshKind::Updated:
      return "updated";
    case RefreshKind::Gone:
      return "gone";
    case RefreshKind::DownloadFailed:
      return "download failed";
    case RefreshKind::Unreadable:
      return "unreadable";
    case RefreshKind::SaveFailed:
      return "save failed";
    case RefreshKind::Cancelled:
      return "cancelled";
  }
  return "unknown";
}

}  // namespace quillhaven
