/*
 * Covers how the files in the program's "languages" folder become the language in use.
 * ListLanguages gives the choices for a dialog, SelectedLanguageIndex finds the active one among
 * them, and ChangeLanguage and ChooseStartupLanguage load a file into the TextService and report
 * what to remember and whom to credit. The TextService holds the state: with no language loaded it
 * answers with the built-in German texts, which is also where failures end up. Most tests read the
 * same fixture folder, so its file names decide the expected order and indexes.
 */
#include "app/texts/language_choice.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_test_files.h"
#include "app/texts/texts.h"
#include "base/log.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ProgramFixture;
using test::TempFolder;

// The order follows the file names and not the display names, and the extension counts in any
// letter case, as "it-it.LNG" shows.
TEST(LanguageList, OffersValidNamedFilesByFileName) {
  const auto choices = ListLanguages(ProgramFixture());
  std::vector<std::string> names;
  for (const auto& choice : choices) {
    names.push_back(choice.displayName + " | " + choice.path.filename().string());
  }
  // Not offered: a file without "translatoremail=", one of version 1.0.2, one without a display
  // name, and a file that is no ".lng".
  const std::vector<std::string> expected = {"Deutsch (Österreich) | de-at.lng",
                                             "English | en-en.lng", "Français | fr-fr.lng",
                                             "Italiano | it-it.LNG"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(choices.front().path, ProgramFixture() / "languages" / "de-at.lng");
}

// A program folder without the subfolder and one that does not exist both give an empty list, not
// an error.
TEST(LanguageList, IsEmptyWithoutALanguageFolder) {
  TempFolder folder;
  EXPECT_TRUE(ListLanguages(folder.Path()).empty());
  EXPECT_TRUE(ListLanguages(folder / "missing").empty());
}

// Without a loaded language the first entry is selected. French is at index 2, after "de-at.lng"
// and "en-en.lng". An empty list gives -1, because there is no entry that 0 could mean.
TEST(LanguageList, SelectsTheActiveLanguageElseTheFirst) {
  const auto choices = ListLanguages(ProgramFixture());
  TextService texts;
  EXPECT_EQ(SelectedLanguageIndex(choices, texts), 0);
  ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / "fr-fr.lng"));
  EXPECT_EQ(SelectedLanguageIndex(choices, texts), 2);
  EXPECT_EQ(SelectedLanguageIndex({}, texts), -1);
}

// The toolkit's own texts (the questions' Yes and No) follow the language of ours.
TEST(LanguageSwitch, TheActiveLanguageNamesItsLocale) {
  TextService texts;
  EXPECT_EQ(texts.LocaleName(), "de_DE");
  const struct {
    const char* file;
    const char* code;
  } cases[] = {{"fr-fr.lng", "fr_FR"}, {"de-at.lng", "de_AT"}, {"en-en.lng", "en_US"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / c.file)) << c.file;
    EXPECT_EQ(texts.LocaleName(), c.code) << c.file;
  }
}

// A failed change does not keep the previous language: French was active, but after the invalid
// file the service has none and is back at German. The file name to remember is then empty, and
// the credit goes from the translator to the program's maker.
TEST(LanguageSwitch, ChangingTheLanguageReportsWhatToRemember) {
  TextService texts;
  const LanguageChange change = ChangeLanguage(texts, ProgramFixture() / "languages" / "fr-fr.lng");
  EXPECT_TRUE(change.loaded);
  EXPECT_EQ(change.fileName, "fr-fr.lng");
  EXPECT_EQ(change.credit.name, "Jean Dupont");

  const LanguageChange failed =
      ChangeLanguage(texts, ProgramFixture() / "languages" / "a-no-email.lng");
  EXPECT_FALSE(failed.loaded);
  EXPECT_TRUE(failed.fileName.empty());
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(failed.credit.name, "Tovrik Software Solutions");
  EXPECT_EQ(failed.credit.contact, GermanText(kTextMakerWebSite));
}

