#pragma once

// The arithmetic of the dark-blue frame we draw around the About box and the colour dialog in
// place of the window manager's: its metrics, where the mouse grabs it, where the caption's
// pieces go, how its skin is cut into nine parts and which pixels of the corners the window
// leaves out. Window coordinates throughout: the window's own top-left corner is (0, 0).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillhaven {

// Edges as the window system counts them: right and bottom lie just outside.
struct FrameRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The resize borders: the strips along the window's edges that the mouse resizes it by.
inline constexpr int kFrameBorderLeft = 6;
inline constexpr int kFrameBorderTop = 4;
inline constexpr int kFrameBorderRight = 6;
inline constexpr int kFrameBorderBottom = 1;
// The caption band reaches from the window's top edge down to kFrameCaptionBottom.
inline constexpr int kFrameCaptionHeight = 16;
inline constexpr int kFrameCaptionBottom = kFrameBorderTop + kFrameCaptionHeight;
// Where the window's own content sits inside the frame.
inline constexpr int kFrameClientLeft = 1;
inline constexpr int kFrameClientTop = kFrameCaptionBottom;
inline constexpr int kFrameClientRight = 1;
inline constexpr int kFrameClientBottom = 1;
inline constexpr int kCaptionButtonWidth = 14;
inline constexpr int kCaptionButtonHeight = 13;
// The caption buttons' glyphs and the caption's icon are drawn this large.
inline constexpr int kFrameGlyphSize = 16;

// How the window may be resized, and whether it fills the screen (no resize areas then).
struct FrameStyle {
  bool resizableAcross = false;
  bool resizableUpDown = false;
  bool maximised = false;
};

enum class FramePart {
  kOutside,
  kClient,  // the content and the frame's lines that are no handle
  kCaption,
  kLeft,
  kRight,
  kTop,
  kBottom,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

// The areas of a window the mouse moves or resizes it by; a resize area is missing where the
// window does not resize that way.
struct FrameHitAreas {
  FrameRect caption;
  std::optional<FrameRect> left;
  std::optional<FrameRect> right;
  std::optional<FrameRect> top;
  std::optional<FrameRect> bottom;
  std::optional<FrameRect> topLeft;
  std::optional<FrameRect> topRight;
  std::optional<FrameRect> bottomLeft;
  std::optional<FrameRect> bottomRight;
};

[[nodiscard]] FrameHitAreas HitAreas(const FrameRect& window, const FrameStyle& style);
// The part of the frame under a point of the window.
[[nodiscard]] FramePart HitTest(const FrameRect& window, const FrameStyle& style, int x, int y);

// The window's rectangle after the mouse dragged `part` by (dx, dy) from `start`: the caption
// moves it, an edge or corner moves that edge or corner, never below the least size. Any other
// part leaves it as it was.
[[nodiscard]] FrameRect DraggedRect(FramePart part, const FrameRect& start, int dx, int dy,
                                    int leastWidth, int leastHeight);

// What the caption shows.
struct CaptionContents {
  bool hasCaption = true;
  bool hasSystemMenu = true;  // without it: neither icon nor buttons, only the text
  bool hasMinimiseBox = false;
  bool hasMaximiseBox = false;
  bool maximised = false;
  // The icon's size; none without an icon.
  std::optional<int> iconWidth;
  std::optional<int> iconHeight;
};

enum class CaptionButtonKind { kClose, kMaximise, kRestore, kMinimise };

struct PlacedCaptionButton {
  CaptionButtonKind kind = CaptionButtonKind::kClose;
  FrameRect rect;
  friend bool operator==(const PlacedCaptionButton&, const PlacedCaptionButton&) = default;
};

struct CaptionLayout {
  std::vector<PlacedCaptionButton> buttons;  // from the right edge leftwards
  std::optional<FrameRect> icon;
  // The title is drawn in this area, one line, centred from top to bottom and cut short with an
  // ellipsis where it is too long.
  std::optional<FrameRect> text;
};

// The caption's band: the caption area as if the window resized both ways.
[[nodiscard]] FrameRect CaptionBand(const FrameRect& window, bool maximised);
[[nodiscard]] CaptionLayout LayOutCaption(const FrameRect& window, const CaptionContents& contents);

// A skin drawn in nine parts: its corners as they are, its edges stretched along, its middle
// stretched both ways.
struct NinePartEdges {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline constexpr int kFrameSkinWidth = 135;
inline constexpr int kFrameSkinHeight = 40;
inline constexpr NinePartEdges kFrameSkinEdges{6, 20, 6, 1};

struct NinePartPiece {
  FrameRect source;  // in the skin
  FrameRect target;  // in the window
  friend bool operator==(const NinePartPiece&, const NinePartPiece&) = default;
};

// The pieces to draw a skin of the given size into `target`. A target narrower or lower than the
// two edges shares its room between them. None for a skin its edges do not fit in.
[[nodiscard]] std::vector<NinePartPiece> NinePartPieces(int skinWidth, int skinHeight,
                                                        const NinePartEdges& edges,
                                                        const FrameRect& target);

// How many pixels at the left and at the right of each of the skin's top-edge rows are clear:
// the window leaves them out, so the rounded corners show without a compositor.
struct CornerCuts {
  std::vector<int> left;
  std::vector<int> right;
  friend bool operator==(const CornerCuts&, const CornerCuts&) = default;
};

// From the skin's alpha values, row by row; a pixel below half opacity counts as clear. The
// count stops at the corner piece's edge. None for alpha values of another size than the skin.
[[nodiscard]] CornerCuts CutsFromAlpha(std::span<const std::uint8_t> alpha, int skinWidth,
                                       int skinHeight, const NinePartEdges& edges);

// The window's visible part as rectangles, its top rows cut at the corners; a maximised window
// keeps its square corners.
[[nodiscard]] std::vector<FrameRect> VisibleRects(const FrameRect& window, const CornerCuts& cuts,
                                                  bool maximised);

}  // namespace quillhaven
