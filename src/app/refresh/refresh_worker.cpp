#include "app/refresh/refresh_worker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/refresh/refresh.h"
#include "app/texts/text_format.h"
#include "app/texts/texts.h"
#include "base/text.h"
#include "fetch/feed_fetch.h"
#include "fetch/parallel_runner.h"
#include "fetch/web_address.h"

namespace quillhaven {

namespace {

constexpr std::size_t kProgressLimit = 60;
constexpr std::size_t kProgressKeep = 57;
constexpr std::size_t kPopUpTitleLimit = 18;
constexpr std::size_t kPopUpTitleKeep = 15;

// ShowPopUps and PlaySound values.
constexpr int kAlways = 0;
constexpr int kOnlyWhenMinimised = 1;

// Posts an event or runs a step whose exception must not leave the thread: logs it instead.
template <typename Step>
bool Guarded(const Log& log, const char* what, Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    log.WriteLog(std::string("Exception : ") + what + " " + error.what());
  } catch (...) {
    log.WriteLog(std::string("Exception : ") + what);
  }
  return false;
}

// The feeds that failed, for the status line: the first few by their shortened titles, then how
// many more, so the line stays within the status bar.
std::string FailedFeedNames(const std::vector<std::string>& titles, const TextLookup& texts) {
  constexpr std::size_t kNamed = 2;
  std::string names;
  for (std::size_t i = 0; i < titles.size() && i < kNamed; ++i) {
    names += (i > 0 ? ", " : "") + Shortened(titles[i], kPopUpTitleLimit, kPopUpTitleKeep);
  }
  if (titles.size() > kNamed) {
    names =
        FormatText(texts(kTextFailedFeedsAndMore), {names, std::to_string(titles.size() - kNamed)});
  }
  return names;
}

// The servers that asked to be left alone (429 or 503 with Retry-After), in this run and in the
// earlier ones: their feeds are not asked for until then. Fetch threads share it; the model is
// read before the run and written after it.
class HostWaits {
 public:
  HostWaits(SharedModel& model, const std::vector<std::string>& hosts) : m_model(model) {
    const std::int64_t now = SecondsNow();
    const auto m = m_model.Locked();
    for (const std::string& host : hosts) {
      if (const std::optional<std::int64_t> until = m->outcomes.HostWaitsUntil(host, now)) {
        m_until[host] = *until;
      }
    }
  }

  // The result a feed of the host gets without a request while the host waits.
  std::optional<FetchResult> Asked(const std::string& host) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_until.find(host);
    const std::int64_t now = SecondsNow();
    if (host.empty() || found == m_until.end() || found->second <= now) {
      return std::nullopt;
    }
    FetchResult waiting;
    waiting.kind = FetchKind::DownloadFailed;
    waiting.reason = {FailureCode::kHostWaits, static_cast<int>(found->second - now), host};
    return waiting;
  }

  void Note(const std::string& host, long seconds) {
    if (seconds <= 0 || host.empty()) {
      return;
    }
    const std::lock_guard lock(m_mutex);
    m_until[host] = std::max(m_until[host], SecondsNow() + seconds);
    m_changed = true;
  }

  // Hands what the hosts asked in this run to the model, for the runs after it.
  void Keep() {
    const std::lock_guard lock(m_mutex);
    if (!m_changed) {
      return;
    }
    auto m = m_model.Locked();
    for (const auto& [host, until] : m_until) {
      m->outcomes.WaitForHost(host, until);
    }
  }

 private:
  static std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  SharedModel& m_model;
  mutable std::mutex m_mutex;
  std::map<std::string, std::int64_t> m_until;
  bool m_changed = false;
};

}  // namespace

RefreshWorker::RefreshWorker(SharedModel& model, RefreshEvents& events, TextLookup texts)
    : m_model(model), m_events(events), m_texts(std::move(texts)) {
  m_thread = std::thread(&RefreshWorker::Loop, this);
}

RefreshWorker::~RefreshWorker() {
  {
    const std::lock_guard lock(m_mutex);
    m_abort = true;
    m_quit = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

bool RefreshWorker::Request(const RefreshRequest& request) {
  {
    const std::lock_guard lock(m_mutex);
    if (m_running || m_quit) {
      return false;
    }
    m_running = true;
    // Cleared under the mutex that Abort takes: an abort after this line reaches the new run.
    m_abort = false;
    m_pending = request;
  }
  m_wake.notify_all();
  return true;
}

void RefreshWorker::Abort() {
  const std::lock_guard lock(m_mutex);
  m_abort = true;
}

void RefreshWorker::WaitUntilIdle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return !m_running; });
}

