#include "app/startup/instance_address.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/folders.h"
#include "base/unique_fd.h"

namespace quillhaven {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
constexpr mode_t kUserOnly = S_IRWXU;
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;
constexpr mode_t kPermissionBits = 07777;

std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t hash = kFnvOffsetBasis;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// Two spellings of one folder (a trailing slash, "..", a symlink) must give one name.
std::string FolderKey(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal().string() : canonical.string();
}

bool IsRuntimeFolder(const std::filesystem::path& folder, unsigned userId) {
  struct stat info {};
  return !folder.empty() && folder.is_absolute() && ::stat(folder.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode) && info.st_uid == userId && (info.st_mode & kGroupAndOthers) == 0;
}

// Another user may have made the name first in the shared /tmp, as a folder of theirs or as a
// symlink to one; opening without following links and checking the open folder sees through both.
std::filesystem::path OwnTmpFolder(unsigned userId) {
  const std::filesystem::path folder = "/tmp/quillhaven-" + std::to_string(userId);
  const bool made = ::mkdir(folder.c_str(), kUserOnly) == 0;
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || info.st_uid != userId) {
    return {};
  }
  // The umask may have taken bits from a folder we just made.
  if (made && (info.st_mode & kPermissionBits) != kUserOnly &&
      (::fchmod(fd.Get(), kUserOnly) != 0 || ::fstat(fd.Get(), &info) != 0)) {
    return {};
  }
  return S_ISDIR(info.st_mode) && (info.st_mode & kPermissionBits) == kUserOnly
             ? folder
             : std::filesystem::path();
}

}  // namespace

std::string InstanceSocketName(unsigned userId, const std::filesystem::path& dataFolder) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(FolderKey(dataFolder))));
  return "quillhaven-" + std::to_string(userId) + "-" + digits;
}

std::filesystem::path InstanceSocketFolder(unsigned userId) {
  if (std::filesystem::path runtime = PathFromEnvironment("XDG_RUNTIME_DIR");
      IsRuntimeFolder(runtime, userId)) {
    return runtime;
  }
  return OwnTmpFolder(userId);
}

}  // namespace quillhaven
