/*
 * Computes the geometry of a self-drawn window frame; it draws nothing and keeps no state.
 * HitAreas is the base for the mouse and the caption: HitTest searches its areas, and CaptionBand
 * takes its caption, in which LayOutCaption then places buttons, icon and text. The part that
 * HitTest names is what DraggedRect needs to turn a mouse movement into a new window rectangle.
 * The skin goes its own way: NinePartPieces pairs source and target rectangles for drawing, while
 * CutsFromAlpha counts the clear corner pixels that VisibleRects leaves out of the window's shape.
 */
#include "app/look/skinned_frame_layout.h"

#include <algorithm>
#include <cstddef>

namespace quillhaven {

namespace {

// A pixel this opaque or more belongs to the window.
constexpr std::uint8_t kOpaqueFrom = 128;
// The caption's text keeps this far from the icon, the buttons and the band's edges.
constexpr int kCaptionTextGap = 4;
// A maximised window's caption starts this much further in: it has no resize border there.
constexpr int kMaximisedTextInset = 10;
// The icon moves in by this much only when maximised; otherwise it starts at the band's left edge.
constexpr int kMaximisedIconInset = 6;
// The close button keeps this far from the band's right edge.
constexpr int kCloseButtonInset = 1;

// A rectangle whose far edges never lie before its near ones; a tiny window gives empty areas.
FrameRect Normalised(FrameRect rect) {
  // The near edges stay and the far ones give way: {6, 4, -2, 3} becomes {6, 4, 6, 4}.
  rect.right = std::max(rect.left, rect.right);
  rect.bottom = std::max(rect.top, rect.bottom);
  return rect;
}

// The near, middle and far spans of a length of `size` with edges `nearEdge` and `farEdge`;
// a length shorter than both edges shares itself between them in their proportion.
struct Spans {
  int nearEnd = 0;  // where the middle starts
  // Where the far edge starts; equal to nearEnd when there is no room for a middle.
  int farStart = 0;
};

// Edges 6 and 6 split a length of 135 from 0 at 6 and 129. A length of 8 is too short for them, so
// both splits fall at 8 * 6 / 12 = 4 and the middle vanishes. The division rounds down, which
// leaves any odd pixel to the far edge.
Spans SplitLength(int start, int size, int nearEdge, int farEdge) {
  if (size >= nearEdge + farEdge) {
    return {start + nearEdge, start + size - farEdge};
  }
  const int edges = nearEdge + farEdge;
  const int nearShare = edges > 0 ? size * nearEdge / edges : 0;
  return {start + nearShare, start + nearShare};
}

}  // namespace

FrameHitAreas HitAreas(const FrameRect& window, const FrameStyle& style) {
  const bool across = style.resizableAcross && !style.maximised;
  const bool upDown = style.resizableUpDown && !style.maximised;
  // A direction that does not resize has borders of 0, so the neighbouring areas grow into that
  // room: without up and down resizing the caption and the side strips start at the window's very
  // top.
  const int left = across ? kFrameBorderLeft : 0;
  const int right = across ? kFrameBorderRight : 0;
  const int top = upDown ? kFrameBorderTop : 0;
  const int bottom = upDown ? kFrameBorderBottom : 0;
  const FrameRect& w = window;

  FrameHitAreas areas;
  // In a 200 by 100 window that resizes both ways this is {6, 4, 194, 20}. A window lower than the
  // caption ends it at its own bottom.
  areas.caption = Normalised({w.left + left, w.top + top, w.right - right,
                              std::min(w.bottom, w.top + kFrameCaptionBottom)});
  if (across) {
    areas.left = Normalised({w.left, w.top + top, w.left + left, w.bottom - bottom});
    areas.right = Normalised({w.right - right, w.top + top, w.right, w.bottom - bottom});
  }
  if (upDown) {
    areas.top = Normalised({w.left + left, w.top, w.right - right, w.top + top});
    areas.bottom = Normalised({w.left + left, w.bottom - bottom, w.right - right, w.bottom});
  }
  if (across && upDown) {
    // Corners keep their full size even in a tiny window, where they may overlap each other or
    // reach past the window's edge.
    areas.topLeft = FrameRect{w.left, w.top, w.left + left, w.top + top};
    areas.topRight = FrameRect{w.right - right, w.top, w.right, w.top + top};
    areas.bottomLeft = FrameRect{w.left, w.bottom - bottom, w.left + left, w.bottom};
    areas.bottomRight = FrameRect{w.right - right, w.bottom - bottom, w.right, w.bottom};
  }
  return areas;
}

FramePart HitTest(const FrameRect& window, const FrameStyle& style, int x, int y) {
  // This has to come first, because corner areas can reach beyond a tiny window and would claim
  // points outside it.
  if (!window.Contains(x, y)) {
    return FramePart::kOutside;
  }
  const FrameHitAreas areas = HitAreas(window, style);
  const struct {
    const std::optional<FrameRect>& area;
    FramePart part;
  } handles[] = {
      {areas.topLeft, FramePart::kTopLeft},
      {areas.topRight, FramePart::kTopRight},
      {areas.bottomLeft, FramePart::kBottomLeft},
      {areas.bottomRight, FramePart::kBottomRight},
      {areas.left, FramePart::kLeft},
      {areas.right, FramePart::kRight},
      {areas.top, FramePart::kTop},
      {areas.bottom, FramePart::kBottom},
  };
  // The first match wins, so the order of the list settles overlaps: in a window 8 wide, a point
  // at x = 3 in the top rows is top left, not top right.
  for (const auto& [area, part] : handles) {
    if (area && area->Contains(x, y)) {
      return part;
    }
  }
  return areas.caption.Contains(x, y) ? FramePart::kCaption : FramePart::kClient;
}

FrameRect DraggedRect(FramePart part, const FrameRect& start, int dx, int dy, int leastWidth,
                      int leastHeight) {
  if (part == FramePart::kCaption) {
    return {start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
  }
  // A negative least size counts as 0, so a dragged edge can meet the opposite one but not cross
  // it.
  const int width = std::max(0, leastWidth);
  const int height = std::max(0, leastHeight);
  const bool left =
      part == FramePart::kLeft || part == FramePart::kTopLeft || part == FramePart::kBottomLeft;
  const bool right =
      part == FramePart::kRight || part == FramePart::kTopRight || part == FramePart::kBottomRight;
  const bool top =
      part == FramePart::kTop || part == FramePart::kTopLeft || part == FramePart::kTopRight;
  const bool bottom = part == FramePart::kBottom || part == FramePart::kBottomLeft ||
                      part == FramePart::kBottomRight;
  FrameRect moved = start;
  if (left) {
    // The opposite edge stays put and sets the limit. With start {0, 0, 200, 100} and a least
    // width of 120, dragging the left edge by 100 stops it at 80. A start narrower than the least
    // width is widened to it, even with dx = 0.
    moved.left = std::min(start.left + dx, start.right - width);
  }
  if (right) {
    moved.right = std::max(start.right + dx, start.left + width);
  }
  if (top) {
    moved.top = std::min(start.top + dy, start.bottom - height);
  }
  if (bottom) {
    moved.bottom = std::max(start.bottom + dy, start.top + height);
  }
  return moved;
}

FrameRect CaptionBand(const FrameRect& window, bool maximised) {
  // For a window 200 wide and at least 20 high this gives {6, 4, 194, 20}, or {0, 0, 200, 20} when
  // maximised.
  return HitAreas(window, FrameStyle{true, true, maximised}).caption;
}

CaptionLayout LayOutCaption(const FrameRect& window, const CaptionContents& contents) {
  CaptionLayout layout;
  if (!contents.hasCaption) {
    return layout;
  }
  const FrameRect band = CaptionBand(window, contents.maximised);
  const int textInset = contents.maximised ? kMaximisedTextInset : kCaptionTextGap;
  if (!contents.hasSystemMenu) {
    layout.text =
        Normalised({band.left + textInset, band.top, band.right - kCaptionTextGap, band.bottom});
    return layout;
  }

  // The left end of the buttons placed so far. Each call to place moves it one button further
  // left, so the order of the calls is the order on screen and a missing box leaves no gap. With
  // the band's right edge at 194, close covers 179 to 193 and the next button 165 to 179.
  int buttonsLeft = band.right - kCloseButtonInset;
  const auto place = [&](CaptionButtonKind kind) {
    layout.buttons.push_back({kind,
                              {buttonsLeft - kCaptionButtonWidth, band.top, buttonsLeft,
                               band.top + kCaptionButtonHeight}});
    buttonsLeft -= kCaptionButtonWidth;
  };
  place(CaptionButtonKind::kClose);
  if (contents.hasMaximiseBox) {
    place(contents.maximised ? CaptionButtonKind::kRestore : CaptionButtonKind::kMaximise);
  }
  if (contents.hasMinimiseBox) {
    place(CaptionButtonKind::kMinimise);
  }

  int textLeft = band.left + textInset;
  if (contents.iconWidth && contents.iconHeight) {
    const int width = *contents.iconWidth;
    const int height = *contents.iconHeight;
    if (width > 0 && height > 0) {
      const int iconLeft = band.left + (contents.maximised ? kMaximisedIconInset : 0);
      // Centres the icon in the band: 16 high in a band from 4 to 20 starts at 4, and in the
      // maximised band from 0 to 20 at 2. A taller icon sticks out above and below.
      const int iconTop = band.top + (band.Height() - height) / 2;
      layout.icon = FrameRect{iconLeft, iconTop, iconLeft + width, iconTop + height};
      textLeft = layout.icon->right + kCaptionTextGap;
    } else {
      textLeft = band.left + kCaptionTextGap;
    }
  }
  // The text ends left of the last button placed, so this must follow the place calls. In a narrow
  // window the area becomes empty instead of turning inside out.
  layout.text = Normalised({textLeft, band.top, buttonsLeft - kCaptionTextGap, band.bottom});
  return layout;
}

std::vector<NinePartPiece> NinePartPieces(int skinWidth, int skinHeight, const NinePartEdges& edges,
                                          const FrameRect& target) {
  const bool edgesFit = edges.left >= 0 && edges.top >= 0 && edges.right >= 0 &&
                        edges.bottom >= 0 && edges.left + edges.right <= skinWidth &&
                        edges.top + edges.bottom <= skinHeight;
  if (!edgesFit || skinWidth <= 0 || skinHeight <= 0 || target.IsEmpty()) {
    return {};
  }
  // Four cut positions each way bound three columns and three rows. A 135 by 40 skin with edges
  // {6, 20, 6, 1} is cut at 0, 6, 129, 135 across and at 0, 20, 39, 40 down.
  const int sourceColumns[] = {0, edges.left, skinWidth - edges.right, skinWidth};
  const int sourceRows[] = {0, edges.top, skinHeight - edges.bottom, skinHeight};
  const Spans across = SplitLength(target.left, target.Width(), edges.left, edges.right);
  const Spans down = SplitLength(target.top, target.Height(), edges.top, edges.bottom);
  const int targetColumns[] = {target.left, across.nearEnd, across.farStart, target.right};
  const int targetRows[] = {target.top, down.nearEnd, down.farStart, target.bottom};

  std::vector<NinePartPiece> pieces;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      const NinePartPiece piece{
          {sourceColumns[column], sourceRows[row], sourceColumns[column + 1], sourceRows[row + 1]},
          {targetColumns[column], targetRows[row], targetColumns[column + 1], targetRows[row + 1]}};
      // A zero edge or a target without a middle leaves empty pieces, so the result may hold fewer
      // than nine.
      if (!piece.source.IsEmpty() && !piece.target.IsEmpty()) {
        pieces.push_back(piece);
      }
    }
  }
  return pieces;
}

