#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/shared_model.h"
#include "app/ui_hooks.h"

namespace quillhaven {

// What one run of the worker refreshes: all groups, one whole group, or one feed.
struct RefreshRequest {
  int groupIndex = -1;
  int feedIndex = -1;
  bool wholeGroup = false;
  bool allGroups = false;
  bool scheduled = false;

  static RefreshRequest AllGroups(bool scheduled) { return {-1, -1, false, true, scheduled}; }
  static RefreshRequest WholeGroup(int group) { return {group, -1, true, false, false}; }
  static RefreshRequest OneFeed(int group, int feed) { return {group, feed, false, false, false}; }
};

// Looks a text up by its number (the language service, with the German default).
using TextLookup = std::function<std::string(int textNumber)>;

// Pop-up timings of a new-items line, in milliseconds, and its step.
inline constexpr int kPopUpAppearMs = 2000;
inline constexpr int kPopUpStayMs = 8000;
inline constexpr int kPopUpDisappearMs = 3000;
inline constexpr int kPopUpStep = 2;

// Runs refresh requests on a background thread, one at a time: a request that finds a worker
// running is dropped. Progress, summary, pop-up lines, sound and tray picture go through UiHooks.
class RefreshWorker {
 public:
  RefreshWorker(SharedModel& model, UiHooks& hooks, TextLookup texts);
  // Stops a running refresh before its next feed and waits for it to end.
  ~RefreshWorker();
  RefreshWorker(const RefreshWorker&) = delete;
  RefreshWorker& operator=(const RefreshWorker&) = delete;

  // Starts a worker for the request unless one runs; testing and marking are one atomic step.
  // Returns false when the request was dropped.
  bool Request(const RefreshRequest& request);
  // A running worker stops before its next feed.
  void Abort() { m_abort = true; }
  bool IsRunning() const { return m_running; }
  // Waits until no worker runs (for front ends without an event loop, and tests).
  void WaitUntilIdle();

 private:
  void Run(RefreshRequest request);
  void RunMany(const RefreshRequest& request);
  void RunOne(const RefreshRequest& request);
  void ApplySoundRule(int newItems);
  std::string FeedTitle(int groupIndex, int feedIndex) const;

  SharedModel& m_model;
  UiHooks& m_hooks;
  TextLookup m_texts;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_abort{false};
  std::mutex m_threadMutex;  // guards m_thread
  std::thread m_thread;
};

// Whether the computer has an Internet connection; the desktop asks the system.
class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual bool IsOnline() const { return true; }
};

// Requests a refresh of all groups at start and then every ScheduleMinutes, while online.
class Scheduler {
 public:
  // `minute` is the length of one scheduling minute; tests shorten it.
  Scheduler(SharedModel& model, RefreshWorker& worker, const Connectivity& connectivity,
            std::chrono::milliseconds minute = std::chrono::minutes(1));
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start();
  // Ends the scheduler at once, also in the middle of its sleep, and aborts a running refresh.
  void Stop();
  bool IsRunning() const;

 private:
  void Run();

  SharedModel& m_model;
  RefreshWorker& m_worker;
  const Connectivity& m_connectivity;
  std::chrono::milliseconds m_minute;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace quillhaven
