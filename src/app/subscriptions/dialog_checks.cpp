#include "app/subscriptions/dialog_checks.h"

#include <cstddef>
#include <memory>

#include <curl/curl.h>

#include "app/texts/texts.h"

namespace quillhaven {

namespace {

// The host name and path buffers of the address splitter hold 2047 bytes and a terminating zero.
constexpr std::size_t kMaxAddressPart = 2047;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct UrlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// The part's text, "" when the address has none.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
    return {};
  }
  const std::unique_ptr<char, UrlTextDeleter> text(raw);
  return text.get();
}

char32_t LowerCodePoint(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
    return c + 0x20;
  }
  if (c >= 0x400 && c <= 0x40F) {
    return c + 0x50;
  }
  // Latin Extended-A pairs capital and small letters side by side: even-odd in most rows,
  // odd-even in two.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return (c % 2 == 0) ? c + 1 : c;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c % 2 == 1) ? c + 1 : c;
  }
  switch (c) {
    case 0x130:
      return U'i';
    case 0x178:
      return 0xFF;
    case 0x386:
      return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
      return c + 0x25;
    case 0x38C:
      return 0x3CC;
    case 0x38E:
    case 0x38F:
      return c + 0x3F;
    default:
      return c;
  }
}

// Only for code points below U+0800: every letter LowerCodePoint maps lies there, and so does
// what it maps to.
void AppendTwoByteUtf8(std::string& out, char32_t c) {
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string LowerCased(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Two-byte sequences hold every letter that changes beyond ASCII; anything else is copied.
    if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size() &&
        (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80) {
      const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) |
                         (static_cast<unsigned char>(text[at + 1]) & 0x3F);
      const char32_t lower = LowerCodePoint(c);
      if (lower < 0x80) {
        out += static_cast<char>(lower);
      } else {
        AppendTwoByteUtf8(out, lower);
      }
      at += 2;
    } else if (lead < 0x80) {
      out += static_cast<char>(LowerCodePoint(lead));
      ++at;
    } else {
      out += text[at];
      ++at;
    }
  }
  return out;
}

bool PassesLinkCheck(std::string_view link) {
  // The splitter takes the link up to its terminating zero.
  const std::string text(link.substr(0, link.find('\0')));
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, text.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return false;
  }
  std::string path = UrlPart(url.get(), CURLUPART_PATH);
  if (const std::string query = UrlPart(url.get(), CURLUPART_QUERY); !query.empty()) {
    path += "?" + query;
  }
  return UrlPart(url.get(), CURLUPART_HOST).size() <= kMaxAddressPart &&
         path.size() <= kMaxAddressPart;
}

bool HasFeedTitled(const GroupList& groups, int groupIndex, int ownFeed, std::string_view title) {
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return false;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  const std::string wanted = LowerCased(title);
  for (std::size_t index = 0; index < group.FeedCount(); ++index) {
    if (static_cast<int>(index) != ownFeed && LowerCased(group.Feeds[index].Title) == wanted) {
      return true;
    }
  }
  return false;
}

int CheckFeedDialog(const FeedDialogInput& input, const GroupList& groups) {
  if (input.title.empty()) {
    return kTextMsgFeedTitleMissing;
  }
  if (!PassesLinkCheck(input.link)) {
    return kTextMsgFeedLinkInvalid;
  }
  if (HasFeedTitled(groups, input.targetGroup, input.ownFeed, input.title)) {
    return kTextMsgFeedTitleExists;
  }
  return 0;
}

int CheckFeedDialog(const FeedDialogInput& input, const SharedModel& model) {
  return CheckFeedDialog(input, model.Locked()->settings.groups);
}

int CheckGroupDialog(std::string_view name) {
  return name.empty() ? kTextMsgGroupNameMissing : 0;
}

}  // namespace quillhaven
