#include "app/startup/display_check.h"

#include "app/texts/texts.h"

namespace quillhaven {

namespace {

constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;
constexpr int kMinColourDepth = 4;

// A value below 1 was not reported and cannot be held against the screen.
bool Below(int value, int minimum) {
  return value > 0 && value < minimum;
}

}  // namespace

int CheckDisplay(int width, int height, int colourDepth) {
  if (Below(width, kMinWidth) || Below(height, kMinHeight)) {
    return kTextMsgScreenTooSmall;
  }
  if (Below(colourDepth, kMinColourDepth)) {
    return kTextMsgTooFewColours;
  }
  return 0;
}

}  // namespace quillhaven
