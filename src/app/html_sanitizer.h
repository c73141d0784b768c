#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// What a URL is used for: a link may also write mail, a picture is only fetched over the web.
enum class UrlUse { kLink, kPicture };

// The URL as it may stand in a generated page, or the empty text when it may not: http and https
// (and mailto for links) pass, every other scheme (javascript:, data:, file:, vbscript: ...) is
// refused. Tabs and line breaks, which browsers drop from URLs, are dropped first, and so are the
// blanks and control characters around it. Feed markup may also use relative URLs.
std::string SafeRelativeUrl(std::string_view url, UrlUse use);
// The same without relative URLs: the values the page builders put into a page themselves.
std::string SafeAbsoluteUrl(std::string_view url, UrlUse use);

// Text as it may stand in HTML content or in a quoted attribute value.
std::string EscapeHtml(std::string_view text);

// The HTML of a feed description reduced to harmless markup: the text goes through libxml2's
// HTML parser, and only allow-listed elements and attributes are written back out, every text and
// value escaped again. Scripts, style sheets, frames, plug-ins, forms and the like go with their
// content; unknown elements give up their tags but keep their text; event handlers, style
// attributes and unsafe URLs are dropped. The result is always well-formed UTF-8.
std::string SanitizeHtml(std::string_view html);

}  // namespace quillhaven
