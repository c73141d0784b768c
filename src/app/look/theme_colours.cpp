#include "app/look/theme_colours.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "app/look/colour_scheme.h"

namespace quillhaven {

namespace {

constexpr Rgb kWhite{255, 255, 255};
// Surfaces that carry light text are darkened until white reads on them with a little to spare.
constexpr double kWhiteTextContrast = kContrastAa + 0.1;
constexpr double kDisabledContrast = 3.0;
// Below this saturation a background has too little hue to lend to links.
constexpr double kGreyishSaturation = 0.3;

// Shades of the background, moved toward the paper (white on a light scheme, black on a dark
// one) for surfaces that carry text, or toward the ink for lines and bands.
class SchemeTones {
 public:
  explicit SchemeTones(Rgb background)
      : m_background(background), m_dark(IsDarkColour(background)) {}
  bool IsDark() const { return m_dark; }
  Rgb TowardPaper(double share, double saturationShare = 0) const {
    return ToneHls(m_background, 0, m_dark ? -share : share, saturationShare);
  }
  Rgb TowardInk(double share, double saturationShare = 0) const {
    return ToneHls(m_background, 0, m_dark ? share : -share, saturationShare);
  }
  // Text in the scheme's hue, nearly black or nearly white, whichever suits the surface.
  Rgb InkOn(Rgb surface) const {
    return IsDarkColour(surface) ? ToneHls(m_background, 0, 0.92, -0.5)
                                 : ToneHls(m_background, 0, -0.88, -0.5);
  }
  Rgb ReadableInkOn(Rgb surface) const { return ReadableOn(surface, InkOn(surface)); }

