/*
 * Checks the colour arithmetic: packed numbers and hex text, the conversion to hue, lightness and
 * saturation and back, toning, mixing, contrast and the search for a readable colour. Tables of
 * inputs and results drive the parameterised suites, and a grid of colours checks that the two
 * conversions undo each other. The tests of readable colours measure their results with the
 * contrast, luminance and conversion functions tested above them, so a fault there can show up
 * again further down.
 */
#include "app/look/colour.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "app/look/colour_print.h"

namespace quillhaven {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST(PackedColour, KeepsRedInTheLowByteAndIgnoresHigherBits) {
  // The bytes from the lowest up are 0x83, 0xAF and 0xEB, which are 131, 175 and 235: red, green
  // and blue.
  EXPECT_EQ(RgbFromPacked(0x00EBAF83u), (Rgb{131, 175, 235}));
  EXPECT_EQ(PackedFromRgb(Rgb{131, 175, 235}), 0x00EBAF83u);
  // The top byte is dropped and the low byte 0xFF becomes red.
  EXPECT_EQ(RgbFromPacked(0xFF0000FFu), (Rgb{255, 0, 0}));
}

TEST(CssHex, WritesSixLowerCaseDigits) {
  // 61, 122 and 178 are 3d, 7a and b2 in hexadecimal. Black, below, shows that a zero component
  // still takes two digits.
  EXPECT_EQ(CssHex(Rgb{61, 122, 178}), "#3d7ab2");
  EXPECT_EQ(CssHex(kBlack), "#000000");
  EXPECT_EQ(CssHex(kWhite), "#ffffff");
}

// All three values are fractions from 0 to 1. Hue counts a full turn as 1, so green stands at one
// third and blue at two thirds.
struct HlsCase {
  Rgb colour;
  double hue, lightness, saturation;
};

class RgbToHlsTest : public testing::TestWithParam<HlsCase> {};

TEST_P(RgbToHlsTest, GivesTheStandardValues) {
  const Hls hls = RgbToHls(GetParam().colour);
  EXPECT_NEAR(hls.Hue, GetParam().hue, 1e-9);
  EXPECT_NEAR(hls.Lightness, GetParam().lightness, 1e-9);
  EXPECT_NEAR(hls.Saturation, GetParam().saturation, 1e-9);
}

// Greys have no hue, and both hue and saturation are expected as 0. For 255, 128, 128 the
// lightness is the mean of the largest and smallest component, (255 + 128) / 2 = 191.5, over 255.
INSTANTIATE_TEST_SUITE_P(Colours, RgbToHlsTest,
                         testing::Values(HlsCase{kBlack, 0, 0, 0}, HlsCase{kWhite, 0, 1, 0},
                                         HlsCase{{255, 0, 0}, 0, 0.5, 1},
                                         HlsCase{{0, 255, 0}, 1.0 / 3.0, 0.5, 1},
                                         HlsCase{{0, 0, 255}, 2.0 / 3.0, 0.5, 1},
                                         HlsCase{{255, 0, 255}, 5.0 / 6.0, 0.5, 1},
                                         HlsCase{{128, 128, 128}, 0, 128.0 / 255.0, 0},
                                         // A light colour: saturation over 2 - max - min.
                                         HlsCase{{255, 128, 128}, 0, 191.5 / 255.0, 1}));

TEST(HlsToRgb, GivesBackEveryColourUnchanged) {
  // Every third step of each component: enough to meet every branch of both conversions.
  for (int red = 0; red < 256; red += 3) {
    for (int green = 0; green < 256; green += 3) {
      for (int blue = 0; blue < 256; blue += 3) {
        const Rgb colour{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(blue)};
        // The match must be exact although HlsToRgb cuts fractions: a component that came back as
        // 130.9999 instead of 131 would lose a step. The assertion stops at the first mismatch,
        // which keeps a fault from printing a great many of the 636056 colours.
        ASSERT_EQ(HlsToRgb(RgbToHls(colour)), colour);
      }
    }
  }
}

TEST(HlsToRgb, CutsInsteadOfRounding) {
  // Lightness 0.5 of 255 is 127.5.
  EXPECT_EQ(HlsToRgb(Hls{0, 0.5, 0}), (Rgb{127, 127, 127}));
  // 0.999 of 255 is 254.745, which rounding would turn into 255.
  EXPECT_EQ(HlsToRgb(Hls{0, 0.999, 0}), (Rgb{254, 254, 254}));
}

// A base colour, the share by which each of its three values moves, and the expected result.
struct ToneCase {
  Rgb base;
  double hue, lightness, saturation;
  Rgb toned;
};

class ToneHlsTest : public testing::TestWithParam<ToneCase> {};

TEST_P(ToneHlsTest, MovesEachValueByItsShare) {
  const ToneCase& c = GetParam();
  EXPECT_EQ(ToneHls(c.base, c.hue, c.lightness, c.saturation), c.toned);
}

// A negative share takes that part of the value away. In the first case lightness 197.5 / 255
// keeps 93 percent and saturation 93 / 115 keeps 90 percent; the largest component then comes to
// about 235.6 and is cut to 235.
INSTANTIATE_TEST_SUITE_P(
    Colours, ToneHlsTest,
    testing::Values(
        // The named schemes' backgrounds from their brighter bases; rounding would give
        // 132, 175, 236 for the first.
        ToneCase{{151, 190, 244}, 0, -0.07, -0.10, {131, 175, 235}},
        ToneCase{{207, 215, 180}, 0, -0.07, -0.10, {194, 203, 164}},
        ToneCase{{188, 189, 207}, 0, -0.07, -0.10, {173, 174, 194}},
        ToneCase{{225, 225, 210}, 0, -0.05, -0.05, {215, 215, 197}},
        ToneCase{{151, 190, 244}, 0, 0, 0, {151, 190, 244}},
        // A positive share moves that part of the way toward 1: lightness 0.5 halfway is 0.75.
        ToneCase{{255, 0, 0}, 0, 0.5, 0, {255, 127, 127}}, ToneCase{{255, 0, 0}, 0, -1, 0, kBlack},
        ToneCase{{255, 0, 0}, 0, 1, 0, kWhite}, ToneCase{{255, 0, 0}, 0, 0, -1, {127, 127, 127}},
        // Red's hue 0 a third of the way toward 1 is green's.
        ToneCase{{255, 0, 0}, 1.0 / 3.0, 0, 0, {0, 255, 0}},
        // Shares beyond -1 to 1 still hold the values within 0 to 1.
        ToneCase{{100, 100, 100}, 0, 3, 0, kWhite}, ToneCase{{100, 100, 100}, 0, -3, 0, kBlack}));

TEST(Mix, RunsFromOneColourToTheOther) {
  EXPECT_EQ(Mix(kBlack, kWhite, 0), kBlack);
  EXPECT_EQ(Mix(kBlack, kWhite, 1), kWhite);
  // Mix rounds where HlsToRgb cuts: halfway between 0 and 255 is 127.5 and gives 128.
  EXPECT_EQ(Mix(kBlack, kWhite, 0.5), (Rgb{128, 128, 128}));
  // A quarter of the way to the second colour: red falls from 200 to 150, blue rises from 0 to 50,
  // and green is equal in both and stays.
  EXPECT_EQ(Mix(Rgb{200, 100, 0}, Rgb{0, 100, 200}, 0.25), (Rgb{150, 100, 50}));
  // A share above 1 is held at 1 and does not run past the second colour.
  EXPECT_EQ(Mix(kBlack, kWhite, 2), kWhite);
}

struct ContrastCase {
  Rgb first, second;
  double ratio;
};

class ContrastRatioTest : public testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastRatioTest, FollowsWcag2EitherWayRound) {
  const ContrastCase& c = GetParam();
  // The expected ratios are written to two decimals, hence the tolerance of half a hundredth. The
  // swapped call must give the same ratio, so callers need not put the lighter colour first.
  EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.005);
  EXPECT_NEAR(ContrastRatio(c.second, c.first), c.ratio, 0.005);
}

