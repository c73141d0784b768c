#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/look/theme_colours.h"

namespace quillhaven {

// Names of the templates that travel with the program, in its "templates" folder.
inline constexpr std::string_view kArticleTemplate = "ARTICLE.HTML";
inline constexpr std::string_view kArticlesTemplate = "ARTICLES.HTML";
inline constexpr std::string_view kWelcomeTemplate = "WELCOME.HTML";

// A text number's text in the active language.
using PageTextLookup = std::function<std::string(int textNumber)>;

// One placeholder ("###TITLE###") and the HTML that takes its place.
using Placeholder = std::pair<std::string_view, std::string>;

// The template's text from "<programFolder>/templates/<name>"; nothing when the name is no plain
// file name or the file cannot be read.
std::optional<std::string> LoadTemplate(const std::filesystem::path& programFolder,
                                        std::string_view name);

// The templates of one program folder, each read once and kept while it serves pages: they do
// not change while the program runs. One that cannot be read is looked for again next time.
class PageTemplates {
 public:
  explicit PageTemplates(std::filesystem::path programFolder);
  // The template's text, or nullptr when it cannot be read.
  const std::string* Find(std::string_view name);

 private:
  std::filesystem::path m_programFolder;
  std::map<std::string, std::string, std::less<>> m_read;
};

// The style element every generated page starts with: the page colours as custom properties on
// :root, then the browser font's face and size: BODY, p and ul at size + 3, h3 at + 10, h2 at
// + 15, h4 at + 5, in pixels. The face is followed by the generic sans-serif, which stands in when
// the face is not installed (as Arial often is not on Linux).
[[nodiscard]] std::string StyleBlock(std::string_view face, int size, const PageColours& colours);

// The text with every occurrence of each placeholder replaced by its value, in one pass from left
// to right: a value is never searched again, so a title that reads "###DESCRIPTION###" stays
// that text. Markers the list does not name stay as they are.
std::string FillTemplate(std::string_view text, const std::vector<Placeholder>& placeholders);

// The text from after the first `begin` marker up to the first `end` marker behind it, and the
// text with that block cut out, the begin marker kept in its place; nothing when a marker is
// missing.
struct TemplateBlock {
  std::string block;
  std::string rest;
};
std::optional<TemplateBlock> CutBlock(std::string_view text, std::string_view begin,
                                      std::string_view end);

}  // namespace quillhaven
