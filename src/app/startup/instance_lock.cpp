/*
 * Guards a data folder with flock on a lock file inside it, trying for an exclusive lock first and
 * a shared one only for readers of a folder that cannot be written. No call waits for a lock, and
 * the returned object owns the descriptor that carries it.
 */
#include "app/startup/instance_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace quillhaven {

std::optional<InstanceLock> InstanceLock::TryAcquire(const std::filesystem::path& dataFolder) {
  return Acquire(dataFolder, false).lock;
}

InstanceLock::Attempt InstanceLock::Acquire(const std::filesystem::path& dataFolder,
                                            bool readOnly) {
  const std::filesystem::path path = dataFolder / kInstanceLockFileName;
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) {
    // Other errors, such as ELOOP from O_NOFOLLOW on a symlink, count as Busy.
    const bool notWritable = errno == EROFS || errno == EACCES || errno == EPERM;
    if (!notWritable) {
      return {Outcome::Busy, std::nullopt};
    }
    if (!readOnly) {
      return {Outcome::NotWritable, std::nullopt};
    }
    UniqueFd reading(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!reading.Valid()) {
      // Without a lock file the optional is set, but the InstanceLock in it has no descriptor and
      // converts to false.
      return errno == ENOENT ? Attempt{Outcome::Acquired, InstanceLock(UniqueFd())}
                             : Attempt{Outcome::NotWritable, std::nullopt};
    }
    if (flock(reading.Get(), LOCK_SH | LOCK_NB) != 0) {
      return {Outcome::Busy, std::nullopt};
    }
    return {Outcome::Acquired, InstanceLock(std::move(reading))};
  }
  // The kernel drops the lock with the descriptor, also when a program crashes.
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    return {Outcome::Busy, std::nullopt};
  }
  return {Outcome::Acquired, InstanceLock(std::move(fd))};
}

}  // namespace quillhaven
