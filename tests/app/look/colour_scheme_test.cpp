/*
 * Checks the table of colour schemes, the choices made from it and the window and page colours
 * derived from a background and an effect colour. One list of expected schemes feeds two
 * parameterised suites: the first compares the table row by row, the second derives colours from
 * each pair and measures their contrast. The contrast checks share a path: a helper pairs the
 * derived texts with their surfaces, and another returns the pairs that fall short as strings, so
 * an empty list means success. The same helpers then judge a grid of pairs that belong to no
 * particular scheme.
 */
#include "app/look/colour_scheme.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/look/colour_print.h"
#include "app/look/theme_colours.h"
#include "app/texts/texts.h"

namespace quillhaven {
namespace {

// One row of expectations, written out as literals so that a changed number, name or colour in the
// tested table fails here. Both parameterised suites built on this type take the same rows, so a
// row added to the list is checked for its contrast as well.
struct NamedScheme {
  int number;
  int textNumber;
  const char* name;
  Rgb background;
  Rgb effect;
};

// The schemes a stored configuration may name, exactly as users have them.
constexpr std::array<NamedScheme, 11> kExpected{{
    {1, 28001, "Blau", {131, 175, 235}, {255, 200, 91}},
    {2, 28002, "Olive", {194, 203, 164}, {242, 195, 115}},
    {3, 28003, "Silber", {173, 174, 194}, {255, 200, 91}},
    {4, 28004, "Visual Studio 2005", {215, 215, 197}, {49, 106, 197}},
    {5, 28005, "Kürbis", {248, 219, 148}, {147, 32, 205}},
    {6, 28006, "Rose", {202, 166, 179}, {164, 118, 143}},
    {7, 28007, "Aubergine", {128, 175, 164}, {114, 144, 150}},
    {8, 28008, "Regnerischer Tag", {131, 163, 191}, {101, 135, 174}},
    {9, 28009, "Fichten", {147, 192, 149}, {89, 165, 102}},
    {10, 28010, "Flieder", {146, 139, 197}, {112, 109, 177}},
    {11, 28011, "Dunkel", {45, 49, 58}, {97, 175, 239}},
}};

class ColourSchemeTable : public testing::TestWithParam<NamedScheme> {};

TEST_P(ColourSchemeTable, HoldsTheSchemeUnderItsNumber) {
  const NamedScheme& expected = GetParam();
  const ColourScheme* scheme = FindColourScheme(expected.number);
  // Ends the test on a null pointer, because the lines below dereference it.
  ASSERT_NE(scheme, nullptr);
  EXPECT_EQ(scheme->Number, expected.number);
  EXPECT_EQ(scheme->TextNumber, expected.textNumber);
  EXPECT_EQ(scheme->DefaultName, expected.name);
  // The name is held twice, as the scheme's default and as the German text under its text number;
  // both must equal the literal, so neither can be changed alone.
  EXPECT_EQ(GermanText(expected.textNumber), expected.name);
  EXPECT_EQ(scheme->Background, expected.background);
  EXPECT_EQ(scheme->Effect, expected.effect);
  // Looks the number up again from the pair. This works only while no two schemes share both
  // colours: rows 1 and 3 have the same effect but different backgrounds.
  EXPECT_EQ(MatchingColourScheme(expected.background, expected.effect), expected.number);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ColourSchemeTable, testing::ValuesIn(kExpected));

TEST(ColourSchemes, ComeInTheOrderOfTheirNumbers) {
  const auto schemes = ColourSchemes();
  // The size is compared first and ends the test on a mismatch, so a scheme added to the table
  // without a row in the expected list is noticed.
  ASSERT_EQ(schemes.size(), kExpected.size());
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    // Numbers start at 1 and have no gaps: index 0 holds scheme 1 and index 10 holds scheme 11.
    EXPECT_EQ(schemes[i].Number, static_cast<int>(i) + 1);
  }
}

TEST(ColourSchemes, BlueIsAFreshConfigurationsChoice) {
  const auto blue = ChooseColourScheme(kBlueScheme);
  ASSERT_TRUE(blue.has_value());
  // Compares background, effect and scheme number with the default at once. The literals below pin
  // the values themselves, so changing the default and the table together still fails.
  EXPECT_EQ(*blue, kDefaultColours);
  EXPECT_EQ(blue->Background, (Rgb{131, 175, 235}));
  EXPECT_EQ(blue->Effect, (Rgb{255, 200, 91}));
  EXPECT_EQ(blue->Scheme, 1);
}

TEST(ColourSchemes, VisualStudio2005GivesItsPair) {
  const auto chosen = ChooseColourScheme(4);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->Background, (Rgb{215, 215, 197}));
  EXPECT_EQ(chosen->Effect, (Rgb{49, 106, 197}));
  EXPECT_EQ(chosen->Scheme, 4);
}