void RefreshWorker::SetJobs(int jobs) {
  m_jobs = std::clamp(jobs, 1, kMaxRefreshJobs);
}

void RefreshWorker::Loop() {
  for (;;) {
    RefreshRequest request;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_quit || m_pending.has_value(); });
      if (m_quit) {
        m_pending.reset();
        m_running = false;
        m_idle.notify_all();
        return;
      }
      request = *m_pending;
      m_pending.reset();
    }
    const Log& log = m_model.GetLog();
    Guarded(log, "Refresh Start", [this] { m_events.Post(refresh_event::RunningChanged{true}); });
    Guarded(log, "Refresh", [&] { Run(request); });
    Guarded(log, "Refresh Outcomes", [this, &log] {
      if (!SaveLastOutcomes(m_model)) {
        // Only the warning marks of the next start are lost: the log says so.
        log.WriteLog("Outcomes : the refresh outcomes could not be saved");
      }
    });
    Guarded(log, "Refresh End", [this] { m_events.Post(refresh_event::RunningChanged{false}); });
    {
      const std::lock_guard lock(m_mutex);
      m_running = false;
    }
    m_idle.notify_all();
  }
}

void RefreshWorker::Run(const RefreshRequest& request) {
  int totalFeeds = 0;
  {
    const auto m = m_model.Locked();
    totalFeeds = m->settings.groups.TotalFeedCount;
  }
  if (totalFeeds < 1) {
    return;
  }
  const bool many = request.scope != RefreshRequest::Scope::kOneFeed;
  std::vector<RefreshJob> jobs = CollectJobs(request);
  if (!many && jobs.empty()) {
    m_events.Post(refresh_event::RunStarted{1});
    // A feed that no longer exists is a success with nothing new, as the refresh treats it.
    m_events.Post(
        refresh_event::StatusText{FormatText(m_texts(kTextFeedRefreshed), {std::string(), "0"})});
    m_events.Post(refresh_event::RunFinished{});
    return;
  }
  const std::string firstTitle = jobs.empty() ? std::string() : jobs.front().title;
  const RunResult run = RunJobs(std::move(jobs), many);
  if (many) {
    ShowSummary(run);
  } else {
    ShowOneFeedResult(firstTitle, run);
  }
  m_events.Post(refresh_event::RunFinished{run.summary});
}

std::vector<RefreshJob> RefreshWorker::CollectJobs(const RefreshRequest& request) {
  std::vector<FeedKey> feeds;
  if (request.scope == RefreshRequest::Scope::kOneFeed) {
    feeds.push_back(request.feed);
  } else {
    const auto m = m_model.Locked();
    const GroupList& groups = m->settings.groups;
    for (std::size_t group = 0; group < groups.size(); ++group) {
      const CFeedGroup& g = groups[group];
      if (g.Deleted == 1 || (request.scope == RefreshRequest::Scope::kWholeGroup &&
                             static_cast<int>(group) != groups.FindGroupById(request.groupId))) {
        continue;
      }
      for (const Feed& feed : g.Feeds) {
        // A feed its server called gone for good is asked for again only by hand, or under a
        // new address.
        const FeedOutcomeRecord* last = m->outcomes.Find({g.GroupID, feed.ID}, feed.Link);
        if (last == nullptr || !last->GoneForGood()) {
          feeds.push_back({g.GroupID, feed.ID});
        }
      }
    }
  }
  std::vector<RefreshJob> jobs;
  jobs.reserve(feeds.size());
  for (const FeedKey& key : feeds) {
    if (std::optional<RefreshJob> job = PrepareRefresh(m_model, key)) {
      job->request.cancel = &m_abort;
      jobs.push_back(std::move(*job));
    }
  }
  return jobs;
}

