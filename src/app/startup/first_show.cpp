/*
 * Tries the window rules in order, so a first start shows the window maximised even when hiding is
 * set.
 */
#include "app/startup/first_show.h"

namespace quillhaven {

FirstWindowState ChooseFirstWindowState(const FirstShowFacts& facts) {
  if (facts.firstStart) {
    return FirstWindowState::kMaximised;
  }
  if (facts.startHidden && facts.trayIconShown) {
    return FirstWindowState::kHidden;
  }
  return facts.placementSaved ? FirstWindowState::kAsLeft : FirstWindowState::kMaximised;
}

}  // namespace quillhaven
