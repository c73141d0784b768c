// How the main window first appears: never hidden with nothing to bring it back.
#include "app/startup/first_show.h"

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

TEST(FirstShow, HidesOnlyWhereATrayIconCanBringTheWindowBack) {
  using S = FirstWindowState;
  const struct {
    FirstShowFacts facts;
    FirstWindowState expected;
  } cases[] = {
      {{true, false, true, true}, S::kMaximised},    // a first start always shows
      {{false, true, true, false}, S::kAsLeft},      // no tray: shown as left
      {{false, false, true, false}, S::kMaximised},  // no tray, nothing saved
      {{false, true, true, true}, S::kHidden},
      {{false, false, true, true}, S::kHidden},  // hidden also without a saved placement
      {{false, true, false, true}, S::kAsLeft},
      {{false, false, false, false}, S::kMaximised},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseFirstWindowState(c.facts), c.expected)
        << c.facts.firstStart << c.facts.placementSaved << c.facts.startHidden
        << c.facts.trayIconShown;
  }
}

}  // namespace
}  // namespace quillhaven
