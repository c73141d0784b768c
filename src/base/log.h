#pragma once

#include <filesystem>
#include <string_view>

#include "base/version.h"

namespace quillhaven {

inline constexpr const char* kLogFileName = "Quillhaven.log";

// The fixed messages of the log.
inline constexpr const char* kLogInitLanguage = "Exception : Init Language File";
inline constexpr const char* kLogLoadFeed = "Exception : Load Feed RSS 2.0 ";
inline constexpr const char* kLogSaveFeed = "Exception : Save Feed RSS 2.0 ";
inline constexpr const char* kLogSaveFeedFile = "Exception : Save Feed File RSS 2.0 ";

// The support log in the data folder: caught failures, one time-stamped line each, CR LF.
class Log {
 public:
  explicit Log(const std::filesystem::path& dataFolder);
  // Appends "HH:MM:SS:mmm => message"; never fails towards the caller. The message stays on its
  // line: controls become \r, \n, \t, \xNN or \uNNNN, a malformed byte \xNN, a backslash \\.
  void WriteLog(std::string_view message) const noexcept;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace quillhaven