TEST(ColourSchemes, OnlyTheDarkSchemeIsDark) {
  for (const ColourScheme& scheme : ColourSchemes()) {
    // Comparing two truth values checks both directions: the dark scheme must count as dark, and a
    // scheme with another number must not.
    EXPECT_EQ(IsDarkColour(scheme.Background), scheme.Number == kDarkScheme) << scheme.DefaultName;
  }
  const ColourScheme* dark = FindColourScheme(kDarkScheme);
  ASSERT_NE(dark, nullptr);
  // Its accent marks selections and links on the dark surfaces, so it must read on them.
  EXPECT_GE(ContrastRatio(dark->Effect, dark->Background), kContrastAa);
}

TEST(ChooseColourScheme, IgnoresNumbersThatNameNoScheme) {
  // 0 and 12 are the direct neighbours of the valid range 1 to 11, so a twelfth scheme needs this
  // list and the selection cases below changed.
  for (const int number : {0, -1, 12, 1000}) {
    EXPECT_FALSE(ChooseColourScheme(number).has_value()) << number;
  }
}

TEST(PickColourByHand, ChangesOneColourAndForgetsTheScheme) {
  // Dereferencing the optional relies on scheme 2 being in the table.
  const ColourChoice olive = *ChooseColourScheme(2);
  const ColourChoice background = PickColourByHand(olive, ColourRole::kBackground, Rgb{1, 2, 3});
  // The whole choice is compared: the picked colour is replaced, the other one is kept from the
  // earlier choice, and the scheme number gives way to the hand-picked mark.
  EXPECT_EQ(background, (ColourChoice{Rgb{1, 2, 3}, olive.Effect, kHandPickedScheme}));
  const ColourChoice effect = PickColourByHand(olive, ColourRole::kEffect, Rgb{4, 5, 6});
  EXPECT_EQ(effect, (ColourChoice{olive.Background, Rgb{4, 5, 6}, kHandPickedScheme}));
  // Picking a scheme's own colour is still a colour picked by hand.
  const ColourChoice same = PickColourByHand(olive, ColourRole::kEffect, olive.Effect);
  // The pair still equals that of scheme 2, and a lookup by colours would find 2 again. The scheme
  // number is therefore what tells a pick by hand from a chosen scheme.
  EXPECT_EQ(same.Scheme, kHandPickedScheme);
}

TEST(MatchingColourScheme, FindsNoneForOtherPairs) {
  // Both colours are known, the background from scheme 1 and the effect from scheme 4, but no row
  // holds them together. The next pair misses scheme 1 by a single step of red, so a match has to
  // be exact.
  EXPECT_EQ(MatchingColourScheme(Rgb{131, 175, 235}, Rgb{49, 106, 197}), kHandPickedScheme);
  EXPECT_EQ(MatchingColourScheme(Rgb{132, 175, 235}, Rgb{255, 200, 91}), kHandPickedScheme);
  // Two schemes share the effect; the background tells them apart.
  EXPECT_EQ(MatchingColourScheme(Rgb{173, 174, 194}, Rgb{255, 200, 91}), 3);
}

// A stored number and the scheme to show as selected for it; an empty optional means that none is
// selected.
struct SelectionCase {
  int stored;
  std::optional<int> selected;
};

class SelectedColourSchemeTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectedColourSchemeTest, SelectsOnlyAKnownScheme) {
  EXPECT_EQ(SelectedColourScheme(GetParam().stored), GetParam().selected);
}

// 1 and 11 are the ends of the valid range, 0 and 12 the first numbers beyond it.
INSTANTIATE_TEST_SUITE_P(Schemes, SelectedColourSchemeTest,
                         testing::Values(SelectionCase{1, 1}, SelectionCase{2, 2},
                                         SelectionCase{10, 10}, SelectionCase{11, 11},
                                         SelectionCase{0, std::nullopt},
                                         SelectionCase{-1, std::nullopt},
                                         SelectionCase{12, std::nullopt},
                                         SelectionCase{-7, std::nullopt}));

