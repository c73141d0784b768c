// The German language file that ships with the program: written from the English file's layout
// and the built-in German texts, so that choosing it after another language brings back exactly
// the German the program shows without any file.
#include "app/texts/german_language_file.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_file.h"
#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "app/texts/window_texts.h"
#include "base/text.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ShippedEnglish;
using test::ShippedGerman;

// The index of the section with the numbered texts. The sections before it belong to windows, so
// the number also serves as the end of the loop over them.
constexpr auto kTextSection = static_cast<std::size_t>(kLanguageTextSection);

// Reports a failed load but still returns the null pointer, since the fatal ASSERT macros cannot
// be used in a function that returns a value. Callers must therefore assert the result before they
// use it.
std::shared_ptr<const Language> Load(const std::filesystem::path& path) {
  auto language = LoadLanguageFile(path);
  EXPECT_NE(language, nullptr) << path;
  return language;
}

// ---------------------------------------------------------------------------------------------
// The shipped file

TEST(ShippedGerman, IsAValidLanguageFileForGermanUsers) {
  // The ids are the Windows language ids for German in Germany, Switzerland, Austria, Luxembourg
  // and Liechtenstein. The version has to equal the English file's, because the German file is
  // generated from that one.
  const LanguageHeader header = ReadLanguageHeader(ShippedGerman());
  EXPECT_TRUE(header.valid);
  EXPECT_EQ(header.language, "Deutsch");
  EXPECT_EQ(header.languageLocal, "Deutsch");
  EXPECT_FALSE(header.translatorName.empty());
  EXPECT_EQ(header.versionText, ReadLanguageHeader(ShippedEnglish()).versionText);
  EXPECT_EQ(header.languageIds, (std::vector<unsigned>{0x0407, 0x0807, 0x0c07, 0x1007, 0x1407}));
}

TEST(ShippedGerman, NamesTheNumbersOfTheEnglishFileInTheSameSections) {
  const auto english = Load(ShippedEnglish());
  const auto german = Load(ShippedGerman());
  ASSERT_TRUE(english && german);
  // Has to stop the test on a mismatch, as the loop uses the English section numbers to index the
  // German file.
  ASSERT_EQ(german->SectionCount(), english->SectionCount());
  for (std::size_t section = 0; section < english->SectionCount(); ++section) {
    // Keys come back sorted and without duplicates, so this compares the sets of keys and not the
    // order of lines in the files.
    EXPECT_EQ(german->Keys(section), english->Keys(section)) << "section " << section;
  }
}

TEST(ShippedGerman, HoldsEveryBuiltInGermanText) {
  const auto german = Load(ShippedGerman());
  ASSERT_TRUE(german);
  // The loop below finds texts that are missing or different. The equal count adds the other
  // direction: the file has no number that the program does not know.
  EXPECT_EQ(german->Keys(kTextSection).size(), Texts().size());
  for (const TextEntry& entry : Texts()) {
    EXPECT_EQ(german->Entry(kTextSection, entry.number), std::string(entry.germanDefault))
        << entry.number;
  }
}

TEST(ShippedGerman, HoldsEveryGermanWindowText) {
  const auto german = Load(ShippedGerman());
  ASSERT_TRUE(german);
  // Window texts are spread over several sections, one for each dialog, so their keys are added up
  // before the total is compared with the built-in table.
  std::size_t windowEntries = 0;
  for (std::size_t section = 0; section < kTextSection; ++section) {
    windowEntries += german->Keys(section).size();
  }
  EXPECT_EQ(windowEntries, GermanWindowTexts().size());
  for (const WindowTextEntry& entry : GermanWindowTexts()) {
    // A file cannot carry a label's trailing blank; nobody sees it missing.
    EXPECT_EQ(german->Entry(static_cast<std::size_t>(entry.dialog), entry.control),
              std::string(TrimEnd(entry.germanText, kBlank)))
        << entry.dialog << ":" << entry.control;
  }
}

// Compares byte for byte, so a change to the English file, the German texts or the generator fails
// here until the shipped file is written again. The problems are compared first because they tell
// more than two differing files.
TEST(ShippedGerman, IsWhatTheGeneratorWritesFromTheEnglishFile) {
  const LanguageFileDraft draft = MakeGermanLanguageFile(test::ReadFile(ShippedEnglish()));
  EXPECT_EQ(draft.problems, std::vector<std::string>{});
  EXPECT_EQ(draft.bytes, test::ReadFile(ShippedGerman()))
      << "rewrite it: qh_make_german_language resources/languages/en-en.lng "
         "resources/languages/de-de.lng";
}

TEST(ShippedGerman, BringsBackTheGermanTextsAfterEnglish) {
  TextService texts;
  ASSERT_TRUE(texts.LoadLanguage(ShippedEnglish()));
  // Makes sure that English is really active. Otherwise the German texts below could simply be the
  // built-in ones that were never replaced.
  ASSERT_EQ(texts.Text(kTextMenuOptions), "&Options");
  ASSERT_TRUE(texts.LoadLanguage(ShippedGerman()));
  EXPECT_EQ(texts.Text(kTextMenuOptions), GermanText(kTextMenuOptions));
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), GermanText(kTextMsgOpmlImportFailed));
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), "Anwendung");
  // A control without an entry gives nullopt and not an empty text, so the two can be told apart.
  EXPECT_EQ(texts.WindowText(kDialogOptionsConnection, 1062), std::nullopt);
  EXPECT_EQ(texts.LocaleName(), "de_DE");
}

