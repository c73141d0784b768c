#include "base/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"
#include "base/unique_fd.h"

namespace quillhaven {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr int kMaxUnreadableCopies = 100;

// A name no other writer in this or another process picks: process id, a counter and randomness.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(random() & 0xffffffffu);
}

// Creates the temporary file with O_EXCL so it is ours alone. Mode 0666 lets the kernel apply the
// umask, which is what any newly created file of the user gets.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  const std::filesystem::path folder = target.parent_path();
  const std::string stem = "." + target.filename().string() + std::string(kTemporaryMarker);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = folder / (stem + UniqueSuffix());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

// Makes the rename itself survive a crash; failing here does not undo a completed replacement.
void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) {
    ::fsync(fd.Get());
  }
}

}  // namespace

bool IsAtomicWriteTemporaryName(std::string_view fileName) {
  const std::size_t marker = fileName.rfind(kTemporaryMarker);
  // A dot, a non-empty target name, the marker, then "pid-counter-random".
  if (!fileName.starts_with('.') || marker == std::string_view::npos || marker < 2) {
    return false;
  }
  const std::string_view suffix = fileName.substr(marker + kTemporaryMarker.size());
  int numbers = 0;
  std::size_t start = 0;
  while (start <= suffix.size()) {
    const std::size_t end = std::min(suffix.find('-', start), suffix.size());
    const std::string_view number = suffix.substr(start, end - start);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    ++numbers;
    start = end + 1;
  }
  return numbers == 3;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  if (path.empty() || !path.has_filename()) {
    return false;
  }
  std::error_code error;
  std::filesystem::path target = path;
  // Replacing a symbolic link would cut it; write to the file it points at instead.
  if (std::filesystem::is_symlink(target, error)) {
    target = std::filesystem::canonical(target, error);
    if (error) {
      return false;
    }
  }
  if (!target.has_parent_path()) {
    target = std::filesystem::path(".") / target;
  }

  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  if (replacing && !S_ISREG(existing.st_mode)) {
    return false;
  }

  std::filesystem::path temporary;
  UniqueFd fd(CreateTemporary(target, temporary));
  if (fd.Get() < 0) {
    return false;
  }
  // A user-only file stays user-only when it is rewritten.
  const bool written = (!replacing || ::fchmod(fd.Get(), existing.st_mode & 07777) == 0) &&
                       WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  if (!fd.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

void KeepUnreadableCopy(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return;
  }
  const std::optional<std::string> original = ReadBytes(path);
  if (!original) {
    return;
  }
  for (int number = 0; number < kMaxUnreadableCopies; ++number) {
    std::filesystem::path copy = path;
    copy += kUnreadableSuffix;
    if (number > 0) {
      copy += "." + std::to_string(number);
    }
    if (std::filesystem::exists(copy, error) || error) {
      // The same bytes kept at an earlier start need no second copy.
      if (ReadBytes(copy) == original) {
        return;
      }
      continue;
    }
    WriteFileAtomically(copy, *original);
    return;
  }
}

}  // namespace quillhaven
