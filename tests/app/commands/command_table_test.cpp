// The one table of the main window's commands: what it names exists, the toolbar and the context
// menus hold what they must, and the enable rules and toggled texts follow the state.
#include "app/commands/command_table.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/command_registry.h"
#include "app/texts/language_file.h"
#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"

namespace quillhaven {
namespace {

// Lines without a command stay in the result as 0, so the order tests also notice a divider that
// was moved or lost.
std::vector<int> MenuCommands(const Menu& menu) {
  std::vector<int> commands;
  for (const MenuLine& line : menu.lines) {
    commands.push_back(line.command);
  }
  return commands;
}

// Gathers the menu bar, the three tree menus, the article list's menu and the edit field's menu,
// so that the tests for commands and texts cover the same menus. A new context menu must be added
// here to be checked by them.
std::vector<Menu> AllMenus() {
  std::vector<Menu> menus(MenuBar().begin(), MenuBar().end());
  menus.insert(menus.end(), {RootNodeMenu(), GroupNodeMenu(), FeedNodeMenu(), ArticleListMenu(),
                             EditFieldMenu()});
  return menus;
}

// Edit commands live in a table of their own with its own lookup. Joining both here lets the tests
// find a number used in the one and again in the other.
std::vector<Command> AllCommands() {
  std::vector<Command> commands(Commands().begin(), Commands().end());
  commands.insert(commands.end(), EditCommands().begin(), EditCommands().end());
  return commands;
}

// Every text number the table, its menus and its toolbars show.
std::set<int> TextNumbersShown() {
  std::set<int> numbers;
  for (const BarButton& button : BrowserToolbarButtons()) {
    // A button may have no tooltip, shown by 0, which must stay out of the set because no language
    // has a text for it.
    if (button.tooltip != 0) {
      numbers.insert(button.tooltip);
    }
  }
  for (const Command& command : AllCommands()) {
    // One command can show up to four texts: its menu line, its key's name, its description and
    // the text it takes when toggled. The ones it lacks are 0 and are skipped.
    for (const int number :
         {command.menuText, command.keyText, command.description, command.toggledText}) {
      if (number != 0) {
        numbers.insert(number);
      }
    }
  }
  for (const Menu& menu : AllMenus()) {
    if (menu.title != 0) {
      numbers.insert(menu.title);
    }
    for (const MenuLine& line : menu.lines) {
      // A line carries the title of a submenu, a text of its own, or neither, as with a plain
      // command whose text comes from the table.
      for (const int number : {line.submenu, line.text}) {
        if (number != 0) {
          numbers.insert(number);
        }
      }
    }
  }
  return numbers;
}

TEST(CommandTable, EveryCommandNamedAnywhereIsInTheTableOnce) {
  std::set<int> ids;
  for (const Command& command : AllCommands()) {
    // Fails on the second appearance of a number, also when one is in the main table and the other
    // among the edit commands.
    EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_NE(command.menuText, 0) << command.id;
    // A shown shortcut name belongs to a shortcut.
    EXPECT_TRUE(command.keyText == 0 || !command.keys.empty()) << command.id;
  }
  for (const Menu& menu : AllMenus()) {
    // The copies in AllMenus still point at the same lines as the original, so comparing the data
    // pointers is enough to recognise the edit field's menu.
    const bool edit = menu.lines.data() == EditFieldMenu().lines.data();
    for (const MenuLine& line : menu.lines) {
      // The column chooser may stand in a menu without an entry in the main table, which the last
      // check of this test confirms. The exception does not cover the edit field's menu: there the
      // number would have to be an edit command.
      if (line.command == 0 || (!edit && line.command == kCmdColumnChooser)) {
        continue;
      }
      // Each menu is checked against the table its commands come from. Looking up an edit command
      // with FindCommand would test the wrong table.
      EXPECT_NE(edit ? FindEditCommand(line.command) : FindCommand(line.command), nullptr)
          << line.command;
    }
  }
  for (const int button : ToolbarButtons()) {
    EXPECT_TRUE(button == 0 || FindCommand(button) != nullptr) << button;
  }
  for (const BarButton& button : BrowserToolbarButtons()) {
    EXPECT_TRUE(button.command == 0 || FindCommand(button.command) != nullptr) << button.command;
  }
  // Focus keys have no dividers, so unlike the toolbars they get no exception for 0: each one must
  // name a command of the main table.
  for (const FocusKey& key : FocusKeys()) {
    EXPECT_NE(FindCommand(key.command), nullptr) << key.command;
  }
  // Shows that an unknown number really gives null, on which the checks above rely.
  EXPECT_EQ(FindCommand(12345), nullptr);
  EXPECT_EQ(FindCommand(kCmdColumnChooser), nullptr);
}

TEST(CommandTable, EveryTextShownHasAGermanTextAndAnEnglishOne) {
  const auto english = LoadLanguageFile(test::ShippedEnglish());
  // The loop dereferences the file, so a failed load has to end the test here.
  ASSERT_NE(english, nullptr);
  // Each number needs both languages: the German text from GermanText and the English one from the
  // language file. A number added to a menu or a button without its texts fails here and is
  // printed.
  for (const int number : TextNumbersShown()) {
    EXPECT_FALSE(GermanText(number).empty()) << number;
    EXPECT_TRUE(english->Entry(kLanguageTextSection, number).has_value()) << number;
  }
}

// Pins the exact order, dividers included. The literal numbers are deliberate checks on the
// values: a constant that got a new number would fail here, while a comparison by name alone would
// still pass.
TEST(CommandTable, ToolbarAndContextMenusHoldTheirCommandsInOrder) {
  const std::vector<int> toolbar(ToolbarButtons().begin(), ToolbarButtons().end());
  EXPECT_EQ(toolbar, (std::vector<int>{32778, 32779, 0,     32960, 32820, 0,     32870, 0, 32784,
                                       32855, 0,     32906, 32907, 0,     32877, 32898, 0, 32811,
                                       0,     32954, 32957, 0,     32846, 0,     57664}));
  EXPECT_EQ(MenuCommands(RootNodeMenu()),
            (std::vector<int>{32778, 32779, 0, 32960, 32820, 0, 32784, 32855, 0, 32906, 32907}));
  EXPECT_EQ(MenuCommands(GroupNodeMenu()),
            (std::vector<int>{32778, 32779, 0, 32870, 0, 32784, 32855, 0, 32906, 32907}));
  EXPECT_EQ(MenuCommands(FeedNodeMenu()),
            (std::vector<int>{32870, 0, 32784, 32855, 0, 32877, 32898, 0, 32906, 32907}));
  // The article list's menu mixes literal numbers with a named command; both are compared as plain
  // numbers.
  EXPECT_EQ(MenuCommands(ArticleListMenu()),
            (std::vector<int>{32908, 0, kCmdOpenItem, 0, 32810, 0, 32808, 32809}));
  EXPECT_EQ(MenuCommands(EditFieldMenu()),
            (std::vector<int>{kCmdEditUndo, 0, kCmdEditCut, kCmdEditCopy, kCmdEditPaste,
                              kCmdEditClear, 0, kCmdEditSelectAll}));
  // The browser's buttons carry a tooltip beside the command, so their numbers are collected first
  // to compare them like the other lists.
  std::vector<int> browser;
  for (const BarButton& button : BrowserToolbarButtons()) {
    browser.push_back(button.command);
  }
  EXPECT_EQ(browser, (std::vector<int>{32833, 32856, 32835, 32836, 0, 32837, 32838, 32839, 32841}));
  // Must be fatal, because the next two lines read the first and the sixth menu by index.
  ASSERT_EQ(MenuBar().size(), 6u);
  EXPECT_EQ(MenuBar()[0].title, kTextMenuBarFile);
  EXPECT_EQ(MenuBar()[5].title, kTextMenuBarHelp);
}

TEST(CommandTable, EnableRulesFollowSelectionAndRefresh) {
  using S = CommandState::Selection;
  // A state lists its values in the order of CommandState, and those left out take their defaults.
  // The sixth value is the page shown, the seventh a row of the list, the eighth that row's web
  // link. So kCmdToggleRead is enabled with the seventh alone, while kCmdOpenItem needs both: the
  // seventh alone or the eighth alone leaves it off. A new member in the middle of CommandState
  // would shift the meaning of these rows.
  const struct {
    int command;
    CommandState state;
    bool enabled;
  } cases[] = {
      {kCmdRefresh, {S::kRoot, false, false}, true},
      {kCmdRefresh, {S::kFeed, false, true}, false},
      {kCmdProperties, {S::kRoot}, false},
      {kCmdProperties, {S::kNothing}, false},
      {kCmdProperties, {S::kGroup}, true},
      {kCmdProperties, {S::kFeed}, true},
      {kCmdValidateFeed, {S::kGroup}, false},
      {kCmdValidateFeed, {S::kFeed}, true},
      {kCmdFeedWebSite, {S::kFeed, false}, false},
      {kCmdFeedWebSite, {S::kFeed, true}, true},
      {kCmdFeedWebSite, {S::kGroup, true}, false},
      {kCmdNewFeed, {S::kNothing, false, true}, true},
      {kCmdExit, {S::kFeed, false, true}, true},
      {kCmdOptions, {S::kFeed}, true},
      {kCmdFeedAssistant, {S::kNothing}, true},
      // The menu and the pane's toolbar follow the page shown.
      {kCmdOpenExternal, {S::kFeed, false, false, false, false, true}, true},
      {kCmdOpenExternal, {S::kFeed}, false},
      {kCmdOpenExternal, {S::kGroup, false, false, false, false, true}, false},
      // The list's own commands work whatever the tree shows.
      {kCmdMarkItemsUnread, {S::kNothing}, true},
      {kCmdMarkItemsRead, {S::kRoot}, true},
      {kCmdDeleteItems, {S::kNothing}, true},
      // Reading by keyboard: a row of the list in view, and for its page a web link.
      {kCmdNextUnread, {S::kNothing}, true},
      {kCmdReadOn, {S::kRoot}, true},
      {kCmdNextItem, {S::kGroup}, false},
      {kCmdPreviousItem, {S::kFeed}, true},
      {kCmdToggleRead, {S::kFeed}, false},
      {kCmdToggleRead, {S::kFeed, false, false, false, false, false, true}, true},
      {kCmdOpenItem, {S::kFeed, false, false, false, false, false, true}, false},
      {kCmdOpenItem, {S::kFeed, false, false, false, false, false, false, true}, false},
      {kCmdOpenItem, {S::kFeed, false, false, false, false, false, true, true}, true},
  };
  for (const auto& c : cases) {
    // Names the command in a failure message, since all rows share the same check.
    SCOPED_TRACE(c.command);
    const Command* command = FindCommand(c.command);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(IsCommandEnabled(*command, c.state), c.enabled);
  }
}

TEST(CommandTable, EditCommandsFollowTheField) {
  using Field = CommandState::EditField;
  // Each rule has rows that differ in the value that decides. A read-only field still allows
  // copying and selecting all but no undo, cut, paste or clear. Paste depends on the clipboard and
  // not on the field's own text: an empty field with text in the clipboard takes it.
  const struct {
    int command;
    Field field;
    bool enabled;
  } cases[] = {
      // canUndo, hasSelection, hasText, readOnly, clipboardHasText
      {kCmdEditUndo, {true, false, true, false, false}, true},
      {kCmdEditUndo, {true, false, true, true, false}, false},
      {kCmdEditCut, {false, true, true, false, false}, true},
      {kCmdEditCut, {false, true, true, true, false}, false},
      {kCmdEditCut, {false, false, true, false, false}, false},
      {kCmdEditCopy, {false, true, true, true, false}, true},
      {kCmdEditCopy, {false, false, true, false, false}, false},
      {kCmdEditPaste, {false, false, false, false, true}, true},
      {kCmdEditPaste, {false, false, false, true, true}, false},
      {kCmdEditPaste, {false, false, false, false, false}, false},
      {kCmdEditClear, {false, true, true, false, false}, true},
      {kCmdEditClear, {false, true, true, true, false}, false},
      {kCmdEditSelectAll, {false, false, true, true, false}, true},
      {kCmdEditSelectAll, {false, false, false, false, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Edit commands are looked up in their own table, as the edit field's menu does.
    const Command* command = FindEditCommand(c.command);
    ASSERT_NE(command, nullptr);
    // Only the field is filled in; the rest keeps its defaults, so the result depends on nothing
    // the row does not show.
    CommandState state;
    state.edit = c.field;
    EXPECT_EQ(IsCommandEnabled(*command, state), c.enabled);
  }
}

// Goes through the whole main table, so a command that gains a check mark falls into the default
// branch and fails until it has a case of its own with the source of its mark.
TEST(CommandTable, OnlyTheViewMenusBarsCarryCheckMarks) {
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.id);
    switch (command.id) {
      case kCmdToggleToolbar:
        EXPECT_EQ(command.checkedBy, CheckSource::kToolbar);
        break;
      case kCmdToggleNavigation:
        EXPECT_EQ(command.checkedBy, CheckSource::kNavigationBar);
        break;
      case kCmdToggleStatusBar:
        EXPECT_EQ(command.checkedBy, CheckSource::kStatusBar);
        break;
      default:
        EXPECT_FALSE(IsCheckable(command));
    }
  }
}

TEST(CommandTable, RefreshTakesEverythingWhileHiddenElseTheSelection) {
  using S = CommandState::Selection;
  // The same selection appears with and without the hidden flag to show which one decides:
  // kNothing refreshes nothing while the window is there, yet everything while it is hidden.
  const struct {
    S selection;
    bool hidden;
    RefreshScope scope;
  } cases[] = {
      {S::kRoot, false, RefreshScope::kEverything}, {S::kGroup, false, RefreshScope::kGroup},
      {S::kFeed, false, RefreshScope::kFeed},       {S::kNothing, false, RefreshScope::kNothing},
      {S::kFeed, true, RefreshScope::kEverything},  {S::kNothing, true, RefreshScope::kEverything},
  };
  for (const auto& c : cases) {
    // The state is filled by member name, so this table does not depend on the order of
    // CommandState.
    CommandState state;
    state.selection = c.selection;
    state.hiddenInTray = c.hidden;
    EXPECT_EQ(RefreshScopeOf(state), c.scope) << static_cast<int>(c.selection) << c.hidden;
  }
}

TEST(CommandTable, EveryKeyRunsOneCommandAndSearchingAllFeedsHasItsOwn) {
  // The set holds views into the command table's own key texts, not copies.
  std::set<std::string_view> keys;
  for (const Command& command : Commands()) {
    for (const std::string_view key : command.keys) {
      // A key bound to two commands fails at its second appearance. The comparison is by spelling,
      // so "Ctrl+F" and "Ctrl+Shift+F" are two different keys.
      EXPECT_TRUE(keys.insert(key).second) << key << " is bound twice";
    }
  }
  const Command* search = FindCommand(kCmdSearchFeeds);
  ASSERT_NE(search, nullptr);
  // Compares the whole list of keys, so a further key for this command fails as well, not just a
  // changed one.
  EXPECT_EQ(std::vector<std::string_view>(search->keys.begin(), search->keys.end()),
            std::vector<std::string_view>{"Ctrl+Shift+F"});
  EXPECT_EQ(search->menuText, kTextMenuSearchFeeds);
  EXPECT_EQ(search->keyText, kTextKeyCtrlShiftF);
  // A default state is enough: the search needs no selected feed and no page.
  EXPECT_TRUE(IsCommandEnabled(*search, CommandState{}));
  // Ctrl+F stays the browser's find.
  const Command* find = FindCommand(kCmdSearch);
  ASSERT_NE(find, nullptr);
  // Only the first key is pinned; find may have others after it.
  EXPECT_EQ(find->keys.front(), "Ctrl+F");
  // It is offered in the Edit menu.
  const std::vector<int> edit = MenuCommands(MenuBar()[1]);
  EXPECT_NE(std::find(edit.begin(), edit.end(), kCmdSearchFeeds), edit.end());
}

// Letters and the space bar are the reading places' own: anywhere else they are typed.
TEST(CommandTable, ReadingKeysArePlainKeysOfTheReadingPlacesShownInTheEditMenu) {
  // The key of each command as the table must hold it. The same list drives the checks of place,
  // key, shown name and menu.
  const std::vector<std::pair<int, std::string_view>> reading = {
      {kCmdReadOn, "Space"},   {kCmdNextUnread, "N"}, {kCmdNextItem, "J"},
      {kCmdPreviousItem, "K"}, {kCmdToggleRead, "M"}, {kCmdOpenItem, "O"},
  };
  const std::vector<int> edit = MenuCommands(MenuBar()[1]);
  for (const auto& [id, key] : reading) {
    SCOPED_TRACE(id);
    const Command* command = FindCommand(id);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->keysWork, KeyPlace::kReading);
    // Fatal, because front on an empty list would be undefined. It also rules out a second key
    // that would work only in the reading places.
    ASSERT_EQ(command->keys.size(), 1u);
    EXPECT_EQ(command->keys.front(), key);
    EXPECT_NE(command->keyText, 0) << "the menu shows the key";
    EXPECT_NE(std::find(edit.begin(), edit.end(), id), edit.end());
  }
  // The reverse check: a command whose keys work elsewhere too must not take a key that types a
  // character. A length above 1 lets "Ctrl+F" pass and stops "N"; "Space" has five letters and is
  // therefore excluded by name.
  for (const Command& command : Commands()) {
    if (command.keysWork == KeyPlace::kReading) {
      continue;
    }
    for (const std::string_view key : command.keys) {
      EXPECT_TRUE(key.size() > 1 && key != "Space") << key << " would be taken from every field";
    }
  }
}

// One key leads to two commands, chosen by the part that has the keyboard: the tree deletes its
// selected entry, the list its items. 0 means that the key has no meaning of this kind there, as
// for F5 in the list.
TEST(CommandTable, DeleteActsOnWhatHasTheKeyboard) {
  EXPECT_EQ(CommandForKey("Del", KeyFocus::kTree), kCmdDelete);
  EXPECT_EQ(CommandForKey("Del", KeyFocus::kList), kCmdDeleteItems);
  EXPECT_EQ(CommandForKey("F5", KeyFocus::kList), 0);
}

TEST(CommandRegistry, RunsTheRegisteredHandlerOnly) {
  CommandRegistry registry;
  int runs = 0;
  registry.Register(kCmdRefresh, [&runs] { ++runs; });
  // Run tells whether a handler was found, so a command nobody registered gives false and runs
  // nothing. The counter shows that the one handler ran exactly once.
  EXPECT_TRUE(registry.Run(kCmdRefresh));
  EXPECT_FALSE(registry.Run(kCmdExit));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(registry.Registered(), std::vector<int>{kCmdRefresh});
}

// The check the window's own registry must pass (the UI tests run it on the real window): every
// command offered has a handler, no handler is for a number the table does not hold, and no two
// parts register a handler for the same command.
TEST(CommandRegistry, CheckFindsOfferedCommandsWithoutHandlerAndUnknownHandlers) {
  // Registers a handler for each command of the main table. Empty handlers will do, because the
  // check asks which numbers are registered and does not run them. The cases below start from this
  // registry and change one thing each.
  CommandRegistry complete;
  for (const Command& command : Commands()) {
    complete.Register(command.id, [] {});
  }
  EXPECT_TRUE(CheckRegistry(complete).Empty());

  // Built anew from the registered numbers with one left out, so that exactly this number must be
  // reported.
  CommandRegistry missing;
  for (const int id : complete.Registered()) {
    if (id != kCmdDeleteItems) {
      missing.Register(id, [] {});
    }
  }
  EXPECT_EQ(CheckRegistry(missing).offeredWithoutHandler, std::vector<int>{kCmdDeleteItems});

  // A copy, so the added number is the only difference. It is one that FindCommand does not know.
  CommandRegistry extra = complete;
  extra.Register(12345, [] {});
  const RegistryMismatch mismatch = CheckRegistry(extra);
  EXPECT_EQ(mismatch.handledButUnknown, std::vector<int>{12345});
  // The other two lists must stay empty: an unknown handler is neither a missing one nor a double
  // one.
  EXPECT_TRUE(mismatch.offeredWithoutHandler.empty());
  EXPECT_TRUE(mismatch.handledTwice.empty());

  // A second owner of a command replaces the first one's handler, and the check says so.
  CommandRegistry claimedTwice = complete;
  // Records which handler ran, not only how many.
  std::vector<int> ran;
  // The copy already holds the empty handler from above, so these two lines replace a handler
  // twice. Only the last one runs, which leaves 3 alone in the list, and the command is still
  // reported once.
  claimedTwice.Register(kCmdRefresh, [&ran] { ran.push_back(2); });
  claimedTwice.Register(kCmdRefresh, [&ran] { ran.push_back(3); });
  EXPECT_TRUE(claimedTwice.Run(kCmdRefresh));
  EXPECT_EQ(ran, std::vector<int>{3});
  EXPECT_EQ(CheckRegistry(claimedTwice).handledTwice, std::vector<int>{kCmdRefresh});
  EXPECT_FALSE(CheckRegistry(claimedTwice).Empty());
}

TEST(CommandTable, ToggledMenuTextsFollowTheirState) {
  const Command& scheduler = *FindCommand(kCmdScheduler);
  const Command& minimise = *FindCommand(kCmdMinimise);
  // Starts with the scheduler stopped and the window not in the tray; both flags are then set
  // together, and each command must follow its own.
  CommandState state;
  EXPECT_EQ(CommandMenuText(scheduler, state), kTextMenuStartScheduler);
  EXPECT_EQ(CommandMenuText(minimise, state), kTextMenuMinimise);
  state.schedulerRunning = true;
  state.hiddenInTray = true;
  EXPECT_EQ(CommandMenuText(scheduler, state), kTextMenuStopScheduler);
  EXPECT_EQ(CommandMenuText(minimise, state), kTextMenuMaximise);
  // Exit has no second text, so it reads the same with both flags set.
  EXPECT_EQ(CommandMenuText(*FindCommand(kCmdExit), state), kTextMenuExit);
}

}  // namespace
}  // namespace quillhaven
