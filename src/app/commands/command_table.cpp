/*
 * Holds the commands as constant tables and answers questions about them: which row has a number,
 * whether it is enabled, what text it shows and what a refresh covers. Menus, toolbars and focus
 * keys refer to commands by number only, so a row's texts, keys and rule are written once and
 * looked up through FindCommand or FindEditCommand. What changes at run time comes in through
 * CommandState; nothing here is modified, so the spans and pointers handed out stay valid for the
 * whole run.
 */
#include "app/commands/command_table.h"

#include <algorithm>
#include <array>

#include "app/texts/texts.h"

namespace quillhaven {

namespace {

using R = EnableRule;
using std::string_view_literals::operator""sv;

// The key lists are named arrays at namespace scope because a Command row holds only a span over
// them; a temporary list written inside the row would be gone when the span is read.
constexpr std::array kKeysNewFeed{"Ctrl+N"sv};
constexpr std::array kKeysNewGroup{"Ctrl+Shift+N"sv};
constexpr std::array kKeysImportOpml{"Ctrl+I"sv};
constexpr std::array kKeysMinimise{"Ctrl+M"sv};
constexpr std::array kKeysExit{"Ctrl+Q"sv};
constexpr std::array kKeysRefresh{"F5"sv};
constexpr std::array kKeysDelete{"Ctrl+D"sv};
constexpr std::array kKeysMarkUnread{"Ctrl+Alt+U"sv};
constexpr std::array kKeysMarkRead{"Ctrl+Alt+R"sv};
// The keyboard's browser keys.
constexpr std::array kKeysBack{"Back"sv};
constexpr std::array kKeysForward{"Forward"sv};
constexpr std::array kKeysStop{"Stop"sv};
constexpr std::array kKeysReload{"Refresh"sv};
constexpr std::array kKeysHome{"Home Page"sv};
// Two keys lead to the same command, but its row has room for one key text and names Ctrl+F.
constexpr std::array kKeysSearch{"Ctrl+F"sv, "Search"sv};
// Ctrl+F stays the browser's find; every feed is searched one key further.
constexpr std::array kKeysSearchFeeds{"Ctrl+Shift+F"sv};
constexpr std::array kKeysPrint{"Ctrl+P"sv};
// The reading keys of the feed readers people know.
constexpr std::array kKeysReadOn{"Space"sv};
constexpr std::array kKeysNextUnread{"N"sv};
constexpr std::array kKeysNextItem{"J"sv};
constexpr std::array kKeysPreviousItem{"K"sv};
constexpr std::array kKeysToggleRead{"M"sv};
constexpr std::array kKeysOpenItem{"O"sv};
constexpr std::array kKeysFeedWebSite{"Ctrl+W"sv};
constexpr std::array kKeysOnline{"F1"sv};
constexpr std::array kKeysCut{"Ctrl+X"sv};
constexpr std::array kKeysCopy{"Ctrl+C"sv};
constexpr std::array kKeysPaste{"Ctrl+V"sv};
// Del is bound here for edit fields only; for the tree and the article list it is bound in
// kFocusKeys, where the focus picks the command.
constexpr std::array kKeysClear{"Del"sv};

// Builds a row for a command whose keys work in the reading place only. The sixth value stays
// empty, so these rows carry no name such as "refresh", and toggle and check source keep their
// defaults.
constexpr Command ReadingCommand(int id, int menuText, std::span<const std::string_view> keys,
                                 int keyText, int description, EnableRule rule) {
  Command command{id, menuText, keys, keyText, description, {}, rule};
  // Set by name after the positional values; the rows written out directly in the tables keep the
  // default place.
  command.keysWork = KeyPlace::kReading;
  return command;
}

// Rows are filled by position, so a value left out in the middle must be written as {} or 0. No
// keys is {}, and a key text of 0 means none is given: Back has a key but no text for it. A row
// that ends before the rule takes the default from Command. Numbers must be unique, because FindIn
// returns the first match; the name strings may repeat, as "search" does for kCmdSearch and
// kCmdSearchFeeds.
constexpr Command kCommands[] = {
    {kCmdNewFeed, kTextMenuNewFeed, kKeysNewFeed, kTextKeyCtrlN, kTextDescNewFeed, "new-feed"},
    {kCmdNewGroup, kTextMenuNewGroup, kKeysNewGroup, kTextKeyCtrlShiftN, kTextDescNewGroup,
     "new-group"},
    {kCmdFeedAssistant,
     kTextMenuFeedAssistant,
     {},
     0,
     kTextDescFeedAssistant,
     "feed-assistant",
     R::kAlways},
    {kCmdImportOpml, kTextMenuImportOpml, kKeysImportOpml, kTextKeyCtrlI, kTextDescImportOpml,
     "import-opml"},
    {kCmdExportOpml, kTextMenuExportOpml, {}, 0, kTextDescExportOpml, "export-opml"},
    {kCmdScheduler,
     kTextMenuStartScheduler,
     {},
     0,
     kTextDescScheduler,
     "scheduler",
     R::kAlways,
     TextToggle::kSchedulerRunning,
     kTextMenuStopScheduler},
    {kCmdMinimise, kTextMenuMinimise, kKeysMinimise, kTextKeyCtrlM, kTextDescMinimise, "minimise",
     R::kAlways, TextToggle::kHiddenInTray, kTextMenuMaximise},
    {kCmdExit, kTextMenuExit, kKeysExit, kTextKeyCtrlQ, kTextDescExit, "exit"},
    {kCmdProperties,
     kTextMenuProperties,
     {},
     0,
     kTextDescProperties,
     "properties",
     R::kNodeSelected},
    {kCmdRefresh, kTextMenuRefresh, kKeysRefresh, kTextKeyF5, kTextDescRefresh, "refresh",
     R::kNoRefreshRunning},
    {kCmdDelete, kTextMenuDelete, kKeysDelete, kTextKeyCtrlD, kTextDescDelete, "delete"},
    {kCmdMarkUnread, kTextMenuMarkUnread, kKeysMarkUnread, kTextKeyCtrlAltU, kTextDescMarkUnread,
     "mark-unread"},
    {kCmdMarkRead, kTextMenuMarkRead, kKeysMarkRead, kTextKeyCtrlAltR, kTextDescMarkRead,
     "mark-read"},
    {kCmdToggleToolbar,
     kTextMenuToolbar,
     {},
     0,
     kTextDescToolbar,
     {},
     R::kAlways,
     TextToggle::kNone,
     0,
     CheckSource::kToolbar},
    {kCmdToggleNavigation,
     kTextMenuNavigationBar,
     {},
     0,
     kTextDescNavigationBar,
     {},
     R::kAlways,
     TextToggle::kNone,
     0,
     CheckSource::kNavigationBar},
    {kCmdToggleStatusBar,
     kTextMenuStatusBar,
     {},
     0,
     kTextDescStatusBar,
     {},
     R::kAlways,
     TextToggle::kNone,
     0,
     CheckSource::kStatusBar},
    {kCmdBack, kTextMenuBack, kKeysBack, 0, kTextDescBack, "back", R::kFeedSelected},
    {kCmdForward, kTextMenuForward, kKeysForward, 0, kTextDescForward, "forward", R::kFeedSelected},
    {kCmdStop, kTextMenuStop, kKeysStop, 0, kTextDescStop, "stop", R::kFeedSelected},
    {kCmdReload, kTextMenuReload, kKeysReload, 0, kTextDescReload, "reload", R::kFeedSelected},
    {kCmdHome, kTextMenuHome, kKeysHome, 0, kTextDescHome, "home", R::kFeedSelected},
    {kCmdSearch, kTextMenuSearch, kKeysSearch, kTextKeyCtrlF, kTextDescSearch, "search",
     R::kFeedSelected},
    {kCmdPrint, kTextMenuPrint, kKeysPrint, kTextKeyCtrlP, kTextDescPrint, "print",
     R::kFeedSelected},
    {kCmdSearchFeeds, kTextMenuSearchFeeds, kKeysSearchFeeds, kTextKeyCtrlShiftF,
     kTextDescSearchFeeds, "search", R::kAlways},
    {kCmdOpenExternal,
     kTextMenuOpenExternal,
     {},
     0,
     kTextDescOpenExternal,
     "open-external",
     R::kExternalPage},
    {kCmdFeedWebSite, kTextMenuFeedWebSite, kKeysFeedWebSite, kTextKeyCtrlW, kTextDescFeedWebSite,
     "feed-website", R::kFeedWithSiteLink},
    {kCmdValidateFeed,
     kTextMenuValidateFeed,
     {},
     0,
     kTextDescValidateFeed,
     "validate-feed",
     R::kFeedSelected},
    {kCmdOptions, kTextMenuOptions, {}, 0, kTextDescOptions, "options", R::kAlways},
    {kCmdCheckForUpdates,
     kTextMenuCheckForUpdates,
     {},
     0,
     kTextDescCheckForUpdates,
     "check-updates"},
    {kCmdOnline, kTextMenuOnline, kKeysOnline, 0, kTextDescOnline, "quillhaven-16"},
    {kCmdFeedDirectory, kTextMenuFeedDirectory, {}, 0, kTextDescFeedDirectory, "feed-directory"},
    {kCmdAbout, kTextMenuAbout, {}, 0, kTextDescAbout, "about"},
    {kCmdMarkItemsUnread,
     kTextMenuMarkMessageUnread,
     {},
     0,
     kTextDescMarkItemsUnread,
     "mark-unread"},
    {kCmdMarkItemsRead, kTextMenuMarkMessageRead, {}, 0, kTextDescMarkItemsRead, "mark-read"},
    {kCmdDeleteItems, kTextMenuDelete, {}, 0, kTextDescDeleteItems, "delete"},
    ReadingCommand(kCmdReadOn, kTextMenuReadOn, kKeysReadOn, kTextKeySpace, kTextDescReadOn,
                   R::kAlways),
    ReadingCommand(kCmdNextUnread, kTextMenuNextUnread, kKeysNextUnread, kTextKeyN,
                   kTextDescNextUnread, R::kAlways),
    ReadingCommand(kCmdNextItem, kTextMenuNextItem, kKeysNextItem, kTextKeyJ, kTextDescNextItem,
                   R::kFeedSelected),
    ReadingCommand(kCmdPreviousItem, kTextMenuPreviousItem, kKeysPreviousItem, kTextKeyK,
                   kTextDescPreviousItem, R::kFeedSelected),
    ReadingCommand(kCmdToggleRead, kTextMenuToggleRead, kKeysToggleRead, kTextKeyM,
                   kTextDescToggleRead, R::kItemSelected),
    ReadingCommand(kCmdOpenItem, kTextMenuOpenItem, kKeysOpenItem, kTextKeyO, kTextDescOpenItem,
                   R::kItemWithWebLink),
};

// Kept apart from kCommands, so Commands() and FindCommand do not include these numbers, and
// CheckRegistry asks for no handler for them. Their description is 0, and their rules read only
// the edit part of CommandState.
constexpr Command kEditCommands[] = {
    {kCmdEditUndo, kTextEditUndo, {}, 0, 0, "undo", R::kEditCanUndo},
    {kCmdEditCut, kTextEditCut, kKeysCut, kTextKeyCtrlX, 0, "cut", R::kEditCanCut},
    {kCmdEditCopy, kTextEditCopy, kKeysCopy, kTextKeyCtrlC, 0, "copy", R::kEditCanCopy},
    {kCmdEditPaste, kTextEditPaste, kKeysPaste, kTextKeyCtrlV, 0, "paste", R::kEditCanPaste},
    {kCmdEditClear, kTextEditClear, kKeysClear, kTextKeyDelete, 0, "clear", R::kEditCanClear},
    {kCmdEditSelectAll, kTextEditSelectAll, {}, 0, 0, "select-all", R::kEditCanSelectAll},
};

// Where each command sits in the menu bar is our choice, made as Linux desktop programs do:
// adding, importing and quitting under File; what acts on the selected node under Edit; the bars
// under View; the page commands under Browser; settings and the directory under Extras; the
// maker's pages, updates and About under Help.
constexpr MenuLine kFileMenu[] = {
    {kCmdNewFeed, kTextMenuNew},
    {kCmdNewGroup, kTextMenuNew},
    {kCmdFeedAssistant},
    {kCmdImportOpml},
    {kCmdExportOpml},
    kSeparator,
    {kCmdScheduler},
    kSeparator,
    {kCmdMinimise},
    {kCmdExit},
};
// The second value of a line is the title of the submenu it belongs to. Lines with the same title
// stand next to each other, here the two under kTextMenuMark.
constexpr MenuLine kEditMenu[] = {
    {kCmdProperties},
    {kCmdRefresh},
    {kCmdDelete},
    kSeparator,
    {kCmdMarkUnread, kTextMenuMark},
    {kCmdMarkRead, kTextMenuMark},
    kSeparator,
    {kCmdReadOn},
    {kCmdNextUnread},
    {kCmdNextItem},
    {kCmdPreviousItem},
    {kCmdToggleRead},
    {kCmdOpenItem},
    kSeparator,
    {kCmdSearchFeeds},
};
constexpr MenuLine kViewMenu[] = {
    {kCmdToggleToolbar}, {kCmdToggleNavigation}, {kCmdToggleStatusBar}};
constexpr MenuLine kBrowserMenu[] = {
    {kCmdBack},         {kCmdForward}, {kCmdStop},        {kCmdReload},
    {kCmdHome},         {kCmdSearch},  kSeparator,        {kCmdPrint},
    {kCmdOpenExternal}, kSeparator,    {kCmdFeedWebSite}, {kCmdValidateFeed},
};
constexpr MenuLine kExtrasMenu[] = {{kCmdOptions}, kSeparator, {kCmdFeedDirectory}};
constexpr MenuLine kHelpMenu[] = {{kCmdOnline}, {kCmdCheckForUpdates}, kSeparator, {kCmdAbout}};

// Each entry pairs a bar title with a span over one of the arrays above, so those arrays have to
// be declared first.
constexpr Menu kMenuBar[] = {
    {kTextMenuBarFile, kFileMenu},     {kTextMenuBarEdit, kEditMenu},
    {kTextMenuBarView, kViewMenu},     {kTextMenuBarBrowser, kBrowserMenu},
    {kTextMenuBarExtras, kExtrasMenu}, {kTextMenuBarHelp, kHelpMenu},
};

// The third value gives a line its own text in this menu while the command stays the same:
// kCmdMarkRead appears as kTextMenuMarkAllRead here, but as kTextMenuMarkGroupRead on a group and
// kTextMenuMarkFeedRead on a feed. Properties has no line, and its rule kNodeSelected would be
// false for the root anyway.
constexpr MenuLine kRootNodeMenu[] = {
    {kCmdNewFeed, kTextMenuNew, kTextMenuContextNewFeed},
    {kCmdNewGroup, kTextMenuNew, kTextMenuContextNewGroup},
    kSeparator,
    {kCmdFeedAssistant},
    {kCmdImportOpml, 0, kTextMenuContextImportOpml},
    kSeparator,
    {kCmdRefresh},
    {kCmdDelete},
    kSeparator,
    {kCmdMarkUnread, kTextMenuMark, kTextMenuMarkAllUnread},
    {kCmdMarkRead, kTextMenuMark, kTextMenuMarkAllRead},
};
constexpr MenuLine kGroupNodeMenu[] = {
    {kCmdNewFeed, kTextMenuNew},
    {kCmdNewGroup, kTextMenuNew},
    kSeparator,
    {kCmdProperties},
    kSeparator,
    {kCmdRefresh},
    {kCmdDelete},
    kSeparator,
    {kCmdMarkUnread, kTextMenuMark, kTextMenuMarkGroupUnread},
    {kCmdMarkRead, kTextMenuMark, kTextMenuMarkGroupRead},
};
// The web site and validation lines appear in this node menu alone, as their rules require a
// selected feed.
constexpr MenuLine kFeedNodeMenu[] = {
    {kCmdProperties},
    kSeparator,
    {kCmdRefresh},
    {kCmdDelete},
    kSeparator,
    {kCmdFeedWebSite},
    {kCmdValidateFeed},
    kSeparator,
    {kCmdMarkUnread, kTextMenuMark, kTextMenuMarkFeedUnread},
    {kCmdMarkRead, kTextMenuMark, kTextMenuMarkFeedRead},
};

// While the window is hidden in the tray, kCmdMinimise shows its toggled text kTextMenuMaximise,
// and RefreshScopeOf makes the refresh cover everything whatever is selected.
constexpr MenuLine kTrayMenu[] = {
    {kCmdMinimise}, kSeparator, {kCmdRefresh}, kSeparator, {kCmdScheduler}, kSeparator, {kCmdExit},
};

// kCmdColumnChooser has no row in kCommands, so FindCommand gives null for it, and whatever builds
// this menu cannot take a text or a rule for that line from the table. The delete and mark lines
// use the item commands, not the ones that act on the tree's node.
constexpr MenuLine kArticleListMenu[] = {
    {kCmdColumnChooser},
    kSeparator,
    {kCmdOpenItem},
    kSeparator,
    {kCmdDeleteItems},
    kSeparator,
    {kCmdMarkItemsUnread, kTextMenuMark, kTextMenuMarkItemsUnread},
    {kCmdMarkItemsRead, kTextMenuMark, kTextMenuMarkItemsRead},
};
// These numbers must be looked up with FindEditCommand; FindCommand returns null for them.
constexpr MenuLine kEditFieldMenu[] = {
    {kCmdEditUndo},  kSeparator,      {kCmdEditCut}, {kCmdEditCopy},
    {kCmdEditPaste}, {kCmdEditClear}, kSeparator,    {kCmdEditSelectAll},
};

// The second value is a text of the button's own, separate from the menu text of the command. The
// empty entry is no button but a gap between two groups.
constexpr BarButton kBrowserToolbar[] = {
    {kCmdBack, kTextBrowserBack},
    {kCmdForward, kTextBrowserForward},
    {kCmdStop, kTextBrowserStop},
    {kCmdReload, kTextBrowserReload},
    {},
    {kCmdHome, kTextBrowserHome},
    {kCmdSearch, kTextBrowserSearch},
    {kCmdPrint, kTextBrowserPrint},
    {kCmdOpenExternal, kTextBrowserOpenExternal},
};

// One key may stand here several times as long as the focus differs. A pair of key and focus must
// be unique, because CommandForKey stops at the first match.
constexpr FocusKey kFocusKeys[] = {
    {"Del"sv, KeyFocus::kTree, kCmdDelete},
    {"Del"sv, KeyFocus::kList, kCmdDeleteItems},
};

// The result points into the table behind the span, not into the span itself, so it outlives this
// call. Null means that the table has no such number.
const Command* FindIn(std::span<const Command> commands, int id) {
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [id](const Command& command) { return command.id == id; });
  return found == commands.end() ? nullptr : &*found;
}

// A 0 marks a gap between button groups, so 0 cannot serve as a command number; CommandForKey
// relies on the same rule.
constexpr int kToolbar[] = {
    kCmdNewFeed,
    kCmdNewGroup,
    0,
    kCmdFeedAssistant,
    kCmdImportOpml,
    0,
    kCmdProperties,
    0,
    kCmdRefresh,
    kCmdDelete,
    0,
    kCmdMarkUnread,
    kCmdMarkRead,
    0,
    kCmdFeedWebSite,
    kCmdValidateFeed,
    0,
    kCmdOptions,
    0,
    kCmdOnline,
    kCmdFeedDirectory,
    0,
    kCmdCheckForUpdates,
    0,
    kCmdAbout,
};

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

const Command* FindCommand(int id) {
  return FindIn(kCommands, id);
}

std::span<const Command> EditCommands() {
  return kEditCommands;
}

const Command* FindEditCommand(int id) {
  return FindIn(kEditCommands, id);
}

// Decides from the row's rule and the given state alone, so callers must pass a fresh state
// whenever the selection, the refresh or the edit field changes. The switch has no default, which
// lets a compiler warn when a new rule is not handled; a value outside the enumeration ends in
// false.
bool IsCommandEnabled(const Command& command, const CommandState& state) {
  using Selection = CommandState::Selection;
  switch (command.rule) {
    case EnableRule::kAlways:
      return true;
    case EnableRule::kFeedSelected:
      return state.selection == Selection::kFeed;
    case EnableRule::kFeedWithSiteLink:
      // The site link flag alone is not enough: with a group selected the command stays off even
      // if the flag is set.
      return state.selection == Selection::kFeed && state.openFeedHasSiteLink;
    case EnableRule::kNodeSelected:
      // The root does not count as a node here, and neither does an empty selection.
      return state.selection == Selection::kGroup || state.selection == Selection::kFeed;
    case EnableRule::kNoRefreshRunning:
      return !state.refreshRunning;
    case EnableRule::kExternalPage:
      return state.selection == Selection::kFeed && state.pageOpensExternally;
    case EnableRule::kItemSelected:
      return state.itemSelected;
    case EnableRule::kItemWithWebLink:
      return state.itemSelected && state.itemHasWebLink;
    case EnableRule::kEditCanUndo:
      return state.edit.canUndo && !state.edit.readOnly;
    // Cutting and clearing both remove the selected text, so they share the test and are off in a
    // read-only field.
    case EnableRule::kEditCanCut:
    case EnableRule::kEditCanClear:
      return state.edit.hasSelection && !state.edit.readOnly;
    case EnableRule::kEditCanCopy:
      // Copying changes nothing in the field, so a read-only one allows it.
      return state.edit.hasSelection;
    case EnableRule::kEditCanPaste:
      return state.edit.clipboardHasText && !state.edit.readOnly;
    case EnableRule::kEditCanSelectAll:
      return state.edit.hasText;
  }
  return false;
}

// Only rows with a toggle have a second text: the scheduler's row gives kTextMenuStopScheduler
// while it runs and kTextMenuStartScheduler otherwise. Rows without one hold 0 there, so kNone
// must lead to the plain menu text.
int CommandMenuText(const Command& command, const CommandState& state) {
  switch (command.toggle) {
    case TextToggle::kNone:
      break;
    case TextToggle::kSchedulerRunning:
      return state.schedulerRunning ? command.toggledText : command.menuText;
    case TextToggle::kHiddenInTray:
      return state.hiddenInTray ? command.toggledText : command.menuText;
  }
  return command.menuText;
}

std::span<const Menu> MenuBar() {
  return kMenuBar;
}
// The title is 0 in this and the other single menus, as only the menus of the bar have a title to
// show.
Menu RootNodeMenu() {
  return {0, kRootNodeMenu};
}
Menu GroupNodeMenu() {
  return {0, kGroupNodeMenu};
}
Menu FeedNodeMenu() {
  return {0, kFeedNodeMenu};
}
Menu TrayMenu() {
  return {0, kTrayMenu};
}
Menu ArticleListMenu() {
  return {0, kArticleListMenu};
}
Menu EditFieldMenu() {
  return {0, kEditFieldMenu};
}
std::span<const int> ToolbarButtons() {
  return kToolbar;
}
std::span<const BarButton> BrowserToolbarButtons() {
  return kBrowserToolbar;
}
std::span<const FocusKey> FocusKeys() {
  return kFocusKeys;
}

// Looks at the focus bindings only, not at the keys in the command rows. The name must match
// exactly, including case: "Del" gives kCmdDelete in the tree and kCmdDeleteItems in the list, and
// any other pair gives 0.
int CommandForKey(std::string_view key, KeyFocus focus) {
  for (const FocusKey& bound : kFocusKeys) {
    if (bound.key == key && bound.focus == focus) {
      return bound.command;
    }
  }
  return 0;
}

// Chosen by the submenu's title, since a submenu has no command row to take a name from. Other
// titles give an empty view.
std::string_view SubmenuIcon(int submenuTitle) {
  switch (submenuTitle) {
    case kTextMenuNew:
      return "submenu-new";
    case kTextMenuMark:
      return "submenu-mark";
    case kTextMenuColumns:
      return "submenu-columns";
    default:
      return {};
  }
}

RefreshScope RefreshScopeOf(const CommandState& state) {
  // Tested before the selection, which would otherwise narrow a refresh from the tray to the group
  // or feed last selected.
  if (state.hiddenInTray) {
    return RefreshScope::kEverything;
  }
  switch (state.selection) {
    case CommandState::Selection::kRoot:
      return RefreshScope::kEverything;
    case CommandState::Selection::kGroup:
      return RefreshScope::kGroup;
    case CommandState::Selection::kFeed:
      return RefreshScope::kFeed;
    case CommandState::Selection::kNothing:
      break;
  }
  // Reached with nothing selected. The refresh command's rule checks only that no refresh is
  // running, so it can be enabled in this state and callers must expect kNothing.
  return RefreshScope::kNothing;
}

}  // namespace quillhaven
