/*
 * Exercises language files from their raw bytes up to the choice made at start-up. The header
 * decides whether a file is valid, the body becomes a row of sections with entries, and
 * TextService looks there before it falls back to the German table. Many tests build a file from
 * ValidHeader and JoinLines in a temporary folder, load it and compare lookups, while the list and
 * start-up tests mostly use the program fixture. Some tests read the program's own sources and the
 * shipped English file, so a text added without its table entry or its translation fails here.
 */
#include "app/language.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts.h"
#include "base/log.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Reached from the fixtures folder, which therefore has to stay two levels below the root; the
// tests that read "src" and "resources" depend on it.
const std::filesystem::path kSourceRoot = std::filesystem::path(QH_FIXTURES_DIR) / ".." / "..";

// Plays the part of the program folder: the language files lie in its "languages" subfolder, and
// ListLanguages and ChooseStartupLanguage are given the folder above it.
std::filesystem::path ProgramFixture() {
  return Fixture("language/program");
}

// The last line gets its line feed too, so the empty string at the end of ValidHeader becomes the
// empty line that closes the header.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line + "\n";
  }
  return text;
}

// Six header lines and the empty line that ends the header: a body written after it starts at
// line 8.
std::vector<std::string> ValidHeader() {
  // Holds the six keys a header needs to be valid, so a test can break one rule by leaving out or
  // changing a single line.
  return {"language=Test",
          "languagelocal=Testisch",
          "translatorname=Tess Ter",
          "translatoremail=t@example.org",
          "version=1.1.29",
          "languageid=0407",
          ""};
}

// Calls with the default name in one folder share one path. A test that wants two files side by
// side passes its own names, as the failed-load test does.
std::filesystem::path WriteLanguage(const TempFolder& folder, const std::string& bytes,
                                    const char* name = "test.lng") {
  const std::filesystem::path path = folder / name;
  WriteFile(path, bytes);
  return path;
}

// A file with `count` sections; section i holds "section=i" plus the extra lines given for it.
std::string FileWithSections(int count, int extraSection, const std::string& extraLine) {
  // Sections count from 0: with count 24 and extraSection 23, the extra line lands in the
  // twenty-fourth and last section.
  std::vector<std::string> lines = ValidHeader();
  lines.push_back("");  // line 8, which never counts
  for (int i = 0; i < count; ++i) {
    lines.push_back("[quillhaven::section " + std::to_string(i) + "]");
    lines.push_back("section=" + std::to_string(i));
    if (i == extraSection) {
      lines.push_back(extraLine);
    }
  }
  return JoinLines(lines);
}

// ---------------------------------------------------------------------------------------------
// The text table

// name -> number of every constant declared in texts.h.
std::map<std::string, int> DeclaredTextConstants() {
  const std::string header = ReadFile(kSourceRoot / "src" / "app" / "texts.h");
  // The constants have no names at run time, so they are taken from the header's text. The pattern
  // expects single blanks and a plain decimal number; a constant declared in another layout would
  // be missing from the map.
  const std::regex declaration(R"(constexpr int (kText\w+) = (\d+);)");
  std::map<std::string, int> constants;
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
    constants[(*it)[1]] = std::stoi((*it)[2]);
  }
  return constants;
}

TEST(TextTable, EveryNamedTextHasAGermanDefault) {
  const auto constants = DeclaredTextConstants();
  // An empty map would let the loop below pass without checking anything.
  ASSERT_FALSE(constants.empty());
  for (const auto& [name, number] : constants) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GermanText(number).empty());
  }
}

TEST(TextTable, EveryEntryIsNamedAndNumbersAreUnique) {
  std::set<int> named;
  for (const auto& [name, number] : DeclaredTextConstants()) {
    // insert reports false when the number is already in the set, which means that two names share
    // it.
    EXPECT_TRUE(named.insert(number).second) << name << " repeats " << number;
  }
  for (const TextEntry& entry : Texts()) {
    EXPECT_TRUE(named.contains(entry.number)) << entry.number << " has no named constant";
    // The lookup must lead back to the same entry. A number listed twice with different texts
    // would fail for one of the two.
    EXPECT_EQ(GermanText(entry.number), entry.germanDefault);
  }
}

