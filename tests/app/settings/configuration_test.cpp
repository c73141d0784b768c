/*
 * Checks how settings, groups, feeds and browser history survive a save to an XML file and a load,
 * and how older, damaged, missing or hand-edited files are read. The helpers turn values into text
 * through kSettingsTable and kFeedAttributes, so a new table entry is compared without new test
 * code. A typical test starts from Defaults(), puts a file into a TempFolder of its own, loads it
 * and compares the records. Loading only overwrites what the file supplies, so the defaults have
 * to be set first. The last test covers the pruning of old history.
 */
#include "app/settings/configuration.h"

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/password_protector.h"
#include "app/settings/settings.h"
#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// SetDefaults builds the default sound path from this folder, and the tests spell that path out,
// so the two must change together.
const std::filesystem::path kProgramFolder = "/opt/quillhaven";

// A setting as text, whatever its kind, so that tests can compare and print any of them.
std::string SettingText(const Settings& settings, const SettingEntry& entry) {
  // The kind decides which member pointer of the entry may be used; flags and numbers share one,
  // as do the three textual kinds. With no default label, a compiler that checks enum switches can
  // point out a kind added later.
  switch (entry.kind) {
    case SettingKind::Flag:
    case SettingKind::Number:
      return std::to_string(settings.*entry.number);
    case SettingKind::Text:
    case SettingKind::SoundPath:
    case SettingKind::Password:
      return settings.*entry.text;
    // Split into components so that a failure prints "10,20,44" and not one packed number.
    case SettingKind::Colour: {
      const auto [red, green, blue] = ColourComponents(settings.*entry.colour);
      return std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
    }
  }
  return {};
}

// Returns a reference into the table. An unknown key throws, so a misspelt key in a test case
// fails that test at once and is not compared with some other setting.
const SettingEntry& Entry(std::string_view key) {
  for (const SettingEntry& entry : kSettingsTable) {
    if (entry.key == key) {
      return entry;
    }
  }
  throw std::invalid_argument(std::string(key));
}

// The counterpart of SettingText for one feed attribute. Counts are read through a member pointer
// of their own, apart from integers and flags.
std::string FeedText(const Feed& feed, const FeedAttribute& attribute) {
  switch (attribute.kind) {
    case FeedValueKind::Text:
    case FeedValueKind::Password:
      return feed.*attribute.text;
    case FeedValueKind::Integer:
    case FeedValueKind::Flag:
      return std::to_string(feed.*attribute.integer);
    case FeedValueKind::Count:
      return std::to_string(feed.*attribute.count);
  }
  return {};
}

Settings Defaults() {
  Settings settings;
  SetDefaults(settings, kProgramFolder);
  return settings;
}

// Compares the entries of the table only; groups and history need checks of their own.
void ExpectSameSettings(const Settings& expected, const Settings& actual) {
  for (const SettingEntry& entry : kSettingsTable) {
    SCOPED_TRACE(entry.key);
    EXPECT_EQ(SettingText(expected, entry), SettingText(actual, entry));
  }
}

void ExpectSameFeeds(const CFeedGroup& expected, const CFeedGroup& actual) {
  // A failed ASSERT leaves only this helper, before the loop could index past the shorter list;
  // the calling test goes on.
  ASSERT_EQ(expected.FeedCount(), actual.FeedCount());
  for (std::size_t f = 0; f < expected.FeedCount(); ++f) {
    for (const FeedAttribute& attribute : kFeedAttributes) {
      SCOPED_TRACE(std::string(attribute.name) + " of feed " + std::to_string(f));
      EXPECT_EQ(FeedText(expected.Feeds[f], attribute), FeedText(actual.Feeds[f], attribute));
    }
  }
}

// The reference points into settings.groups. The tests finish with it before they append another
// group, so they don't depend on it outliving a growing list.
CFeedGroup& AddGroup(Settings& settings, const std::string& name, int groupId) {
  return settings.groups.Append(CFeedGroup::CreateGroup(name, groupId, settings.groups));
}

