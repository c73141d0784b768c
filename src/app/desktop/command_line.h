#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// What the desktop program does with its one command-line argument, or with the one a second
// start hands over to the running program.
enum class ArgumentKind { None, FeedLink, OpmlFile, Other };

struct ClassifiedArgument {
  ArgumentKind kind = ArgumentKind::None;
  // FeedLink: the web address; OpmlFile: the file's absolute, lexically normal path (a relative
  // one is taken from the current folder); Other: the argument without its quotes.
  std::string value;
};

// Double quotes are dropped first. Nothing but blanks is None; "feed:" at the start in any letter
// case is a FeedLink; a name ending in ".opml" in any letter case is an OpmlFile, also given as a
// local file:// address (as desktops may hand files over).
ClassifiedArgument ClassifyArgument(std::string_view argument);

// Whether the text is a feed: link: "feed:" at its start, in any letter case.
bool IsFeedLink(std::string_view text);

// The web address a feed: link stands for: every "feed://", then every "feed:" is taken out (any
// letter case), and "http://" goes in front unless the rest starts with http:// or https://.
std::string FeedLinkAddress(std::string_view feedLink);

}  // namespace quillhaven
