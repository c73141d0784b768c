#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillhaven {

std::optional<InstanceLock> InstanceLock::TryAcquire(const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = dataFolder / kInstanceLockFileName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return std::nullopt;
  }
  // The kernel drops the lock with the descriptor, also when a program crashes.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) {
      close(m_fd);
    }
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) {
    close(m_fd);
  }
}

}  // namespace quillhaven