// Text numbers used anywhere in the program, whether through a constant declared outside the
// table or a number passed directly, must have a German default.
TEST(TextTable, EveryTextTheProgramLooksUpIsInTheTable) {
  const auto constants = DeclaredTextConstants();
  // Looser than the pattern for texts.h: whatever type stands before the name and however the
  // blanks are set, name, equals sign and digits suffice.
  const std::regex definition(R"(\b(kText\w+)\s*=\s*(\d+))");
  // Finds calls such as Text(19007) and Text(19007, other). The word boundary in front keeps
  // GermanText( and WindowText( out.
  const std::regex literalLookup(R"(\bText\(\s*(\d+)\s*[,)])");
  const std::regex use(R"(\bkText[A-Z]\w*)");
  int filesScanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceRoot / "src")) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
      continue;
    }
    ++filesScanned;
    // The regex iterators below point into this string, so it has to stay alive until the three
    // scans are done.
    const std::string source = ReadFile(entry.path());
    SCOPED_TRACE(entry.path().string());
    for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end; ++it) {
      EXPECT_FALSE(GermanText(std::stoi((*it)[2])).empty()) << (*it)[1];
    }
    for (std::sregex_iterator it(source.begin(), source.end(), literalLookup), end; it != end;
         ++it) {
      EXPECT_FALSE(GermanText(std::stoi((*it)[1])).empty()) << (*it)[0];
    }
    // The scan sees plain text, so a name in a code comment or a string counts as a use as well.
    for (std::sregex_iterator it(source.begin(), source.end(), use), end; it != end; ++it) {
      const std::string name = (*it)[0];
      if (name != "kTexts") {
        EXPECT_TRUE(constants.contains(name)) << name << " is not a text of the table";
      }
    }
  }
  // A missing folder already throws in the iterator; this catches one that exists but holds no
  // source files.
  EXPECT_GT(filesScanned, 0);
}

TEST(TextTable, EscapedLineBreaksAreRealLineBreaks) {
  EXPECT_EQ(GermanText(kTextMsgNoDataFolder),
            "Tovrik Quillhaven System Fehler.\n\nKein Benutzer Pfad gefunden !");
  for (const TextEntry& entry : Texts()) {
    // Searches for a backslash followed by the letter n, the escape that language files use. The
    // table bypasses their reader, so nothing would turn the escape into a line break.
    EXPECT_EQ(entry.germanDefault.find("\\n"), std::string_view::npos) << entry.number;
  }
}

// The empty text is the sign for a number without an entry, and the table tests above rely on it.
// Zero, a negative number and two unused positive ones must all give it.
TEST(TextTable, UnknownNumbersHaveNoDefault) {
  EXPECT_TRUE(GermanText(0).empty());
  EXPECT_TRUE(GermanText(-1).empty());
  EXPECT_TRUE(GermanText(11000).empty());
  EXPECT_TRUE(GermanText(32009).empty());
}

// ---------------------------------------------------------------------------------------------
// Header rules

struct HeaderCase {
  const char* name;
  std::vector<std::string> lines;
  // Expected of both the header reader and the loader.
  bool valid;
};

