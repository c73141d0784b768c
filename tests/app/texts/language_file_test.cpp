/*
 * Pins down the format of the language files in two parts. ReadLanguageHeader reads the fields at
 * the top and decides whether a file is valid, and LoadLanguageFile goes on to the sections and
 * their entries, returning null for a file whose header is not valid. Sections are addressed by
 * their position in the file, not by the name in their brackets, so the rules about which section
 * lines count decide where every text is found. The tests write small files into a temporary
 * folder and change one thing at a time in an otherwise valid header.
 */
#include "app/texts/language_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_test_files.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::FileWithSections;
using test::HeaderWithout;
using test::JoinLines;
using test::TempFolder;
using test::ValidHeader;
using test::WriteLanguage;

// ---------------------------------------------------------------------------------------------
// Header rules

struct HeaderCase {
  const char* name;
  std::vector<std::string> lines;
  bool valid;
};

// Replaces the version line by one at the top, which also relies on the header keys being accepted
// in any order.
std::vector<std::string> HeaderWithVersion(const std::string& version) {
  std::vector<std::string> lines = HeaderWithout("version=");
  lines.insert(lines.begin(), "version=" + version);
  return lines;
}

// The digits of the version are read as one number, and 103 is the lowest that counts: "1.0.3"
// passes, while "1.0.2" and "102" do not. A version without digits fails. Forty nines do not fit
// into the number but still have to count as high enough and must not wrap around.
TEST(LanguageHeaderRules, DecideValidity) {
  // The key is present but stands after the empty line that closes the header, where it no longer
  // counts.
  std::vector<std::string> lateKey = HeaderWithout("translatoremail=");
  lateKey.push_back("translatoremail=after-the-empty-line@example.org");
  std::vector<std::string> beyond2000 = HeaderWithout("languageid=");
  // The comment line alone is 2002 bytes long, so the key after it starts beyond the 2000 bytes
  // that are searched.
  beyond2000.insert(beyond2000.begin(), "; " + std::string(2000, 'x'));
  beyond2000.insert(beyond2000.begin() + 1, "languageid=0407");
  std::vector<std::string> wrongCase = HeaderWithout("language=");
  // Header keys must match in letter case, unlike the keys of entries in the sections.
  wrongCase.insert(wrongCase.begin(), "Language=Test");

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
    // Both functions have to agree on every case, so that a file judged valid by its header can
    // also be loaded.
    EXPECT_EQ(LoadLanguageFile(path) != nullptr, c.valid);
  }
}

// Uses carriage returns and blanks around a value, neither of which may end up in the fields.
TEST(LanguageHeaderRules, ReadsTheFields) {
  TempFolder folder;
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
  // The dots are dropped and the digits joined, so 1.1.29 gives 1129. The text form is kept beside
  // it unchanged.
  EXPECT_EQ(header.version, 1129);
  EXPECT_EQ(header.fileName, "de-at.lng");
  // German (Germany), German (Austria) and German (Luxembourg).
  EXPECT_TRUE(header.Serves(0x0407));
  EXPECT_TRUE(header.Serves(0x0c07));
  EXPECT_TRUE(header.Serves(0x1007));
  // The ids are matched exactly: Swiss German is not served by a file that lists other kinds of
  // German.
  EXPECT_FALSE(header.Serves(0x0807));
  EXPECT_FALSE(header.Serves(0x0409));
}

// The limit counts characters and not bytes. In UTF-8 an "ö" takes two bytes, so 300 of them are
// cut to 255, which makes 510 bytes, and no character is split in half. The uncut 600 bytes still
// leave the other keys within the first 2000.
TEST(LanguageHeaderRules, CutsLongValuesTo255Characters) {
  TempFolder folder;
  std::vector<std::string> lines = HeaderWithout("languagelocal=");
  std::string name;
  for (int i = 0; i < 300; ++i) {
    name += "ö";
  }
  lines.insert(lines.begin(), "languagelocal=" + name);
  const LanguageHeader header = ReadLanguageHeader(WriteLanguage(folder, JoinLines(lines)));
  EXPECT_TRUE(header.valid);
  EXPECT_EQ(header.languageLocal.size(), 255u * std::string("ö").size());
}

TEST(LanguageHeaderRules, AMissingFileIsInvalid) {
  TempFolder folder;
  EXPECT_FALSE(ReadLanguageHeader(folder / "missing.lng").valid);
  EXPECT_EQ(LoadLanguageFile(folder / "missing.lng"), nullptr);
  // A folder in place of a file is treated like a missing file.
  EXPECT_EQ(LoadLanguageFile(folder.Path()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Body rules

struct Lookup {
  // The position among the sections that count, starting at 0.
  std::size_t section;
  const char* key;
  // Tells a missing entry, nullopt, from an entry with an empty value.
  std::optional<std::string> value;
};

struct BodyCase {
  const char* name;
  std::vector<std::string> body;  // from line 8 on
  std::size_t sections;
  std::vector<Lookup> lookups;
};

TEST(LanguageBodyRules, ReadSectionsAndEntries) {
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
    // The header is valid in every case, so even a body with odd lines must load. Such lines are
    // skipped and do not make the file fail.
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->SectionCount(), c.sections);
    for (const auto& lookup : c.lookups) {
      SCOPED_TRACE(std::to_string(lookup.section) + ":" + lookup.key);
      EXPECT_EQ(language->Entry(lookup.section, lookup.key), lookup.value);
    }
  }
}

// Of the 102 sections written, those numbered 0 to 99 are kept. The entry named "section" holds
// the section's own number, which shows that the last one kept is really the hundredth.
TEST(LanguageBodyRules, ReadsAtMost100Sections) {
  TempFolder folder;
  const auto language =
      LoadLanguageFile(WriteLanguage(folder, FileWithSections(102, 100, "late=ignored")));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->SectionCount(), 100u);
  EXPECT_EQ(language->Entry(99, "section"), "99");
  // Entries of the ignored sections land nowhere, not in the last section read.
  EXPECT_EQ(language->Entry(99, "late"), std::nullopt);
}

// Keys are returned in lower case and sorted, and 1043 appears once although two lines define it.
TEST(LanguageBodyRules, ListsTheKeysOfASection) {
  TempFolder folder;
  std::vector<std::string> lines = ValidHeader();
  lines.insert(lines.end(), {"", "[quillhaven::a]", "1043=b", "0=a", "Caption=c", "1043=again",
                             "[quillhaven::empty]"});
  const auto language = LoadLanguageFile(WriteLanguage(folder, JoinLines(lines)));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->Keys(0), (std::vector<std::string>{"0", "1043", "caption"}));
  EXPECT_TRUE(language->Keys(1).empty());
  // There is no section 2. Asking past the end gives an empty list, the same as the empty section
  // 1.
  EXPECT_TRUE(language->Keys(2).empty());
}

// The mark sits directly in front of the first header line. If it were not removed, that line's
// key would not be recognised and the whole file would be refused.
TEST(LanguageBodyRules, IgnoresALeadingByteOrderMark) {
  TempFolder folder;
  std::vector<std::string> lines = ValidHeader();
  lines.insert(lines.end(), {"", "[quillhaven::s]", "1=one"});
  const auto language = LoadLanguageFile(WriteLanguage(folder, "\xEF\xBB\xBF" + JoinLines(lines)));
  ASSERT_NE(language, nullptr);
  // A number is accepted as key too and finds the entry written as "1".
  EXPECT_EQ(language->Entry(0, 1), "one");
}

}  // namespace
}  // namespace quillhaven