// Gives every field a recognisable value, so an attribute lost or swapped on the way through the
// file shows. MakeFeed("Golem", 17, "") has the file name "17.rss", 18 unread items and, lacking a
// password, Auth 0.
Feed MakeFeed(const std::string& title, unsigned id, const std::string& password) {
  Feed feed;
  feed.Title = title;
  // The ampersand and angle brackets, like the quotes in eTag below, have to be escaped in an XML
  // attribute and come back unchanged.
  feed.Link = "http://127.0.0.1/" + title + ".rss?a=1&b=<2>";
  feed.FileName = std::to_string(id) + ".rss";
  feed.ID = id;
  feed.Unread = id + 1;
  feed.LastCheck = "Mon, 20 May 2024 10:00:00 GMT";
  feed.eTag = "\"etag-" + title + "\"";
  feed.SortColumn = 3;
  feed.SortAsc = 0;
  feed.User = "nutzer";
  feed.Pass = password;
  feed.Auth = password.empty() ? 0 : 1;
  return feed;
}

// The key is the same at each call, its bytes running 1, 8, 15 and so on, so what one protector
// wrote another from here can read.
PasswordProtector TestProtector() {
  PasswordProtector::Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(i * 7 + 1);
  }
  return PasswordProtector(key);
}

TEST(Settings, DefaultsOfTheTableMatchTheRecordAndSparesGroupsAndHistory) {
  const Settings fresh;
  Settings settings;
  AddGroup(settings, "Bleibt", 4);
  // Deliberately wrong for a group without feeds: SetDefaults has to put the total back to 0
  // although it keeps the group itself.
  settings.groups.TotalFeedCount = 9;
  settings.HistoryUrls = {"http://127.0.0.1/"};
  settings.HistoryTimes = {"2024-05-20 10:00"};
  for (const SettingEntry& entry : kSettingsTable) {
    // The entry's non-null pointer tells where its value lives. Every setting is spoiled first, so
    // a default found afterwards can only come from SetDefaults.
    if (entry.number != nullptr) {
      settings.*entry.number = -5;
    } else if (entry.text != nullptr) {
      settings.*entry.text = "changed";
    } else {
      settings.*entry.colour = 0;
    }
  }

  SetDefaults(settings, kProgramFolder);

  for (const SettingEntry& entry : kSettingsTable) {
    SCOPED_TRACE(entry.key);
    // The sound path depends on the program folder, which a plain Settings record doesn't know, so
    // it can't be compared with fresh.
    if (entry.kind == SettingKind::SoundPath) {
      EXPECT_EQ("/opt/quillhaven/Data/Sound/NewFeed.wav", settings.*entry.text);
    } else {
      EXPECT_EQ(SettingText(fresh, entry), SettingText(settings, entry));
    }
  }
  EXPECT_EQ(0, settings.groups.TotalFeedCount);
  ASSERT_EQ(1u, settings.groups.size());
  EXPECT_EQ("Bleibt", settings.groups[0].Name);
  EXPECT_EQ(1u, settings.HistoryUrls.size());
}

TEST(Settings, ReadsFlagAndDecimalTexts) {
  struct Case {
    std::string_view text;
    int flag;
    int decimal;
  };
  // Only the word "false", in whatever letter case, gives flag 0; even "0" and the empty text give
  // 1. Decimals take an optional sign and the digits right after it, stop at the first other
  // character and clamp to the range of int. So "12.9" gives 12, while "- 4" gives 0 because a
  // blank follows the sign.
  const Case cases[] = {
      {"false", 0, 0},
      {"FALSE", 0, 0},
      {"FaLsE", 0, 0},
      {"true", 1, 0},
      {"no", 1, 0},
      {"", 1, 0},
      {"0", 1, 0},
      {"42", 1, 42},
      {"-3", 1, -3},
      {"+7", 1, 7},
      {"15min", 1, 15},
      {"12.9", 1, 12},
      {"99999999999", 1, INT_MAX},
      {"-99999999999", 1, INT_MIN},
      {"- 4", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.flag, FlagFromText(c.text));
    EXPECT_EQ(c.decimal, DecimalFromText(c.text));
  }
  // The words written are ones the reader turns back into the same flag.
  EXPECT_STREQ("false", TextFromFlag(0));
  EXPECT_STREQ("true", TextFromFlag(1));
}