CornerCuts CutsFromAlpha(std::span<const std::uint8_t> alpha, int skinWidth, int skinHeight,
                         const NinePartEdges& edges) {
  // The size must match exactly, because a pixel is found by its position alone: row y starts at y
  // * skinWidth.
  if (skinWidth <= 0 || skinHeight <= 0 ||
      alpha.size() != static_cast<std::size_t>(skinWidth) * static_cast<std::size_t>(skinHeight) ||
      edges.top > skinHeight || edges.left + edges.right > skinWidth) {
    return {};
  }
  const auto clear = [&](int x, int y) {
    return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(skinWidth) +
                 static_cast<std::size_t>(x)] < kOpaqueFrom;
  };
  CornerCuts cuts;
  for (int y = 0; y < edges.top; ++y) {
    int left = 0;
    // Counting goes inward from the outer edge and stops at the first opaque pixel; clear pixels
    // behind it do not count. Alpha values 0, 90, 200, 0 give 2.
    while (left < edges.left && clear(left, y)) {
      ++left;
    }
    int right = 0;
    while (right < edges.right && clear(skinWidth - 1 - right, y)) {
      ++right;
    }
    cuts.left.push_back(left);
    cuts.right.push_back(right);
  }
  return cuts;
}

std::vector<FrameRect> VisibleRects(const FrameRect& window, const CornerCuts& cuts,
                                    bool maximised) {
  if (window.IsEmpty()) {
    return {};
  }
  if (maximised) {
    return {window};
  }
  // The two sides may differ in length: a row missing from one counts as uncut there, and so does
  // a negative entry.
  const auto cutAt = [](const std::vector<int>& side, std::size_t row) {
    return row < side.size() ? std::max(0, side[row]) : 0;
  };
  const std::size_t cutRows = std::min(std::max(cuts.left.size(), cuts.right.size()),
                                       static_cast<std::size_t>(window.Height()));
  std::vector<FrameRect> rects;
  // Rows cut alike make one rectangle.
  const auto append = [&rects](const FrameRect& rect) {
    if (rect.IsEmpty()) {
      return;
    }
    // Cuts of 4, 2, 1, 1 on both sides of a 200 by 100 window give {4, 0, 196, 1}, {2, 1, 198, 2},
    // {1, 2, 199, 4} and {0, 4, 200, 100}.
    if (!rects.empty() && rects.back().bottom == rect.top && rects.back().left == rect.left &&
        rects.back().right == rect.right) {
      rects.back().bottom = rect.bottom;
    } else {
      rects.push_back(rect);
    }
  };
  for (std::size_t row = 0; row < cutRows; ++row) {
    const int y = window.top + static_cast<int>(row);
    append({window.left + cutAt(cuts.left, row), y, window.right - cutAt(cuts.right, row), y + 1});
  }
  // Everything below the cut rows. When the cuts cover the whole height this is empty, and append
  // drops it.
  append({window.left, window.top + static_cast<int>(cutRows), window.right, window.bottom});
  return rects;
}

}  // namespace quillhaven
