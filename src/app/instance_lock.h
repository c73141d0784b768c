#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "base/folders.h"
#include "base/unique_fd.h"

namespace quillhaven {

// Held by every program that works on a data folder, the desktop program and the command line
// alike, so that two of them never write the same configuration and store files at once.
class InstanceLock {
 public:
  // The lock, or nothing when another program holds it (or the folder cannot hold a lock file).
  static std::optional<InstanceLock> TryAcquire(const std::filesystem::path& dataFolder);

  explicit operator bool() const { return m_fd.Valid(); }

 private:
  explicit InstanceLock(UniqueFd fd) : m_fd(std::move(fd)) {}
  UniqueFd m_fd;
};

}  // namespace quillhaven
