#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "base/folders.h"
#include "base/unique_fd.h"

namespace quillhaven {

// Held by every program that works on a data folder, the desktop program and the command line
// alike, so that two of them never write the same configuration and store files at once.
struct InstanceLockAttempt;

class InstanceLock {
 public:
  enum class Outcome { Acquired, Busy, NotWritable };
  using Attempt = InstanceLockAttempt;

  // The lock, or nothing when another program holds it (or the folder cannot hold a lock file).
  static std::optional<InstanceLock> TryAcquire(const std::filesystem::path& dataFolder);
  // The same, telling a busy folder from one that cannot be written. With `readOnly`, a folder
  // that cannot be written is still read: under a shared lock on its lock file, so that a
  // program writing it keeps us out, or under none when it has no lock file (nobody can write
  // there then).
  static Attempt Acquire(const std::filesystem::path& dataFolder, bool readOnly);

  explicit operator bool() const { return m_fd.Valid(); }

 private:
  explicit InstanceLock(UniqueFd fd) : m_fd(std::move(fd)) {}
  UniqueFd m_fd;
};

struct InstanceLockAttempt {
  InstanceLock::Outcome outcome = InstanceLock::Outcome::Busy;
  std::optional<InstanceLock> lock;  // set when acquired
};

}  // namespace quillhaven
