/*
 * Recognizes feed: links and turns them into web addresses by stripping the prefix and adding a
 * scheme where none is left.
 */
#include "app/subscriptions/feed_link.h"

#include <cstddef>

#include "base/text.h"

namespace quillhaven {

namespace {

// One pass from the left; what the removal joins together is not searched again.
std::string RemoveAllIgnoringCase(std::string_view text, std::string_view part) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (StartsWithIgnoringAsciiCase(text.substr(at), part)) {
      // The part must not be empty, or this step would never move forward.
      at += part.size();
    } else {
      out += text[at];
      ++at;
    }
  }
  return out;
}

}  // namespace

bool IsFeedLink(std::string_view text) {
  return StartsWithIgnoringAsciiCase(text, "feed:");
}

std::string FeedLinkAddress(std::string_view feedLink) {
  std::string address = RemoveAllIgnoringCase(RemoveAllIgnoringCase(feedLink, "feed://"), "feed:");
  if (!StartsWithIgnoringAsciiCase(address, "http://") &&
      !StartsWithIgnoringAsciiCase(address, "https://")) {
    address.insert(0, "http://");
  }
  return address;
}

}  // namespace quillhaven
