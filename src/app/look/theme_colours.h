#pragma once

#include <string>
#include <string_view>

#include "app/look/colour.h"

namespace quillhaven {

// The colours of the windows' surfaces, all made from a scheme's background and effect colour.
// The names follow the roles a widget palette knows, plus the bars' gradient and the hot and
// pressed states. Every *Text colour meets WCAG AA on the surface it is drawn on.
struct SurfaceColours {
  Rgb Window;      // dialogs, pages of the options dialog, group boxes
  Rgb WindowText;  // labels on Window
  Rgb Base;        // lists, trees, edit fields
  Rgb AlternateBase;
  Rgb Text;             // on Base and AlternateBase
  Rgb PlaceholderText;  // on Base
  Rgb Button;
  Rgb ButtonText;
  // Bevel shades around Window, lightest to darkest.
  Rgb Light;
  Rgb Midlight;
  Rgb Mid;
  Rgb Dark;
  Rgb Shadow;
  Rgb Highlight;  // selected rows and items: the effect colour
  Rgb HighlightedText;
  Rgb Link;  // on Base
  Rgb ToolTipBase;
  Rgb ToolTipText;
  // Menu bar, toolbars, status bar and dock titles run from BarLight at the top to BarDark.
  Rgb BarLight;
  Rgb BarDark;
  Rgb BarText;  // on both bar ends
  Rgb Border;   // lines around bars, menus and group boxes
  Rgb Hot;      // a control or menu entry under the pointer
  Rgb HotText;
  Rgb Pressed;  // a control held down or checked
  Rgb PressedText;
  // Disabled text needs no AA, only to stay visible: 3:1 on Window.
  Rgb DisabledText;
};

// The colours of the generated pages (items, feed preview, welcome page), matching the windows.
// Every text colour meets WCAG AA on its background.
struct PageColours {
  Rgb Background;
  Rgb Text;
  Rgb Muted;  // less important lines on Background
  Rgb Link;   // on Background
  // The title band runs from BandTop to BandBottom.
  Rgb BandTop;
  Rgb BandBottom;
  Rgb Title;      // on both band ends
  Rgb Byline;     // the author and date line, on both band ends
  Rgb Separator;  // the line under the band and between items
  Rgb NoticeBackground;
  Rgb NoticeText;
  Rgb NoticeEdge;
};

[[nodiscard]] SurfaceColours DeriveSurfaceColours(Rgb background, Rgb effect);
[[nodiscard]] PageColours DerivePageColours(Rgb background, Rgb effect);
// The page colours of a fresh configuration: those of "Blau".
[[nodiscard]] PageColours DefaultPageColours();

// The page colours as CSS custom properties on :root, one a line, for a page's style sheet:
// --background, --text, --muted, --link, --band-top, --band-bottom, --title, --byline,
// --separator, --notice-background, --notice-text, --notice-edge.
[[nodiscard]] std::string PageColourProperties(const PageColours& colours);

// The text with every "var(--name)" of a page colour replaced by the colour itself, for a view
// that knows no custom properties (the welcome page's text view). Other text stays as it is.
[[nodiscard]] std::string ResolvePageColours(std::string_view text, const PageColours& colours);

}  // namespace quillhaven
