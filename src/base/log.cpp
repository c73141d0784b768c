#include "base/log.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"
#include "base/unique_fd.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

// Serialises writers of this process; the file lock below covers other processes.
std::mutex g_logMutex;

// Held while the length is tested and the line written, so that two writers never both write the
// version line and never interleave. Released when the descriptor closes in any case.
class FileLock {
 public:
  explicit FileLock(int fd) : m_fd(fd) {
    int result = 0;
    do {
      result = ::flock(m_fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
  }
  ~FileLock() {
    if (m_locked) {
      ::flock(m_fd, LOCK_UN);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd;
  bool m_locked = false;
};

std::string TimeOfDayPrefix() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) {
    local = std::tm{};
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d:%03d => ", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
  return buffer;
}

void AppendHex(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// Messages carry outside text (titles, addresses, handed-over arguments, error texts), which must
// not start a line of its own or hide what follows. Controls and malformed bytes become escapes,
// and the backslash is doubled so that an escape in the file always means a replaced character.
void AppendEscaped(std::string& out, std::string_view message) {
  while (!message.empty()) {
    const Utf8Sequence sequence = DecodeUtf8(message);
    if (sequence.length == 0) {
      AppendHex(out, "\\x%02X", static_cast<unsigned char>(message.front()));
      message.remove_prefix(1);
      continue;
    }
    const char32_t c = sequence.codePoint;
    if (c == U'\\') {
      out += "\\\\";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\t') {
      out += "\\t";
    } else if (c < 0x80 && IsControlCharacter(c)) {
      AppendHex(out, "\\x%02X", static_cast<unsigned>(c));
    } else if (IsControlCharacter(c)) {
      AppendHex(out, "\\u%04X", static_cast<unsigned>(c));
    } else {
      out.append(message.substr(0, sequence.length));
    }
    message.remove_prefix(sequence.length);
  }
}

}  // namespace

Log::Log(const std::filesystem::path& dataFolder) : m_path(dataFolder / kLogFileName) {}

void Log::WriteLog(std::string_view message) const noexcept {
  try {
    const std::lock_guard<std::mutex> guard(g_logMutex);
    // No O_TRUNC: the log only ever grows. A missing data folder makes open fail, and the line
    // is dropped without creating anything.
    const UniqueFd file(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
      return;
    }
    const FileLock lock(file.Get());
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
      return;
    }
    // The time is read under the lock so that the lines stay in time order.
    std::string text;
    if (status.st_size == 0) {
      text = std::string("Tovrik Quillhaven Version : ") + kProgramVersion + "\r\n";
    }
    text += TimeOfDayPrefix();
    AppendEscaped(text, message);
    text.append("\r\n");
    // One write() for the whole text, so that an O_APPEND writer never splits it; a failure
    // only loses the line.
    WriteAll(file.Get(), text);
  } catch (...) {
    // The log is for support only; losing a line must never disturb the caller.
  }
}

}  // namespace quillhaven
