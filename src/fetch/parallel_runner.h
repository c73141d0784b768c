#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillhaven {

// Runs tasks 0..n-1 on up to `threads` threads, at most `perHost` at once for one host (an empty
// host has no such limit), and only within a window of `ahead` places from the first task the
// consumer has not taken yet; the consumer takes them back in order with WaitFor. The window
// bounds what waits for the consumer: every task in it takes a place, except one that ran and
// said it holds little, so that a slow task does not hold up the many quick ones behind it.
//
// `run` is called from several threads at once. Its `slot`, in [0, threads), is unique among the
// tasks running at one moment (it may pick a temporary file) and is free again when run returns.
// It returns true when it left much for the consumer (a place in the window), false when little.
// An exception from run is caught; the task counts as run, holding little, and Threw tells.
// `ending`, when given, runs on each worker thread as it ends, once no task is left for it to
// start: what the tasks leave behind is put away there, on many threads at once.
class ParallelRunner {
 public:
  using Task = std::function<bool(std::size_t task, int slot)>;

  ParallelRunner(const std::vector<std::string>& hostOfTask, int threads, int perHost,
                 std::size_t ahead, Task run, std::function<void()> ending = {});
  ~ParallelRunner();  // cancels the tasks not started and waits for the running ones
  ParallelRunner(const ParallelRunner&) = delete;
  ParallelRunner& operator=(const ParallelRunner&) = delete;

  // Blocks until the task has run and takes it, and with it every task before it. False when it
  // never runs: cancelled before it started, or there is no such task. One consumer only.
  bool WaitFor(std::size_t task);
  // Whether run ended that task by an exception.
  bool Threw(std::size_t task) const;
  // Tasks not started never start; running ones finish (the caller stops their work itself).
  void Cancel();

 private:
  enum class State { kWaiting, kRunning, kRan };

  bool StartWorker(std::size_t slot);
  void Work(std::size_t slot);
  // The consumer has taken every task before `firstNotTaken`; under m_mutex.
  void Take(std::size_t firstNotTaken);
  // Moves the window's end on until it holds `ahead` places or reaches the last task; under
  // m_mutex.
  void ExtendWindow();
  // The first waiting task that may start now; under m_mutex.
  std::optional<std::size_t> NextStartable() const;
  // Wakes one idle worker when a task may start; the worker that takes it passes the word on.
  // Under m_mutex.
  void WakeAWorker();
  void Start(std::size_t task);                               // under m_mutex
  void Finish(std::size_t task, bool threw, bool holdsMuch);  // under m_mutex
  // Runs the task: whether it threw, and whether it holds much.
  std::pair<bool, bool> RunsTask(std::size_t task, int slot) const;

  const std::size_t m_count;
  const int m_perHost;
  const std::size_t m_ahead;
  const Task m_run;
  const std::function<void()> m_ending;
  std::vector<int> m_hostOfTask;  // index into m_runningPerHost, -1: no host
  std::vector<int> m_runningPerHost;

  mutable std::mutex m_mutex;
  // Workers and the consumer wait for different things, so that neither wakes the other for
  // nothing: every thread woken at each step would queue up for the mutex on every step.
  std::condition_variable m_startable;  // a task may start, or there is nothing left to start
  std::condition_variable m_ran;        // the task the consumer waits for has run, or a cancel
  int m_idleWorkers = 0;
  std::optional<std::size_t> m_awaited;  // the task the consumer waits for
  std::size_t m_wakeBatch = 1;           // how far the window opens before the consumer wakes one
  std::size_t m_wokenAt = 0;             // where the window stood at the last wake-up
  bool m_haveWorkers = false;
  std::vector<State> m_states;
  std::vector<bool> m_threw;
  std::vector<bool> m_holdsLittle;  // ran, and takes no place in the window
  std::size_t m_firstWaiting = 0;   // no task before it still waits to start
  std::size_t m_firstNotTaken = 0;  // the consumer has taken every task before it
  std::size_t m_windowEnd = 0;      // no task at or after it may start
  std::size_t m_windowPlaces = 0;   // places taken in [m_firstNotTaken, m_windowEnd)
  bool m_cancelled = false;
  std::vector<std::thread> m_workers;  // by slot; one that could not start stays empty
};

}  // namespace quillhaven
