/*
 * Builds the HTML of the welcome page out of a template text, or gives nothing when the template
 * or one of its four list markers is missing. Page colours are put into the template first, then
 * the two repeatable blocks are cut out, filled by themselves and put back where their begin
 * markers stood. The style element goes in front of the result.
 */
#include "app/pages/welcome_page.h"

#include <vector>

#include "app/pages/html_sanitizer.h"

namespace quillhaven {
namespace {

constexpr std::string_view kFeaturesBegin = "###FUNCTIONSLISTELEMENTBEGIN###";
constexpr std::string_view kFeaturesEnd = "###FUNCTIONSLISTELEMENTEND###";
constexpr std::string_view kLinksBegin = "###LINKTITLEELEMETBEGIN###";
constexpr std::string_view kLinksEnd = "###LINKTITLEELEMETEND###";

}  // namespace

std::optional<std::string> BuildWelcomePage(const std::optional<std::string>& welcomeTemplate,
                                            const PageTextLookup& texts, std::string_view fontFace,
                                            int fontSize, const PageColours& colours) {
  if (!welcomeTemplate) {
    return std::nullopt;
  }
  // Resolved in the template alone: a language text that reads "var(--text)" stays that text.
  const std::string resolved = ResolvePageColours(*welcomeTemplate, colours);
  const std::optional<TemplateBlock> features = CutBlock(resolved, kFeaturesBegin, kFeaturesEnd);
  if (!features) {
    return std::nullopt;
  }
  // Cuts from what the first cut left, so links->rest lacks both blocks but still holds both begin
  // markers.
  const std::optional<TemplateBlock> links = CutBlock(features->rest, kLinksBegin, kLinksEnd);
  if (!links) {
    return std::nullopt;
  }

  std::string featureList;
  for (int feature : kWelcomeFeatures) {
    featureList +=
        FillTemplate(features->block, {{"###FUNCTIONSLISTELEMENT###", EscapeHtml(texts(feature))}});
  }
  // A refused address becomes an empty text here; the page is still built.
  const std::string linkList = FillTemplate(
      links->block,
      {{"###LINKELEMET###", EscapeHtml(SafeAbsoluteUrl(texts(kTextMakerWebSite), UrlUse::kLink))},
       {"###LINKNAMEELEMET###", EscapeHtml(texts(kTextWelcomeWebSiteLink))}});

  // The lists go in already filled, because FillTemplate does not search inserted values again.
  const std::vector<Placeholder> placeholders = {
      {"###PAGETITLE###", ""},
      {"###BIGTITLE###", EscapeHtml(texts(kTextWelcomeBigTitle))},
      {"###SMALLTITLE###", EscapeHtml(texts(kTextWelcomeSmallTitle))},
      {"###FUNCTIONS###", EscapeHtml(texts(kTextWelcomeFunctions))},
      {"###INETLINKS###", EscapeHtml(texts(kTextWelcomeInternetLinks))},
      {kFeaturesBegin, featureList},
      {kLinksBegin, linkList},
  };
  return StyleBlock(fontFace, fontSize, colours) + FillTemplate(links->rest, placeholders);
}

}  // namespace quillhaven
