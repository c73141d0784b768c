/*
 * Checks the German text table and the service that puts a loaded language over it. The table
 * tests read the program's own sources as text and compare the constants found there with the
 * table, so they need the source tree at run time. The lookup tests write small language files to
 * a temporary folder, load them and expect either the file's text or the German default. The last
 * test swaps the language while another thread looks texts up.
 */
#include "app/texts/text_service.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_test_files.h"
#include "app/texts/texts.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::FileWithSections;
using test::HeaderWithout;
using test::JoinLines;
using test::kSourceRoot;
using test::ProgramFixture;
using test::ReadFile;
using test::TempFolder;
using test::ValidHeader;
using test::WriteLanguage;

// ---------------------------------------------------------------------------------------------
// The text table

// name -> number of every constant declared in texts.h.
std::map<std::string, int> DeclaredTextConstants() {
  // C++ offers no list of declared constants at run time, so the names are taken from the header's
  // text.
  const std::string header = ReadFile(kSourceRoot / "src" / "app" / "texts" / "texts.h");
  // The pattern fixes the spacing and wants a plain decimal number on the same line. A constant
  // written differently is not found, and its table entry is then reported as having no name.
  const std::regex declaration(R"(constexpr int (kText\w+) = (\d+);)");
  std::map<std::string, int> constants;
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
    // The name is the key, so two names with the same number both stay in the map, which the
    // uniqueness test relies on.
    constants[(*it)[1]] = std::stoi((*it)[2]);
  }
  return constants;
}

TEST(TextTable, EveryNamedTextHasAGermanDefault) {
  const auto constants = DeclaredTextConstants();
  // Without this an unreadable pattern or header would leave the loop empty and the test would
  // pass without a check.
  ASSERT_FALSE(constants.empty());
  for (const auto& [name, number] : constants) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GermanText(number).empty());
  }
}

TEST(TextTable, EveryEntryIsNamedAndNumbersAreUnique) {
  std::set<int> named;
  for (const auto& [name, number] : DeclaredTextConstants()) {
    // The second member of the result is false when the number is already in the set, which is how
    // a repeat shows.
    EXPECT_TRUE(named.insert(number).second) << name << " repeats " << number;
  }
  for (const TextEntry& entry : Texts()) {
    EXPECT_TRUE(named.contains(entry.number)) << entry.number << " has no named constant";
    // Looking each entry up by its number also finds a number entered twice with different texts:
    // the lookup can equal only one of them.
    EXPECT_EQ(GermanText(entry.number), entry.germanDefault);
  }
}

// Text numbers used anywhere in the program, whether through a constant declared outside the
// table or a number passed directly, must have a German default.
TEST(TextTable, EveryTextTheProgramLooksUpIsInTheTable) {
  const auto constants = DeclaredTextConstants();
  // Wider than the pattern for texts.h: the type does not matter and blanks around the equals sign
  // are free, so constants defined in other files are found too.
  const std::regex definition(R"(\b(kText\w+)\s*=\s*(\d+))");
  // Finds "Text(19007)" and "Text(19007, ...". The word boundary keeps out longer names that end
  // in Text, such as GermanText and WindowText.
  const std::regex literalLookup(R"(\bText\(\s*(\d+)\s*[,)])");
  // A capital letter must follow kText, so every match is a name like kTextAppTitle and has to be
  // declared in texts.h.
  const std::regex use(R"(\bkText[A-Z]\w*)");
  int filesScanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceRoot / "src")) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
      continue;
    }
    ++filesScanned;
    const std::string source = ReadFile(entry.path());
    SCOPED_TRACE(entry.path().string());
    for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end; ++it) {
      EXPECT_FALSE(GermanText(std::stoi((*it)[2])).empty()) << (*it)[1];
    }
    for (std::sregex_iterator it(source.begin(), source.end(), literalLookup), end; it != end;
         ++it) {
      EXPECT_FALSE(GermanText(std::stoi((*it)[1])).empty()) << (*it)[0];
    }
    for (std::sregex_iterator it(source.begin(), source.end(), use), end; it != end; ++it) {
      const std::string name = (*it)[0];
      if (name != "kTexts") {
        EXPECT_TRUE(constants.contains(name)) << name << " is not a text of the table";
      }
    }
  }
  // A tree without matching files would otherwise pass, as no check in the loop would run.
  EXPECT_GT(filesScanned, 0);
}

TEST(TextTable, EscapedLineBreaksAreRealLineBreaks) {
  EXPECT_EQ(GermanText(kTextMsgNoDataFolder),
            "Tovrik Quillhaven System Fehler.\n\nKein Benutzer Pfad gefunden !");
  for (const TextEntry& entry : Texts()) {
    // The searched string is two characters, a backslash and an n. Finding it would mean that an
    // escape was copied into the table and would be shown to the user as it stands.
    EXPECT_EQ(entry.germanDefault.find("\\n"), std::string_view::npos) << entry.number;
  }
}

TEST(TextTable, UnknownNumbersHaveNoDefault) {
  EXPECT_TRUE(GermanText(0).empty());
  EXPECT_TRUE(GermanText(-1).empty());
  EXPECT_TRUE(GermanText(11000).empty());
  EXPECT_TRUE(GermanText(32009).empty());
}

// ---------------------------------------------------------------------------------------------
// Text service

TEST(TextLookup, GivesGermanDefaultsWithoutALanguage) {
  TextService texts;
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  EXPECT_EQ(texts.Text(kTextAppTitle), "Tovrik Quillhaven");
  // The number is in neither the table nor a language, so the caller's own default is the last
  // resort.
  EXPECT_EQ(texts.Text(99999, "eigener Text"), "eigener Text");
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), std::nullopt);
  EXPECT_EQ(texts.LocaleName(), "de_DE");
}

