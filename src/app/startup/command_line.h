#pragma once

#include <string>
#include <string_view>

#include "app/subscriptions/feed_link.h"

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

}  // namespace quillhaven
