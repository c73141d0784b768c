// The English language file that ships with the program: valid, complete, and true to the German
// texts it translates.
#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_file.h"
#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"

namespace quillhaven {
namespace {

using test::ShippedEnglish;

// The printf conversions of a text, in order.
std::vector<std::string> Conversions(const std::string& text) {
  // Flags, width and precision form one run, ended by a single letter or percent sign, so "%5.2f"
  // and "%%" are each found whole.
  const std::regex conversion(R"(%[-+ #0-9.]*[a-zA-Z%])");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it) {
    found.push_back((*it)[0]);
  }
  return found;
}

TEST(ShippedEnglish, IsAValidLanguageFileForEnglishUsers) {
  const LanguageHeader header = ReadLanguageHeader(ShippedEnglish());
  EXPECT_TRUE(header.valid);
  EXPECT_EQ(header.languageLocal, "English");
  EXPECT_FALSE(header.translatorName.empty());
  // The ids share the English language part 0x09 and differ in the country part, so one file has
  // to serve them all.
  for (const unsigned id : {0x0409u, 0x0809u, 0x0c09u, 0x1009u, 0x1409u, 0x1809u}) {
    EXPECT_TRUE(header.Serves(id)) << std::hex << id;
  }
  const auto language = LoadLanguageFile(ShippedEnglish());
  ASSERT_NE(language, nullptr);
  // Sections are counted from 0, so the message section must be the last one: the count is its
  // index plus one.
  EXPECT_EQ(language->SectionCount(), static_cast<std::size_t>(kLanguageTextSection) + 1);
}

TEST(ShippedEnglish, TranslatesEveryTextKeepingItsPlaceholders) {
  const auto language = LoadLanguageFile(ShippedEnglish());
  ASSERT_NE(language, nullptr);
  const auto count = [](std::string_view text, char c) {
    return std::count(text.begin(), text.end(), c);
  };
  for (const TextEntry& entry : Texts()) {
    SCOPED_TRACE(entry.number);
    const std::optional<std::string> english = language->Entry(kLanguageTextSection, entry.number);
    // Stops the test at the first missing text, because the lines below dereference the optional.
    ASSERT_TRUE(english.has_value());
    EXPECT_FALSE(english->empty());
    const std::string german(entry.germanDefault);
    // The lists are compared in order, since printf takes its arguments by position: "%s" and "%d"
    // swapped in a translation would be the same set but would format the wrong arguments.
    EXPECT_EQ(Conversions(*english), Conversions(german));
    // File-dialog filters are split at "|", messages at their line breaks.
    EXPECT_EQ(count(*english, '|'), count(german, '|'));
    EXPECT_EQ(count(*english, '\n'), count(german, '\n'));
    // In Windows-style labels an ampersand marks the access key, and a label has at most one. The
    // German count is not compared, so a translation may leave the mark out.
    EXPECT_LE(count(*english, '&'), 1);
  }
}

TEST(ShippedEnglish, RetextsEveryWindowControl) {
  // Control id 0 stands for the window's caption, the value of kCaptionControlId. Other ids are
  // unique only within a window: 1003 occurs in many of them, so each check needs the pair of
  // dialog and control.
  const struct {
    int dialog;
    std::vector<int> controls;
  } windows[] = {
      {kDialogOptionsGeneral, {0, 1025, 1024, 1089, 1090, 1050, 1035, 1036}},
      {kDialogOptionsNotifications,
       {0, 1070, 1071, 1072, 1003, 1073, 1074, 1075, 1043, 1044, 1078, 1076, 1077}},
      {kDialogOptionsLimitations,
       {0, 1079, 1003, 1055, 1043, 1084, 1102, 1056, 1044, 1103, 1087, 1088}},
      {kDialogOptionsBrowser, {0, 1093, 1092, 1090, 1003, 1055, 1095, 1096, 1087, 1094, 1088}},
      {kDialogOptionsFont, {0, 1100, 1003, 1043, 1044}},
      {kDialogOptionsStyle, {0, 1014, 1010, 1011, 1008, 1009}},
      {kDialogOptionsSchedule, {0, 1016, 1003}},
      {kDialogOptionsConnection,
       {0, 1052, 1053, 1003, 1069, 1058, 1059, 1060, 1044, 1065, 1066, 1067}},
      {kDialogWizardOwnFeeds, {1003, 1120, 1012, 1055, 1043, 1044}},
      {kDialogNewFeed, {0, 1044, 1043, 1065, 1, 2}},
      {kDialogNewGroup, {0, 1003, 1, 2}},
      {kDialogFeedProperties, {0, 1, 2}},
      {kDialogFeedGeneral, {1044, 1043}},
      {kDialogFeedAuthentication, {1055, 1003, 1043}},
      {kDialogGroupProperties, {0, 1, 2}},
      {kDialogGroupGeneral, {1003}},
      {kDialogWizardWelcome, {1003, 1043, 1050}},
      {kDialogWizardLists, {1003, 1123}},
      {kDialogWizardFinish, {1003, 1043}},
  };
  // The lookups go through the service and not the file, so the step from a dialog to its section
  // is tested along with the entries.
  TextService texts;
  ASSERT_TRUE(texts.LoadLanguage(ShippedEnglish()));
  for (const auto& window : windows) {
    for (const int control : window.controls) {
      SCOPED_TRACE(std::to_string(window.dialog) + ":" + std::to_string(control));
      const auto text = texts.WindowText(window.dialog, control);
      ASSERT_TRUE(text.has_value());
      EXPECT_FALSE(text->empty());
    }
  }
  // The loop accepts any text that is not empty. These exact values also fail when a text comes
  // from the wrong section.
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), "Application");
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Error importing the OPML file.");
}

}  // namespace
}  // namespace quillhaven