struct StartupCase {
  const char* name;
  // Only the part after the last slash or backslash is used, and it is looked up in the languages
  // folder.
  const char* storedChoice;
  // A Windows language id, or 0 when the user's language is not known.
  unsigned userLanguageId;
  const char* expectedFile;  // empty: German
};

// Each step is tried only when the one before gave no valid file. With "missing.lng" stored and
// the user id 0x0c07, Austrian German, the search moves on to "de-at.lng". The id 0x0813 leads to
// a file that the list does not offer for want of a display name: at startup a valid header is
// enough.
TEST(LanguageSwitch, StartupTriesStoredChoiceThenUserLanguageThenEnglish) {
  const StartupCase cases[] = {
      {"the stored choice first", "fr-fr.lng", 0x0c07, "fr-fr.lng"},
      {"only the stored file name counts", "C:\\Programme\\Quillhaven\\languages\\fr-fr.lng",
       0x0c07, "fr-fr.lng"},
      {"a stored path cannot leave the folder", "../languages/it-it.LNG", 0, "it-it.LNG"},
      {"a stored file that is missing", "missing.lng", 0x0c07, "de-at.lng"},
      {"a stored file that is invalid", "a-no-email.lng", 0x0c07, "de-at.lng"},
      {"the user's language", "", 0x0c07, "de-at.lng"},
      {"a valid file without display name", "", 0x0813, "a-nameless.lng"},
      {"English when nothing serves the user", "", 0x0411, "en-en.lng"},
      {"English when the language is unknown", "", 0, "en-en.lng"},
  };
  TempFolder data;
  const Log log(data.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each case, so that a language left over from the case before cannot pass
    // for the result.
    TextService texts;
    const StartupLanguage chosen =
        ChooseStartupLanguage(texts, ProgramFixture(), c.storedChoice, c.userLanguageId, log);
    EXPECT_EQ(chosen.path.filename().string(), c.expectedFile);
    ASSERT_TRUE(texts.HasLanguage());
    EXPECT_EQ(texts.CurrentLanguage()->Path(), chosen.path);
  }
  // Not even a missing or invalid stored choice is worth a log entry, so the log file was never
  // created.
  EXPECT_FALSE(std::filesystem::exists(log.Path()));
}

// The three ids are German for Germany, Switzerland and Austria. For these users the built-in
// texts suit better than the English file, so the last step is skipped and the returned path is
// empty.
TEST(LanguageSwitch, AGermanUserWhomNoFileServesKeepsTheGermanTexts) {
  TempFolder program;
  std::filesystem::create_directories(program.Path() / "languages");
  std::filesystem::copy_file(ProgramFixture() / "languages" / "en-en.lng",
                             program.Path() / "languages" / "en-en.lng");
  const Log log(program.Path());
  for (const unsigned german : {0x0407u, 0x0807u, 0x0c07u}) {
    TextService texts;
    EXPECT_TRUE(ChooseStartupLanguage(texts, program.Path(), "", german, log).path.empty());
    EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  }
  // The same folder does give an English user the English file, so the German result above comes
  // from the user's language and not from an unusable file.
  TextService english;
  EXPECT_EQ(ChooseStartupLanguage(english, program.Path(), "", 0x0409, log).path.filename(),
            "en-en.lng");
}

// With no folder to search, even an English user gets the built-in German. An empty path and the
// maker's credit mark this outcome, here with the support address as contact, whereas a failed
// change names the web site.
TEST(LanguageSwitch, StartupWithoutLanguageFilesRunsInGerman) {
  TempFolder program;
  const Log log(program.Path());
  TextService texts;
  const StartupLanguage chosen = ChooseStartupLanguage(texts, program.Path(), "", 0x0409, log);
  EXPECT_TRUE(chosen.path.empty());
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  EXPECT_EQ(chosen.credit.name, "Tovrik Software Solutions");
  EXPECT_EQ(chosen.credit.contact, GermanText(kTextMakerSupportEmail));
}

}  // namespace
}  // namespace quillhaven
