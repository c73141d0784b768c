#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/look/colour.h"

namespace quillhaven {

// A named pair of base colours: the background all surfaces derive from, and the effect colour
// of hot, pressed and selected highlights.
struct ColourScheme {
  int Number = 0;      // what `ColorScheme` stores when the scheme is chosen
  int TextNumber = 0;  // its name in the language service
  std::string_view DefaultName;
  Rgb Background;
  Rgb Effect;
};

// `ColorScheme` after a colour was picked by hand.
inline constexpr int kHandPickedScheme = -1;
inline constexpr int kBlueScheme = 1;
// Numbers 1 to 10 keep the meaning stored configurations give them; the dark scheme comes after.
inline constexpr int kDarkScheme = 11;

// Every scheme in the order of its number: the ten named ones, then "Dunkel".
[[nodiscard]] std::span<const ColourScheme> ColourSchemes();
// The scheme with this number, or none.
[[nodiscard]] const ColourScheme* FindColourScheme(int number);
// The number of the first scheme made of exactly these two colours, or kHandPickedScheme.
[[nodiscard]] int MatchingColourScheme(Rgb background, Rgb effect);
// The schemes' numbers in the order the "Style" page lists them: "Dunkel" first on a dark
// desktop, last otherwise.
[[nodiscard]] std::vector<int> ColourSchemeListOrder(bool darkDesktop);
// The scheme a stored `ColorScheme` selects in the list: none for 0, -1 or an unknown number.
// Only the list follows it; the colours shown are always the stored ones.
[[nodiscard]] std::optional<int> SelectedColourScheme(int storedNumber);

// The three colour settings together.
struct ColourChoice {
  Rgb Background;
  Rgb Effect;
  int Scheme = kBlueScheme;
  friend bool operator==(const ColourChoice&, const ColourChoice&) = default;
};

// A fresh configuration's colours, those of "Blau".
inline constexpr ColourChoice kDefaultColours{Rgb{131, 175, 235}, Rgb{255, 200, 91}, kBlueScheme};

// Choosing a scheme from the list: both its colours and its number; none when the number names
// no scheme, and then nothing changes.
[[nodiscard]] std::optional<ColourChoice> ChooseColourScheme(int number);

enum class ColourRole { kBackground, kEffect };
// Picking one colour by hand: the other colour stays, and the scheme becomes kHandPickedScheme
// even when the pair happens to equal a scheme's, since the number records a choice from the list.
[[nodiscard]] ColourChoice PickColourByHand(const ColourChoice& current, ColourRole role,
                                            Rgb colour);

}  // namespace quillhaven
