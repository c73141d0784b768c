#pragma once

#include <filesystem>
#include <optional>

namespace quillhaven {

inline constexpr const char* kInstanceLockFileName = "Quillhaven.lock";

// Held by every program that works on a data folder, the desktop program and the command line
// alike, so that two of them never write the same configuration and store files at once.
class InstanceLock {
 public:
  // The lock, or nothing when another program holds it (or the folder cannot hold a lock file).
  static std::optional<InstanceLock> TryAcquire(const std::filesystem::path& dataFolder);

  InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

}  // namespace quillhaven
