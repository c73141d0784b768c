#include "app/refresh/refresh.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "feeds/feed_store.h"
#include "feeds/merge.h"
#include "feeds/retention.h"
#include "fetch/web_address.h"

namespace quillhaven {

namespace {

// The feed with that key and, when given, that address: the user may have deleted feeds
// meanwhile, and a new feed may have drawn a deleted one's ID. Its position goes to `at`.
Feed* FindFeed(SharedState& state, FeedKey key, const std::string* link,
               FeedPosition* at = nullptr) {
  GroupList& groups = state.settings.groups;
  const FeedPosition found = PositionOf(groups, key);
  if (!found.NamesFeed()) {
    return nullptr;
  }
  Feed& feed =
      groups[static_cast<std::size_t>(found.group)].Feeds[static_cast<std::size_t>(found.feed)];
  if (link != nullptr && feed.Link != *link) {
    return nullptr;
  }
  if (at != nullptr) {
    *at = found;
  }
  return &feed;
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Notes the outcome as the feed's last one; the caller holds the lock and found the feed.
RefreshOutcome Noted(SharedState& state, const FeedIdentity& feed, RefreshOutcome outcome) {
  state.outcomes.Record(feed.key, feed.link, outcome, SecondsNow());
  return outcome;
}

RefreshOutcome Outcome(RefreshKind kind, const FetchResult& fetched, int newItems = 0) {
  return {kind, newItems, fetched.reason};
}

// What the merge needs to know of the feed, copied while the lock is held.
struct MergeTarget {
  std::optional<std::filesystem::path> storePath;
  std::string title;
  RetentionRules rules;
};

// What a merge into the open feed did.
struct OpenMerge {
  int added = 0;
  bool changed = false;  // new items or items the clean-up rules took away
};

// Merges into the open feed: memory only, so it runs under the lock the caller holds.
OpenMerge MergeIntoOpenFeed(SharedState& state, Feed& feed, const CFeedContent& fetched) {
  CFeedContent& target = state.openFeed.content;
  const std::size_t added = MergeNewItems(target, fetched);
  unsigned unread = feed.Unread;
  const int changed = ApplyRetention(target, state.settings.Retention(), unread);
  if (changed == 1 || added > 0) {
    feed.Unread = static_cast<unsigned>(target.CountUnread());
    state.openFeedChanged = true;
  }
  return {static_cast<int>(added), changed == 1 || added > 0};
}

// The merge into a store file, run without the lock under the feed's claim.
// Returns the new items and the unread count stored, or nothing when the file could not be written.
struct StoredMerge {
  int added = 0;
  bool changed = false;
  unsigned unread = 0;
};
// The search index reads the written file at its next catch-up, off the refresh's time.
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

// How a merge runs: a refresh checks the address, writes the answer's validators with the result
// (so that a feed whose store file could not be written is fetched again) and notes the outcome.
struct MergeRules {
  const std::string* link = nullptr;
  bool refresh = false;
};

// Merges the fetched items into the feed.
RefreshOutcome MergeFetched(SharedModel& model, RefreshEvents& events, const FeedIdentity& identity,
                            const FetchResult& fetched, MergeRules rules) {
  const FeedPosition at = PositionOf(model.Locked()->settings.groups, identity.key);
  if (!at.NamesFeed()) {
    return Outcome(RefreshKind::Gone, fetched);
  }
  FeedFilesClaim claim = model.ClaimFeedFiles(at.group, at.feed);
  FeedPosition claimed;
  Feed* feed = FindFeed(*claim, identity.key, rules.link, &claimed);
  // Moved since it was looked up: the claim names another place.
  if (feed == nullptr || claimed != at) {
    return Outcome(RefreshKind::Gone, fetched);
  }
  if (claim->openFeed.Is(at.group, at.feed)) {
    const OpenMerge merged = MergeIntoOpenFeed(*claim, *feed, fetched.content);
    RefreshOutcome outcome = Outcome(RefreshKind::Updated, fetched, merged.added);
    if (rules.refresh) {
      WriteValidators(*feed, fetched);
      outcome = Noted(*claim, identity, outcome);
    }
    const bool changed = claim->openFeedChanged;
    // The index learns the new items now: they reach the store file only when the user leaves
    // the feed, and a catch-up reads files.
    std::optional<IndexedFeed> indexed;
    std::vector<FeedItem> items;
    if (merged.changed) {
      indexed = model.Indexed(identity.key.groupId, *feed);
      items = claim->openFeed.content.items;
    }
    claim.Unlock();
    if (changed) {
      events.Post(refresh_event::OpenFeedMerged{});
    }
    if (indexed) {
      model.Index().UpdateFeed(*indexed, items);
    }
    return outcome;
  }
  const MergeTarget target{model.Store().StorePath(*feed), feed->Title,
                           claim->settings.Retention()};
  claim.Unlock();

  const std::optional<StoredMerge> merged =
      MergeIntoStoreFile(target, fetched.content, model.GetLog());
  RefreshOutcome outcome =
      merged ? Outcome(RefreshKind::Updated, fetched, merged->added)
             : RefreshOutcome{RefreshKind::SaveFailed, 0, {FailureCode::kStoreNotWritten}};
  auto written = model.Locked();
  Feed* again = FindFeed(*written, identity.key, rules.link);
  if (again == nullptr) {
    return outcome;
  }
  if (merged) {
    // The count comes from what is stored, so an earlier drift cannot live on.
    again->Unread = merged->unread;
    if (rules.refresh) {
      WriteValidators(*again, fetched);
    }
    if (merged->changed) {
      ++written->storeWrites;
    }
  }
  return rules.refresh ? Noted(*written, identity, outcome) : outcome;
}

}  // namespace

std::filesystem::path TemporaryDownloadPath(const std::filesystem::path& dataFolder, int slot) {
  if (slot <= 0) {
    return dataFolder / kTemporaryDownloadName;
  }
  return dataFolder / (std::string(kTemporaryDownloadPrefix) + std::to_string(slot) +
                       std::string(kTemporaryDownloadSuffix));
}

std::optional<RefreshJob> PrepareRefresh(SharedModel& model, FeedKey key) {
  auto m = model.Locked();
  const Feed* feed = FindFeed(*m, key, nullptr);
  if (feed == nullptr) {
    return std::nullopt;
  }
  const Settings& settings = m->settings;
  RefreshJob job;
  job.identity = {key, feed->Link};
  job.title = feed->Title;
  job.request = SettingsDownloadRequest(settings, feed->Link,
                                        TemporaryDownloadPath(model.GetFolders().data, 0));
  DownloadRequest& request = job.request;
  request.auth = feed->Auth;
  request.user = feed->User;
  request.password = feed->Pass;
  request.lastCheck = feed->LastCheck;
  request.etag = feed->eTag;
  return job;
}

DownloadRequest SettingsDownloadRequest(const Settings& settings, std::string url,
                                        std::filesystem::path target) {
  DownloadRequest request;
  request.url = std::move(url);
  request.proxyMode = settings.UseProxy;
  request.proxyAddress = settings.ProxyServer + ":" + std::to_string(settings.ProxyPort);
  request.proxyUser = settings.ProxyUser;
  request.proxyPassword = settings.ProxyPass;
  request.timeout = settings.TimeOut;
  request.targetPath = std::move(target);
  request.conditGet = settings.ConditGet;
  return request;
}

namespace {

// A feed with credentials follows a move only within its own server: the address must not become a
// way to send the user's password elsewhere.
bool MayFollowMove(const Feed& feed, const std::string& movedTo) {
  if (feed.Auth == 0) {
    return true;
  }
  const std::optional<web::Address> from = web::Split(feed.Link, nullptr);
  const std::optional<web::Address> to = web::Split(movedTo, nullptr);
  return from && to && web::SameOrigin(*from, *to);
}

// The answer came through permanent redirections: the second refresh in a row that sees the same
// ones makes their target the feed's address; the first only notes it.
RefreshOutcome FollowMove(SharedModel& model, const FeedIdentity& identity,
                          const std::string& movedTo, const std::string& earlierMove,
                          RefreshOutcome outcome) {
  if (outcome.kind != RefreshKind::NotModified && outcome.kind != RefreshKind::Updated) {
    return outcome;
  }
  std::string title;
  {
    auto m = model.Locked();
    Feed* feed = FindFeed(*m, identity.key, &identity.link);
    if (feed == nullptr) {
      return outcome;
    }
    if (movedTo != earlierMove || !MayFollowMove(*feed, movedTo)) {
      m->outcomes.Record(identity.key, identity.link, outcome, SecondsNow(), movedTo);
      return outcome;
    }
    feed->Link = movedTo;
    title = feed->Title;
    outcome.reason = {FailureCode::kAddressMoved, 0, movedTo};
    m->outcomes.Record(identity.key, movedTo, outcome, SecondsNow());
  }
  model.GetLog().WriteLog("Refresh : \"" + title + "\" moved for good from " + identity.link +
                          " to " + movedTo + "; its address now says so");
  return outcome;
}

RefreshOutcome TakeFetch(SharedModel& model, RefreshEvents& events, const RefreshJob& job,
                         const FetchResult& fetched) {
  const FeedIdentity& identity = job.identity;
  switch (fetched.kind) {
    case FetchKind::Cancelled:
      return Outcome(RefreshKind::Cancelled, fetched);
    case FetchKind::Fetched:
      return MergeFetched(model, events, identity, fetched, {&identity.link, true});
    case FetchKind::DownloadFailed:
    case FetchKind::NotModified:
    case FetchKind::NotRepairable:
    case FetchKind::UnknownFormat:
      break;
  }
  auto m = model.Locked();
  Feed* feed = FindFeed(*m, identity.key, &identity.link);
  if (feed == nullptr) {
    return Outcome(
        fetched.kind == FetchKind::DownloadFailed ? RefreshKind::DownloadFailed : RefreshKind::Gone,
        fetched);
  }
  switch (fetched.kind) {
    case FetchKind::NotModified:
      return Noted(*m, identity, Outcome(RefreshKind::NotModified, fetched));
    case FetchKind::NotRepairable:
    case FetchKind::UnknownFormat:
      // The validators are kept, so a document that fails is not fetched again unchanged.
      WriteValidators(*feed, fetched);
      return Noted(*m, identity,
                   Outcome(fetched.kind == FetchKind::NotRepairable ? RefreshKind::DownloadFailed
                                                                    : RefreshKind::Unreadable,
                           fetched));
    default:
      return Noted(*m, identity, Outcome(RefreshKind::DownloadFailed, fetched));
  }
}

}  // namespace

RefreshOutcome ApplyFetch(SharedModel& model, RefreshEvents& events, const RefreshJob& job,
                          const FetchResult& fetched) {
  const std::string movedTo = fetched.movedTo;
  if (movedTo.empty()) {
    return TakeFetch(model, events, job, fetched);
  }
  std::string earlierMove;
  {
    const auto m = model.Locked();
    if (const FeedOutcomeRecord* earlier = m->outcomes.Find(job.identity.key, job.identity.link)) {
      earlierMove = earlier->movedTo;
    }
  }
  return FollowMove(model, job.identity, movedTo, earlierMove,
                    TakeFetch(model, events, job, fetched));
}

RefreshOutcome RefreshFeed(SharedModel& model, RefreshEvents& events, FeedKey key,
                           const std::atomic<bool>* cancel) {
  try {
    std::optional<RefreshJob> job = PrepareRefresh(model, key);
    if (!job) {
      return {RefreshKind::Gone, 0, {}};
    }
    job->request.cancel = cancel;
    const FetchResult fetched = FetchFeed(job->request, model.GetLog());
    return ApplyFetch(model, events, *job, fetched);
  } catch (const std::exception& error) {
    model.GetLog().WriteLog(std::string("Exception : Refresh Feed ") + error.what());
    return {RefreshKind::Unreadable, 0, {FailureCode::kUnexpected}};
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
  if (model.GetFolders().cache.empty()) {
    return false;
  }
  FeedOutcomes copy;
  {
    const auto m = model.Locked();
    // The file holds what memory holds: a run of unchanged feeds writes nothing.
    if (!m->outcomes.HasUnsavedChanges()) {
      return true;
    }
    copy = m->outcomes;
  }
  if (!copy.Save(model.GetFolders().cache / kOutcomesFileName)) {
    return false;
  }
  model.Locked()->outcomes.NoteSaved(copy);
  return true;
}

int Merge(SharedModel& model, RefreshEvents& events, FeedKey key, const CFeedContent& fetched) {
  FetchResult result;
  result.kind = FetchKind::Fetched;
  result.content = fetched;
  const RefreshOutcome outcome = MergeFetched(model, events, {key, {}}, result, {});
  if (outcome.kind == RefreshKind::SaveFailed) {
    return -1;
  }
  return outcome.newItems;
}

}  // namespace quillhaven
