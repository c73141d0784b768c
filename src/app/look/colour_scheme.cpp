/*
 * Answers lookups in one constant table of named colour pairs and builds the colour settings that
 * follow from a choice. Schemes are found by their Number, not by their position, and
 * FindColourScheme is the common test for whether a number exists. The choosing functions store
 * nothing: they return a new value for the caller to apply.
 */
#include "app/look/colour_scheme.h"

#include <algorithm>
#include <array>

#include "app/texts/texts.h"

namespace quillhaven {

namespace {

// The first four backgrounds are toned down from brighter bases in HLS (lightness -7 % and
// saturation -10 % for the first three, -5 % and -5 % for the fourth), cut to whole numbers.
constexpr std::array<ColourScheme, 11> kSchemes{{
    {1, kTextSchemeBlue, "Blau", {131, 175, 235}, {255, 200, 91}},
    {2, kTextSchemeOlive, "Olive", {194, 203, 164}, {242, 195, 115}},
    {3, kTextSchemeSilver, "Silber", {173, 174, 194}, {255, 200, 91}},
    {4, kTextSchemeVisualStudio2005, "Visual Studio 2005", {215, 215, 197}, {49, 106, 197}},
    {5, kTextSchemePumpkin, "Kürbis", {248, 219, 148}, {147, 32, 205}},
    {6, kTextSchemeRose, "Rose", {202, 166, 179}, {164, 118, 143}},
    {7, kTextSchemeAubergine, "Aubergine", {128, 175, 164}, {114, 144, 150}},
    {8, kTextSchemeRainyDay, "Regnerischer Tag", {131, 163, 191}, {101, 135, 174}},
    {9, kTextSchemeSpruce, "Fichten", {147, 192, 149}, {89, 165, 102}},
    {10, kTextSchemeLilac, "Flieder", {146, 139, 197}, {112, 109, 177}},
    // A slate background for dark desktops, with a sky-blue effect that stays readable on it.
    {kDarkScheme, kTextSchemeDark, "Dunkel", {45, 49, 58}, {97, 175, 239}},
}};

}  // namespace

std::span<const ColourScheme> ColourSchemes() {
  return kSchemes;
}

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const ColourScheme* FindColourScheme(int number) {
  const auto found = std::find_if(kSchemes.begin(), kSchemes.end(),
                                  [number](const auto& scheme) { return scheme.Number == number; });
  return found == kSchemes.end() ? nullptr : &*found;
}

int MatchingColourScheme(Rgb background, Rgb effect) {
  for (const ColourScheme& scheme : kSchemes) {
    // Both colours have to match, since the effect alone is not unique: {255, 200, 91} belongs to
    // schemes 1 and 3.
    if (scheme.Background == background && scheme.Effect == effect) {
      return scheme.Number;
    }
  }
  return kHandPickedScheme;
}

std::vector<int> ColourSchemeListOrder(bool darkDesktop) {
  std::vector<int> order;
  if (darkDesktop) {
    order.push_back(kDarkScheme);
  }
  for (const ColourScheme& scheme : kSchemes) {
    // Skipping the dark scheme here lists it just once: 11, then 1 to 10 on a dark desktop; 1 to
    // 10, then 11 otherwise.
    if (scheme.Number != kDarkScheme) {
      order.push_back(scheme.Number);
    }
  }
  if (!darkDesktop) {
    order.push_back(kDarkScheme);
  }
  return order;
}

std::optional<int> SelectedColourScheme(int storedNumber) {
  // Only membership in the table counts, so a scheme added there becomes selectable without a
  // change here.
  if (FindColourScheme(storedNumber) == nullptr) {
    return std::nullopt;
  }
  return storedNumber;
}

std::optional<ColourChoice> ChooseColourScheme(int number) {
  const ColourScheme* scheme = FindColourScheme(number);
  if (scheme == nullptr) {
    return std::nullopt;
  }
  return ColourChoice{scheme->Background, scheme->Effect, scheme->Number};
}

ColourChoice PickColourByHand(const ColourChoice& current, ColourRole role, Rgb colour) {
  // Works on a copy; `current` itself stays unchanged.
  ColourChoice picked = current;
  (role == ColourRole::kBackground ? picked.Background : picked.Effect) = colour;
  picked.Scheme = kHandPickedScheme;
  return picked;
}

}  // namespace quillhaven
