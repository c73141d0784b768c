#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// Whether the text is a feed: link: "feed:" at its start, in any letter case.
bool IsFeedLink(std::string_view text);

// The web address a feed: link stands for: every "feed://", then every "feed:" is taken out (any
// letter case), and "http://" goes in front unless the rest starts with http:// or https://.
std::string FeedLinkAddress(std::string_view feedLink);

}  // namespace quillhaven
