/*
 * Converts screen colours between eight-bit components and hue, lightness and saturation, tones
 * and mixes them, and measures how well one reads on another. Components become fractions through
 * Share, and HLS results return through Cut, which drops the fraction. Luminance feeds the
 * contrast ratio, which decides both IsDarkColour and ReadableOn. ReadableOn joins the two halves:
 * it moves lightness in HLS, converts back and measures the eight-bit result. Nothing is kept
 * between calls.
 */
#include "app/look/colour.h"

#include <algorithm>
#include <cmath>

namespace quillhaven {

namespace {

constexpr double kOneThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;
// Dividing by 255 and multiplying back leaves values a hair below the whole number they stand
// for; this much is added before cutting so that an unchanged colour comes back unchanged.
constexpr double kCutTolerance = 1e-9;
// How finely ReadableOn walks the lightness toward black or white.
constexpr int kReadableSteps = 256;

double Share(std::uint8_t component) {
  return component / 255.0;
}

std::uint8_t Cut(double value) {
  const double scaled = std::clamp(value, 0.0, 1.0) * 255.0 + kCutTolerance;
  return static_cast<std::uint8_t>(std::min(scaled, 255.0));
}

// One component from the two lightness bounds and its hue, the hue taken around the circle.
double HueComponent(double low, double high, double hue) {
  // HlsToRgb passes hues shifted by a third of the circle either way, so -1/3 has to become 2/3
  // here.
  hue -= std::floor(hue);
  if (hue < 1.0 / 6.0) {
    return low + (high - low) * hue * 6.0;
  }
  if (hue < 0.5) {
    return high;
  }
  if (hue < kTwoThirds) {
    return low + (high - low) * (kTwoThirds - hue) * 6.0;
  }
  return low;
}

double Tone(double value, double share) {
  if (share > 0) {
    value += (1.0 - value) * share;
  } else if (share < 0) {
    value *= 1.0 + share;
  }
  return std::clamp(value, 0.0, 1.0);
}

// Undoes the sRGB gamma curve. Components up to 10 (10 / 255 is about 0.0392) take the straight
// part near black, larger ones the power curve.
double Linear(std::uint8_t component) {
  const double share = Share(component);
  return share <= 0.03928 ? share / 12.92 : std::pow((share + 0.055) / 1.055, 2.4);
}

double LeastContrast(std::span<const Rgb> backgrounds, Rgb text) {
  // 21 is the highest ratio there is, so an empty list of backgrounds counts as full contrast.
  double least = 21.0;
  for (const Rgb& background : backgrounds) {
    least = std::min(least, ContrastRatio(background, text));
  }
  return least;
}

}  // namespace

std::string CssHex(Rgb colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex = "#";
  for (const std::uint8_t component : {colour.Red, colour.Green, colour.Blue}) {
    hex += kDigits[component >> 4];
    hex += kDigits[component & 0x0F];
  }
  return hex;
}

Hls RgbToHls(Rgb colour) {
  const double red = Share(colour.Red);
  const double green = Share(colour.Green);
  const double blue = Share(colour.Blue);
  const double high = std::max({red, green, blue});
  const double low = std::min({red, green, blue});
  Hls hls;
  hls.Lightness = (low + high) / 2.0;
  // A grey keeps hue 0 and saturation 0; returning here also avoids dividing by a zero span below.
  if (high == low) {
    return hls;
  }
  const double span = high - low;
  hls.Saturation = hls.Lightness <= 0.5 ? span / (high + low) : span / (2.0 - high - low);
  const double redDistance = (high - red) / span;
  const double greenDistance = (high - green) / span;
  const double blueDistance = (high - blue) / span;
  double hue = 0;
  if (red == high) {
    hue = blueDistance - greenDistance;
  } else if (green == high) {
    hue = 2.0 + redDistance - blueDistance;
  } else {
    hue = 4.0 + greenDistance - redDistance;
  }
  hue /= 6.0;
  // When red is highest the hue can come out negative: magenta gives -1/6, which wraps to 5/6.
  hls.Hue = hue - std::floor(hue);
  return hls;
}

Rgb HlsToRgb(const Hls& colour) {
  const double lightness = colour.Lightness;
  const double saturation = colour.Saturation;
  if (saturation == 0) {
    const std::uint8_t grey = Cut(lightness);
    return Rgb{grey, grey, grey};
  }
  // The two bounds lie evenly around the lightness. Lightness 0.5 with saturation 1 gives 1 and 0,
  // so hue 0 yields pure red.
  const double high = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                       : lightness + saturation - lightness * saturation;
  const double low = 2.0 * lightness - high;
  return Rgb{Cut(HueComponent(low, high, colour.Hue + kOneThird)),
             Cut(HueComponent(low, high, colour.Hue)),
             Cut(HueComponent(low, high, colour.Hue - kOneThird))};
}

Rgb ToneHls(Rgb colour, double hueShare, double lightnessShare, double saturationShare) {
  Hls hls = RgbToHls(colour);
  // The hue is toned as a plain number, not turned round the circle: share 0.5 takes red, hue 0,
  // to cyan, hue 0.5.
  hls.Hue = Tone(hls.Hue, hueShare);
  hls.Lightness = Tone(hls.Lightness, lightnessShare);
  hls.Saturation = Tone(hls.Saturation, saturationShare);
  return HlsToRgb(hls);
}

Rgb Mix(Rgb from, Rgb to, double share) {
  share = std::clamp(share, 0.0, 1.0);
  const auto between = [share](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
  };
  return Rgb{between(from.Red, to.Red), between(from.Green, to.Green), between(from.Blue, to.Blue)};
}

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.Red) + 0.7152 * Linear(colour.Green) + 0.0722 * Linear(colour.Blue);
}

double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDarkColour(Rgb colour) {
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kWhite{255, 255, 255};
  // The turning point is a luminance of about 0.18. Mid grey (128, 128, 128) has about 0.22 and so
  // is not dark.
  return ContrastRatio(colour, kWhite) > ContrastRatio(colour, kBlack);
}

Rgb ReadableOn(std::span<const Rgb> backgrounds, Rgb preferred, double minimumRatio) {
  if (LeastContrast(backgrounds, preferred) >= minimumRatio) {
    return preferred;
  }
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kWhite{255, 255, 255};
  const bool towardWhite = LeastContrast(backgrounds, kWhite) >= LeastContrast(backgrounds, kBlack);
  // Lightness alone moves, so the text keeps the hue it was given.
  Hls hls = RgbToHls(preferred);
  const double start = hls.Lightness;
  const double target = towardWhite ? 1.0 : 0.0;
  // Steps lead away from the preferred lightness, so the first hit is the smallest move tried.
  // From 0.5 toward white, step 64 tries 0.625. Step 256 would be the target itself, which is
  // returned after the loop.
  for (int step = 1; step < kReadableSteps; ++step) {
    hls.Lightness = start + (target - start) * step / kReadableSteps;
    const Rgb candidate = HlsToRgb(hls);
    if (LeastContrast(backgrounds, candidate) >= minimumRatio) {
      return candidate;
    }
  }
  return towardWhite ? kWhite : kBlack;
}

Rgb ReadableOn(Rgb background, Rgb preferred, double minimumRatio) {
  return ReadableOn(std::span<const Rgb>(&background, 1), preferred, minimumRatio);
}

}  // namespace quillhaven
