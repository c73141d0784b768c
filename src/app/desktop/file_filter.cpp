/*
 * Turns a bar-separated filter, descriptions and patterns in turn, into the toolkit's form: "Feeds
 * (*.xml;*.opml)|*.xml;*.opml" becomes "Feeds (*.xml *.opml)", with further entries joined by
 * ";;".
 */
#include "app/desktop/file_filter.h"

#include <vector>

#include "base/text.h"

namespace quillhaven {

namespace {

// The parts are views into the caller's text and must not outlive it. An empty part between two
// bars is kept, so descriptions and patterns stay paired; a bar at the end adds none.
std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    parts.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) {
      break;
    }
    text.remove_prefix(bar + 1);
  }
  return parts;
}

// Blank patterns are dropped: "*.xml; ;*.opml" gives "*.xml *.opml".
std::string SpacedPatterns(std::string_view patterns) {
  std::string spaced;
  while (!patterns.empty()) {
    const std::size_t semicolon = patterns.find(';');
    const std::string_view pattern = Trim(patterns.substr(0, semicolon), " ");
    if (!pattern.empty()) {
      spaced += spaced.empty() ? "" : " ";
      spaced += pattern;
    }
    if (semicolon == std::string_view::npos) {
      break;
    }
    patterns.remove_prefix(semicolon + 1);
  }
  return spaced;
}

}  // namespace

std::string FileDialogFilter(std::string_view filter) {
  const std::vector<std::string_view> parts = SplitBars(filter);
  std::string result;
  // A last description without a patterns part is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string_view description = Trim(parts[i], " ");
    const std::string patterns = SpacedPatterns(parts[i + 1]);
    if (description.empty() || patterns.empty()) {
      continue;
    }
    // The patterns the description shows are written anew in the toolkit's spelling.
    std::string_view name = description;
    // Only the last bracket is cut: "Feeds (old) (*.xml)" keeps "Feeds (old)".
    if (name.ends_with(')') && name.rfind('(') != std::string_view::npos) {
      name = Trim(name.substr(0, name.rfind('(')), " ");
    }
    const std::string entry = std::string(name) + " (" + patterns + ")";
    result += result.empty() ? "" : ";;";
    result += entry;
  }
  return result;
}

}  // namespace quillhaven
