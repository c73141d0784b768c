#pragma once

#include "base/folders.h"

namespace quillhaven::settings_store {

// The few choices kept outside the configuration file, in the desktop's settings store (an INI
// file: $XDG_CONFIG_HOME/<organisation>/<application>.conf). SettingsStore reads and writes them;
// the keys stay as they are, so that the choices users stored are still found.

inline constexpr const char* kOrganisation = kSettingsFolderName;
inline constexpr const char* kApplication = "Quillhaven";
inline constexpr const char* kFileExtension = ".conf";
// Keys written without a group stand in this section of the file.
inline constexpr const char* kGeneralSection = "General";

// The chosen language file's name, without folder.
inline constexpr const char* kLanguage = "Language";
// Set once the first start for this user has registered the program's link and file handlers.
inline constexpr const char* kFirstStartDone = "FirstStartDone";
// Whether generated pages load the pictures of feeds from the web ("true" unless "false").
inline constexpr const char* kLoadRemotePictures = "LoadRemotePictures";
// How many feeds a refresh fetches at the same time.
inline constexpr const char* kRefreshJobs = "RefreshJobs";

// The main window's placement and the layout of its bars and panes.
inline constexpr const char* kWindowGroup = "MainWindow";
inline constexpr const char* kWindowGeometry = "Geometry";
inline constexpr const char* kWindowState = "State";
// Whether the status bar shows ("true" unless "false").
inline constexpr const char* kStatusBarShown = "StatusBar";

// The article list's columns: how many, their display order, widths and visibility (4 bytes per
// column, 32-bit little-endian).
inline constexpr const char* kColumnGroup = "Article XListCtrl";
inline constexpr const char* kColumnCount = "Column Count";
inline constexpr const char* kColumnOrder = "Column Order";
inline constexpr const char* kColumnWidth = "Column Width";
inline constexpr const char* kColumnVisible = "Column Visible";

}  // namespace quillhaven::settings_store
