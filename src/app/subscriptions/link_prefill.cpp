/*
 * Chooses the link a new-feed dialog starts with, from the clipboard, the current link or a bare
 * scheme.
 */
#include "app/subscriptions/link_prefill.h"

#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

// The longest start of the text within `limit` bytes that ends between two characters.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  std::size_t cut = 0;
  while (cut < text.size()) {
    const std::size_t step = Utf8Offset(text.substr(cut), 1);
    // With a limit of 999 and 998 bytes taken, a two-byte character would end at 1000, so the cut
    // stays at 998.
    if (cut + step > limit) {
      break;
    }
    cut += step;
  }
  return text.substr(0, cut);
}

}  // namespace

std::string PrefillLink(std::optional<std::string_view> clipboardText,
                        std::string_view currentLink) {
  const std::string_view clipboard = CutAtCharacter(clipboardText.value_or(""), kMaxPrefillBytes);
  // The text is not trimmed, so a leading blank makes the clipboard lose to the current link.
  if (StartsWithIgnoringAsciiCase(clipboard, "http://") ||
      StartsWithIgnoringAsciiCase(clipboard, "https://")) {
    return std::string(clipboard);
  }
  return currentLink.empty() ? std::string("http://") : std::string(currentLink);
}

}  // namespace quillhaven