 private:
  Rgb m_background;
  bool m_dark = false;
};

// Links take the background's hue, or the effect's when the background is nearly grey.
Rgb LinkHue(Rgb background, Rgb effect) {
  return RgbToHls(background).Saturation < kGreyishSaturation ? effect : background;
}

// The effect colour made lighter on a light scheme, darker on a dark one.
Rgb SoftenedEffect(const SchemeTones& tones, Rgb effect, double share) {
  return ToneHls(effect, 0, tones.IsDark() ? -share : share, 0);
}

// Each page colour under its custom property's name.
std::array<std::pair<std::string_view, Rgb>, 12> NamedPageColours(const PageColours& colours) {
  return {{
      {"background", colours.Background},
      {"text", colours.Text},
      {"muted", colours.Muted},
      {"link", colours.Link},
      {"band-top", colours.BandTop},
      {"band-bottom", colours.BandBottom},
      {"title", colours.Title},
      {"byline", colours.Byline},
      {"separator", colours.Separator},
      {"notice-background", colours.NoticeBackground},
      {"notice-text", colours.NoticeText},
      {"notice-edge", colours.NoticeEdge},
  }};
}

}  // namespace

SurfaceColours DeriveSurfaceColours(Rgb background, Rgb effect) {
  const SchemeTones tones(background);
  const bool dark = tones.IsDark();
  SurfaceColours colours;
  // On a dark scheme the background itself is the dialogs' colour and lists sink darker; on a
  // light one dialogs and lists are pale tints of it.
  colours.Window = dark ? background : tones.TowardPaper(0.6, -0.2);
  colours.Base = tones.TowardPaper(dark ? 0.35 : 0.93, -0.3);
  colours.AlternateBase = tones.TowardPaper(dark ? 0.2 : 0.8, -0.2);
  colours.Button = dark ? tones.TowardInk(0.15) : tones.TowardPaper(0.45, -0.1);
  // A dark bar's lighter end stays dark enough for its light text, whatever the hue.
  colours.BarLight =
      dark ? ReadableOn(kWhite, tones.TowardInk(0.2), kWhiteTextContrast) : tones.TowardPaper(0.75);
  colours.BarDark = background;
  colours.Border = tones.TowardInk(dark ? 0.5 : 0.35);

  colours.Light = ToneHls(colours.Window, 0, 0.5, 0);
  colours.Midlight = ToneHls(colours.Window, 0, 0.25, 0);
  colours.Mid = ToneHls(colours.Window, 0, -0.3, 0);
  colours.Dark = ToneHls(colours.Window, 0, -0.5, 0);
  colours.Shadow = ToneHls(colours.Window, 0, -0.75, 0);

  colours.Highlight = effect;
  colours.Hot = SoftenedEffect(tones, effect, 0.55);
  colours.Pressed = SoftenedEffect(tones, effect, 0.25);
  colours.ToolTipBase = SoftenedEffect(tones, effect, 0.8);

  colours.WindowText = tones.ReadableInkOn(colours.Window);
  const std::array<Rgb, 2> lists{colours.Base, colours.AlternateBase};
  colours.Text = ReadableOn(lists, tones.InkOn(colours.Base));
  colours.PlaceholderText = ReadableOn(colours.Base, Mix(colours.Text, colours.Base, 0.45));
  colours.ButtonText = tones.ReadableInkOn(colours.Button);
  colours.HighlightedText = tones.ReadableInkOn(colours.Highlight);
  colours.Link = ReadableOn(colours.Base, LinkHue(background, effect));
  colours.ToolTipText = tones.ReadableInkOn(colours.ToolTipBase);
  const std::array<Rgb, 2> bar{colours.BarLight, colours.BarDark};
  colours.BarText = ReadableOn(bar, tones.InkOn(colours.BarDark));
  colours.HotText = tones.ReadableInkOn(colours.Hot);
  colours.PressedText = tones.ReadableInkOn(colours.Pressed);
  colours.DisabledText =
      ReadableOn(colours.Window, Mix(colours.WindowText, colours.Window, 0.6), kDisabledContrast);
  return colours;
}

PageColours DerivePageColours(Rgb background, Rgb effect) {
  const SchemeTones tones(background);
  const bool dark = tones.IsDark();
  PageColours colours;
  colours.Background = tones.TowardPaper(dark ? 0.4 : 0.94, -0.4);
  colours.Text = tones.ReadableInkOn(colours.Background);
  colours.Muted = ReadableOn(colours.Background, Mix(colours.Text, colours.Background, 0.4));
  colours.Link = ReadableOn(colours.Background, LinkHue(background, effect));

  // The band is the scheme's colour deepened; bright hues such as yellow need more of it.
  const Rgb bandBottom = dark ? tones.TowardInk(0.2) : tones.TowardInk(0.35);
  colours.BandBottom = ReadableOn(kWhite, bandBottom, kWhiteTextContrast);
  colours.BandTop = dark ? background : ToneHls(colours.BandBottom, 0, -0.35, 0);
  const std::array<Rgb, 2> band{colours.BandTop, colours.BandBottom};
  colours.Title = ReadableOn(band, kWhite);
  colours.Byline = ReadableOn(band, ToneHls(effect, 0, 0.6, 0));
  // The line must show under the band and on the page: the band's dark end does on a light page;
  // on a dark page it would vanish, so the line there is lighter than the band.
  colours.Separator = dark ? tones.TowardInk(0.45) : colours.BandTop;

  colours.NoticeBackground = SoftenedEffect(tones, effect, 0.8);
  colours.NoticeText = tones.ReadableInkOn(colours.NoticeBackground);
  colours.NoticeEdge = effect;
  return colours;
}

PageColours DefaultPageColours() {
  return DerivePageColours(kDefaultColours.Background, kDefaultColours.Effect);
}

std::string PageColourProperties(const PageColours& colours) {
  std::string css = ":root {\n";
  for (const auto& [name, colour] : NamedPageColours(colours)) {
    css += "  --";
    css += name;
    css += ": " + CssHex(colour) + ";\n";
  }
  css += "}\n";
  return css;
}

std::string ResolvePageColours(std::string_view text, const PageColours& colours) {
  static constexpr std::string_view kOpen = "var(--";
  const auto named = NamedPageColours(colours);
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  for (std::size_t at = text.find(kOpen); at != std::string_view::npos;
       at = text.find(kOpen, position)) {
    const std::size_t nameStart = at + kOpen.size();
    const std::size_t close = text.find(')', nameStart);
    const std::string_view name = close == std::string_view::npos
                                      ? std::string_view()
                                      : text.substr(nameStart, close - nameStart);
    const auto match = std::find_if(named.begin(), named.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    if (match == named.end()) {
      out.append(text.substr(position, nameStart - position));
      position = nameStart;
      continue;
    }
    out.append(text.substr(position, at - position));
    out += CssHex(match->second);
    position = close + 1;
  }
  out.append(text.substr(position));
  return out;
}

}  // namespace quillhaven