// Every setting changed, two live groups around a deleted one, passwords and history: everything
// comes back as it was saved.
TEST(Configuration, RoundTripsEverySettingGroupFeedAndHistoryEntry) {
  TempFolder folder;
  const std::filesystem::path soundFile = folder / "Klingel.wav";
  // The file has to exist: on loading, a sound path without a file gives way to the default, and
  // the round trip would fail.
  WriteFile(soundFile, "RIFF");
  const PasswordProtector protector = TestProtector();
  const ConfigurationContext context{folder.Path(), &protector};

  Settings saved = Defaults();
  int index = 0;
  for (const SettingEntry& entry : kSettingsTable) {
    // Counts all entries, whatever their kind, so that neighbours with equal defaults still get
    // different values and a mix-up shows.
    ++index;
    switch (entry.kind) {
      case SettingKind::Flag:
        saved.*entry.number = 1 - entry.defaultNumber;
        break;
      case SettingKind::Number:
        // Always above the default: the third entry of the table, if a number, gets its default
        // plus 10. That keeps clear of the rules that correct zero and negative values.
        saved.*entry.number = entry.defaultNumber + 7 + index;
        break;
      case SettingKind::Text:
        // The key makes each text unique; the rest tries markup characters, both kinds of quotes
        // and non-ASCII letters.
        saved.*entry.text = std::string(entry.key) + " <&\"'> Grüße";
        break;
      case SettingKind::SoundPath:
        saved.*entry.text = soundFile.string();
        break;
      case SettingKind::Password:
        saved.*entry.text = "Proxy-Geheimnis ä&<";
        break;
      case SettingKind::Colour:
        // Three different components reveal swapped channels: index 5 gives 5,105,205. Blue stays
        // within 255 up to index 55.
        saved.*entry.colour = PackColour(index, index + 100, index + 200);
        break;
    }
  }
  CFeedGroup& first = AddGroup(saved, "Nachrichten & <Technik>", 812);
  first.Expanded = 0;
  first.Feeds = {MakeFeed("Heise", 4711, "Feed-Geheimnis"), MakeFeed("Golem", 17, "")};
  // Placed between two live groups, so that skipping it shifts the index of the group behind it.
  AddGroup(saved, "Gelöscht", 9).Deleted = 1;
  AddGroup(saved, "Sport", 3).Feeds = {MakeFeed("Kicker", 5, "zweites Geheimnis")};
  saved.HistoryUrls = {"http://127.0.0.1/neu?x=1&y=2", "http://127.0.0.1/alt"};
  saved.HistoryTimes = {"2024-05-20 10:00", "gestern"};

  const std::filesystem::path path = folder / "Quillhaven.config";
  ASSERT_TRUE(SaveConfiguration(saved, path, context));
  const std::string bytes = ReadFile(path);
  // The proxy password is searched for without its ending, because "&" and "<" would be escaped in
  // the file and the full text could be missed even if it stood there in clear.
  for (const char* password : {"Feed-Geheimnis", "zweites Geheimnis", "Proxy-Geheimnis"}) {
    EXPECT_EQ(std::string::npos, bytes.find(password)) << "a password was written in clear";
  }

  Settings loaded = Defaults();
  LoadConfiguration(loaded, path, context);

  for (const SettingEntry& entry : kSettingsTable) {
    SCOPED_TRACE(entry.key);
    // Guards the test itself: a value equal to its default would pass the next check even if it
    // were never saved or loaded.
    EXPECT_NE(SettingText(Defaults(), entry), SettingText(saved, entry)) << "not a real change";
    EXPECT_EQ(SettingText(saved, entry), SettingText(loaded, entry));
  }
  ASSERT_EQ(2u, loaded.groups.size());
  // Heise, Golem and Kicker; the deleted group adds nothing.
  EXPECT_EQ(3, loaded.groups.TotalFeedCount);
  // Loaded groups 0 and 1 are saved groups 0 and 2, since the deleted one at index 1 is not
  // written.
  const std::size_t liveIndices[] = {0, 2};
  for (std::size_t g = 0; g < 2; ++g) {
    const CFeedGroup& expected = saved.groups[liveIndices[g]];
    const CFeedGroup& actual = loaded.groups[g];
    SCOPED_TRACE(expected.Name);
    EXPECT_EQ(expected.Name, actual.Name);
    EXPECT_EQ(expected.Expanded, actual.Expanded);
    EXPECT_EQ(expected.GroupID, actual.GroupID);
    EXPECT_EQ(0, actual.Deleted);
    ExpectSameFeeds(expected, actual);
  }
  EXPECT_EQ(saved.HistoryUrls, loaded.HistoryUrls);
  EXPECT_EQ(saved.HistoryTimes, loaded.HistoryTimes);
}

