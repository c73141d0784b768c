/*
 * Turns feed items into the HTML the browser pane shows, either one item alone or a preview of a
 * whole feed. Both builders collect pairs of placeholder and value, let AddPicture and AddItem add
 * theirs, and pass the list to FillTemplate. Feed text goes through EscapeHtml, SafeAbsoluteUrl or
 * SanitizeHtml before it joins the list, and a new placeholder for feed text needs the same. The
 * preview fills the item block once per shown item, then sets the joined blocks into the rest of
 * the page.
 */
#include "app/pages/article_pages.h"

#include <algorithm>
#include <vector>

#include "app/pages/html_sanitizer.h"
#include "app/texts/texts.h"

namespace quillhaven {
namespace {

// Each pair encloses a block that CutBlock lifts out of the preview template. The begin markers
// serve again as placeholder names when BuildPreviewPage puts the finished blocks back.
constexpr std::string_view kItemBegin = "###ITEMBEGIN###";
constexpr std::string_view kItemEnd = "###ITEMEND###";
constexpr std::string_view kNoticeBegin = "###NOTICEBEGIN###";
constexpr std::string_view kNoticeEnd = "###NOTICEEND###";

// Author and date read "author - date"; either alone stands as it is.
std::string DateText(const FeedItem& item) {
  // The separator travels with the date because the author has a placeholder of its own: with an
  // author, "1 May" becomes " - 1 May"; without one it stays "1 May".
  if (!item.author.empty() && !item.pubDate.empty()) {
    return " - " + item.pubDate;
  }
  return item.pubDate;
}

// The channel picture; an empty source is hidden by the templates' own style. Without remote
// pictures the placeholder stands in its place, the address as its text.
void AddPicture(const FeedChannel& channel, const PageContext& context,
                std::vector<Placeholder>& placeholders) {
  const std::string address = SafeAbsoluteUrl(channel.imageUrl, UrlUse::kPicture);
  const bool fetched = context.remotePictures && MayFetchPicture(address, context.localPictures);
  // A picture that may be fetched is its own source, and one that may not gets the placeholder. An
  // empty address stays empty, so a channel without a picture shows no placeholder either.
  const std::string source = fetched || address.empty() ? address : context.picturePlaceholder;
  // False also when the placeholder itself is empty; link and text are then blanked along with the
  // source.
  const bool shown = !source.empty();
  placeholders.emplace_back("###IMAGESOURCE###", EscapeHtml(source));
  placeholders.emplace_back(
      "###IMAGELINK###",
      shown ? EscapeHtml(SafeAbsoluteUrl(channel.imageLink, UrlUse::kLink)) : "");
  placeholders.emplace_back("###IMAGETEXT###",
                            shown ? EscapeHtml(fetched ? channel.imageTitle : address) : "");
}

// The attachment picture linked to the enclosure.
void AddAttachment(const FeedItem& item, const PageContext& context,
                   std::vector<Placeholder>& placeholders) {
  const std::string link = AttachmentLink(item);
  if (link.empty()) {
    placeholders.emplace_back("###ENCLSOURCE###", "");
    placeholders.emplace_back("###ENCLLINK###", "");
    placeholders.emplace_back("###ENCLTEXT###", "");
    return;
  }
  const std::string text = item.enclosureType.empty() ? context.texts(kTextArticleAttachment)
                                                      : context.texts(kTextArticleAttachmentType) +
                                                            " : " + item.enclosureType;
  placeholders.emplace_back("###ENCLSOURCE###", EscapeHtml(context.attachmentPicture));
  placeholders.emplace_back("###ENCLLINK###", EscapeHtml(link));
  placeholders.emplace_back("###ENCLTEXT###", EscapeHtml(text));
}

// Heading, description and links of one item, the same on both pages.
void AddItem(const FeedItem& item, const FeedChannel& channel, const PageContext& context,
             std::vector<Placeholder>& placeholders) {
  placeholders.emplace_back("###TITLE###", EscapeHtml(item.title));
  placeholders.emplace_back("###AUTHOR###", EscapeHtml(item.author));
  placeholders.emplace_back("###DATE###", EscapeHtml(DateText(item)));
  AddAttachment(item, context, placeholders);
  SanitizeOptions options;
  // A web address only: a mail link is no place that relative addresses could name.
  options.baseUrl = SafeAbsoluteUrl(item.link, UrlUse::kPicture);
  if (options.baseUrl.empty()) {
    options.baseUrl = SafeAbsoluteUrl(channel.link, UrlUse::kPicture);
  }
  options.remotePictures = context.remotePictures;
  options.localPictures = context.localPictures;
  options.picturePlaceholder = context.picturePlaceholder;
  // The sanitiser returns markup, so this value is not escaped: EscapeHtml would show its tags as
  // text.
  placeholders.emplace_back("###DESCRIPTION###", SanitizeHtml(item.description, options));
  const std::string link = SafeAbsoluteUrl(item.link, UrlUse::kLink);
  const std::string comments = SafeAbsoluteUrl(item.comments, UrlUse::kLink);
  placeholders.emplace_back("###LINKELEMET###", EscapeHtml(link));
  placeholders.emplace_back("###LINKNAMEELEMET###",
                            link.empty() ? "" : EscapeHtml(context.texts(kTextArticleReadMore)));
  placeholders.emplace_back("###COMMENTELEMET###", EscapeHtml(comments));
  placeholders.emplace_back(
      "###COMMENTNAMEELEMET###",
      comments.empty() ? "" : EscapeHtml(context.texts(kTextArticleReadComments)));
}

// The fallback when there are no items to show: the list's rows are the active items, so there is
// a first row to select only if CountActive is above zero.
PreviewResult FirstRowOrBlank(const CFeedContent& content) {
  return {content.CountActive() > 0 ? PreviewAction::kSelectFirstRow : PreviewAction::kShowBlank,
          {}};
}

}  // namespace

std::optional<std::string> BuildItemPage(std::string_view articleTemplate, const FeedItem& item,
                                         const FeedChannel& channel, const PageContext& context) {
  if (articleTemplate.empty()) {
    return std::nullopt;
  }
  std::vector<Placeholder> placeholders;
  placeholders.emplace_back("###PAGETITLE###", "");
  AddPicture(channel, context, placeholders);
  AddItem(item, channel, context, placeholders);
  // The style block is joined on after filling, so its text is not searched for placeholders.
  return StyleBlock(context.fontFace, context.fontSize, context.colours) +
         FillTemplate(articleTemplate, placeholders);
}

PreviewResult BuildPreviewPage(const std::optional<std::string>& articlesTemplate,
                               const CFeedContent& content, std::string_view feedTitle,
                               const PreviewSettings& settings, const PageContext& context,
                               std::string_view notice) {
  // A feed without items shows its notice instead of a blank page.
  const bool noticeAlone = !notice.empty() && content.CountActive() == 0;
  // Switching the preview off does not silence the notice of an empty feed: that case goes on and
  // builds a page without item blocks.
  if (settings.ShowPreview == 0 && !noticeAlone) {
    return FirstRowOrBlank(content);
  }
  if (!articlesTemplate) {
    return {};
  }
  const std::optional<TemplateBlock> cut = CutBlock(*articlesTemplate, kItemBegin, kItemEnd);
  if (!cut) {
    return {};
  }

  // The count limits the positions looked at, not the blocks shown: skipped items among the
  // first PreviewCount leave the page shorter.
  const std::size_t positions =
      std::min(static_cast<std::size_t>(std::max(settings.PreviewCount, 0)), content.ItemCount());
  std::string blocks;
  std::size_t counted = 0;
  // With ten active items, a PreviewCount of 3 and only the second item read, `positions` is 3 and
  // two blocks are built when PreviewUnread is 1. A negative count was raised to 0 before the
  // cast; cast directly, it would wrap to a huge number and let every item through.
  for (std::size_t j = 0; j < positions && settings.ShowPreview != 0; ++j) {
    const FeedItem& item = content.items[j];
    if (item.Active == 0 || (settings.PreviewUnread != 0 && item.Readed != 0)) {
      continue;
    }
    std::vector<Placeholder> placeholders;
    AddItem(item, content.channel, context, placeholders);
    blocks += FillTemplate(cut->block, placeholders);
    ++counted;
  }
  // Items can exist and still all be skipped, for instance when each is read and PreviewUnread is
  // 1. Selecting the first row then shows an item instead of an empty page.
  if (counted == 0 && !noticeAlone) {
    return FirstRowOrBlank(content);
  }

  std::string page = cut->rest;
  std::string noticeHtml;
  // A template without a notice block still gives a page, only without the notice.
  if (const std::optional<TemplateBlock> noticeCut = CutBlock(page, kNoticeBegin, kNoticeEnd)) {
    if (!notice.empty()) {
      noticeHtml = FillTemplate(noticeCut->block, {{"###NOTICE###", EscapeHtml(notice)}});
    }
    page = noticeCut->rest;
  }
  std::vector<Placeholder> placeholders;
  placeholders.emplace_back("###PAGETITLE###", "");
  placeholders.emplace_back("###FEEDTITLE###", EscapeHtml(context.texts(kTextArticleFeedPreview) +
                                                          " : " + std::string(feedTitle)));
  AddPicture(content.channel, context, placeholders);
  placeholders.emplace_back(kNoticeBegin, std::move(noticeHtml));
  placeholders.emplace_back(kItemBegin, std::move(blocks));
  return {PreviewAction::kShowPage,
          StyleBlock(context.fontFace, context.fontSize, context.colours) +
              FillTemplate(page, placeholders)};
}

std::string AttachmentLink(const FeedItem& item) {
  return SafeAbsoluteUrl(item.enclosureUrl, UrlUse::kLink);
}

// kPicture is chosen although this is a page link: it admits web addresses only, whereas kLink
// would let mailto through.
std::string ItemWebPage(const FeedItem& item) {
  return SafeAbsoluteUrl(item.link, UrlUse::kPicture);
}

}  // namespace quillhaven
