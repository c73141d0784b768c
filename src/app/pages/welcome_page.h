#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/look/theme_colours.h"
#include "app/pages/page_template.h"
#include "app/texts/texts.h"

namespace quillhaven {

// The program's features in the order the welcome page lists them.
inline constexpr std::array<int, 9> kWelcomeFeatures = {
    kTextFeatureFeedFormats,    kTextFeatureScheduler,  kTextFeatureGrouping,
    kTextFeaturePopUpsAndSound, kTextFeatureWebBrowser, kTextFeatureAutostart,
    kTextFeatureCleanUp,        kTextFeatureOpmlImport, kTextFeatureStyles};

// The welcome page from the text of "WELCOME.HTML" (nothing when it could not be loaded or lacks
// its list markers), with the texts of the active language, the browser font's face and size and
// the page colours. Every text is escaped; the web site link must be http or https. The text view
// that shows the page knows no custom properties: the template's colours stand there as values.
std::optional<std::string> BuildWelcomePage(const std::optional<std::string>& welcomeTemplate,
                                            const PageTextLookup& texts, std::string_view fontFace,
                                            int fontSize,
                                            const PageColours& colours = DefaultPageColours());

}  // namespace quillhaven
