#pragma once

#include <span>
#include <string_view>

namespace quillhaven {

// Command numbers: menus, toolbar, shortcuts, the tray menu and the context menus all name a
// command by its number, and a language file retexts it by that number's texts.
inline constexpr int kCmdNewFeed = 32778;
inline constexpr int kCmdNewGroup = 32779;
inline constexpr int kCmdFeedAssistant = 32960;
inline constexpr int kCmdImportOpml = 32820;
// Beside the import: the whole group list written as an OPML file.
inline constexpr int kCmdExportOpml = 32821;
// Beyond the Windows program: the search field over every feed's items.
inline constexpr int kCmdSearchFeeds = 32961;
// Beyond the Windows program: reading by keyboard. Read on pages the page down and, at its end,
// goes on to the next unread item as "next unread" does, across feeds and groups.
inline constexpr int kCmdReadOn = 32962;
inline constexpr int kCmdNextUnread = 32963;
inline constexpr int kCmdNextItem = 32964;
inline constexpr int kCmdPreviousItem = 32965;
inline constexpr int kCmdToggleRead = 32966;
// The selected item's own page in the system's browser.
inline constexpr int kCmdOpenItem = 32967;
inline constexpr int kCmdScheduler = 32789;
inline constexpr int kCmdMinimise = 32783;
inline constexpr int kCmdExit = 32787;
inline constexpr int kCmdProperties = 32870;
inline constexpr int kCmdRefresh = 32784;
inline constexpr int kCmdDelete = 32855;
inline constexpr int kCmdMarkUnread = 32906;
inline constexpr int kCmdMarkRead = 32907;
inline constexpr int kCmdToggleToolbar = 133;
inline constexpr int kCmdToggleNavigation = 130;
inline constexpr int kCmdToggleStatusBar = 59393;
inline constexpr int kCmdBack = 32833;
inline constexpr int kCmdForward = 32856;
inline constexpr int kCmdStop = 32835;
inline constexpr int kCmdReload = 32836;
inline constexpr int kCmdHome = 32837;
inline constexpr int kCmdSearch = 32838;
inline constexpr int kCmdPrint = 32839;
inline constexpr int kCmdOpenExternal = 32841;
inline constexpr int kCmdFeedWebSite = 32877;
inline constexpr int kCmdValidateFeed = 32898;
inline constexpr int kCmdOptions = 32811;
inline constexpr int kCmdCheckForUpdates = 32846;
inline constexpr int kCmdOnline = 32954;
inline constexpr int kCmdFeedDirectory = 32957;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdMarkItemsUnread = 32808;
inline constexpr int kCmdMarkItemsRead = 32809;
inline constexpr int kCmdDeleteItems = 32810;
// Not a command: where the article list's menu holds its column chooser, which the list fills.
inline constexpr int kCmdColumnChooser = 32908;

// The standard edit commands of the edit fields' context menus (numbered as the platform's).
inline constexpr int kCmdEditClear = 57632;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditSelectAll = 57642;
inline constexpr int kCmdEditUndo = 57643;

// When a command can be chosen.
enum class EnableRule {
  kAlways,
  kFeedSelected,      // the tree's selection names a feed
  kFeedWithSiteLink,  // ... and the open feed has a channel link
  kNodeSelected,      // a group or a feed is selected
  kNoRefreshRunning,  // the refresh worker is idle
  kExternalPage,      // a feed is selected and the pane shows a page the system's browser may get
  kItemSelected,      // the article list shows a feed and has a selected row
  kItemWithWebLink,   // ... one, whose item links to a web page
  // The edit commands, by what the edit field the menu is for holds.
  kEditCanUndo,
  kEditCanCut,
  kEditCanCopy,
  kEditCanPaste,
  kEditCanClear,
  kEditCanSelectAll,
};

// The bar whose visibility a command shows as its check mark; kNone: not checkable.
enum class CheckSource { kNone, kToolbar, kNavigationBar, kStatusBar };

// A menu text that follows a state instead of the fixed one.
enum class TextToggle {
  kNone,
  kSchedulerRunning,  // "stop the scheduler" while it runs, else "start"
  kHiddenInTray,      // "restore" while the window is hidden, else "minimise"
};

// Where a command's keys work. Window keys work wherever the keyboard is in the window. Reading
// keys are plain letters and the space bar: they work only while the tree, the list or a page has
// the keyboard, and never while the user types into a field there (a field takes its letters).
enum class KeyPlace { kWindow, kReading };

struct Command {
  int id = 0;
  int menuText = 0;  // text number of its menu text
  // Its shortcuts in Qt's portable form ("Ctrl+Shift+N", "F5", "Back"); the first is shown.
  std::span<const std::string_view> keys{};
  int keyText = 0;          // text number of the shortcut's shown name; 0: none shown
  int description = 0;      // status bar text and toolbar tooltip; 0: none
  std::string_view icon{};  // icon file name without ".svg"; empty: none
  EnableRule rule = EnableRule::kAlways;
  TextToggle toggle = TextToggle::kNone;
  int toggledText = 0;  // the menu text while the toggle's state holds
  CheckSource checkedBy = CheckSource::kNone;
  KeyPlace keysWork = KeyPlace::kWindow;
};

inline bool IsCheckable(const Command& command) {
  return command.checkedBy != CheckSource::kNone;
}

// Every command of the main window.
std::span<const Command> Commands();
// The command of that number, or nullptr.
const Command* FindCommand(int id);
// The edit fields' commands. Their keys are the fields' own: shown in the menu, never bound by the
// window.
std::span<const Command> EditCommands();
const Command* FindEditCommand(int id);

// What the enable rules look at, read at the moment a menu or the toolbar shows.
struct CommandState {
  enum class Selection { kNothing, kRoot, kGroup, kFeed };
  Selection selection = Selection::kNothing;
  bool openFeedHasSiteLink = false;
  bool refreshRunning = false;
  bool schedulerRunning = false;
  bool hiddenInTray = false;
  bool pageOpensExternally = false;  // the browser pane's page may go to the system's browser
  bool itemSelected = false;         // the article list shows a feed and a row is selected
  bool itemHasWebLink = false;       // ... one, whose link may go to the system's browser
  // The edit field an edit menu is for.
  struct EditField {
    bool canUndo = false;
    bool hasSelection = false;
    bool hasText = false;
    bool readOnly = false;
    bool clipboardHasText = false;
  };
  EditField edit{};
};
bool IsCommandEnabled(const Command& command, const CommandState& state);

// What the refresh command refreshes: everything while the window is hidden in the tray (where
// nothing shows a selection), else what the tree's selection names.
enum class RefreshScope { kNothing, kEverything, kGroup, kFeed };
RefreshScope RefreshScopeOf(const CommandState& state);
// The text number the menu shows for the command in that state.
int CommandMenuText(const Command& command, const CommandState& state);

// One line of a menu: a command, a separator (command 0), or a command inside the sub-menu
// titled `submenu` (consecutive lines with the same sub-menu form one). `text` replaces the
// command's menu text where a menu words it otherwise (the tree's context menus).
struct MenuLine {
  int command = 0;
  int submenu = 0;
  int text = 0;
};
inline constexpr MenuLine kSeparator{};

struct Menu {
  int title = 0;  // text number; 0 for a pop-up menu
  std::span<const MenuLine> lines;
};

// The menu bar: File, Edit, View, Browser, Extras, Help, in this order.
std::span<const Menu> MenuBar();
// The context menus of the tree's root, group and feed nodes.
Menu RootNodeMenu();
Menu GroupNodeMenu();
Menu FeedNodeMenu();
// The tray icon's menu: show or hide the window, refresh, the scheduler, exit.
Menu TrayMenu();
// The article list's context menu; its kCmdColumnChooser line is the list's column chooser.
Menu ArticleListMenu();
// The context menu of an edit field (dialogs, the address box), of edit commands.
Menu EditFieldMenu();
// The main toolbar's buttons in order; 0 is a separator.
std::span<const int> ToolbarButtons();

// A button of the browser pane's toolbar: its command and the short text it shows as tooltip
// (instead of the command's description); command 0 is a separator.
struct BarButton {
  int command = 0;
  int tooltip = 0;
};
std::span<const BarButton> BrowserToolbarButtons();

// Where the keyboard is when a key is pressed that means something else in each place.
enum class KeyFocus { kTree, kList };
struct FocusKey {
  std::string_view key;  // Qt's portable form
  KeyFocus focus;
  int command;
};
// Every key that runs a command only where the keyboard is.
std::span<const FocusKey> FocusKeys();
// The command the key runs with the keyboard there: Delete deletes the selected node in the tree
// and the selected items in the list. 0: none.
int CommandForKey(std::string_view key, KeyFocus focus);
// The icon of each sub-menu title that has one.
std::string_view SubmenuIcon(int submenuTitle);

}  // namespace quillhaven