// The saved layout, byte for byte: element and attribute names and order, every default written,
// deleted groups counted in the names.
TEST(Configuration, SavesTheCheckedInLayout) {
  TempFolder folder;
  Settings settings = Defaults();
  CFeedGroup& first = AddGroup(settings, "Nachrichten", 812);
  first.Feeds = {MakeFeed("Heise", 4711, "klar")};
  AddGroup(settings, "Gelöscht", 9).Deleted = 1;
  AddGroup(settings, "Leer", 3).Expanded = 0;
  settings.HistoryUrls = {"http://127.0.0.1/"};
  settings.HistoryTimes = {"2024-05-20 10:00"};

  const std::filesystem::path path = folder / "Quillhaven.config";
  // Without a protector the password is written as it is, so the expected file needs no key to
  // match.
  ASSERT_TRUE(SaveConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr}));

  EXPECT_EQ(ReadFile(Fixture("config/expected.config")), ReadFile(path));
}

// One attribute per case, read by its rule into otherwise default settings.
TEST(Configuration, CorrectsValuesByTheirReadRules) {
  struct Case {
    std::string_view element;
    std::string_view attributes;
    std::string_view key;
    std::string_view expected;
  };
  // Expected values are in the form SettingText gives. Numbers too small are corrected by a rule
  // of each setting: TimeOut 0 becomes 1, but ScheduleMinutes 0 becomes 30. A colour is taken only
  // when all three components are usable: a missing one or a -1 leaves the colour as it was. A
  // component that is too large keeps its low eight bits, so 300 becomes 300 - 256 = 44, and "x"
  // reads as 0.
  const Case cases[] = {
      {"Settings", R"(ScheduleMinutes="0")", "ScheduleMinutes", "30"},
      {"Settings", R"(ScheduleMinutes="15 Minuten")", "ScheduleMinutes", "15"},
      {"Settings", R"(TimeOut="0")", "TimeOut", "1"},
      {"Settings", R"(TimeOut="-4")", "TimeOut", "1"},
      {"Settings", R"(ShowPopUps="7")", "ShowPopUps", "7"},
      {"Settings", R"(Schedule="FALSE")", "Schedule", "0"},
      {"Settings", R"(Schedule="no")", "Schedule", "1"},
      {"Settings", R"(Schedule="")", "Schedule", "1"},
      {"Settings", R"(SoundFile="/no/such/file.wav")", "SoundFile",
       "/opt/quillhaven/Data/Sound/NewFeed.wav"},
      // Values are trimmed like element texts, so hand-edited blanks change nothing.
      {"Settings", R"(ProxyServer=" proxy.local ")", "ProxyServer", "proxy.local"},
      {"Settings", R"(Schedule=" false ")", "Schedule", "0"},
      {"Settings", R"(Schedule="false&#10;")", "Schedule", "0"},
      {"Settings", R"(ScheduleMinutes=" 45 ")", "ScheduleMinutes", "45"},
      {"Settings", R"(ProxyPass="klartext")", "ProxyPass", "klartext"},
      {"Settings", R"(ColorBackgroundR="10" ColorBackgroundG="20")", "ColorBackground",
       "131,175,235"},
      {"Settings", R"(ColorBackgroundR="10" ColorBackgroundG="20" ColorBackgroundB="300")",
       "ColorBackground", "10,20,44"},
      {"Settings", R"(ColorEffectR="-1" ColorEffectG="20" ColorEffectB="30")", "ColorEffect",
       "255,200,91"},
      {"Settings", R"(ColorEffectR="1" ColorEffectG="2" ColorEffectB="x")", "ColorEffect", "1,2,0"},
      {"Limitations", R"(LimitFCountNumber="0")", "LimitFCountNumber", "1"},
      {"Limitations", R"(LimitBHDays="-2")", "LimitBHDays", "1"},
      {"FeedStyle", R"(PreviewCount="0")", "PreviewCount", "1"},
      {"Fonts", R"(TreeSize="-3")", "TreeSize", "11"},
      {"Fonts", R"(BrowserSize="abc")", "BrowserSize", "11"},
      {"Fonts", R"(ListFont="DejaVu Sans")", "ListFont", "DejaVu Sans"},
      {"PopUpBlocker", R"(NavigateSameWnd="False")", "NavigateSameWnd", "0"},
      // An attribute under the wrong element is not read.
      {"Fonts", R"(ScheduleMinutes="45")", "ScheduleMinutes", "30"},
  };
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + std::string(c.attributes));
    WriteFile(path, "<Quillhaven><" + std::string(c.element) + " " + std::string(c.attributes) +
                        "/></Quillhaven>");
    Settings settings = Defaults();
    LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr});
    EXPECT_EQ(c.expected, SettingText(settings, Entry(c.key)));
    // A value that also landed in another setting would pass the check above; here every other
    // entry must still hold its default.
    for (const SettingEntry& entry : kSettingsTable) {
      if (entry.key != c.key) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(SettingText(Defaults(), entry), SettingText(settings, entry));
      }
    }
  }
}