TEST(ColourSchemeListOrder, OffersTheDarkSchemeFirstOnADarkDesktop) {
  // On a dark desktop 11 moves to the front and is not repeated at the end; the other schemes keep
  // their order.
  EXPECT_EQ(ColourSchemeListOrder(true), (std::vector<int>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(ColourSchemeListOrder(false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Every text colour made from a scheme, with each surface it is drawn on.
struct TextOnSurface {
  // Label that names the text in a failure message.
  std::string what;
  Rgb text;
  // The text must reach its minimum on each of these, not just on one of them.
  std::vector<Rgb> surfaces;
  // Rows that leave out the fourth value get this level; the disabled window text asks for 3.0
  // instead.
  double minimum = kContrastAa;
};

// Lists the window texts with their surfaces. A text colour added to SurfaceColours goes
// unmeasured until it has a row here. Bar text is paired with both the light and the dark bar
// colour, since it has to read on either.
std::vector<TextOnSurface> SurfaceTexts(const SurfaceColours& c) {
  return {
      {"window text", c.WindowText, {c.Window}},
      {"list text", c.Text, {c.Base, c.AlternateBase}},
      {"placeholder", c.PlaceholderText, {c.Base}},
      {"button text", c.ButtonText, {c.Button}},
      {"selected text", c.HighlightedText, {c.Highlight}},
      {"link", c.Link, {c.Base}},
      {"tool tip", c.ToolTipText, {c.ToolTipBase}},
      {"bar text", c.BarText, {c.BarLight, c.BarDark}},
      {"hot text", c.HotText, {c.Hot}},
      {"pressed text", c.PressedText, {c.Pressed}},
      {"disabled text", c.DisabledText, {c.Window}, 3.0},
  };
}

// Does the same for the page. Title and byline are measured against the top and the bottom of the
// band, and each row takes the default minimum. The separator is no text and has a test of its own
// with a lower limit.
std::vector<TextOnSurface> PageTexts(const PageColours& c) {
  return {
      {"page text", c.Text, {c.Background}},
      {"muted text", c.Muted, {c.Background}},
      {"page link", c.Link, {c.Background}},
      {"title", c.Title, {c.BandTop, c.BandBottom}},
      {"author and date", c.Byline, {c.BandTop, c.BandBottom}},
      {"notice", c.NoticeText, {c.NoticeBackground}},
  };
}

// Each text that misses its contrast, with its colours, for the failure message.
std::vector<std::string> Unreadable(const std::vector<TextOnSurface>& texts) {
  std::vector<std::string> misses;
  for (const TextOnSurface& text : texts) {
    for (const Rgb& surface : text.surfaces) {
      // A ratio equal to the minimum passes. A text with two surfaces can add two entries, one for
      // each surface it misses.
      if (ContrastRatio(text.text, surface) < text.minimum) {
        misses.push_back(text.what + ": " + CssHex(text.text) + " on " + CssHex(surface));
      }
    }
  }
  return misses;
}

class SchemeContrast : public testing::TestWithParam<NamedScheme> {};

TEST_P(SchemeContrast, EveryWindowTextReadsAtLevelAa) {
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the texts that miss.
  EXPECT_EQ(
      Unreadable(SurfaceTexts(DeriveSurfaceColours(GetParam().background, GetParam().effect))),
      std::vector<std::string>{});
}

TEST_P(SchemeContrast, EveryPageTextReadsAtLevelAa) {
  EXPECT_EQ(Unreadable(PageTexts(DerivePageColours(GetParam().background, GetParam().effect))),
            std::vector<std::string>{});
}

TEST_P(SchemeContrast, ThePageFollowsTheSchemesLightness) {
  const PageColours page = DerivePageColours(GetParam().background, GetParam().effect);
  const SurfaceColours surfaces = DeriveSurfaceColours(GetParam().background, GetParam().effect);
  // The scheme's background decides the side. The derived page background, list base and window
  // must fall on the same side, or a dark scheme would show a light page.
  const bool dark = IsDarkColour(GetParam().background);
  EXPECT_EQ(IsDarkColour(page.Background), dark);
  EXPECT_EQ(IsDarkColour(surfaces.Base), dark);
  EXPECT_EQ(IsDarkColour(surfaces.Window), dark);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeContrast, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<NamedScheme>& param) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, which rules out scheme names with spaces or umlauts; the
                           // number gives names such as Scheme4.
                           return "Scheme" + std::to_string(param.param.number);
                         });

TEST(PageColourProperties, NamesEveryPageColourForTheStyleSheet) {
  const PageColours page = DerivePageColours(Rgb{131, 175, 235}, Rgb{255, 200, 91});
  const std::string css = PageColourProperties(page);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text.
  EXPECT_EQ(css.rfind(":root {\n", 0), 0u);
  EXPECT_EQ(css.back(), '\n');
  for (const auto& [name, colour] :
       std::vector<std::pair<std::string, Rgb>>{{"background", page.Background},
                                                {"text", page.Text},
                                                {"muted", page.Muted},
                                                {"link", page.Link},
                                                {"band-top", page.BandTop},
                                                {"band-bottom", page.BandBottom},
                                                {"title", page.Title},
                                                {"byline", page.Byline},
                                                {"separator", page.Separator},
                                                {"notice-background", page.NoticeBackground},
                                                {"notice-text", page.NoticeText},
                                                {"notice-edge", page.NoticeEdge}}) {
    // The search text covers the line from its indent to its line break. The two spaces and dashes
    // in front keep the name text from being found inside notice-text.
    EXPECT_NE(css.find("  --" + name + ": " + CssHex(colour) + ";\n"), std::string::npos) << name;
  }
  // The loop compares the title with the derived value itself; this literal pins that value to
  // white for this pair.
  EXPECT_NE(css.find("--title: #ffffff;"), std::string::npos);
}

TEST(ResolvePageColours, PutsThePageColoursInPlaceOfTheirProperties) {
  PageColours page = DerivePageColours(Rgb{131, 175, 235}, Rgb{255, 200, 91});
  // Fixed colours replace two derived ones, so the expected text does not depend on the
  // derivation. Small components also show that leading zeros are kept: 1, 2, 3 becomes #010203.
  page.Text = Rgb{1, 2, 3};
  page.NoticeEdge = Rgb{255, 0, 16};
  // Known names are replaced, including one with a hyphen. An unknown name stays as written, and
  // so do the two openings at the end that have no closing bracket.
  EXPECT_EQ(ResolvePageColours("a{color:var(--text);border:1px solid var(--notice-edge)} "
                               "b{color:var(--unknown)} var(--text var(--",
                               page),
            "a{color:#010203;border:1px solid #ff0010} b{color:var(--unknown)} var(--text var(--");
}

// The separator is a line under the band and between items on the page: it must show on both.
TEST_P(SchemeContrast, TheSeparatorShowsUnderTheBandAndOnThePage) {
  // This case stands below the suite's instantiation and still runs for every scheme, because
  // GoogleTest combines cases and parameters only when the tests are set up to run.
  const PageColours page = DerivePageColours(GetParam().background, GetParam().effect);
  EXPECT_GE(ContrastRatio(page.Separator, page.BandBottom), 1.5) << CssHex(page.Separator);
  EXPECT_GE(ContrastRatio(page.Separator, page.Background), 1.5) << CssHex(page.Separator);
}

// Colours picked by hand are any colours at all; the texts must read on them too. The grid's steps
// of 51 meet black, white, the pure hues and the dark saturated colours whose lighter shades turn
// bright.
TEST(HandPickedColours, EveryTextReadsAtLevelAaWhateverThePair) {
  // 51 divides 255, so each component takes the six values 0, 51, 102, 153, 204 and 255. That
  // makes 216 backgrounds, and with 8 effects 1728 pairs. A step that does not divide 255 would
  // leave out the brightest value.
  constexpr int kStep = 51;
  std::vector<std::string> misses;
  for (int red = 0; red < 256; red += kStep) {
    for (int green = 0; green < 256; green += kStep) {
      for (int blue = 0; blue < 256; blue += kStep) {
        const Rgb background{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue)};
        for (int corner = 0; corner < 8; ++corner) {
          // The three low bits of the corner switch red, green and blue fully on or off: corner 5
          // is binary 101 and gives 255, 0, 255.
          const Rgb effect{static_cast<std::uint8_t>(corner & 1 ? 255 : 0),
                           static_cast<std::uint8_t>(corner & 2 ? 255 : 0),
                           static_cast<std::uint8_t>(corner & 4 ? 255 : 0)};
          // Put before each miss, since the miss names only derived colours and not the pair they
          // came from.
          const std::string pair = CssHex(background) + "/" + CssHex(effect) + " ";
          for (const std::string& miss :
               Unreadable(SurfaceTexts(DeriveSurfaceColours(background, effect)))) {
            misses.push_back(pair + miss);
          }
          for (const std::string& miss :
               Unreadable(PageTexts(DerivePageColours(background, effect)))) {
            misses.push_back(pair + miss);
          }
        }
      }
    }
  }
  // One faulty derivation can miss on many pairs, so just the count and the first miss are
  // printed. The message is evaluated only on failure, so front is not called on an empty list.
  ASSERT_TRUE(misses.empty()) << misses.size() << " texts miss, the first: " << misses.front();
}

}  // namespace
}  // namespace quillhaven