// ---------------------------------------------------------------------------------------------
// Writing a language file from a model

const std::string kModel =
    "language=English\n"
    "languagelocal=English\n"
    "translatorname=T\n"
    "translatoremail=t@example.org\n"
    "version=1.1.29\n"
    "languageid=0409\n"
    "\n"
    "; English\n"
    "[quillhaven::0 window]\n"
    "0=Window\n"
    "1003=Label\n"
    "\n"
    "[QUILLHAVEN::1 texts]\n"
    "; names\n"
    "11001 = Name\n";

using TextTable = std::map<std::pair<std::size_t, int>, std::string>;

// Runs the translation with a table in place of the built-in texts. The callback returns a view
// into the table's strings, so the table must live until TranslateLanguageFile returns. A pair of
// section and key that is not in the table gives nullopt, which the draft reports as "no text".
LanguageFileDraft Translate(const TextTable& table, std::string_view model = kModel) {
  const LanguageFileTexts texts{
      .language = "Testisch",
      .languageIds = "0407;0807",
      .comment = "; Testisch",
      .text = [&table](std::size_t section, int key) -> std::optional<std::string_view> {
        const auto found = table.find({section, key});
        if (found == table.end()) {
          return std::nullopt;
        }
        return found->second;
      },
  };
  return TranslateLanguageFile(model, texts);
}

// The last text has a line break and two trailing blanks, to show that the break is written as a
// backslash and an n while the blanks are dropped without a complaint.
const TextTable kCompleteTable = {
    {{0, 0}, "Fenster"}, {{0, 1003}, "Beschriftung"}, {{1, 11001}, "Zeile 1\nZeile 2  "}};

// Only the language names, the ids, the comment above the first section and the values change.
// Translator, version, empty lines, the spelling of the section lines and the comment "; names"
// are kept. Entries are written without blanks around the equals sign, so "11001 = Name" becomes
// "11001=...".
TEST(LanguageFileTranslation, KeepsTheLayoutAndReplacesEveryText) {
  const LanguageFileDraft draft = Translate(kCompleteTable);
  EXPECT_TRUE(draft.Complete());
  EXPECT_EQ(draft.bytes,
            "language=Testisch\n"
            "languagelocal=Testisch\n"
            "translatorname=T\n"
            "translatoremail=t@example.org\n"
            "version=1.1.29\n"
            "languageid=0407;0807\n"
            "\n"
            "; Testisch\n"
            "[quillhaven::0 window]\n"
            "0=Fenster\n"
            "1003=Beschriftung\n"
            "\n"
            "[QUILLHAVEN::1 texts]\n"
            "; names\n"
            "11001=Zeile 1\\nZeile 2\n");
}

// Closes the circle with the real reader: the escaped line break turns into a real one again, and
// the trailing blanks stay lost.
TEST(LanguageFileTranslation, WritesWhatTheReaderReadsBack) {
  const LanguageFileDraft draft = Translate(kCompleteTable);
  const test::TempFolder folder;
  const auto language = LoadLanguageFile(test::WriteLanguage(folder, draft.bytes));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->Header().languageLocal, "Testisch");
  EXPECT_EQ(language->Entry(0, 0), "Fenster");
  EXPECT_EQ(language->Entry(1, 11001), "Zeile 1\nZeile 2");
}

// Texts that would not survive reading are refused. The reader strips leading blanks, and it would
// take the backslash and n in "C:\neu" for a line break. A problem names the section by its index
// and the key, so a text filed under the wrong section counts as missing in the right one. The
// line "name=Wert" is appended to the model and so falls into its last section, 1.
TEST(LanguageFileTranslation, NamesEveryTextItCannotWrite) {
  const struct {
    const char* name;
    TextTable table;
    std::string model;
    std::vector<std::string> problems;
  } cases[] = {
      {"MissingText",
       {{{0, 0}, "Fenster"}, {{1, 11001}, "Name"}},
       kModel,
       {"section 0, key 1003: no text"}},
      {"TextInTheWrongSection",
       {{{0, 0}, "Fenster"}, {{0, 1003}, "B"}, {{0, 11001}, "Name"}},
       kModel,
       {"section 1, key 11001: no text"}},
      {"LeadingBlank",
       {{{0, 0}, " Fenster"}, {{0, 1003}, "B"}, {{1, 11001}, "Name"}},
       kModel,
       {"section 0, key 0: the file cannot hold the text"}},
      {"BackslashBeforeN",
       {{{0, 0}, "C:\\neu"}, {{0, 1003}, "B"}, {{1, 11001}, "Name"}},
       kModel,
       {"section 0, key 0: the file cannot hold the text"}},
      {"CarriageReturn",
       {{{0, 0}, "a\r\nb"}, {{0, 1003}, "B"}, {{1, 11001}, "Name"}},
       kModel,
       {"section 0, key 0: the file cannot hold the text"}},
      {"KeyThatIsNoNumber",
       kCompleteTable,
       kModel + "name=Wert\n",
       {"section 1, key name: the key is no number"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LanguageFileDraft draft = Translate(c.table, c.model);
    EXPECT_FALSE(draft.Complete());
    // Compares the whole list, so the entries that can be written must not be reported along with
    // the bad one.
    EXPECT_EQ(draft.problems, c.problems);
  }
}

}  // namespace
}  // namespace quillhaven