RefreshWorker::RunResult RefreshWorker::RunJobs(std::vector<RefreshJob> jobs, bool many) {
  RunResult run;
  m_events.Post(refresh_event::RunStarted{static_cast<int>(jobs.size())});
  // Downloads may start as soon as the runner exists: an abort that came before the run ends
  // it here, before any feed is fetched.
  if (m_abort) {
    run.summary.aborted = true;
    return run;
  }
  const int threads = m_jobs;
  // Downloads are spread over hosts (as HostOf names them); waits are kept per server: scheme,
  // host and port. One split of each address gives both.
  std::vector<std::string> hosts;
  std::vector<std::string> serverOfTask;
  hosts.reserve(jobs.size());
  serverOfTask.reserve(jobs.size());
  for (const RefreshJob& job : jobs) {
    const std::optional<web::Address> address = web::Split(job.request.url, nullptr);
    hosts.push_back(address ? AsciiLower(address->host) : std::string());
    serverOfTask.push_back(address ? address->scheme + "://" + hosts.back() + ":" + address->port
                                   : std::string());
  }
  const std::shared_ptr<ConnectionCache> connections = std::make_shared<ConnectionCache>();
  std::vector<std::optional<FetchResult>> results(jobs.size());
  const std::filesystem::path dataFolder = m_model.GetFolders().data;
  const Log& log = m_model.GetLog();
  HostWaits waits(m_model, serverOfTask);
  // Fetch threads write only their own result slot; the runner hands each one over, in order,
  // to this thread, which alone touches the shared model and posts the events. With one thread the
  // downloads run one after the other.
  ParallelRunner runner(
      hosts, threads, kMaxJobsPerHost, static_cast<std::size_t>(threads) * 2,
      [&](std::size_t task, int slot) {
        const std::string& host = serverOfTask[task];
        if (std::optional<FetchResult> waiting = waits.Asked(host)) {
          results[task] = std::move(waiting);
          return false;
        }
        DownloadRequest request = jobs[task].request;
        request.targetPath = TemporaryDownloadPath(dataFolder, slot);
        request.connections = connections;
        results[task] = FetchFeed(request, log);
        waits.Note(host, results[task]->retryAfterSeconds);
        // Only a feed's items weigh; an unchanged feed or a failure holds no place in the
        // runner's window.
        return results[task]->kind == FetchKind::Fetched;
      },
      // Closing connections takes a while: each fetch thread closes its share.
      [&connections] { connections->CloseIdle(); });
  for (std::size_t task = 0; task < jobs.size(); ++task) {
    if (m_abort) {
      break;
    }
    const RefreshJob& job = jobs[task];
    m_events.Post(refresh_event::FeedStarted{job.identity.key, job.title});
    if (many) {
      ShowProgress(job.title);
    }
    if (!runner.WaitFor(task) || m_abort) {
      break;
    }
    FetchResult fetched;
    if (results[task]) {
      fetched = std::move(*results[task]);
      results[task].reset();
    } else {
      fetched.kind = FetchKind::UnknownFormat;
      fetched.reason = {FailureCode::kUnexpected};
    }
    Report(job, ApplyFetch(m_model, m_events, job, fetched), many, run);
  }
  if (m_abort) {
    runner.Cancel();
    run.summary.aborted = true;
  }
  // Every task taken has run; after an abort one still running may add no more wishes.
  waits.Keep();
  return run;
}

void RefreshWorker::ShowProgress(const std::string& title) {
  if (m_events.Presence().Visible()) {
    m_events.Post(refresh_event::StatusText{Shortened(
        FormatText("%s %s", {m_texts(kTextLoadingFeed), title}), kProgressLimit, kProgressKeep)});
  }
}

void RefreshWorker::Report(const RefreshJob& job, const RefreshOutcome& outcome, bool many,
                           RunResult& run) {
  RefreshSummary& summary = run.summary;
  ++summary.attempted;
  if (outcome.Succeeded()) {
    ++summary.succeeded;
    summary.newItems += outcome.newItems;
  } else {
    run.failedTitles.push_back(job.title);
  }
  m_events.Post(refresh_event::FeedFinished{job.identity.key, job.title, outcome});
  if (!many || outcome.newItems <= 0) {
    return;
  }
  int showPopUps = 0;
  {
    const auto m = m_model.Locked();
    showPopUps = m->settings.ShowPopUps;
  }
  if (showPopUps == kAlways ||
      (showPopUps == kOnlyWhenMinimised && m_events.Presence().hiddenInTray)) {
    const std::string line =
        FormatText("%s : %d %s", {Shortened(job.title, kPopUpTitleLimit, kPopUpTitleKeep),
                                  std::to_string(outcome.newItems), m_texts(kTextNewMessages)});
    m_events.Post(refresh_event::Announcement{line, kPopUpAppearMs, kPopUpStayMs, kPopUpDisappearMs,
                                              kPopUpStep});
  }
}

