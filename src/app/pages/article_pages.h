#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/look/theme_colours.h"
#include "app/pages/page_template.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// What every article page needs besides its template and its item.
struct PageContext {
  PageTextLookup texts;
  // Source of the attachment picture, an address the browser serves from the program's own
  // pictures (the caller's own URL scheme): pages never name a local file.
  std::string attachmentPicture;
  // Off: no picture is fetched from the web; each shows as `picturePlaceholder` (one of the
  // program's own, served like the attachment picture) with its address as its text.
  bool remotePictures = true;
  // Off for a feed from out there (see MayShowLocalPictures): its pictures on the user's own
  // network show as the placeholder too.
  bool localPictures = true;
  std::string picturePlaceholder;
  // `BrowserFont` and `BrowserSize`.
  std::string fontFace = "Arial";
  int fontSize = 11;
  // From `ColorBackground` and `ColorEffect`; only our own numbers, never a feed's text.
  PageColours colours = DefaultPageColours();
};

// The settings the preview page reads.
struct PreviewSettings {
  int ShowPreview = 1;
  int PreviewCount = 99;
  int PreviewUnread = 1;
};

// The item page of one item from the text of "ARTICLE.HTML"; nothing when the template is empty.
// Texts are escaped, links must be http, https or mailto, the description is sanitised with its
// relative addresses resolved against the item's link, else the channel's.
std::optional<std::string> BuildItemPage(std::string_view articleTemplate, const FeedItem& item,
                                         const FeedChannel& channel, const PageContext& context);

// What the browser pane does for a preview.
enum class PreviewAction {
  kShowPage,        // show `page`
  kSelectFirstRow,  // select the article list's first row, which shows that item
  kShowBlank,       // navigate to "about:blank"
  kKeepPage,        // the template is missing or broken: leave the browser as it is
};

struct PreviewResult {
  PreviewAction action = PreviewAction::kKeepPage;
  std::string page;
};

// The preview page of the open feed from the text of "ARTICLES.HTML" (nothing when it could not be
// loaded). The list's rows are the feed's active items. A `notice` (plain text, such as why the
// feed's last refresh failed) stands above the items, or alone on the page when the feed has
// none; the template's notice block frames it.
PreviewResult BuildPreviewPage(const std::optional<std::string>& articlesTemplate,
                               const CFeedContent& content, std::string_view feedTitle,
                               const PreviewSettings& settings, const PageContext& context,
                               std::string_view notice = {});

// The address an item's attachment links to; empty when the item shows no attachment, on its
// page or in the list (an enclosure that may not be linked counts as none).
std::string AttachmentLink(const FeedItem& item);

// The item's own web page as it may go to the system's browser: an absolute http or https
// address, else empty (no mail, script or local address, nothing relative).
std::string ItemWebPage(const FeedItem& item);

}  // namespace quillhaven
