#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillhaven {

// One screen colour, eight bits a component.
struct Rgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The configuration's packed form: red in the low byte, then green, then blue; higher bits are
// ignored.
constexpr Rgb RgbFromPacked(std::uint32_t packed) {
  return Rgb{static_cast<std::uint8_t>(packed & 0xFFu),
             static_cast<std::uint8_t>((packed >> 8) & 0xFFu),
             static_cast<std::uint8_t>((packed >> 16) & 0xFFu)};
}
constexpr std::uint32_t PackedFromRgb(Rgb colour) {
  return static_cast<std::uint32_t>(colour.Red) | (static_cast<std::uint32_t>(colour.Green) << 8) |
         (static_cast<std::uint32_t>(colour.Blue) << 16);
}

// "#rrggbb" in lower case, as style sheets and HTML attributes take it.
[[nodiscard]] std::string CssHex(Rgb colour);

// Hue, lightness and saturation, each from 0 to 1 (hue 0 and 1 are both red).
struct Hls {
  double Hue = 0;
  double Lightness = 0;
  double Saturation = 0;
};

[[nodiscard]] Hls RgbToHls(Rgb colour);
// Each component is 255 times its value, cut to a whole number, not rounded: the named schemes'
// colours were made that way.
[[nodiscard]] Rgb HlsToRgb(const Hls& colour);

// Tones a colour in HLS: each share lies from -1 to 1; a positive share moves its value that part
// of the way toward 1, a negative one that part of the way toward 0, and 0 leaves it.
[[nodiscard]] Rgb ToneHls(Rgb colour, double hueShare, double lightnessShare,
                          double saturationShare);

// A colour part of the way from one to another, each component rounded: share 0 gives `from`.
[[nodiscard]] Rgb Mix(Rgb from, Rgb to, double share);

// WCAG 2 relative luminance, 0 for black to 1 for white.
[[nodiscard]] double RelativeLuminance(Rgb colour);
// WCAG 2 contrast ratio, 1 (same luminance) to 21 (black on white), whichever colour is lighter.
[[nodiscard]] double ContrastRatio(Rgb first, Rgb second);
// The least contrast of normal text at WCAG level AA.
inline constexpr double kContrastAa = 4.5;

// Whether black text would be harder to read on it than white text, i.e. whether it is a dark
// colour; a desktop's window colour tells a dark desktop this way.
[[nodiscard]] bool IsDarkColour(Rgb colour);

// A text colour that reaches `minimumRatio` against each of `backgrounds` (one colour, or the two
// ends of a gradient): `preferred` itself when it does, else `preferred` with its lightness moved
// the least way toward black or white (whichever the backgrounds contrast with more) that does.
// When no colour reaches the ratio, black or white, whichever does best.
[[nodiscard]] Rgb ReadableOn(std::span<const Rgb> backgrounds, Rgb preferred,
                             double minimumRatio = kContrastAa);
[[nodiscard]] Rgb ReadableOn(Rgb background, Rgb preferred, double minimumRatio = kContrastAa);

}  // namespace quillhaven
