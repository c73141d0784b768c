#pragma once

namespace quillhaven {

// How the main window first appears at start.
enum class FirstWindowState {
  kMaximised,  // filling the screen: a first start, or nothing saved of the window yet
  kAsLeft,     // where and as large as the user left it
  kHidden,     // in the tray, as the user asked (`ShowMinimze`)
};

struct FirstShowFacts {
  bool firstStart = false;      // no configuration existed
  bool placementSaved = false;  // the window's placement and bars were saved and restored
  bool startHidden = false;     // `ShowMinimze` is 1
  bool trayIconShown = false;   // a tray icon exists to bring the window back
};

// Starting hidden needs a tray icon to come back from: without one the window shows, or the
// program would be running with no way to reach it.
FirstWindowState ChooseFirstWindowState(const FirstShowFacts& facts);

}  // namespace quillhaven
