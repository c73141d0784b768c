#include "fetch/parallel_runner.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

namespace quillhaven {

ParallelRunner::ParallelRunner(const std::vector<std::string>& hostOfTask, int threads, int perHost,
                               std::size_t ahead, Task run, std::function<void()> ending)
    : m_count(hostOfTask.size()),
      m_perHost(std::max(1, perHost)),
      m_ahead(std::max<std::size_t>(1, ahead)),
      m_run(std::move(run)),
      m_ending(std::move(ending)),
      m_states(m_count, State::kWaiting),
      m_threw(m_count, false),
      m_holdsLittle(m_count, false) {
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
  ExtendWindow();

  // More threads than the hosts can keep busy would only wait and be woken for nothing.
  std::size_t useful = m_count;
  if (std::find(m_hostOfTask.begin(), m_hostOfTask.end(), -1) == m_hostOfTask.end()) {
    useful = std::min(useful, hostIndex.size() * static_cast<std::size_t>(m_perHost));
  }
  const std::size_t workers =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(1, threads)), useful);
  if (m_count == 0) {
    return;
  }
  // Each worker starts the next one before its first task: starting a thread takes a while, and
  // the consumer may take the first results meanwhile.
  m_workers.resize(workers);
  m_wakeBatch = std::max<std::size_t>(1, m_ahead / 4);
  m_haveWorkers = StartWorker(0);
}

ParallelRunner::~ParallelRunner() {
  Cancel();
  // In order: a worker's thread is stored by the worker before it, which has ended once joined.
  for (std::thread& worker : m_workers) {
    if (worker.joinable()) {
      worker.join();
    }
  }
}

bool ParallelRunner::StartWorker(std::size_t slot) {
  try {
    m_workers[slot] = std::thread([this, slot] { Work(slot); });
    return true;
  } catch (const std::system_error&) {
    return false;  // fewer threads; with none at all WaitFor runs the tasks itself
  }
}

bool ParallelRunner::WaitFor(std::size_t task) {
  if (task >= m_count) {
    return false;
  }
  std::unique_lock lock(m_mutex);
  // Tasks the consumer skips count as taken, so the task it waits for lies inside the window.
  Take(task);
  if (!m_haveWorkers && m_states[task] == State::kWaiting && !m_cancelled) {
    Start(task);
    lock.unlock();
    const auto [threw, holdsMuch] = RunsTask(task, 0);
    lock.lock();
    Finish(task, threw, holdsMuch);
  }
  if (m_states[task] != State::kRan) {
    // Whatever the batch, nobody may sleep while the consumer waits for a task not started.
    WakeAWorker();
    m_awaited = task;
    m_ran.wait(lock, [&] {
      return m_states[task] == State::kRan || (m_cancelled && m_states[task] == State::kWaiting);
    });
    m_awaited.reset();
  }
  if (m_states[task] != State::kRan) {
    return false;
  }
  Take(task + 1);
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
  m_startable.notify_all();
  m_ran.notify_all();
}

void ParallelRunner::Work(std::size_t slot) {
  std::unique_lock lock(m_mutex);
  if (slot + 1 < m_workers.size() && !m_cancelled && m_firstWaiting < m_count) {
    lock.unlock();
    StartWorker(slot + 1);
    lock.lock();
  }
  for (;;) {
    std::optional<std::size_t> next;
    ++m_idleWorkers;
    m_startable.wait(lock, [&] {
      if (m_cancelled || m_firstWaiting >= m_count) {
        return true;
      }
      next = NextStartable();
      return next.has_value();
    });
    --m_idleWorkers;
    if (!next) {
      // Cancelled, or every task has started: the other idle workers end as well.
      WakeAWorker();
      lock.unlock();
      if (m_ending) {
        try {
          m_ending();
        } catch (...) {  // no exception leaves a thread; what was left is put away later
        }
      }
      return;
    }
    Start(*next);
    // Passes the word on when more may start; the consumer wakes only one worker at a time.
    WakeAWorker();
    lock.unlock();
    const auto [threw, holdsMuch] = RunsTask(*next, static_cast<int>(slot));
    lock.lock();
    Finish(*next, threw, holdsMuch);
  }
}

void ParallelRunner::ExtendWindow() {
  // Every task past the window's end waits, so each takes a place.
  while (m_windowEnd < m_count && m_windowPlaces < m_ahead) {
    ++m_windowEnd;
    ++m_windowPlaces;
  }
}

std::optional<std::size_t> ParallelRunner::NextStartable() const {
  for (std::size_t task = m_firstWaiting; task < m_windowEnd; ++task) {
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

void ParallelRunner::Take(std::size_t firstNotTaken) {
  if (firstNotTaken <= m_firstNotTaken) {
    return;
  }
  for (std::size_t task = m_firstNotTaken; task < firstNotTaken && task < m_windowEnd; ++task) {
    if (!m_holdsLittle[task]) {
      --m_windowPlaces;
    }
  }
  m_firstNotTaken = firstNotTaken;
  if (m_windowEnd < m_firstNotTaken) {
    m_windowEnd = m_firstNotTaken;
  }
  ExtendWindow();
  // A wake-up costs the consumer more than taking a result: idle workers are woken once a part of
  // the window has opened, not at every step.
  if (m_firstNotTaken >= m_wokenAt + m_wakeBatch) {
    WakeAWorker();
  }
}

void ParallelRunner::WakeAWorker() {
  m_wokenAt = m_firstNotTaken;
  if (m_idleWorkers > 0 && (m_cancelled || m_firstWaiting >= m_count || NextStartable())) {
    m_startable.notify_one();
  }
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

void ParallelRunner::Finish(std::size_t task, bool threw, bool holdsMuch) {
  m_states[task] = State::kRan;
  m_threw[task] = threw;
  // A task the consumer skipped meanwhile lies before the window and frees no place in it.
  if (!holdsMuch && task >= m_firstNotTaken) {
    m_holdsLittle[task] = true;
    --m_windowPlaces;
    ExtendWindow();
  }
  if (const int host = m_hostOfTask[task]; host >= 0) {
    --m_runningPerHost[static_cast<std::size_t>(host)];
  }
  // The finishing worker looks for its next task itself; only the consumer may need waking.
  if (m_awaited == task) {
    m_ran.notify_one();
  }
}

std::pair<bool, bool> ParallelRunner::RunsTask(std::size_t task, int slot) const {
  try {
    return {false, m_run(task, slot)};
  } catch (...) {
    return {true, false};  // no exception leaves a thread; the caller learns it through Threw
  }
}

}  // namespace quillhaven