// Black on white gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and equal colours give the
// smallest, 1. The two greys are one step apart and lie on either side of 4.5.
INSTANTIATE_TEST_SUITE_P(Colours, ContrastRatioTest,
                         testing::Values(ContrastCase{kBlack, kWhite, 21.0},
                                         ContrastCase{kWhite, kWhite, 1.0},
                                         // The well-known greys around the AA line.
                                         ContrastCase{{0x76, 0x76, 0x76}, kWhite, 4.54},
                                         ContrastCase{{0x77, 0x77, 0x77}, kWhite, 4.48},
                                         ContrastCase{{255, 0, 0}, kWhite, 4.00},
                                         ContrastCase{{0, 0, 255}, kWhite, 8.59}));

TEST(RelativeLuminance, WeighsGreenMost) {
  EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
  EXPECT_NEAR(RelativeLuminance(kWhite), 1.0, 1e-12);
  // A component at full strength counts as 1 and the others as 0, so a pure colour's luminance is
  // just its weight.
  EXPECT_NEAR(RelativeLuminance(Rgb{0, 255, 0}), 0.7152, 1e-12);
  EXPECT_NEAR(RelativeLuminance(Rgb{255, 0, 0}), 0.2126, 1e-12);
}

struct DarkCase {
  Rgb colour;
  bool dark;
};

