/*
 * Rewrites a "|"-separated file dialog filter into entries joined by ";;", taking the parts two at
 * a time and rebuilding each description's brackets from its pattern part.
 */
#include "app/texts/file_filter.h"

#include <vector>

#include "base/text.h"

namespace quillhaven {

namespace {

std::string SpacedPatterns(std::string_view patterns) {
  std::string spaced;
  for (const std::string_view piece : SplitAt(patterns, ';')) {
    const std::string_view pattern = Trim(piece, " ");
    if (!pattern.empty()) {
      spaced += spaced.empty() ? "" : " ";
      spaced += pattern;
    }
  }
  return spaced;
}

}  // namespace

std::string FileDialogFilter(std::string_view filter) {
  const std::vector<std::string_view> parts = SplitAt(filter, '|');
  std::string result;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string_view description = Trim(parts[i], " ");
    const std::string patterns = SpacedPatterns(parts[i + 1]);
    if (description.empty() || patterns.empty()) {
      continue;
    }
    // The patterns the description shows are written anew in the toolkit's spelling.
    std::string_view name = description;
    // Only the last bracket goes, so "Text (old) (*.txt)" with the patterns "*.txt; *.log" becomes
    // "Text (old) (*.txt *.log)". A description without a closing bracket at its end is kept
    // whole.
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
