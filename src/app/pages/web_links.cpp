#include "app/pages/web_links.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/text.h"
#include "fetch/address_scope.h"
#include "fetch/web_address.h"

namespace quillhaven {
namespace {

bool IsSchemeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

struct CheckedUrl {
  std::string url;  // empty: refused
  bool relative = false;
};

CheckedUrl Check(std::string_view url, UrlUse use) {
  std::string normalised = NormalisedUrl(url);
  if (normalised.empty()) {
    return {};
  }
  // Anything that names a scheme to a browser, or may: only the known schemes pass, whatever
  // else the text looks like.
  const std::optional<std::string> scheme = UrlScheme(normalised);
  if (!scheme) {
    // Browsers read a backslash before the query as "/", so "/\host" names another host; curl
    // does not. Such URLs are no plain relative ones and go.
    const std::size_t backslash = normalised.find('\\');
    if (backslash != std::string::npos && backslash < normalised.find_first_of("?#")) {
      return {};
    }
    return {std::move(normalised), true};
  }
  const bool allowed =
      *scheme == "http" || *scheme == "https" || (use == UrlUse::kLink && *scheme == "mailto");
  return allowed ? CheckedUrl{std::move(normalised), false} : CheckedUrl{};
}

}  // namespace

std::optional<std::string> UrlScheme(std::string_view normalisedUrl) {
  const std::size_t colon = normalisedUrl.find(':');
  const std::size_t pathStart = normalisedUrl.find_first_of("/?#");
  if (colon == std::string_view::npos ||
      (pathStart != std::string_view::npos && pathStart < colon)) {
    return std::nullopt;
  }
  const std::string_view scheme = normalisedUrl.substr(0, colon);
  // Text that cannot be a scheme is returned as it is, so that no known scheme matches it.
  return std::all_of(scheme.begin(), scheme.end(), IsSchemeCharacter) ? AsciiLower(scheme)
                                                                      : std::string(scheme);
}

std::string NormalisedUrl(std::string_view url) {
  std::string result;
  result.reserve(url.size());
  for (char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') {
      result += c;
    }
  }
  const auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= 0x20u; };
  const auto first = std::find_if_not(result.begin(), result.end(), isEdge);
  const auto last = std::find_if_not(result.rbegin(), result.rend(), isEdge).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string SafeAbsoluteUrl(std::string_view url, UrlUse use) {
  CheckedUrl checked = Check(url, use);
  return checked.relative ? std::string() : std::move(checked.url);
}

std::string ResolveUrl(std::string_view base, std::string_view url, UrlUse use) {
  CheckedUrl checked = Check(url, use);
  if (!checked.relative) {
    return std::move(checked.url);
  }
  // Only a web address is a base, also for a mail link.
  const std::optional<web::Address> baseAddress =
      web::Split(SafeAbsoluteUrl(base, UrlUse::kPicture), nullptr);
  if (!baseAddress) {
    return {};
  }
  // curl resolves a reference of a fragment alone against the base's folder; RFC 3986 keeps the
  // base's path and query.
  const std::optional<web::Address> resolved =
      checked.url.front() == '#'
          ? web::Split(baseAddress->text.substr(0, baseAddress->text.find('#')) + checked.url,
                       nullptr)
          : web::Split(checked.url, baseAddress->url.get());
  return resolved ? resolved->text : std::string();
}

bool MayFetchPicture(std::string_view url, bool localPictures) {
  return localPictures || ScopeOfUrlHost(NormalisedUrl(url)) != AddressScope::kLocal;
}

bool MayShowLocalPictures(std::string_view feedAddress) {
  return ScopeOfUrlHost(NormalisedUrl(feedAddress)) == AddressScope::kLocal;
}

}  // namespace quillhaven