class IsDarkColourTest : public testing::TestWithParam<DarkCase> {};

TEST_P(IsDarkColourTest, TellsWhetherWhiteReadsBetterThanBlack) {
  EXPECT_EQ(IsDarkColour(GetParam().colour), GetParam().dark);
}

// Black and white read equally well on a luminance of about 0.179. Grey 128 has about 0.216 and is
// light; grey 110 has about 0.156 and is dark.
INSTANTIATE_TEST_SUITE_P(
    Colours, IsDarkColourTest,
    testing::Values(DarkCase{kBlack, true}, DarkCase{kWhite, false},
                    // A dark desktop's window colour and a light one's.
                    DarkCase{{49, 54, 59}, true}, DarkCase{{239, 240, 241}, false},
                    // Mid grey lies on the light side of the line.
                    DarkCase{{128, 128, 128}, false}, DarkCase{{110, 110, 110}, true},
                    DarkCase{{0, 0, 255}, true}, DarkCase{{255, 255, 0}, false}));

TEST(ReadableOn, KeepsAColourThatAlreadyReads) {
  // The background comes first, then the wanted colour. This grey reaches about 4.54 on white,
  // just enough, so it must come back unchanged.
  EXPECT_EQ(ReadableOn(kWhite, Rgb{0x76, 0x76, 0x76}), (Rgb{0x76, 0x76, 0x76}));
  EXPECT_EQ(ReadableOn(kBlack, kWhite), kWhite);
}

TEST(ReadableOn, DarkensOnLightBackgroundsKeepingTheHue) {
  const Rgb orange{255, 165, 0};
  const Rgb readable = ReadableOn(kWhite, orange);
  EXPECT_GE(ContrastRatio(readable, kWhite), kContrastAa);
  EXPECT_LT(RelativeLuminance(readable), RelativeLuminance(orange));
  // The hue may drift slightly, because the result is stored in whole components.
  EXPECT_NEAR(RgbToHls(readable).Hue, RgbToHls(orange).Hue, 0.02);
  // The least change: a step lighter would no longer read.
  Hls lighter = RgbToHls(readable);
  // Two steps of lightness are enough to outlast the cut to whole components in HlsToRgb.
  lighter.Lightness += 2.0 / 255.0;
  EXPECT_LT(ContrastRatio(HlsToRgb(lighter), kWhite), kContrastAa);
}

TEST(ReadableOn, LightensOnDarkBackgrounds) {
  const Rgb navy{0, 0, 128};
  // Navy reaches only about 1.3 on black, so it cannot be returned as it is.
  const Rgb readable = ReadableOn(kBlack, navy);
  EXPECT_GE(ContrastRatio(readable, kBlack), kContrastAa);
  EXPECT_GT(RelativeLuminance(readable), RelativeLuminance(navy));
}

TEST(ReadableOn, ReadsOnBothEndsOfAGradient) {
  const std::array<Rgb, 2> gradient{Rgb{41, 77, 118}, Rgb{61, 122, 178}};
  // On the lighter end even white reaches only about 4.54, so little room is left above the limit.
  // Black would read there too, but reaches only about 2.4 on the darker end.
  const Rgb readable = ReadableOn(gradient, Rgb{255, 200, 91});
  for (const Rgb& end : gradient) {
    EXPECT_GE(ContrastRatio(readable, end), kContrastAa) << CssHex(end);
  }
}

TEST(ReadableOn, GivesTheBestOfBlackAndWhiteWhenNothingReaches) {
  const Rgb grey{128, 128, 128};
  // Only pure black against pure white reaches 21, so the fallback is forced. On grey 128 black
  // gives about 5.3 and white about 3.9; on the darker grey of the next line white wins.
  EXPECT_EQ(ReadableOn(grey, grey, 21.0), kBlack);
  EXPECT_EQ(ReadableOn(Rgb{40, 40, 40}, Rgb{40, 40, 40}, 21.0), kWhite);
  // Black on one end and white on the other: neither reads on both.
  const std::array<Rgb, 2> blackToWhite{kBlack, kWhite};
  // Black and white each have a ratio of 1 on one of the two ends, so they are equally poor and
  // the test accepts either.
  const Rgb best = ReadableOn(blackToWhite, grey);
  EXPECT_TRUE(best == kBlack || best == kWhite);
}

}  // namespace
}  // namespace quillhaven
