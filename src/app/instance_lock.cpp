#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

namespace quillhaven {

std::optional<InstanceLock> InstanceLock::TryAcquire(const std::filesystem::path& dataFolder) {
  const std::filesystem::path path = dataFolder / kInstanceLockFileName;
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // The kernel drops the lock with the descriptor, also when a program crashes.
  if (!fd.Valid() || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    return std::nullopt;
  }
  return InstanceLock(std::move(fd));
}

}  // namespace quillhaven
