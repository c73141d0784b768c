// The one table of the main window's commands: what it names exists, the toolbar and the context
// menus hold what they must, and the enable rules and toggled texts follow the state.
#include "app/desktop/command_table.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/language_test_files.h"
#include "app/texts/language_file.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"

namespace quillhaven {
namespace {

// A line that runs no command keeps its 0 in the result, so a comparison also checks where the
// groups of a menu are divided.
std::vector<int> MenuCommands(const Menu& menu) {
  std::vector<int> commands;
  for (const MenuLine& line : menu.lines) {
    commands.push_back(line.command);
  }
  return commands;
}

// Every text number the table, its menus and its toolbar show.
std::set<int> TextNumbersShown() {
  std::set<int> numbers;
  for (const Command& command : Commands()) {
    for (const int number :
         {command.menuText, command.keyText, command.description, command.toggledText}) {
      // 0 stands for no text. It must not reach the set, or the language test would look for a
      // text with that number.
      if (number != 0) {
        numbers.insert(number);
      }
    }
  }
  // The context menus are not part of the menu bar, so they are added to a copy of it.
  std::vector<Menu> menus(MenuBar().begin(), MenuBar().end());
  menus.insert(menus.end(), {RootNodeMenu(), GroupNodeMenu(), FeedNodeMenu()});
  for (const Menu& menu : menus) {
    if (menu.title != 0) {
      numbers.insert(menu.title);
    }
    for (const MenuLine& line : menu.lines) {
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
  for (const Command& command : Commands()) {
    // insert reports false in second when the number is already there, which is how a command
    // listed twice is found.
    EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_NE(command.menuText, 0) << command.id;
    // A shown shortcut name belongs to a shortcut.
    EXPECT_TRUE(command.keyText == 0 || !command.keys.empty()) << command.id;
  }
  std::vector<Menu> menus(MenuBar().begin(), MenuBar().end());
  menus.insert(menus.end(), {RootNodeMenu(), GroupNodeMenu(), FeedNodeMenu()});
  for (const Menu& menu : menus) {
    for (const MenuLine& line : menu.lines) {
      // 0 marks a line without a command; any other number must lead to a table entry, or the menu
      // would offer something that cannot be looked up.
      EXPECT_TRUE(line.command == 0 || FindCommand(line.command) != nullptr) << line.command;
    }
  }
  for (const int button : ToolbarButtons()) {
    EXPECT_TRUE(button == 0 || FindCommand(button) != nullptr) << button;
  }
  // A number outside the table must give null. Without this, the checks against null above would
  // prove nothing.
  EXPECT_EQ(FindCommand(12345), nullptr);
}

TEST(CommandTable, EveryTextShownHasAGermanTextAndAnEnglishOne) {
  const auto english = LoadLanguageFile(test::ShippedEnglish());
  // Stops the test here, because the loop below dereferences the file.
  ASSERT_NE(english, nullptr);
  // A set holds each number once, so a text shared by a menu and a command is checked a single
  // time.
  for (const int number : TextNumbersShown()) {
    EXPECT_FALSE(GermanText(number).empty()) << number;
    EXPECT_TRUE(english->Entry(kLanguageTextSection, number).has_value()) << number;
  }
}

TEST(CommandTable, ToolbarAndContextMenusHoldTheirCommandsInOrder) {
  // The views are copied into vectors so that one comparison covers content, order and the
  // dividing zeros. Adding, moving or renumbering a button means changing the expected list too.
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
  // Fatal on a mismatch, since the titles are read at the fixed indexes 0 and 5.
  ASSERT_EQ(MenuBar().size(), 6u);
  EXPECT_EQ(MenuBar()[0].title, kTextMenuBarFile);
  EXPECT_EQ(MenuBar()[5].title, kTextMenuBarHelp);
}

TEST(CommandTable, EnableRulesFollowSelectionAndRefresh) {
  using S = CommandState::Selection;
  // Values left out of a state take their defaults, so each row names only what its rule depends
  // on. For kCmdFeedWebSite the second value counts together with the selection: a feed with true
  // is enabled, a feed with false or a group with true is not. The third value turns kCmdRefresh
  // off but leaves kCmdNewFeed and kCmdExit on.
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
      {kCmdOptions, {S::kFeed}, false},  // its window comes later
      // The menu and the pane's toolbar follow the page shown.
      {kCmdOpenExternal, {S::kFeed, false, false, false, false, true}, true},
      {kCmdOpenExternal, {S::kFeed}, false},
      {kCmdOpenExternal, {S::kGroup, false, false, false, false, true}, false},
  };
  for (const auto& c : cases) {
    // Adds the command number to a failure, which would otherwise not tell which row of the loop
    // it came from.
    SCOPED_TRACE(c.command);
    const Command* command = FindCommand(c.command);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(IsCommandEnabled(*command, c.state), c.enabled);
  }
}

TEST(CommandTable, ToggledMenuTextsFollowTheirState) {
  const Command& scheduler = *FindCommand(kCmdScheduler);
  const Command& minimise = *FindCommand(kCmdMinimise);
  // The defaults are a stopped scheduler and a window not in the tray, as the first two expected
  // texts show.
  CommandState state;
  EXPECT_EQ(CommandMenuText(scheduler, state), kTextMenuStartScheduler);
  EXPECT_EQ(CommandMenuText(minimise, state), kTextMenuMinimise);
  state.schedulerRunning = true;
  state.hiddenInTray = true;
  EXPECT_EQ(CommandMenuText(scheduler, state), kTextMenuStopScheduler);
  EXPECT_EQ(CommandMenuText(minimise, state), kTextMenuMaximise);
  // A command without a second text keeps its one text although both flags are set by now.
  EXPECT_EQ(CommandMenuText(*FindCommand(kCmdExit), state), kTextMenuExit);
}

}  // namespace
}  // namespace quillhaven