void RefreshWorker::ShowOneFeedResult(const std::string& title, const RunResult& run) {
  const RefreshSummary& summary = run.summary;
  if (summary.succeeded == 0) {
    m_events.Post(refresh_event::StatusText{FormatText(m_texts(kTextFeedRefreshFailed), {title})});
    return;
  }
  m_events.Post(refresh_event::StatusText{
      FormatText(m_texts(kTextFeedRefreshed), {title, std::to_string(summary.newItems)})});
  if (summary.newItems > 0) {
    ApplySoundRule(summary.newItems);
  }
}

void RefreshWorker::ShowSummary(const RunResult& run) {
  const RefreshSummary& summary = run.summary;
  if (summary.aborted) {
    return;
  }
  ApplySoundRule(summary.newItems);
  const WindowPresence presence = m_events.Presence();
  if (presence.hiddenInTray) {
    if (summary.newItems > 0) {
      m_events.Post(refresh_event::TrayNewItems{});
    }
    return;
  }
  if (!presence.shown) {
    return;
  }
  std::string text = FormatText(m_texts(kTextRefreshSummary), {std::to_string(summary.succeeded),
                                                               std::to_string(summary.attempted),
                                                               std::to_string(summary.newItems)});
  if (!run.failedTitles.empty()) {
    text = FormatText(m_texts(kTextSummaryNamesFailed),
                      {text, FailedFeedNames(run.failedTitles, m_texts)});
  }
  m_events.Post(refresh_event::StatusText{std::move(text)});
}

void RefreshWorker::ApplySoundRule(int newItems) {
  int playSound = 0;
  {
    const auto m = m_model.Locked();
    playSound = m->settings.PlaySound;
  }
  if (newItems > 0 && (playSound == kAlways ||
                       (playSound == kOnlyWhenMinimised && m_events.Presence().hiddenInTray))) {
    m_events.Post(refresh_event::NewItemsSound{});
  }
}

Scheduler::Scheduler(SharedModel& model, RefreshWorker& worker, const Connectivity& connectivity,
                     std::chrono::milliseconds minute)
    : m_model(model), m_worker(worker), m_connectivity(connectivity), m_minute(minute) {
  m_thread = std::thread(&Scheduler::Loop, this);
}

Scheduler::~Scheduler() {
  Stop();
  {
    const std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void Scheduler::Start() {
  {
    const std::lock_guard lock(m_mutex);
    if (m_started) {
      return;
    }
    m_started = true;
    ++m_generation;
  }
  m_wake.notify_all();
}

void Scheduler::Stop() {
  bool wasStarted = false;
  {
    const std::lock_guard lock(m_mutex);
    wasStarted = m_started;
    m_started = false;
    ++m_generation;
  }
  m_wake.notify_all();
  if (wasStarted) {
    m_worker.Abort();
  }
}

void Scheduler::Loop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_quit || m_started; });
    if (m_quit) {
      return;
    }
    const unsigned long round = m_generation;
    lock.unlock();
    int totalFeeds = 0;
    int minutes = 30;
    bool online = false;
    Guarded(m_model.GetLog(), "Schedule", [&] {
      {
        const auto m = m_model.Locked();
        totalFeeds = m->settings.groups.TotalFeedCount;
        minutes = m->settings.ScheduleMinutes;
      }
      online = m_connectivity.IsOnline();
    });
    lock.lock();
    // A Stop (or a Stop and Start) that came while the model was read cancels this round.
    if (m_quit || m_generation != round) {
      continue;
    }
    if (totalFeeds > 0 && online) {
      m_worker.Request(RefreshRequest::AllGroups(true));
    }
    // Capped at about two years: a larger interval would overflow the clock and never sleep.
    constexpr int kLongestInterval = 1'000'000;
    m_wake.wait_for(lock, m_minute * std::clamp(minutes, 1, kLongestInterval),
                    [this, round] { return m_quit || m_generation != round; });
  }
}

}  // namespace quillhaven