// Compares by prefix, so the key has to be passed with its equals sign: "language" alone would
// also remove languagelocal and languageid.
std::vector<std::string> HeaderWithout(const std::string& key) {
  std::vector<std::string> lines;
  for (const auto& line : ValidHeader()) {
    if (!line.starts_with(key)) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The version moves to the top of the header, which is allowed because the keys may come in any
// order.
std::vector<std::string> HeaderWithVersion(const std::string& version) {
  std::vector<std::string> lines = HeaderWithout("version=");
  lines.insert(lines.begin(), "version=" + version);
  return lines;
}

TEST(LanguageHeaderRules, DecideValidity) {
  // ValidHeader ends with the empty line, so the appended key falls outside the header although
  // the file contains it.
  std::vector<std::string> lateKey = HeaderWithout("translatoremail=");
  lateKey.push_back("translatoremail=after-the-empty-line@example.org");
  // The comment line takes 2003 bytes with its line feed, so languageid and the keys after it
  // start beyond the first 2000 bytes.
  std::vector<std::string> beyond2000 = HeaderWithout("languageid=");
  beyond2000.insert(beyond2000.begin(), "; " + std::string(2000, 'x'));
  beyond2000.insert(beyond2000.begin() + 1, "languageid=0407");
  // Header keys must match in letter case, unlike the keys of entries in the body.
  std::vector<std::string> wrongCase = HeaderWithout("language=");
  wrongCase.insert(wrongCase.begin(), "Language=Test");

  // The digits of a version are joined into one number: 1.0.3 becomes 103 and passes, 1.0.2
  // becomes 102 and does not. Forty nines exceed what an integer holds and must still count as a
  // high version, not wrap round to a low or negative one.
  const HeaderCase cases[] = {
      {"complete", ValidHeader(), true},
      {"without language", HeaderWithout("language="), false},
      {"without languagelocal", HeaderWithout("languagelocal="), false},
      {"without translatorname", HeaderWithout("translatorname="), false},
      {"without translatoremail", HeaderWithout("translatoremail="), false},
      {"without version", HeaderWithout("version="), false},
      {"without languageid", HeaderWithout("languageid="), false},
      {"version 1.0.3 is 103", HeaderWithVersion("1.0.3"), true},
      {"version 1.0.2 is 102", HeaderWithVersion("1.0.2"), false},
      {"version 102", HeaderWithVersion("102"), false},
      {"version without digits", HeaderWithVersion("new"), false},
      {"version too large to hold", HeaderWithVersion(std::string(40, '9')), true},
      {"key after the empty line", lateKey, false},
      {"key beyond the first 2000 bytes", beyond2000, false},
      {"key in another letter case", wrongCase, false},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteLanguage(folder, JoinLines(c.lines) + "\n[quillhaven::0]\n");
    const LanguageHeader header = ReadLanguageHeader(path);
    EXPECT_EQ(header.valid, c.valid);
    // The loader has to reach the same verdict as the header reader, and it reports an invalid
    // header as null.
    EXPECT_EQ(LoadLanguageFile(path) != nullptr, c.valid);
  }
}

TEST(LanguageHeaderRules, ReadsTheFields) {
  TempFolder folder;
  // The blanks around "German" and the carriage returns belong to no value. The ids are
  // hexadecimal without a prefix and separated by semicolons.
  const auto path = WriteLanguage(folder,
                                  "language=  German  \r\n"
                                  "languagelocal=Deutsch (Österreich)\r\n"
                                  "translatorname=Anna Huber\r\n"
                                  "translatoremail=anna@example.org\r\n"
                                  "version=1.1.29\r\n"
                                  "languageid=0407;0c07;1007\r\n"
                                  "\r\n",
                                  "de-at.lng");
  const LanguageHeader header = ReadLanguageHeader(path);
  EXPECT_TRUE(header.valid);
  EXPECT_EQ(header.language, "German");
  EXPECT_EQ(header.languageLocal, "Deutsch (Österreich)");
  EXPECT_EQ(header.translatorName, "Anna Huber");
  EXPECT_EQ(header.translatorEmail, "anna@example.org");
  EXPECT_EQ(header.versionText, "1.1.29");
  // The digits are simply strung together: 1, 1 and 29 give 1129.
  EXPECT_EQ(header.version, 1129);
  EXPECT_EQ(header.fileName, "de-at.lng");
  // German (Germany), German (Austria) and German (Luxembourg).
  EXPECT_TRUE(header.Serves(0x0407));
  EXPECT_TRUE(header.Serves(0x0c07));
  EXPECT_TRUE(header.Serves(0x1007));
  // Ids are compared whole. Swiss German is not served here, though it shares its language part
  // with the three ids listed.
  EXPECT_FALSE(header.Serves(0x0807));
  EXPECT_FALSE(header.Serves(0x0409));
}

TEST(LanguageHeaderRules, CutsLongValuesTo255Characters) {
  TempFolder folder;
  std::vector<std::string> lines = HeaderWithout("languagelocal=");
  std::string name;
  for (int i = 0; i < 300; ++i) {
    // One "ö" takes two bytes in UTF-8. A limit counted in bytes would cut the value in the middle
    // of the 128th letter.
    name += "ö";
  }
  lines.insert(lines.begin(), "languagelocal=" + name);
  const LanguageHeader header = ReadLanguageHeader(WriteLanguage(folder, JoinLines(lines)));
  EXPECT_TRUE(header.valid);
  // In UTF-8 this is 510 bytes: 255 whole characters are kept.
  EXPECT_EQ(header.languageLocal.size(), 255u * std::string("ö").size());
}

TEST(LanguageHeaderRules, AMissingFileIsInvalid) {
  TempFolder folder;
  EXPECT_FALSE(ReadLanguageHeader(folder / "missing.lng").valid);
  EXPECT_EQ(LoadLanguageFile(folder / "missing.lng"), nullptr);
  // This path exists but is a folder; the loader answers with null, as for a missing file.
  EXPECT_EQ(LoadLanguageFile(folder.Path()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Body rules

struct Lookup {
  std::size_t section;
  const char* key;
  // No value means that the entry is absent; an empty string means that it is there without text.
  // The comparison keeps the two apart.
  std::optional<std::string> value;
};

struct BodyCase {
  const char* name;
  std::vector<std::string> body;  // from line 8 on
  std::size_t sections;
  std::vector<Lookup> lookups;
};

TEST(LanguageBodyRules, ReadSectionsAndEntries) {
  // A bracket line without the marker is skipped before the first section but ends reading after
  // it: [other] stops the reader, so [quillhaven::b] is not opened, and asking for section 1 gives
  // no value rather than an error. In the last case, byte 0x80 is the euro sign in Windows-1252.
  // Its literal is split before the "e", which would otherwise be read as another digit of the hex
  // escape.
  const BodyCase cases[] = {
      {"a caption entry",
       {"", "[quillhaven::options-general]", "0=Options"},
       1,
       {{0, "0", "Options"}}},
      {"an escaped line break",
       {"", "[quillhaven::s]", "5=Line one\\nLine two"},
       1,
       {{0, "5", "Line one\nLine two"}}},
      {"a section line in line 8 does not count",
       {"[quillhaven::early]", "1=before any section", "[quillhaven::zero]", "2=two"},
       1,
       {{0, "1", std::nullopt}, {0, "2", "two"}}},
      {"entries before the first section",
       {"; quillhaven:: texts follow", "1=orphan", "[quillhaven::s]", "2=kept"},
       1,
       {{0, "1", std::nullopt}, {0, "2", "kept"}}},
      {"a bracket line before any marker is no end",
       {"", "[plain]", "1=no section yet", "[quillhaven::s]", "2=kept"},
       1,
       {{0, "1", std::nullopt}, {0, "2", "kept"}}},
      {"a bracket line without the marker ends reading",
       {"", "[quillhaven::a]", "1=a", "[other]", "2=b", "[quillhaven::b]", "3=c"},
       1,
       {{0, "1", "a"}, {0, "2", std::nullopt}, {0, "3", std::nullopt}, {1, "3", std::nullopt}}},
      {"the marker in any letter case",
       {"", "[QuillHaven::A]", "1=a", "[QUILLHAVEN::B]", "1=b"},
       2,
       {{0, "1", "a"}, {1, "1", "b"}}},
      {"the later line wins",
       {"", "[quillhaven::s]", "1=first", "1=second"},
       1,
       {{0, "1", "second"}}},
      {"keys in any letter case",
       {"", "[quillhaven::s]", "Caption=Hello"},
       1,
       {{0, "caption", "Hello"}, {0, "CAPTION", "Hello"}}},
      {"blanks around key and value",
       {"", "[quillhaven::s]", "   7   =  \t value with blanks   "},
       1,
       {{0, "7", "value with blanks"}}},
      {"an empty value is an entry", {"", "[quillhaven::s]", "8="}, 1, {{0, "8", ""}}},
      {"an equals sign first is no entry",
       {"", "[quillhaven::s]", "=no key", "no equals sign"},
       1,
       {{0, "", std::nullopt}, {0, "no equals sign", std::nullopt}}},
      {"only the first equals sign splits", {"", "[quillhaven::s]", "9=a=b"}, 1, {{0, "9", "a=b"}}},
      {"carriage returns before line feeds",
       {"", "[quillhaven::s]\r", "10=value\r"},
       1,
       {{0, "10", "value"}}},
      {"text in the Windows Western code page",
       {"", "[quillhaven::s]",
        "11=Gr\xFC\xDF"
        "e \x80"},
       1,
       {{0, "11", "Grüße €"}}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = ValidHeader();
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    const auto language = LoadLanguageFile(WriteLanguage(folder, JoinLines(lines)));
    // The checks below dereference the pointer, so a failed load has to leave the test here.
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->SectionCount(), c.sections);
    for (const auto& lookup : c.lookups) {
      SCOPED_TRACE(std::to_string(lookup.section) + ":" + lookup.key);
      EXPECT_EQ(language->Entry(lookup.section, lookup.key), lookup.value);
    }
  }
}

TEST(LanguageBodyRules, ReadsAtMost100Sections) {
  TempFolder folder;
  // Sections 0 to 101 are written, and the extra line sits in section 100, the first one beyond
  // the limit.
  const auto language =
      LoadLanguageFile(WriteLanguage(folder, FileWithSections(102, 100, "late=ignored")));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->SectionCount(), 100u);
  EXPECT_EQ(language->Entry(99, "section"), "99");
  // Entries of the ignored sections land nowhere, not in the last section read.
  EXPECT_EQ(language->Entry(99, "late"), std::nullopt);
}

TEST(LanguageBodyRules, IgnoresALeadingByteOrderMark) {
  TempFolder folder;
  std::vector<std::string> lines = ValidHeader();
  lines.insert(lines.end(), {"", "[quillhaven::s]", "1=one"});
  // If the three bytes were not skipped, they would become part of the first key. The header would
  // then lack "language" and the file would be refused.
  const auto language = LoadLanguageFile(WriteLanguage(folder, "\xEF\xBB\xBF" + JoinLines(lines)));
  ASSERT_NE(language, nullptr);
  // The numeric form of Entry finds the key written as that number in decimal, here "1".
  EXPECT_EQ(language->Entry(0, 1), "one");
}

// ---------------------------------------------------------------------------------------------
// Text service

TEST(TextLookup, GivesGermanDefaultsWithoutALanguage) {
  TextService texts;
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  EXPECT_EQ(texts.Text(kTextAppTitle), "Tovrik Quillhaven");
  // For a number unknown to the table, the caller's own text is returned.
  EXPECT_EQ(texts.Text(99999, "eigener Text"), "eigener Text");
  // Windows have no German table behind them: without a language there is no value, not an empty
  // text.
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), std::nullopt);
}

TEST(TextLookup, TakesMessagesFromTheTwentyFourthSectionOnly) {
  TempFolder folder;
  const std::string line = "19007=Error importing the OPML file.";
  TextService texts;

  // The entry exists but lies in section index 22, one before the section for messages, so the
  // lookup must miss it.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 22, line))));
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");

  // The same path is written again with the entry one section later, and the new language replaces
  // the one loaded before.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 23, line))));
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Error importing the OPML file.");
  // Missing entries still fall back to German.
  EXPECT_EQ(texts.Text(kTextMsgDeleteFeed), "Wollen Sie diesen Feed wirklich löschen ?");
}

TEST(TextLookup, NumbersNotAboveZeroAlwaysGiveTheDefault) {
  TempFolder folder;
  TextService texts;
  // The messages section really has an entry "0", so the default can come back only if such
  // numbers are turned away before the file is searched. WindowText differs: there, 0 is the
  // caption.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, FileWithSections(24, 23, "0=zero"))));
  EXPECT_EQ(texts.Text(0, "Vorgabe"), "Vorgabe");
  EXPECT_EQ(texts.Text(-5, "Vorgabe"), "Vorgabe");
}

TEST(TextLookup, RetextsWindowsBySectionAndControlId) {
  TempFolder folder;
  std::vector<std::string> lines = ValidHeader();
  // The value of a dialog constant is the index of its section. The order of the sections in the
  // file therefore decides which window gets which texts, and their names do not.
  lines.insert(lines.end(), {"", "[quillhaven::options-general]", "0=Options", "1050=Language:",
                             "[quillhaven::options-notifications]", "1078=Browse"});
  TextService texts;
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(folder, JoinLines(lines))));
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), "Options");
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, 1050), "Language:");
  // 1078 exists in the second section only; there is no search across sections.
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, 1078), std::nullopt);
  EXPECT_EQ(texts.WindowText(kDialogOptionsNotifications, 1078), "Browse");
  // The file has two sections, so this index lies past the end.
  EXPECT_EQ(texts.WindowText(kDialogOptionsLimitations, 0), std::nullopt);
  // Entry takes an unsigned index, so a negative dialog has to be rejected before it is converted.
  EXPECT_EQ(texts.WindowText(-1, 0), std::nullopt);
}

