/*
 * Splits web addresses with curl's URL parser and compares the results. Split trims the text, lets
 * curl parse or resolve it, and copies out the parts that SameOrigin and ComparisonKey use; the
 * key also reads path and query from the handle kept in the Address.
 */
#include "fetch/web_address.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace quillhaven::web {
namespace {

struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextDeleter>;

// A part that is absent or cannot be read gives an empty text, so callers cannot tell the two
// apart.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr) {
    return {};
  }
  CurlText text(raw);
  return std::string(text.get());
}

}  // namespace

bool SameOrigin(const Address& a, const Address& b) {
  return a.scheme == b.scheme && EqualsIgnoringAsciiCase(a.host, b.host) && a.port == b.port;
}

std::string ComparisonKey(const Address& address) {
  std::string key = address.scheme + "://" + AsciiLower(address.host) + ":" + address.port;
  key += UrlPart(address.url.get(), CURLUPART_PATH);
  if (const std::string query = UrlPart(address.url.get(), CURLUPART_QUERY); !query.empty()) {
    key += "?" + query;
  }
  return key;
}

std::optional<Address> Split(std::string_view text, CURLU* base) {
  const std::string trimmed(Trim(text, kXmlWhiteSpace));
  if (trimmed.empty()) {
    return std::nullopt;
  }
  // The base is duplicated because setting a relative address changes the handle it is resolved
  // in.
  UrlHandle url(base != nullptr ? curl_url_dup(base) : curl_url());
  if (!url) {
    return std::nullopt;
  }
  // Spaces and non-ASCII bytes are percent-encoded the way browsers do, rather than refused.
  if (curl_url_set(url.get(), CURLUPART_URL, trimmed.c_str(),
                   CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return std::nullopt;
  }
  Address address;
  address.scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  address.host = UrlPart(url.get(), CURLUPART_HOST);
  // The default port is filled in, so an https address without a port gets "443" and equals one
  // that spells it out.
  address.port = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  address.text = UrlPart(url.get(), CURLUPART_URL);
  if ((address.scheme != "http" && address.scheme != "https") || address.host.empty() ||
      address.text.empty()) {
    return std::nullopt;
  }
  address.url = std::move(url);
  return address;
}

}  // namespace quillhaven::web
