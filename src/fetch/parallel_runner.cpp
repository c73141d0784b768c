/*
 * Hands the tasks to worker threads that share one mutex and one condition variable, while a
 * single consumer takes the results in order. Each worker loops in Work: it waits until
 * NextStartable finds a task, marks it with Start, runs it without the lock and records the end
 * with Finish. WaitFor moves the start window forward as the consumer advances, which lets the
 * workers go on. Cancel wakes everybody, and the destructor cancels before it joins.
 */
#include "fetch/parallel_runner.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

namespace quillhaven {

ParallelRunner::ParallelRunner(std::vector<std::string> hostOfTask, int threads, int perHost,
                               std::size_t ahead, Task run)
    : m_count(hostOfTask.size()),
      m_perHost(std::max(1, perHost)),
      m_ahead(std::max<std::size_t>(1, ahead)),
      m_run(std::move(run)),
      m_states(m_count, State::kWaiting),
      m_threw(m_count, false) {
  // Equal hosts share one index, numbered by first appearance: the hosts "a", "", "b", "a" become
  // 0, -1, 1, 0.
  std::map<std::string, int> hostIndex;
  m_hostOfTask.reserve(m_count);
  for (const std::string& host : hostOfTask) {
    if (host.empty()) {
      m_hostOfTask.push_back(-1);
      continue;
    }
    const int next = static_cast<int>(hostIndex.size());
    m_hostOfTask.push_back(hostIndex.try_emplace(host, next).first->second);
  }
  m_runningPerHost.assign(hostIndex.size(), 0);

  // More threads than the hosts can keep busy would only wait and be woken for nothing.
  std::size_t useful = m_count;
  // One task without a host lifts this bound, since such tasks have no limit. Otherwise three
  // tasks on two hosts with perHost 1 can keep only two threads busy, even if eight were asked
  // for.
  if (std::find(m_hostOfTask.begin(), m_hostOfTask.end(), -1) == m_hostOfTask.end()) {
    useful = std::min(useful, hostIndex.size() * static_cast<std::size_t>(m_perHost));
  }
  const std::size_t workers =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(1, threads)), useful);
  // The threads start last because Work reads the tables filled above at once.
  for (std::size_t slot = 0; slot < workers; ++slot) {
    try {
      m_workers.emplace_back([this, slot] { Work(static_cast<int>(slot)); });
    } catch (const std::system_error&) {
      break;  // fewer threads; with none at all WaitFor runs the tasks itself
    }
  }
}

ParallelRunner::~ParallelRunner() {
  Cancel();
  for (std::thread& worker : m_workers) {
    worker.join();
  }
}

bool ParallelRunner::WaitFor(std::size_t task) {
  if (task >= m_count) {
    return false;
  }
  std::unique_lock lock(m_mutex);
  if (task > m_firstNotTaken) {
    // Tasks the consumer skips count as taken, so the task it waits for lies inside the window.
    m_firstNotTaken = task;
    m_changed.notify_all();
  }
  // Without workers the consumer runs the task here, with the lock released so that Threw and
  // Cancel can be called meanwhile.
  if (m_workers.empty() && m_states[task] == State::kWaiting && !m_cancelled) {
    Start(task);
    lock.unlock();
    const bool threw = !RunsTask(task, 0);
    lock.lock();
    Finish(task, threw);
  }
  // A task already running at the cancellation is still waited for; only one that never started
  // ends the wait early.
  m_changed.wait(lock, [&] {
    return m_states[task] == State::kRan || (m_cancelled && m_states[task] == State::kWaiting);
  });
  if (m_states[task] != State::kRan) {
    return false;
  }
  if (task + 1 > m_firstNotTaken) {
    m_firstNotTaken = task + 1;
    m_changed.notify_all();
  }
  return true;
}

bool ParallelRunner::Threw(std::size_t task) const {
  std::lock_guard lock(m_mutex);
  return task < m_count && m_threw[task];
}

void ParallelRunner::Cancel() {
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
  }
  m_changed.notify_all();
}

void ParallelRunner::Work(int slot) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    std::optional<std::size_t> next;
    m_changed.wait(lock, [&] {
      if (m_cancelled || m_firstWaiting >= m_count) {
        return true;
      }
      next = NextStartable();
      return next.has_value();
    });
    if (!next) {
      return;  // cancelled, or every task has started
    }
    Start(*next);
    lock.unlock();
    const bool threw = !RunsTask(*next, slot);
    lock.lock();
    Finish(*next, threw);
  }
}

std::optional<std::size_t> ParallelRunner::NextStartable() const {
  // With two tasks taken and an ahead of 3, only tasks 2, 3 and 4 may start. A task whose host is
  // full is passed over, so later ones can overtake it.
  const std::size_t windowEnd = std::min(m_count, m_firstNotTaken + m_ahead);
  for (std::size_t task = m_firstWaiting; task < windowEnd; ++task) {
    if (m_states[task] != State::kWaiting) {
      continue;
    }
    const int host = m_hostOfTask[task];
    if (host < 0 || m_runningPerHost[static_cast<std::size_t>(host)] < m_perHost) {
      return task;
    }
  }
  return std::nullopt;
}

void ParallelRunner::Start(std::size_t task) {
  m_states[task] = State::kRunning;
  if (const int host = m_hostOfTask[task]; host >= 0) {
    ++m_runningPerHost[static_cast<std::size_t>(host)];
  }
  // Tasks can start out of order. If task 2 starts before task 1, the mark stays at 1, and it
  // jumps to 3 once task 1 starts.
  while (m_firstWaiting < m_count && m_states[m_firstWaiting] != State::kWaiting) {
    ++m_firstWaiting;
  }
}

void ParallelRunner::Finish(std::size_t task, bool threw) {
  m_states[task] = State::kRan;
  m_threw[task] = threw;
  if (const int host = m_hostOfTask[task]; host >= 0) {
    --m_runningPerHost[static_cast<std::size_t>(host)];
  }
  // Everybody is woken because the consumer may wait for this very task and a worker for the place
  // its host just gave back.
  m_changed.notify_all();
}

bool ParallelRunner::RunsTask(std::size_t task, int slot) const {
  try {
    m_run(task, slot);
    return true;
  } catch (...) {
    return false;  // no exception leaves a thread; the caller learns it through Threw
  }
}

}  // namespace quillhaven