TEST(Configuration, KeepsTheDefaultsOfAMissingSettingsElement) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  WriteFile(path, R"(<Quillhaven><Limitations LimitBH="false"/></Quillhaven>)");
  Settings settings = Defaults();
  LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr});

  Settings expected = Defaults();
  // The one element present is still read, although the Settings element is missing.
  expected.LimitBH = 0;
  ExpectSameSettings(expected, settings);
}

// Older files: Desc for Title, group elements without Name, feeds without ID or FileName, history
// entries without URL or Time. The loader upgrades the file and moves the older item file once.
TEST(Configuration, UpgradesAnOlderFile) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  // Works on a copy, because loading rewrites the file.
  WriteFile(path, ReadFile(Fixture("config/older_form.config")));
  // The older item file is named after group and feed title, "Nachrichten" and "Technik". It has
  // to end up as 12345.rss, which is GroupID 12 followed by feed ID 345.
  WriteFile(folder / "NachrichtenTechnik.config", "older items");
  const PasswordProtector protector = TestProtector();
  const ConfigurationContext context{folder.Path(), &protector};

  Settings settings = Defaults();
  LoadConfiguration(settings, path, context);

  ASSERT_EQ(2u, settings.groups.size());
  EXPECT_EQ(3, settings.groups.TotalFeedCount);
  const CFeedGroup& news = settings.groups[0];
  EXPECT_EQ("Nachrichten", news.Name);
  EXPECT_EQ(0, news.Expanded);
  EXPECT_EQ(12, news.GroupID);
  ASSERT_EQ(2u, news.FeedCount());
  const Feed& technik = news.Feeds[0];
  EXPECT_EQ("Technik", technik.Title);
  EXPECT_EQ(345u, technik.ID);
  EXPECT_EQ("12345.rss", technik.FileName);
  EXPECT_EQ(-1, technik.SortColumn);
  EXPECT_EQ(1, technik.SortAsc);
  EXPECT_EQ(0u, technik.Unread);
  EXPECT_EQ(0, technik.Auth);
  EXPECT_EQ("klartext", technik.Pass) << "a clear-text password loads as itself";
  const Feed& drawn = news.Feeds[1];
  // This ID is drawn while loading, so the test can only check its range, that it differs from its
  // neighbour's and that the file name is built from it.
  EXPECT_LE(drawn.ID, 32767u);
  EXPECT_NE(345u, drawn.ID);
  EXPECT_EQ("12" + std::to_string(drawn.ID) + ".rss", drawn.FileName);

  const CFeedGroup& weather = settings.groups[1];
  // A group without a Name takes the name of its element, which need not match its place in the
  // list: this is the second group.
  EXPECT_EQ("Group3", weather.Name);
  EXPECT_EQ(1, weather.Expanded);
  EXPECT_EQ(7, weather.GroupID);
  ASSERT_EQ(1u, weather.FeedCount());
  EXPECT_EQ("75.rss", weather.Feeds[0].FileName);
  EXPECT_EQ(3u, weather.Feeds[0].Unread);
  EXPECT_EQ(2, weather.Feeds[0].SortColumn);
  EXPECT_EQ(0, weather.Feeds[0].SortAsc);
  EXPECT_EQ(1, weather.Feeds[0].Auth);
  EXPECT_EQ("proxyklar", settings.ProxyPass);

  ASSERT_EQ(1u, settings.HistoryUrls.size()) << "an entry without URL is dropped";
  EXPECT_EQ("http://127.0.0.1/ohne-zeit", settings.HistoryUrls[0]);
  ASSERT_EQ(1u, settings.HistoryTimes.size());
  // The missing time is filled in at loading, so it has to parse and lie within the last day.
  EXPECT_TRUE(ParseDate(settings.HistoryTimes[0]).has_value()) << settings.HistoryTimes[0];
  EXPECT_FALSE(IsOlderThan(settings.HistoryTimes[0], 1, Now()));

  EXPECT_EQ("older items", ReadFile(folder / "12345.rss"));
  // Moved, not copied.
  EXPECT_FALSE(std::filesystem::exists(folder / "NachrichtenTechnik.config"));

  // Saved at once: the next start reads Title and FileName, and nothing is drawn or moved again.
  const std::string upgraded = ReadFile(path);
  EXPECT_EQ(std::string::npos, upgraded.find("Desc="));
  EXPECT_NE(std::string::npos, upgraded.find(R"(Title="Technik")"));
  EXPECT_NE(std::string::npos, upgraded.find(R"(FileName="12345.rss")"));
  EXPECT_EQ(std::string::npos, upgraded.find("klartext")) << "re-saved protected";
  Settings again = Defaults();
  LoadConfiguration(again, path, context);
  ASSERT_EQ(2u, again.groups.size());
  // This group holds the drawn ID; equality shows that the ID was saved and not drawn a second
  // time.
  ExpectSameFeeds(settings.groups[0], again.groups[0]);
  EXPECT_EQ(upgraded, ReadFile(path));
}

