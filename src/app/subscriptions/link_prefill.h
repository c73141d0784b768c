#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// The most of the clipboard's text the link field takes, in bytes.
inline constexpr std::size_t kMaxPrefillBytes = 999;

// The link a new-feed dialog starts with. A web address on the clipboard (http:// or https://,
// any letter case) wins, cut to kMaxPrefillBytes without splitting a UTF-8 character and kept in
// its own letter case; else the dialog's current link, else "http://" to type after.
std::string PrefillLink(std::optional<std::string_view> clipboardText,
                        std::string_view currentLink);

}  // namespace quillhaven
