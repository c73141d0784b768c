#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// Fills a message template's %s and %d, in order, with the given values. Templates come from
// language files, so they are never handed to printf: a specifier without a value becomes empty
// and every other character stands as written; "%%" is one "%".
std::string FormatText(std::string_view pattern, const std::vector<std::string>& values);

// The first `keep` characters (UTF-8 code points, never half of one) followed by "...", when the
// text has more than `limit` characters; otherwise the text itself.
std::string Shortened(std::string_view text, std::size_t limit, std::size_t keep);

}  // namespace quillhaven
