#pragma once

#include <string>
#include <string_view>

#include "app/pages/web_links.h"

namespace quillhaven {

// Text as it may stand in HTML content or in a quoted attribute value.
std::string EscapeHtml(std::string_view text);

struct SanitizeOptions {
  // Absolute http(s) address that relative links and pictures resolve against (the item's
  // link, else the channel's); empty: relative addresses are dropped.
  std::string baseUrl;
  // Off: pictures are not fetched; each becomes the placeholder picture with the address as
  // tooltip, or goes when there is no placeholder.
  bool remotePictures = true;
  // Off for a feed from out there: its pictures on the user's own network are not fetched
  // either, and show as the placeholder (see MayFetchPicture).
  bool localPictures = true;
  std::string picturePlaceholder;  // source of the placeholder picture (one of the program's own)
};

// The HTML of a feed description reduced to harmless markup: the text goes through libxml2's
// HTML parser, and only allow-listed elements and attributes are written back out, every text and
// value escaped again. Scripts, style sheets, frames, plug-ins, forms and the like go with their
// content; unknown elements give up their tags but keep their text; event handlers, style
// attributes and unsafe URLs are dropped. Elements stand only where a browser's parser keeps them
// as written (table parts in their table, no block in a paragraph, no link in a link), so the
// markup cannot close or leave the page's element it is put into. The result is always
// well-formed UTF-8.
std::string SanitizeHtml(std::string_view html, const SanitizeOptions& options = {});

}  // namespace quillhaven
