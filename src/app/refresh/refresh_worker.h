#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/refresh/failure_text.h"
#include "app/refresh/refresh.h"
#include "app/refresh/refresh_events.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// What one run of the worker refreshes: all groups, one whole group (by its ID), or one feed.
struct RefreshRequest {
  enum class Scope { kAllGroups, kWholeGroup, kOneFeed };
  Scope scope = Scope::kAllGroups;
  int groupId = 0;  // of a whole group
  FeedKey feed;     // of one feed
  bool scheduled = false;

  static RefreshRequest AllGroups(bool scheduled) { return {Scope::kAllGroups, 0, {}, scheduled}; }
  static RefreshRequest WholeGroup(int groupId) { return {Scope::kWholeGroup, groupId, {}, false}; }
  static RefreshRequest OneFeed(FeedKey feed) { return {Scope::kOneFeed, 0, feed, false}; }
};

// Pop-up timings of a new-items line, in milliseconds, and its step.
inline constexpr int kPopUpAppearMs = 2000;
inline constexpr int kPopUpStayMs = 8000;
inline constexpr int kPopUpDisappearMs = 3000;
inline constexpr int kPopUpStep = 2;

// How many feeds one run downloads at once by default, and at most to one host.
inline constexpr int kDefaultRefreshJobs = 16;
inline constexpr int kMaxJobsPerHost = 4;
inline constexpr int kMaxRefreshJobs = 64;
static_assert(kMaxRefreshJobs <= kSiteDownloadSlot, "a refresh slot must not be the site's");

// Runs refresh requests on its own thread, one at a time: a request that finds a run going is
// dropped. Progress, summary, pop-up lines, sound and tray picture are posted as RefreshEvents, in
// list order, one feed at a time, also while several downloads run at once. One feed or many, one
// download at a time or several: every run takes the same path.
//
// Locks: the worker's own mutex guards only the request hand-over; it is never held while taking
// the model lock, posting an event, waiting for a run or joining. Callers may hold the model lock
// while calling Request, Abort and IsRunning; WaitUntilIdle and the destructor wait for the run,
// so their callers must not hold it.
class RefreshWorker {
 public:
  RefreshWorker(SharedModel& model, RefreshEvents& events, TextLookup texts);
  // Aborts a running refresh and waits for it to end.
  ~RefreshWorker();
  RefreshWorker(const RefreshWorker&) = delete;
  RefreshWorker& operator=(const RefreshWorker&) = delete;

  // Starts a run for the request unless one runs; testing and marking are one atomic step.
  // Returns false when the request was dropped.
  bool Request(const RefreshRequest& request);
  // A running refresh stops: downloads in flight end, no further feed starts. Holds also for a
  // run whose request was accepted but that has not started yet.
  void Abort();
  bool IsRunning() const { return m_running; }
  // Waits until no run is going (for front ends without an event loop, and tests).
  void WaitUntilIdle();
  // How many feeds one run downloads at once (1: one after the other).
  void SetJobs(int jobs);

 private:
  // What a run brought besides its summary: the feeds that failed, in list order.
  struct RunResult {
    RefreshSummary summary;
    std::vector<std::string> failedTitles;
  };

  void Loop();
  void Run(const RefreshRequest& request);
  std::vector<RefreshJob> CollectJobs(const RefreshRequest& request);
  // Downloads the jobs, up to the set number at once, and takes each into the model in list
  // order; `many` adds the progress text and the pop-up lines.
  RunResult RunJobs(std::vector<RefreshJob> jobs, bool many);
  // Everything the user sees of one finished feed, in list order.
  void Report(const RefreshJob& job, const RefreshOutcome& outcome, bool many, RunResult& run);
  void ShowProgress(const std::string& title);
  void ShowOneFeedResult(const std::string& title, const RunResult& run);
  void ShowSummary(const RunResult& run);
  void ApplySoundRule(int newItems);

  SharedModel& m_model;
  RefreshEvents& m_events;
  TextLookup m_texts;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_abort{false};
  std::atomic<int> m_jobs{kDefaultRefreshJobs};
  std::mutex m_mutex;  // guards m_pending, m_quit and the clearing of m_abort
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::optional<RefreshRequest> m_pending;
  bool m_quit = false;
  std::thread m_thread;
};

// Whether the computer has an Internet connection; the desktop asks the system.
class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual bool IsOnline() const { return true; }
};

// Requests a refresh of all groups at start and then every ScheduleMinutes, while online. Its
// thread lives as long as the object; Start and Stop only switch it, so neither joins and both
// may be called while the caller holds the model lock. Lock order: the scheduler's mutex may be
// held while handing a request to the worker (which takes only its own mutex), never while
// taking the model lock.
class Scheduler {
 public:
  // `minute` is the length of one scheduling minute; tests shorten it.
  Scheduler(SharedModel& model, RefreshWorker& worker, const Connectivity& connectivity,
            std::chrono::milliseconds minute = std::chrono::minutes(1));
  // Waits for its thread: not to be destroyed while holding the model lock.
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start();
  // Ends the schedule at once, also in the middle of its sleep, and aborts a running refresh.
  void Stop();
  bool IsRunning() const { return m_started; }

 private:
  void Loop();

  SharedModel& m_model;
  RefreshWorker& m_worker;
  const Connectivity& m_connectivity;
  std::chrono::milliseconds m_minute;
  std::atomic<bool> m_started{false};
  std::mutex m_mutex;  // guards m_generation and m_quit
  std::condition_variable m_wake;
  // Counts Start and Stop calls, so a sleep ends on either and a stale round requests nothing.
  unsigned long m_generation = 0;
  bool m_quit = false;
  std::thread m_thread;
};

}  // namespace quillhaven
