#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillhaven {

// What of an item's description a search looks at: at most this many bytes of its plain text.
inline constexpr std::size_t kMaxSearchedTextBytes = std::size_t{64} * 1024;

// The readable text of a feed's markup: tags, comments and the insides of scripts and styles go,
// a tag leaves a space (so "a<br>b" stays two words), character references and HTML's named
// entities are decoded, and runs of white space become one space. Text without markup comes
// back with its references decoded. Never fails: what does not read as markup stays text.
std::string PlainTextOfMarkup(std::string_view markup);

// The form the search index keeps and looks words up in: "ß" and "ẞ" become "ss" (German writes
// GRÜSSE for grüße), a letter followed by a combining accent becomes the one letter Latin-1 has
// for both (as a keyboard that sends them apart types it), and capitals of ASCII and Latin-1 are
// lowered. The index's tokenizer folds the letter case of the other scripts itself. Malformed
// bytes become spaces.
std::string SearchForm(std::string_view text);

}  // namespace quillhaven