TEST(Configuration, NeverMovesAnOlderItemFileOverAStoreFile) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  WriteFile(path, ReadFile(Fixture("config/older_form.config")));
  WriteFile(folder / "NachrichtenTechnik.config", "older items");
  WriteFile(folder / "12345.rss", "store file");

  Settings settings = Defaults();
  LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr});

  ASSERT_EQ(2u, settings.groups.size());
  EXPECT_EQ("12345.rss", settings.groups[0].Feeds[0].FileName);
  // The feed still takes the name 12345.rss, but the file already there keeps its bytes and the
  // older one stays where it was.
  EXPECT_EQ("store file", ReadFile(folder / "12345.rss"));
  EXPECT_EQ("older items", ReadFile(folder / "NachrichtenTechnik.config"));
}

// A file that exists but does not load changes nothing and is kept beside itself, byte for byte,
// before the next save replaces it.
TEST(Configuration, KeepsAnUnreadableFileAndStartsFresh) {
  for (const char* fixture :
       {"config/truncated.config", "config/binary.config", "config/wrong_root.config"}) {
    SCOPED_TRACE(fixture);
    // A new folder for each fixture, so the numbering of the kept copies starts afresh.
    TempFolder folder;
    const std::filesystem::path path = folder / "Quillhaven.config";
    const std::string original = ReadFile(Fixture(fixture));
    // With an empty original the byte comparisons below would prove little.
    ASSERT_FALSE(original.empty());
    WriteFile(path, original);
    const ConfigurationContext context{folder.Path(), nullptr};

    Settings settings = Defaults();
    LoadConfiguration(settings, path, context);

    EXPECT_EQ(0u, settings.groups.size());
    EXPECT_EQ(0, settings.groups.TotalFeedCount);
    ExpectSameSettings(Defaults(), settings);
    EXPECT_EQ(original, ReadFile(folder / "Quillhaven.config.unreadable"));

    // The same bytes again need no second copy; other bytes do not replace the first copy.
    LoadConfiguration(settings, path, context);
    EXPECT_FALSE(std::filesystem::exists(folder / "Quillhaven.config.unreadable.1"));
    // The element is never closed, so this file doesn't load either. Its bytes differ from the
    // first copy, so it is kept under the next name, ending in ".1".
    WriteFile(path, "<Quillhaven>");
    LoadConfiguration(settings, path, context);
    EXPECT_EQ(original, ReadFile(folder / "Quillhaven.config.unreadable"));
    EXPECT_EQ("<Quillhaven>", ReadFile(folder / "Quillhaven.config.unreadable.1"));

    // The record is still usable after the failed loads, and the save puts a readable file in
    // place of the damaged one.
    AddGroup(settings, "Neu", 1);
    ASSERT_TRUE(SaveConfiguration(settings, path, context));
    Settings reloaded = Defaults();
    LoadConfiguration(reloaded, path, context);
    ASSERT_EQ(1u, reloaded.groups.size());
    EXPECT_EQ("Neu", reloaded.groups[0].Name);
  }
}

