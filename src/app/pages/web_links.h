#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// What a URL is used for: a link may also write mail, a picture is only fetched over the web.
enum class UrlUse { kLink, kPicture };

// The URL as a browser reads it: without tabs and line breaks anywhere, and without blanks and
// control characters around it ("java\tscript:" is still script).
std::string NormalisedUrl(std::string_view url);

// The scheme a browser reads in the normalised URL, in lower case: the text before a colon that
// comes before any "/", "?" or "#" (possibly empty, or no valid scheme at all); nothing for a
// relative URL.
std::optional<std::string> UrlScheme(std::string_view normalisedUrl);

// The URL as it may stand in a generated page, or the empty text when it may not: http and https
// (and mailto for links) pass, every other scheme (javascript:, data:, file:, vbscript: ...) is
// refused, and so is a relative URL. The URL is normalised first.
std::string SafeAbsoluteUrl(std::string_view url, UrlUse use);

// The same for a URL of feed markup, which may also be relative: a relative one is resolved
// against `base` (RFC 3986) and passes as the absolute http or https address it names. Relative
// URLs go when the base is no absolute http or https address: in a page of ours they would name
// a place in the program rather than on the feed's site.
std::string ResolveUrl(std::string_view base, std::string_view url, UrlUse use);

// Whether a page may fetch the picture at this absolute web address. With `localPictures` off, as
// for a feed from out there, none on the user's own network (see ScopeOfUrlHost): a picture is
// fetched without a click, so a hostile feed could make the browser knock on the router's door.
bool MayFetchPicture(std::string_view url, bool localPictures);

// Whether the pages of the feed at this address may fetch pictures from the user's own network:
// only those of a feed that lives there itself, judged by its address as written.
bool MayShowLocalPictures(std::string_view feedAddress);

}  // namespace quillhaven
