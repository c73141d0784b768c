/*
 * Checks which message, if any, a screen's size and colour depth call for, running CheckDisplay
 * once for each row of a table.
 */
#include "app/startup/display_check.h"

#include <gtest/gtest.h>

#include "app/texts/texts.h"

namespace quillhaven {
namespace {

struct DisplayCase {
  const char* name;
  int width;
  int height;
  // Bits per pixel: 4 give 2^4 = 16 colours, which is enough; 3 give 8, which is not.
  int depth;
  // A text id, or 0 when no message is due.
  int expected;
};

class CheckDisplayCase : public testing::TestWithParam<DisplayCase> {};

TEST_P(CheckDisplayCase, GivesTheMessageDue) {
  EXPECT_EQ(CheckDisplay(GetParam().width, GetParam().height, GetParam().depth),
            GetParam().expected);
}

// Size goes before depth: 639 by 480 at 1 bit fails both and reports the size. A 0 skips only its
// own value, so height 479 with width 0 is still too small.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDisplayCase,
    testing::Values(DisplayCase{"Svga256Colours", 800, 600, 8, 0},
                    DisplayCase{"SmallestWith16Colours", 640, 480, 4, 0},
                    DisplayCase{"TooLowTrueColour", 640, 400, 24, kTextMsgScreenTooSmall},
                    DisplayCase{"OnePixelTooNarrow", 639, 480, 24, kTextMsgScreenTooSmall},
                    DisplayCase{"OnePixelTooNarrowAndTooFewColours", 639, 480, 1,
                                kTextMsgScreenTooSmall},
                    DisplayCase{"NothingReported", 0, 0, 0, 0},
                    DisplayCase{"EightColours", 1024, 768, 3, kTextMsgTooFewColours},
                    DisplayCase{"Monochrome", 1024, 768, 1, kTextMsgTooFewColours},
                    DisplayCase{"DepthNotReported", 1024, 768, 0, 0},
                    DisplayCase{"OnlyHeightReportedTooLow", 0, 479, 0, kTextMsgScreenTooSmall}),
    [](const testing::TestParamInfo<DisplayCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quillhaven