TEST(Configuration, AMissingFileChangesNothingAndLeavesNoCopy) {
  TempFolder folder;
  Settings settings = Defaults();
  LoadConfiguration(settings, folder / "Quillhaven.config", ConfigurationContext{folder.Path()});
  EXPECT_EQ(0u, settings.groups.size());
  ExpectSameSettings(Defaults(), settings);
  // Neither a configuration nor a log nor a copy may appear.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(Configuration, ReportsASaveThatCannotBeWritten) {
  TempFolder folder;
  // The parent folder doesn't exist; the save has to return false and must not create it.
  EXPECT_FALSE(SaveConfiguration(Defaults(), folder / "missing" / "Quillhaven.config",
                                 ConfigurationContext{folder.Path()}));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(BrowserHistory, DropsEntriesOlderThanTheLimitOnly) {
  // A fixed time, so the results don't depend on the day the test runs.
  const DateTime now = DateTime::FromParts(2024, 5, 20, 12, 0);
  struct Case {
    int limitBH;
    const char* time;
    bool kept;
  };
  // Ten days before now is 2024-05-10 12:00. An entry of that very minute stays and one of 11:59
  // goes. A time that can't be parsed, such as "gestern" or an empty text, keeps its entry.
  const Case cases[] = {
      {1, "2024-05-09 12:00", false},  // eleven days
      {1, "2024-05-11 12:00", true},   // nine days
      {1, "2024-05-10 12:00", true},   // exactly ten days is not more than ten
      {1, "2024-05-10 11:59", false}, {1, "09.05.2024 12:00", false},  // German form
      {1, "gestern", true},           {1, "", true},
      {0, "2020-01-01 00:00", true},  // limit off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " limit " + std::to_string(c.limitBH));
    Settings settings = Defaults();
    settings.LimitBH = c.limitBH;
    settings.LimitBHDays = 10;
    // The probe sits between two recent entries, so removing it shows whether URLs and times, two
    // parallel lists, still match by index.
    settings.HistoryUrls = {"http://127.0.0.1/first", "http://127.0.0.1/probe",
                            "http://127.0.0.1/last"};
    settings.HistoryTimes = {"2024-05-20 11:00", c.time, "2024-05-19 12:00"};

    PruneBrowserHistory(settings, now);

    std::vector<std::string> urls = {"http://127.0.0.1/first", "http://127.0.0.1/last"};
    std::vector<std::string> times = {"2024-05-20 11:00", "2024-05-19 12:00"};
    if (c.kept) {
      urls.insert(urls.begin() + 1, "http://127.0.0.1/probe");
      times.insert(times.begin() + 1, c.time);
    }
    EXPECT_EQ(urls, settings.HistoryUrls);
    EXPECT_EQ(times, settings.HistoryTimes);
  }
}

}  // namespace
}  // namespace quillhaven
