#include "app/refresh/refresh_worker.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/refresh/refresh.h"
#include "app/texts/text_format.h"
#include "app/texts/texts.h"
#include "fetch/feed_fetch.h"
#include "fetch/parallel_runner.h"

namespace quillhaven {

namespace {

constexpr std::size_t kProgressLimit = 60;
constexpr std::size_t kProgressKeep = 57;
constexpr std::size_t kPopUpTitleLimit = 18;
constexpr std::size_t kPopUpTitleKeep = 15;

// ShowPopUps and PlaySound values.
constexpr int kAlways = 0;
constexpr int kOnlyWhenMinimised = 1;

// Runs a hook or a step whose exception must not leave the thread: logs it instead.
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

}  // namespace

RefreshWorker::RefreshWorker(SharedModel& model, UiHooks& hooks, TextLookup texts)
    : m_model(model), m_hooks(hooks), m_texts(std::move(texts)) {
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
    Guarded(log, "Refresh Start", [this] { m_hooks.RunningChanged(true); });
    Guarded(log, "Refresh", [&] { Run(request); });
    Guarded(log, "Refresh Outcomes", [this] { SaveLastOutcomes(m_model); });
    Guarded(log, "Refresh End", [this] { m_hooks.RunningChanged(false); });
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
  if (!request.allGroups && !request.wholeGroup) {
    RunOne(request);
    return;
  }
  const RefreshSummary summary = RunMany(request);
  if (!summary.aborted) {
    ApplySoundRule(summary.newItems);
    const bool statusLineShown = m_hooks.WasShown() && !m_hooks.IsHiddenInTray();
    if (!m_hooks.IsHiddenInTray()) {
      if (statusLineShown) {
        m_hooks.SetStatusText(
            FormatText(m_texts(kTextRefreshSummary),
                       {std::to_string(summary.succeeded), std::to_string(summary.attempted),
                        std::to_string(summary.newItems)}));
      }
    } else if (summary.newItems > 0) {
      m_hooks.ShowTrayNewItems();
    }
  }
  m_hooks.RefreshFinished(summary);
}

RefreshSummary RefreshWorker::RunMany(const RefreshRequest& request) {
  const int jobs = m_jobs;
  if (jobs <= 1) {
    return RunSequential(request);
  }
  std::vector<RefreshJob> collected = CollectJobs(request);
  return RunParallel(std::move(collected), jobs);
}

std::vector<RefreshJob> RefreshWorker::CollectJobs(const RefreshRequest& request) {
  std::vector<std::pair<int, int>> feeds;
  {
    const auto m = m_model.Locked();
    const GroupList& groups = m->settings.groups;
    const int first = request.allGroups ? 0 : request.groupIndex;
    const int end = request.allGroups ? static_cast<int>(groups.size()) : first + 1;
    for (int group = std::max(first, 0); group < end && group < static_cast<int>(groups.size());
         ++group) {
      const CFeedGroup& g = groups[static_cast<std::size_t>(group)];
      if (g.Deleted == 1) {
        continue;
      }
      for (std::size_t feed = 0; feed < g.FeedCount(); ++feed) {
        feeds.emplace_back(group, static_cast<int>(feed));
      }
    }
  }
  std::vector<RefreshJob> jobs;
  jobs.reserve(feeds.size());
  for (const auto& [group, feed] : feeds) {
    if (std::optional<RefreshJob> job = PrepareRefresh(m_model, group, feed)) {
      job->request.cancel = &m_abort;
      jobs.push_back(std::move(*job));
    }
  }
  return jobs;
}

RefreshSummary RefreshWorker::RunSequential(const RefreshRequest& request) {
  RefreshSummary summary;
  // The group list may change while the worker runs, so its sizes are read anew at each step.
  const auto groupCount = [this] {
    const auto m = m_model.Locked();
    return static_cast<int>(m->settings.groups.size());
  };
  const auto liveFeedCount = [this](int group) {
    const auto m = m_model.Locked();
    const GroupList& groups = m->settings.groups;
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size() ||
        groups[static_cast<std::size_t>(group)].Deleted == 1) {
      return 0;
    }
    return static_cast<int>(groups[static_cast<std::size_t>(group)].FeedCount());
  };
  int feedCount = 0;
  {
    const auto m = m_model.Locked();
    feedCount = request.allGroups ? m->settings.groups.TotalFeedCount : 0;
  }
  m_hooks.RefreshStarted(request.allGroups ? feedCount : liveFeedCount(request.groupIndex));

  const int firstGroup = request.allGroups ? 0 : request.groupIndex;
  for (int group = firstGroup; request.allGroups ? group < groupCount() : group == firstGroup;
       ++group) {
    for (int feed = 0; feed < liveFeedCount(group); ++feed) {
      if (m_abort) {
        summary.aborted = true;
        return summary;
      }
      std::optional<RefreshJob> job = PrepareRefresh(m_model, group, feed);
      if (!job) {
        continue;
      }
      job->request.cancel = &m_abort;
      m_hooks.FeedStarted(group, feed, job->title);
      ShowProgress(job->title);
      FetchResult fetched = FetchFeed(job->request, m_model.GetLog());
      Report(*job, ApplyFetch(m_model, m_hooks, *job, std::move(fetched)), summary);
    }
  }
  summary.aborted = m_abort;
  return summary;
}