TEST(TextLookup, AFailedLoadLeavesTheGermanTexts) {
  TempFolder folder;
  TextService texts;
  // A language is active before the bad file comes, which shows that a failed load also removes
  // the previous one instead of keeping it.
  ASSERT_TRUE(texts.LoadLanguage(WriteLanguage(
      folder, FileWithSections(24, 23, "19007=Error importing the OPML file."), "good.lng")));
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
  // With a translator named, the contact is the translator's address, not the maker's web site.
  EXPECT_EQ(texts.Credit(CreditForm::kOptions).contact, "anna@example.org");

  // A file naming no translator: the maker's texts, as that file gives them.
  ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / "en-en.lng"));
  // The file is valid all the same: the translatorname key must be present, but its value may be
  // empty.
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).name, "The Makers");
  EXPECT_EQ(texts.Credit(CreditForm::kStartUp).contact, "help@example.org");
  // Each text falls back on its own: name and support address come from the file, while the web
  // site is the one in the German table.
  EXPECT_EQ(texts.Credit(CreditForm::kOptions).contact, GermanText(kTextMakerWebSite));
}

// The refresh worker looks texts up while the user interface replaces the language.
TEST(TextLookup, LookupsDuringALanguageChangeSeeOneLanguageOrTheOther) {
  TempFolder folder;
  // Loaded once before the threads start, so the loop below spends its time on switching and not
  // on reading files.
  const auto english =
      LoadLanguageFile(WriteLanguage(folder, FileWithSections(24, 23, "14003=new message(s)")));
  ASSERT_NE(english, nullptr);
  TextService texts;
  std::atomic<bool> done = false;
  std::atomic<int> strange = 0;
  std::thread worker([&] {
    for (int i = 0; i < 20000 && !done; ++i) {
      const std::string text = texts.Text(kTextNewMessages);
      // These are the only two right answers, the entry from the file and the German default.
      // Anything else, an empty text included, means that a lookup saw a half-finished change.
      if (text != "new message(s)" && text != "neue Nachricht(en)") {
        ++strange;
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Even rounds install the English texts and odd rounds remove them, so the worker meets
    // changes in both directions.
    texts.SetLanguage(i % 2 == 0 ? english : nullptr);
  }
  done = true;
  // The worker uses local variables of this test, so it must have ended before the count is judged
  // and they are destroyed.
  worker.join();
  EXPECT_EQ(strange, 0);
}

// ---------------------------------------------------------------------------------------------
// Language lists and the start-up choice

TEST(LanguageList, OffersValidNamedFilesByFileName) {
  const auto choices = ListLanguages(ProgramFixture());
  std::vector<std::string> names;
  for (const auto& choice : choices) {
    // Joining the name and the file checks the order and the pairing in one comparison. The list
    // also shows that the extension may be in capitals, as in it-it.LNG.
    names.push_back(choice.displayName + " | " + choice.path.filename().string());
  }
  // Not offered: a file without "translatoremail=", one of version 1.0.2, one without a display
  // name, and a file that is no ".lng".
  const std::vector<std::string> expected = {"Deutsch (Österreich) | de-at.lng",
                                             "English | en-en.lng", "Français | fr-fr.lng",
                                             "Italiano | it-it.LNG"};
  EXPECT_EQ(names, expected);
  // A choice carries the full path, ready to be passed to LoadLanguage.
  EXPECT_EQ(choices.front().path, ProgramFixture() / "languages" / "de-at.lng");
}

TEST(LanguageList, IsEmptyWithoutALanguageFolder) {
  TempFolder folder;
  // The first folder exists but has no "languages" in it, the second does not exist at all. Both
  // give an empty list and no exception.
  EXPECT_TRUE(ListLanguages(folder.Path()).empty());
  EXPECT_TRUE(ListLanguages(folder / "missing").empty());
}

TEST(LanguageList, SelectsTheActiveLanguageElseTheFirst) {
  const auto choices = ListLanguages(ProgramFixture());
  TextService texts;
  EXPECT_EQ(SelectedLanguageIndex(choices, texts), 0);
  ASSERT_TRUE(texts.LoadLanguage(ProgramFixture() / "languages" / "fr-fr.lng"));
  // By file name, de-at is 0, en-en is 1 and fr-fr is 2.
  EXPECT_EQ(SelectedLanguageIndex(choices, texts), 2);
  // With an empty list, index 0 would point at nothing, so -1 says that there is no selection.
  EXPECT_EQ(SelectedLanguageIndex({}, texts), -1);
}

TEST(LanguageSwitch, ChangingTheLanguageReportsWhatToRemember) {
  TextService texts;
  const LanguageChange change = ChangeLanguage(texts, ProgramFixture() / "languages" / "fr-fr.lng");
  EXPECT_TRUE(change.loaded);
  // The bare file name is the form that ChooseStartupLanguage accepts as the stored choice.
  EXPECT_EQ(change.fileName, "fr-fr.lng");
  EXPECT_EQ(change.credit.name, "Jean Dupont");

  const LanguageChange failed =
      ChangeLanguage(texts, ProgramFixture() / "languages" / "a-no-email.lng");
  EXPECT_FALSE(failed.loaded);
  // After a failure there is no name to remember, and the French texts loaded before are gone as
  // well.
  EXPECT_TRUE(failed.fileName.empty());
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(failed.credit.name, "Tovrik Software Solutions");
  // The change uses the options form of the credit, hence the web site and not the support
  // address.
  EXPECT_EQ(failed.credit.contact, GermanText(kTextMakerWebSite));
}

struct StartupCase {
  const char* name;
  // A bare file name or a whole path; an empty string stands for no stored choice.
  const char* storedChoice;
  // 0 stands for an unknown language, as UserLanguageId returns it.
  unsigned userLanguageId;
  const char* expectedFile;  // empty: German
};

TEST(LanguageSwitch, StartupTriesStoredChoiceThenUserLanguageThenEnglish) {
  // A stored path is cut down to its file name at either kind of slash, so
  // "../languages/it-it.LNG" is looked up as it-it.LNG inside the language folder. For 0x0813 the
  // file without a display name is chosen, though the list in the options leaves it out. No
  // fixture serves 0x0411, which leads to English.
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
  // The log gets a folder of its own, so nothing is written into the fixture.
  TempFolder data;
  const Log log(data.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh service for each case, so no language is carried over from the one before.
    TextService texts;
    const StartupLanguage chosen =
        ChooseStartupLanguage(texts, ProgramFixture(), c.storedChoice, c.userLanguageId, log);
    EXPECT_EQ(chosen.path.filename().string(), c.expectedFile);
    ASSERT_TRUE(texts.HasLanguage());
    EXPECT_EQ(texts.CurrentLanguage()->Path(), chosen.path);
  }
  // None of the cases writes to the log, not even those whose stored file is missing or invalid.
  EXPECT_FALSE(std::filesystem::exists(log.Path()));
}

TEST(LanguageSwitch, AGermanUserWhomNoFileServesKeepsTheGermanTexts) {
  TempFolder program;
  std::filesystem::create_directories(program.Path() / "languages");
  // English is the only file on offer, so the usual last step would pick it for these users too.
  std::filesystem::copy_file(ProgramFixture() / "languages" / "en-en.lng",
                             program.Path() / "languages" / "en-en.lng");
  const Log log(program.Path());
  for (const unsigned german : {0x0407u, 0x0807u, 0x0c07u}) {
    TextService texts;
    // An empty path means that no file was chosen and the built-in German texts apply.
    EXPECT_TRUE(ChooseStartupLanguage(texts, program.Path(), "", german, log).path.empty());
    EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  }
  TextService english;
  // The same folder gives an English user the file, so the result above depends on the user's
  // language and not on the folder.
  EXPECT_EQ(ChooseStartupLanguage(english, program.Path(), "", 0x0409, log).path.filename(),
            "en-en.lng");
}

TEST(LanguageSwitch, StartupWithoutLanguageFilesRunsInGerman) {
  TempFolder program;
  const Log log(program.Path());
  TextService texts;
  // The folder has no "languages" in it, so even an English user gets the German texts.
  const StartupLanguage chosen = ChooseStartupLanguage(texts, program.Path(), "", 0x0409, log);
  EXPECT_TRUE(chosen.path.empty());
  EXPECT_FALSE(texts.HasLanguage());
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Fehler beim Importieren der OPML Datei.");
  EXPECT_EQ(chosen.credit.name, "Tovrik Software Solutions");
  // Start-up uses the other form of the credit, with the support address.
  EXPECT_EQ(chosen.credit.contact, GermanText(kTextMakerSupportEmail));
}

// ---------------------------------------------------------------------------------------------
// The user's language

TEST(UserLanguage, MapsLocaleNamesToWindowsLanguageIds) {
  // In a Windows id the low ten bits name the language and the bits above them the variant:
  // 0x0407, 0x0c07 and 0x1007 all share the language part 0x07. The cases cover both separators, a
  // code set, a modifier such as "@euro", a bare language, and names that stand for no language
  // and give 0.
  const struct {
    const char* locale;
    unsigned id;
  } cases[] = {
      {"de_DE.UTF-8", 0x0407},
      {"de_AT", 0x0c07},
      {"de_CH.UTF-8", 0x0807},
      {"de_LU@euro", 0x1007},
      {"de", 0x0407},
      {"de_IT.UTF-8", 0x0407},
      {"en_US.UTF-8", 0x0409},
      {"en_GB", 0x0809},
      {"en-GB", 0x0809},
      {"en_AU", 0x0c09},
      {"en_IE", 0x1809},
      {"fr_FR.UTF-8", 0x040c},
      {"fr_CA", 0x0c0c},
      {"pt_BR", 0x0416},
      {"nl_BE", 0x0813},
      {"C", 0},
      {"POSIX", 0},
      {"C.UTF-8", 0},
      {"", 0},
      {"xx_YY", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(UserLanguageIdFromLocale(c.locale), c.id);
  }
  // getenv gives null for an unset variable, and that has to count as no language.
  EXPECT_EQ(UserLanguageIdFromLocale(nullptr), 0u);
}

// Sets or clears an environment variable for the scope and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      // Copied at once, because the pointer from getenv may no longer be valid after the variable
      // is changed.
      m_old = old;
    }
    Set(value);
  }
  ~ScopedEnvironment() { Set(m_old ? m_old->c_str() : nullptr); }
  // A copy would put the old value back a second time, possibly after a later change.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Set(const char* value) {
    // Null removes the variable, which is not the same as setting it to an empty text.
    if (value == nullptr) {
      ::unsetenv(m_name);
    } else {
      ::setenv(m_name, value, 1);
    }
  }
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  // Empty if the variable was not set before, in which case the destructor removes it again.
  std::optional<std::string> m_old;
};

