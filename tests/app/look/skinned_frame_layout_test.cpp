// The skinned frame without a window: its grab areas, the caption's pieces, the nine parts of its
// skin and the corners the window leaves out.
#include "app/look/skinned_frame_layout.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {

// These printers stand in the namespace of their types and outside the unnamed one, because
// GoogleTest finds them by the argument's type and would otherwise fall back to its own output.
void PrintTo(const FrameRect& rect, std::ostream* out) {
  *out << "{" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << "}";
}
void PrintTo(const PlacedCaptionButton& button, std::ostream* out) {
  *out << "button " << static_cast<int>(button.kind) << " ";
  // Hands the rectangle to the overload above, so it looks the same in each failure message.
  PrintTo(button.rect, out);
}
// Shows where a piece is taken from in the skin and where it goes in the window.
void PrintTo(const NinePartPiece& piece, std::ostream* out) {
  PrintTo(piece.source, out);
  *out << "->";
  PrintTo(piece.target, out);
}

namespace {

using Rect = std::optional<FrameRect>;
// 300 wide and 200 high. Right and bottom lie just outside: x 299 is the last column and x 300 is
// no longer in the window.
constexpr FrameRect kWindow{0, 0, 300, 200};
// Stands for an absent rectangle and, in the caption cases, for an absent icon size, as the empty
// value converts to either kind of optional.
constexpr std::nullopt_t kNone = std::nullopt;

// One window with its style and the areas expected for it. An area that does not exist is an empty
// optional, not an empty rectangle.
struct HitAreasCase {
  std::string name;
  FrameRect window;
  FrameStyle style;
  FrameHitAreas expected;
};

TEST(SkinnedFrameLayoutTest, HitAreasFollowHowTheWindowResizes) {
  // The side strips are 6 wide, the top strip is 4 high and the bottom strip 1. The caption ends
  // 20 below the window's top edge whether or not there is a top strip, so a strip takes its 4
  // rows from the caption: for the window at 10, 30 the caption runs from 34 to 50.
  const HitAreasCase cases[] = {
      {"fixed size: all caption across the top",
       kWindow,
       {false, false, false},
       {{0, 0, 300, 20}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
      {"across only: side strips the whole height",
       kWindow,
       {true, false, false},
       {{6, 0, 294, 20},
        FrameRect{0, 0, 6, 200},
        FrameRect{294, 0, 300, 200},
        kNone,
        kNone,
        kNone,
        kNone,
        kNone,
        kNone}},
      {"up and down only: top and bottom strips the whole width",
       kWindow,
       {false, true, false},
       {{0, 4, 300, 20},
        kNone,
        kNone,
        FrameRect{0, 0, 300, 4},
        FrameRect{0, 199, 300, 200},
        kNone,
        kNone,
        kNone,
        kNone}},
      {"both ways: corners, strips between them",
       kWindow,
       {true, true, false},
       {{6, 4, 294, 20},
        FrameRect{0, 4, 6, 199},
        FrameRect{294, 4, 300, 199},
        FrameRect{6, 0, 294, 4},
        FrameRect{6, 199, 294, 200},
        FrameRect{0, 0, 6, 4},
        FrameRect{294, 0, 300, 4},
        FrameRect{0, 199, 6, 200},
        FrameRect{294, 199, 300, 200}}},
      {"maximised: no resize areas",
       kWindow,
       {true, true, true},
       {{0, 0, 300, 20}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
      {"a window placed elsewhere counts from its own edges",
       {10, 30, 110, 80},
       {true, true, false},
       {{16, 34, 104, 50},
        FrameRect{10, 34, 16, 79},
        FrameRect{104, 34, 110, 79},
        FrameRect{16, 30, 104, 34},
        FrameRect{16, 79, 104, 80},
        FrameRect{10, 30, 16, 34},
        FrameRect{104, 30, 110, 34},
        FrameRect{10, 79, 16, 80},
        FrameRect{104, 79, 110, 80}}},
      {"lower than the caption: the caption ends at the bottom",
       {0, 0, 50, 12},
       {false, false, false},
       {{0, 0, 50, 12}, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
  };
  for (const auto& c : cases) {
    // Adds the case's name to each failure in this round of the loop, since the checks themselves
    // do not say which window they belong to.
    SCOPED_TRACE(c.name);
    const FrameHitAreas areas = HitAreas(c.window, c.style);
    // The areas are compared one by one, so a failure names the strip or corner that is wrong.
    EXPECT_EQ(areas.caption, c.expected.caption);
    EXPECT_EQ(areas.left, c.expected.left);
    EXPECT_EQ(areas.right, c.expected.right);
    EXPECT_EQ(areas.top, c.expected.top);
    EXPECT_EQ(areas.bottom, c.expected.bottom);
    EXPECT_EQ(areas.topLeft, c.expected.topLeft);
    EXPECT_EQ(areas.topRight, c.expected.topRight);
    EXPECT_EQ(areas.bottomLeft, c.expected.bottomLeft);
    EXPECT_EQ(areas.bottomRight, c.expected.bottomRight);
  }
}

// The points sit on both sides of each border of the areas: x 5 and 6, 293 and 294, y 3 and 4, 19
// and 20, 198 and 199.
TEST(SkinnedFrameLayoutTest, HitTestNamesThePartUnderThePoint) {
  constexpr FrameStyle kBoth{true, true, false};
  constexpr FrameStyle kFixed{false, false, false};
  constexpr FrameStyle kMaximised{true, true, true};
  const struct {
    FrameStyle style;
    int x;
    int y;
    FramePart expected;
  } cases[] = {
      {kBoth, 0, 0, FramePart::kTopLeft},       {kBoth, 5, 3, FramePart::kTopLeft},
      {kBoth, 6, 0, FramePart::kTop},           {kBoth, 293, 3, FramePart::kTop},
      {kBoth, 294, 0, FramePart::kTopRight},    {kBoth, 299, 3, FramePart::kTopRight},
      {kBoth, 0, 4, FramePart::kLeft},          {kBoth, 5, 198, FramePart::kLeft},
      {kBoth, 294, 10, FramePart::kRight},      {kBoth, 0, 199, FramePart::kBottomLeft},
      {kBoth, 6, 199, FramePart::kBottom},      {kBoth, 299, 199, FramePart::kBottomRight},
      {kBoth, 6, 4, FramePart::kCaption},       {kBoth, 293, 19, FramePart::kCaption},
      {kBoth, 150, 20, FramePart::kClient},     {kBoth, 150, 198, FramePart::kClient},
      {kBoth, 300, 100, FramePart::kOutside},   {kBoth, -1, 0, FramePart::kOutside},
      {kBoth, 150, 200, FramePart::kOutside},   {kFixed, 0, 0, FramePart::kCaption},
      {kFixed, 299, 19, FramePart::kCaption},   {kFixed, 0, 199, FramePart::kClient},
      {kFixed, 0, 100, FramePart::kClient},     {kMaximised, 0, 0, FramePart::kCaption},
      {kMaximised, 0, 199, FramePart::kClient},
  };
  for (const auto& c : cases) {
    // A point within the window that lies in no area belongs to the client. That is why the bottom
    // row, y 199, is a resize strip on a resizable window but client on a fixed or maximised one.
    EXPECT_EQ(HitTest(kWindow, c.style, c.x, c.y), c.expected)
        << "at " << c.x << "," << c.y << " resizable " << c.style.resizableAcross << "/"
        << c.style.resizableUpDown << " maximised " << c.style.maximised;
  }
}

TEST(SkinnedFrameLayoutTest, DraggingMovesOrResizesNeverBelowTheLeastSize) {
  // 300 wide and 200 high, so with a least size of 100 by 50 an edge can move in by 200 across or
  // 150 up and down before it is held.
  constexpr FrameRect kStart{100, 100, 400, 300};
  // An edge follows only the offset across it: the left edge moved by -20, 50 ignores the 50. At
  // the limit the dragged edge stops and the opposite one stays put: moving left by 290 would
  // leave a width of 10, so the edge stops at 400 - 100 = 300. The caption moves the whole
  // rectangle, and the client and the outside change nothing.
  const struct {
    FramePart part;
    int dx;
    int dy;
    FrameRect expected;
  } cases[] = {
      {FramePart::kCaption, -30, 15, {70, 115, 370, 315}},
      {FramePart::kLeft, -20, 50, {80, 100, 400, 300}},
      {FramePart::kLeft, 290, 0, {300, 100, 400, 300}},  // held at the least width of 100
      {FramePart::kRight, 25, -7, {100, 100, 425, 300}},
      {FramePart::kRight, -250, 0, {100, 100, 200, 300}},
      {FramePart::kTop, 5, -10, {100, 90, 400, 300}},
      {FramePart::kTop, 0, 190, {100, 250, 400, 300}},  // held at the least height of 50
      {FramePart::kBottom, 3, 40, {100, 100, 400, 340}},
      {FramePart::kTopLeft, -1, -2, {99, 98, 400, 300}},
      {FramePart::kTopRight, 4, 6, {100, 106, 404, 300}},
      {FramePart::kBottomLeft, 8, 9, {108, 100, 400, 309}},
      {FramePart::kBottomRight, 11, -12, {100, 100, 411, 288}},
      {FramePart::kClient, 50, 50, kStart},
      {FramePart::kOutside, 50, 50, kStart},
  };
  for (const auto& c : cases) {
    // The last two arguments are the least width and height. With a least width of 0, as in the
    // check after this loop, the right edge can come no further in than the left one, which leaves
    // a width of 0.
    EXPECT_EQ(DraggedRect(c.part, kStart, c.dx, c.dy, 100, 50), c.expected)
        << "part " << static_cast<int>(c.part) << " by " << c.dx << "," << c.dy;
  }
  // A negative least size counts as none.
  EXPECT_EQ(DraggedRect(FramePart::kRight, kStart, -400, 0, -5, -5),
            (FrameRect{100, 100, 100, 300}));
}

// A caption's contents and the places expected for its pieces. The buttons are listed from the
// right edge inwards, and their order is part of the comparison.
struct CaptionCase {
  std::string name;
  FrameRect window;
  CaptionContents contents;
  std::vector<PlacedCaptionButton> buttons;
  Rect icon;
  Rect text;
};

// Builds an expected button from its top left corner; each button is 14 wide and 13 high.
PlacedCaptionButton Button(CaptionButtonKind kind, int left, int top) {
  return {kind, {left, top, left + 14, top + 13}};
}

// Fills in a caption with a system menu, the two leading true values, so that the cases spell out
// just the boxes, the maximised state and the icon. The cases without a caption or a system menu
// write all values themselves.
CaptionContents Contents(bool minimise, bool maximise, bool maximised, std::optional<int> iconWidth,
                         std::optional<int> iconHeight) {
  return {true, true, minimise, maximise, maximised, iconWidth, iconHeight};
}

// Without a system menu neither buttons nor an icon are placed, even if the boxes and an icon size
// are given; the text then has the whole band less 4 at its right end.
TEST(SkinnedFrameLayoutTest, TheCaptionPlacesButtonsIconAndText) {
  using enum CaptionButtonKind;
  // The close button ends 1 px before the band's right end: 294 - 1 - 14 = 279. Each further
  // button lies 14 to the left, at 265 and 251, and a box that is missing leaves no gap. The text
  // starts 4 after the icon and ends 4 before the leftmost button, 251 - 4 = 247. An icon of 10 by
  // 8 in the band from 4 to 20 gets its top at 4 + (16 - 8) / 2 = 8. In the window 30 wide the
  // text would end at 5, left of its start at 26, so it becomes empty instead of negative.
  const CaptionCase cases[] = {
      {"no caption: nothing", kWindow, {false, true, true, true, false, 16, 16}, {}, kNone, kNone},
      {"no system menu: only the text",
       kWindow,
       {true, false, true, true, false, 16, 16},
       {},
       kNone,
       FrameRect{10, 4, 290, 20}},
      {"no system menu, maximised",
       kWindow,
       {true, false, true, true, true, 16, 16},
       {},
       kNone,
       FrameRect{10, 0, 296, 20}},
      {"close only, no icon",
       kWindow,
       Contents(false, false, false, kNone, kNone),
       {Button(kClose, 279, 4)},
       kNone,
       FrameRect{10, 4, 275, 20}},
      {"close and icon",
       kWindow,
       Contents(false, false, false, 16, 16),
       {Button(kClose, 279, 4)},
       FrameRect{6, 4, 22, 20},
       FrameRect{26, 4, 275, 20}},
      {"every box and the icon",
       kWindow,
       Contents(true, true, false, 16, 16),
       {Button(kClose, 279, 4), Button(kMaximise, 265, 4), Button(kMinimise, 251, 4)},
       FrameRect{6, 4, 22, 20},
       FrameRect{26, 4, 247, 20}},
      {"maximise box only",
       kWindow,
       Contents(false, true, false, 16, 16),
       {Button(kClose, 279, 4), Button(kMaximise, 265, 4)},
       FrameRect{6, 4, 22, 20},
       FrameRect{26, 4, 261, 20}},
      {"minimise box only",
       kWindow,
       Contents(true, false, false, kNone, kNone),
       {Button(kClose, 279, 4), Button(kMinimise, 265, 4)},
       kNone,
       FrameRect{10, 4, 261, 20}},
      {"maximised: restore, the icon further in and centred",
       kWindow,
       Contents(true, true, true, 16, 16),
       {Button(kClose, 285, 0), Button(kRestore, 271, 0), Button(kMinimise, 257, 0)},
       FrameRect{6, 2, 22, 18},
       FrameRect{26, 0, 253, 20}},
      {"maximised without icon",
       kWindow,
       Contents(false, false, true, kNone, kNone),
       {Button(kClose, 285, 0)},
       kNone,
       FrameRect{10, 0, 281, 20}},
      {"icon of no size",
       kWindow,
       Contents(false, false, false, 0, 16),
       {Button(kClose, 279, 4)},
       kNone,
       FrameRect{10, 4, 275, 20}},
      {"icon of no size, maximised: 4 px in all the same",
       kWindow,
       Contents(false, false, true, 16, 0),
       {Button(kClose, 285, 0)},
       kNone,
       FrameRect{4, 0, 281, 20}},
      {"a small icon is centred in the band",
       kWindow,
       Contents(false, false, false, 10, 8),
       {Button(kClose, 279, 4)},
       FrameRect{6, 8, 16, 16},
       FrameRect{20, 4, 275, 20}},
      {"too narrow for the text: an empty text area",
       {0, 0, 30, 40},
       Contents(false, false, false, 16, 16),
       {Button(kClose, 9, 4)},
       FrameRect{6, 4, 22, 20},
       FrameRect{26, 4, 26, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaptionLayout layout = LayOutCaption(c.window, c.contents);
    EXPECT_EQ(layout.buttons, c.buttons);
    EXPECT_EQ(layout.icon, c.icon);
    EXPECT_EQ(layout.text, c.text);
  }
}

TEST(SkinnedFrameLayoutTest, TheCaptionBandIsTheCaptionOfAWindowResizableBothWays) {
  // The second argument tells whether the window is maximised. The band keeps the margins of the
  // resize strips, 6 at the sides and 4 at the top, and loses them when maximised; the places
  // expected in the caption cases above are counted from these two rectangles.
  EXPECT_EQ(CaptionBand(kWindow, false), (FrameRect{6, 4, 294, 20}));
  EXPECT_EQ(CaptionBand(kWindow, true), (FrameRect{0, 0, 300, 20}));
}

TEST(SkinnedFrameLayoutTest, TheSkinIsDrawnInNineParts) {
  // The pieces come row by row from the top left. Corners keep their size, edges stretch in one
  // direction and the middle in both. The skin is 135 by 40, so its right corners start at 135 - 6
  // = 129 and its bottom row at 40 - 1 = 39.
  const std::vector<NinePartPiece> full = {
      {{0, 0, 6, 20}, {0, 0, 6, 20}},
      {{6, 0, 129, 20}, {6, 0, 294, 20}},
      {{129, 0, 135, 20}, {294, 0, 300, 20}},
      {{0, 20, 6, 39}, {0, 20, 6, 199}},
      {{6, 20, 129, 39}, {6, 20, 294, 199}},
      {{129, 20, 135, 39}, {294, 20, 300, 199}},
      {{0, 39, 6, 40}, {0, 199, 6, 200}},
      {{6, 39, 129, 40}, {6, 199, 294, 200}},
      {{129, 39, 135, 40}, {294, 199, 300, 200}},
  };
  EXPECT_EQ(NinePartPieces(kFrameSkinWidth, kFrameSkinHeight, kFrameSkinEdges, kWindow), full);

  // Narrower and lower than the edges: the corners share the room, the middles drop out.
  const std::vector<NinePartPiece> tiny = {
      {{0, 0, 6, 20}, {0, 0, 4, 9}},
      {{129, 0, 135, 20}, {4, 0, 8, 9}},
      {{0, 39, 6, 40}, {0, 9, 4, 10}},
      {{129, 39, 135, 40}, {4, 9, 8, 10}},
  };
  // The two side edges want 12 of a width of 8 and get 4 each. Top and bottom want 21 of a height
  // of 10: the top gets 10 * 20 / 21, cut to 9, and the bottom the 1 that is left. The source
  // corners stay whole and are shrunk into that room.
  EXPECT_EQ(NinePartPieces(kFrameSkinWidth, kFrameSkinHeight, kFrameSkinEdges, {0, 0, 8, 10}),
            tiny);

  // Nothing to draw with a skin its edges do not fit in, or into nothing.
  EXPECT_TRUE(NinePartPieces(135, 40, {80, 20, 80, 1}, kWindow).empty());
  // Top and bottom together take 41 of the skin's 40 rows. The pair of edges before it takes 160
  // of 135 columns, and the next one is negative.
  EXPECT_TRUE(NinePartPieces(135, 40, {6, 30, 6, 11}, kWindow).empty());
  EXPECT_TRUE(NinePartPieces(135, 40, {-1, 20, 6, 1}, kWindow).empty());
  EXPECT_TRUE(NinePartPieces(0, 0, {0, 0, 0, 0}, kWindow).empty());
  // The window has a height but no width, so there is no target to draw into.
  EXPECT_TRUE(NinePartPieces(135, 40, kFrameSkinEdges, {10, 10, 10, 50}).empty());
}

TEST(SkinnedFrameLayoutTest, TheClearCornersOfTheSkinAreLeftOutOfTheWindow) {
  // A 10 × 4 skin with corner pieces of 3 × 2: row 0 clear 2 px at the left and 1 at the right,
  // row 1 clear throughout (the count stops at the piece's edge); rows 2 and 3 are below the top
  // edge and not looked at.
  constexpr std::uint8_t X = 255;
  constexpr std::uint8_t _ = 0;
  constexpr std::uint8_t h = 127;  // below half opacity: clear
  const std::vector<std::uint8_t> alpha = {
      _, h, X, X, X, X, X, X, X, _,  //
      _, _, _, _, _, _, _, _, _, _,  //
      _, _, _, _, _, _, _, _, _, _,  //
      X, X, X, X, X, X, X, X, X, X,  //
  };
  // The left counts come first, then the right ones, with one entry for each row of the top edge.
  // Row 2 of the skin is clear as well, so reading beyond the two rows of that edge would add a
  // third entry.
  const CornerCuts cuts = CutsFromAlpha(alpha, 10, 4, {3, 2, 3, 1});
  EXPECT_EQ(cuts, (CornerCuts{{2, 3}, {1, 3}}));
  // Alpha values that do not match the size give no cuts.
  EXPECT_EQ(CutsFromAlpha(alpha, 10, 5, {3, 2, 3, 1}), CornerCuts{});
  // Here the number of values does match the size, 0 by 0, and there are still no cuts.
  EXPECT_EQ(CutsFromAlpha({}, 0, 0, {0, 0, 0, 0}), CornerCuts{});

  // Neighbouring rows with the same cuts are joined into one rectangle. For cuts of 4, 2, 1, 1 in
  // a window 100 wide, row 0 runs from 4 to 96, row 1 from 2 to 98, rows 2 and 3 together from 1
  // to 99, and the rest of the window follows at full width. In the window 6 wide, cuts of 4 on
  // both sides leave nothing of row 0, while 2 on both sides leave 2 to 4 in row 1.
  const struct {
    std::string name;
    FrameRect window;
    CornerCuts cuts;
    bool maximised;
    std::vector<FrameRect> expected;
  } cases[] = {
      {"rounded corners",
       {0, 0, 100, 50},
       {{4, 2, 1, 1}, {4, 2, 1, 1}},
       false,
       {{4, 0, 96, 1}, {2, 1, 98, 2}, {1, 2, 99, 4}, {0, 4, 100, 50}}},
      {"uncut rows join the rest",
       {0, 0, 100, 50},
       {{2, 0, 0}, {3, 0, 0}},
       false,
       {{2, 0, 97, 1}, {0, 1, 100, 50}}},
      {"maximised: square corners", {0, 0, 100, 50}, {{4, 2}, {4, 2}}, true, {{0, 0, 100, 50}}},
      {"no cuts", {5, 5, 10, 10}, {}, false, {{5, 5, 10, 10}}},
      {"lower than the cut rows",
       {0, 0, 100, 2},
       {{4, 2, 1, 1}, {4, 2, 1, 1}},
       false,
       {{4, 0, 96, 1}, {2, 1, 98, 2}}},
      {"narrower than the cuts: those rows drop out",
       {0, 0, 6, 3},
       {{4, 2}, {4, 2}},
       false,
       {{2, 1, 4, 2}, {0, 2, 6, 3}}},
      {"an empty window", {0, 0, 0, 0}, {{4}, {4}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order of the rectangles counts too: they are expected from the top down, and a window
    // without area gives an empty list.
    EXPECT_EQ(VisibleRects(c.window, c.cuts, c.maximised), c.expected);
  }
}

}  // namespace
}  // namespace quillhaven