RefreshSummary RefreshWorker::RunParallel(std::vector<RefreshJob> jobs, int threads) {
  RefreshSummary summary;
  m_hooks.RefreshStarted(static_cast<int>(jobs.size()));
  // Downloads may start as soon as the runner exists: an abort that came before the run ends
  // it here, before any feed is fetched.
  if (m_abort) {
    summary.aborted = true;
    return summary;
  }
  std::vector<std::string> hosts;
  hosts.reserve(jobs.size());
  for (const RefreshJob& job : jobs) {
    hosts.push_back(HostOf(job.request.url));
  }
  const std::shared_ptr<ConnectionCache> connections = std::make_shared<ConnectionCache>();
  std::vector<std::optional<FetchResult>> results(jobs.size());
  const std::filesystem::path dataFolder = m_model.GetFolders().data;
  const Log& log = m_model.GetLog();
  // Fetch threads write only their own result slot; the runner hands each one over, in order,
  // to this thread, which alone touches the shared model and the hooks.
  ParallelRunner runner(std::move(hosts), threads, kMaxJobsPerHost,
                        static_cast<std::size_t>(threads) * 2, [&](std::size_t task, int slot) {
                          DownloadRequest request = jobs[task].request;
                          request.targetPath = TemporaryDownloadPath(dataFolder, slot);
                          request.connections = connections;
                          results[task] = FetchFeed(request, log);
                        });
  for (std::size_t task = 0; task < jobs.size(); ++task) {
    if (m_abort) {
      break;
    }
    const RefreshJob& job = jobs[task];
    m_hooks.FeedStarted(job.groupIndex, job.feedIndex, job.title);
    ShowProgress(job.title);
    if (!runner.WaitFor(task) || m_abort) {
      break;
    }
    FetchResult fetched;
    if (results[task]) {
      fetched = std::move(*results[task]);
      results[task].reset();
    } else {
      fetched.kind = FetchKind::UnknownFormat;
      fetched.detail = "unexpected failure";
    }
    Report(job, ApplyFetch(m_model, m_hooks, job, std::move(fetched)), summary);
  }
  if (m_abort) {
    runner.Cancel();
    summary.aborted = true;
  }
  return summary;
}

void RefreshWorker::ShowProgress(const std::string& title) {
  if (m_hooks.WasShown() && !m_hooks.IsHiddenInTray()) {
    m_hooks.SetStatusText(Shortened(FormatText("%s %s", {m_texts(kTextLoadingFeed), title}),
                                    kProgressLimit, kProgressKeep));
  }
}

void RefreshWorker::Report(const RefreshJob& job, const RefreshOutcome& outcome,
                           RefreshSummary& summary) {
  RecordOutcome(m_model, job.identity, outcome);
  ++summary.attempted;
  if (outcome.Succeeded()) {
    ++summary.succeeded;
    summary.newItems += outcome.newItems;
  }
  m_hooks.FeedFinished(job.groupIndex, job.feedIndex, job.title, outcome);
  if (outcome.newItems <= 0) {
    return;
  }
  int showPopUps = 0;
  {
    const auto m = m_model.Locked();
    showPopUps = m->settings.ShowPopUps;
  }
  if (showPopUps == kAlways || (showPopUps == kOnlyWhenMinimised && m_hooks.IsHiddenInTray())) {
    const std::string line =
        FormatText("%s : %d %s", {Shortened(job.title, kPopUpTitleLimit, kPopUpTitleKeep),
                                  std::to_string(outcome.newItems), m_texts(kTextNewMessages)});
    m_hooks.Announce(line, kPopUpAppearMs, kPopUpStayMs, kPopUpDisappearMs, kPopUpStep);
  }
}

void RefreshWorker::RunOne(const RefreshRequest& request) {
  m_hooks.RefreshStarted(1);
  RefreshSummary summary;
  std::optional<RefreshJob> job = PrepareRefresh(m_model, request.groupIndex, request.feedIndex);
  if (!job) {
    // A feed that no longer exists is a success with nothing new, as the refresh treats it.
    m_hooks.SetStatusText(FormatText(m_texts(kTextFeedRefreshed), {std::string(), "0"}));
    m_hooks.RefreshFinished(summary);
    return;
  }
  job->request.cancel = &m_abort;
  m_hooks.FeedStarted(job->groupIndex, job->feedIndex, job->title);
  FetchResult fetched = FetchFeed(job->request, m_model.GetLog());
  const RefreshOutcome outcome = ApplyFetch(m_model, m_hooks, *job, std::move(fetched));
  RecordOutcome(m_model, job->identity, outcome);
  ++summary.attempted;
  summary.aborted = outcome.kind == RefreshKind::Cancelled;
  m_hooks.FeedFinished(job->groupIndex, job->feedIndex, job->title, outcome);
  if (!outcome.Succeeded()) {
    m_hooks.SetStatusText(FormatText(m_texts(kTextFeedRefreshFailed), {job->title}));
  } else {
    ++summary.succeeded;
    summary.newItems = outcome.newItems;
    m_hooks.SetStatusText(
        FormatText(m_texts(kTextFeedRefreshed), {job->title, std::to_string(outcome.newItems)}));
    if (outcome.newItems > 0) {
      ApplySoundRule(outcome.newItems);
    }
  }
  m_hooks.RefreshFinished(summary);
}

void RefreshWorker::ApplySoundRule(int newItems) {
  int playSound = 0;
  {
    const auto m = m_model.Locked();
    playSound = m->settings.PlaySound;
  }
  if (newItems > 0 &&
      (playSound == kAlways || (playSound == kOnlyWhenMinimised && m_hooks.IsHiddenInTray()))) {
    m_hooks.PlayNewItemsSound();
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