TEST(UserLanguage, ReadsLcAllThenLcMessagesThenLang) {
  // Both stronger variables are cleared first, or a value from the shell would hide LANG.
  ScopedEnvironment all("LC_ALL", nullptr);
  ScopedEnvironment messages("LC_MESSAGES", nullptr);
  ScopedEnvironment lang("LANG", "de_AT.UTF-8");
  EXPECT_EQ(UserLanguageId(), 0x0c07u);
  {
    ScopedEnvironment messagesSet("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(UserLanguageId(), 0x040cu);
    // LC_ALL is set while LC_MESSAGES still says French, so the English result proves its higher
    // rank.
    ScopedEnvironment allSet("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(UserLanguageId(), 0x0809u);
  }
  // Leaving the block has removed both stronger variables again. This second object for LANG is
  // destroyed before the first, so the value from before the test comes back last.
  ScopedEnvironment langCleared("LANG", nullptr);
  EXPECT_EQ(UserLanguageId(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The English language file that ships with the program

std::filesystem::path ShippedEnglish() {
  // The real file from the source tree, not the fixture of the same name.
  return kSourceRoot / "resources" / "languages" / "en-en.lng";
}

// The printf conversions of a text, in order.
std::vector<std::string> Conversions(const std::string& text) {
  // A percent sign, then flags, width and precision, then one letter or another percent sign:
  // "%5.1f%%" gives "%5.1f" and "%%".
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
  // Serves compares whole ids, so the file has to list every English variant checked here.
  for (const unsigned id : {0x0409u, 0x0809u, 0x0c09u, 0x1009u, 0x1409u, 0x1809u}) {
    EXPECT_TRUE(header.Serves(id)) << std::hex << id;
  }
  const auto language = LoadLanguageFile(ShippedEnglish());
  ASSERT_NE(language, nullptr);
  // The messages section is the last one, so the count is its index plus one. A section too many
  // or too few before it would shift the texts of the windows.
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
    // The text is dereferenced below, so the first missing translation ends the test.
    ASSERT_TRUE(english.has_value());
    EXPECT_FALSE(english->empty());
    const std::string german(entry.germanDefault);
    // printf arguments go by position. A translation that swaps "%d" and "%s" would read an
    // argument as the wrong type, so the order must match as well.
    EXPECT_EQ(Conversions(*english), Conversions(german));
    // File-dialog filters are split at "|", messages at their line breaks.
    EXPECT_EQ(count(*english, '|'), count(german, '|'));
    // The reader has already turned the escapes into real line breaks, so both sides are counted
    // in the same form.
    EXPECT_EQ(count(*english, '\n'), count(german, '\n'));
    // By Windows convention an ampersand marks the shortcut letter, and a text can have just one.
    EXPECT_LE(count(*english, '&'), 1);
  }
}

TEST(ShippedEnglish, RetextsEveryWindowControl) {
  // Control id 0 is the caption; a window listed without it needs none from the file. Ids such as
  // 1003 recur in many windows, so a text is found only by dialog and control together.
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
  // The loop proves that texts exist, not that they belong to the window. This known caption would
  // show sections that have slipped.
  EXPECT_EQ(texts.WindowText(kDialogOptionsGeneral, kCaptionControlId), "Application");
  EXPECT_EQ(texts.Text(kTextMsgOpmlImportFailed), "Error importing the OPML file.");
}

}  // namespace
}  // namespace quillhaven
