#include "app/startup/command_line.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/text.h"

namespace quillhaven {

namespace {

std::string WithoutQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '"') {
      out += c;
    }
  }
  return out;
}

std::string AbsoluteFilePath(const std::string& text) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(text, error);
  // Only a lost current folder fails here; the text is then the best we have.
  return error ? text : absolute.lexically_normal().string();
}

// The path of a local file:// address (the desktop may hand a file over that way), its %XX
// escapes decoded; nothing for another host or a path that decodes to a NUL byte.
std::optional<std::string> LocalFilePath(std::string_view address) {
  constexpr std::string_view kFileScheme = "file://";
  std::string_view rest = address.substr(kFileScheme.size());
  if (StartsWithIgnoringAsciiCase(rest, "localhost/")) {
    rest.remove_prefix(std::string_view("localhost").size());
  }
  if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 &&
        HexDigitValue(rest[i + 2]) >= 0) {
      const char decoded =
          static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
      if (decoded == '\0') {
        return std::nullopt;
      }
      path += decoded;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

}  // namespace

ClassifiedArgument ClassifyArgument(std::string_view argument) {
  const std::string text = WithoutQuotes(argument);
  if (Trim(text, kCWhiteSpace).empty()) {
    return {};
  }
  if (IsFeedLink(text)) {
    return {ArgumentKind::FeedLink, FeedLinkAddress(text)};
  }
  if (StartsWithIgnoringAsciiCase(text, "file://")) {
    const std::optional<std::string> path = LocalFilePath(text);
    if (path && EndsWithIgnoringAsciiCase(*path, ".opml")) {
      return {ArgumentKind::OpmlFile, std::filesystem::path(*path).lexically_normal().string()};
    }
    return {ArgumentKind::Other, text};
  }
  if (EndsWithIgnoringAsciiCase(text, ".opml")) {
    return {ArgumentKind::OpmlFile, AbsoluteFilePath(text)};
  }
  return {ArgumentKind::Other, text};
}

}  // namespace quillhaven
