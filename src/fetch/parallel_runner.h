#pragma once
// TEMPORARY stand-in until the parallel runner lands: runs each task on the caller's thread.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillhaven {

std::string HostOf(const std::string& url);

class ParallelRunner {
 public:
  ParallelRunner(std::vector<std::string> hostOfTask, int threads, int perHost, std::size_t ahead,
                 std::function<void(std::size_t task, int slot)> run)
      : m_count(hostOfTask.size()), m_run(std::move(run)) {
    (void)threads;
    (void)perHost;
    (void)ahead;
  }
  bool WaitFor(std::size_t task) {
    if (m_cancelled || task >= m_count)
      return false;
    m_run(task, 0);
    return true;
  }
  void Cancel() { m_cancelled = true; }

 private:
  std::size_t m_count;
  std::function<void(std::size_t, int)> m_run;
  bool m_cancelled = false;
};

inline std::string HostOf(const std::string& url) {
  return url;
}

}  // namespace quillhaven