TEST(TextLookup, TakesMessagesFromTheTwentyFourthSectionOnly) {
  TempFolder folder;
  const std::string line = "19007=Error importing the OPML file.";
  TextService texts;

  // Both files have 24 sections and differ only in where the line stands. Index 22 is the
  // twenty-third section, so its entry must be ignored although the number is right.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 22, line))));
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");

  // Index 23 is the twenty-fourth section. The file replaces the previous one under the same name,
  // so the load has to read it anew.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 23, line))));
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Error importing the OPML file.");
  ASSERT_TRUE(texts.LoadLanguage(test::ShippedEnglish()));
  EXPECT_EQ(texts.LocaleName(), "en_US") << "the locale of the file's first language";
  // Missing entries still fall back to German.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 23, line))));
  EXPECT_EQ(texts.Text(kTextMsgDeleteFeed), "Wollen Sie diesen Feed wirklich löschen ?");
}

TEST(TextLookup, NumbersNotAboveZeroAlwaysGiveTheDefault) {
  TempFolder folder;
  TextService texts;
  // The message section does hold an entry 0. Getting the default therefore shows that the number
  // itself is refused, not that the entry was missing.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 23, "0=zero"))));
  EXPECT_EQ(texts.Text(0, "Vorgabe"), "Vorgabe");
  EXPECT_EQ(texts.Text(-5, "Vorgabe"), "Vorgabe");
}

TEST(TextLookup, RetextsWindowsBySectionAndControlId) {
  TempFolder folder;
  std::vector<std::string> lines = ValidHeader();
  lines.insert(lines.end(), {"", "[quillhaven::options-general]", "0=Options", "1050=Language:",
                             "[quillhaven::options-notifications]", "1078=Browse"});
  TextService texts;
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, JoinLines(lines))));
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), "Options");
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, 1050), "Language:");
  // Control 1078 stands only in the notifications section, and a lookup must not search other
  // sections for it.
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, 1078), std::nullopt);
  EXPECT_EQ(texts.WindowText(kDialogOptionsNotifications, 1078), "Browse");
  // This dialog has no section in the file, and the next call names no dialog at all. Both give no
  // text instead of an error.
  EXPECT_EQ(texts.WindowText(kDialogOptionsLimitations, 0), std::nullopt);
  EXPECT_EQ(texts.WindowText(-1, 0), std::nullopt);
}

TEST(TextLookup, AFailedLoadLeavesTheGermanTexts) {
  TempFolder folder;
  TextService texts;
  // A good language is loaded first, so that the failed load below has something to drop. Starting
  // from an empty service, the test could not tell dropping from keeping.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(
      folder, FileWithSections(24, 23, "19007=Error importing the OPML file."), "good.lng")));
  // Without the e-mail line the header is incomplete, which makes the whole file invalid.
  std::vector<std::string> invalid = HeaderWithout("translatoremail=");
  EXPECT_FALSE(texts.LoadLanguage(WriteLanguage(folder, JoinLines(invalid), "bad.lng")));
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
}

TEST(TextLookup, CreditsTheTranslatorOrTheMaker) {
  TextService texts;
  // Without a language: the maker, with the support address at start-up and the web site after a
  // change in the options.
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).name, "Tovrik Software Solutions");
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).contact, GermanText(kTextMakerSupportEmail));
  EXPECT_EQ(texts.Credit(CreditForm::kOptions).contact, GermanText(kTextMakerWebSite));

  ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / "de-at.lng"));
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).name, "Anna Huber");
  EXPECT_EQ(texts.Credit(CreditForm::kOptions).contact, "anna@example.org");

  // A file naming no translator: the maker's texts, as that file gives them.
  ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / "en-en.lng"));
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).name, "The Makers");
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).contact, "help@example.org");
  // This file gives the maker's name and support address but no web site, so that one text still
  // comes from the German table.
  EXPECT_EQ(texts.Credit(CreditForm::kOptions).contact, GermanText(kTextMakerWebSite));
}

// The refresh worker looks texts up while the user interface replaces the language.
TEST(TextLookup, LookupsDuringALanguageChangeSeeOneLanguageOrTheOther) {
  TempFolder folder;
  // The file is parsed once before the threads start, so the loop below only exchanges languages
  // and does no file work between two changes.
  const auto english =
      LoadLanguageFile(WriteLanguage(folder, FileWithSections(24, 23, "14003=new message(s)")));
  ASSERT_NE(english, nullptr);
  TextService texts;
  std::atomic<bool> done = false;
  std::atomic<int> strange = 0;
  std::thread worker([&] {
    // The worker ends after 20000 lookups or as soon as the main thread is done, so the join
    // cannot wait for long.
    for (int i = 0; i < 20000 && !done; ++i) {
      const std::string text = texts.Text(kTextNewMessages);
      // Whole texts are compared, so a mixed or cut text counts as strange just as a wrong one
      // does.
      if (text != "new message(s)" && text != "neue Nachricht(en)") {
        ++strange;
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Even rounds set the English file and odd rounds take the language away, which brings the
    // German default back.
    texts.SetLanguage(i % 2 == 0 ? english : nullptr);
  }
  done = true;
  // The join comes before the counter is read and before the service the worker uses is destroyed.
  worker.join();
  EXPECT_EQ(strange, 0);
}

}  // namespace
}  // namespace quillhaven
