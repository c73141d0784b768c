#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillhaven {

// Runs tasks 0..n-1 on up to `threads` threads, at most `perHost` at once for one host (an empty
// host has no such limit), and never starts a task `ahead` or more places after the first task the
// consumer has not taken yet; the consumer takes them back in order with WaitFor.
//
// `run` is called from several threads at once. Its `slot`, in [0, threads), is unique among the
// tasks running at one moment (it may pick a temporary file) and is free again when run returns.
// An exception from run is caught; the task counts as run and Threw tells.
class ParallelRunner {
 public:
  using Task = std::function<void(std::size_t task, int slot)>;

  ParallelRunner(std::vector<std::string> hostOfTask, int threads, int perHost, std::size_t ahead,
                 Task run);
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

  void Work(int slot);
  // The first waiting task that may start now; under m_mutex.
  std::optional<std::size_t> NextStartable() const;
  void Start(std::size_t task);               // under m_mutex
  void Finish(std::size_t task, bool threw);  // under m_mutex
  bool RunsTask(std::size_t task, int slot) const;

  const std::size_t m_count;
  const int m_perHost;
  const std::size_t m_ahead;
  const Task m_run;
  std::vector<int> m_hostOfTask;  // index into m_runningPerHost, -1: no host
  std::vector<int> m_runningPerHost;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<State> m_states;
  std::vector<bool> m_threw;
  std::size_t m_firstWaiting = 0;   // no task before it still waits to start
  std::size_t m_firstNotTaken = 0;  // the consumer has taken every task before it
  bool m_cancelled = false;
  std::vector<std::thread> m_workers;
};

}  // namespace quillhaven
