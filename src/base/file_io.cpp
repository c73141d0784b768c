/*
 * Moves whole byte strings between files and memory: ReadBytes gathers a file through a fixed
 * buffer, and WriteAll drains a view into a descriptor that it leaves open.
 */
#include "base/file_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>

#include <unistd.h>

namespace quillhaven {

std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::uintmax_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, std::size_t{16} * 1024> buffer{};
  while (bytes.size() < limit && in) {
    // The last round asks only for what the limit leaves: a limit of 20000 reads 16384 bytes, then
    // at most 3616.
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uintmax_t>(buffer.size(), limit - bytes.size()));
    in.read(buffer.data(), static_cast<std::streamsize>(wanted));
    // A short last read sets the fail bit yet still delivers bytes, so they are appended before
    // the stream is tested again.
    bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace quillhaven
