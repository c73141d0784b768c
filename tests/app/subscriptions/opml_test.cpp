/*
 * Tests the import and export of feed lists in OPML against the group list they fill. Most tests
 * write a small document into a temporary folder or take a fixture, run the import with a callback
 * for the name question, and compare the result as plain views that leave out deleted groups. IDs,
 * store file names and the running feed total are checked separately, because the views do not
 * carry them. Export is tested by importing its output again and by parsing the XML it wrote.
 */
#include "app/subscriptions/opml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/texts/text_format.h"
#include "app/texts/texts.h"
#include "feeds/xml_document.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// What a user sees of a group: its name and its feeds' titles and addresses, in order.
struct FeedView {
  std::string title;
  std::string link;
  // GroupView's defaulted comparison needs this one, and together they let EXPECT_EQ compare whole
  // vectors of groups, order included.
  friend bool operator==(const FeedView&, const FeedView&) = default;
};

struct GroupView {
  std::string name;
  std::vector<FeedView> feeds;
  friend bool operator==(const GroupView&, const GroupView&) = default;
};

// GoogleTest finds this overload by argument-dependent lookup and prints groups with it when a
// comparison fails; without it the message would show raw bytes.
void PrintTo(const GroupView& group, std::ostream* out) {
  *out << "{\"" << group.name << "\":";
  for (const FeedView& feed : group.feeds) {
    *out << " [" << feed.title << " | " << feed.link << "]";
  }
  *out << "}";
}

// Copies the groups whose Deleted is 0, in list order. The result can be shorter than list.Groups,
// so an index into it need not fit the list.
std::vector<GroupView> LiveGroups(const GroupList& list) {
  std::vector<GroupView> groups;
  for (const auto& group : list.Groups) {
    if (group->Deleted != 0) {
      continue;
    }
    GroupView view{.name = group->Name, .feeds = {}};
    for (const Feed& feed : group->Feeds) {
      view.feeds.push_back({.title = feed.Title, .link = feed.Link});
    }
    groups.push_back(std::move(view));
  }
  return groups;
}

// Answers the name questions from a script and counts them; a question past the script cancels.
class ScriptedNames {
 public:
  explicit ScriptedNames(std::vector<std::optional<std::string>> answers)
      : m_answers(std::move(answers)) {}

  // The callback holds a pointer to this object, so the object must outlive the import that calls
  // it. The count it raises is read afterwards through Asked().
  AskGroupName Callback() {
    return [this]() -> std::optional<std::string> {
      // The count goes up before the range check, so questions past the script are counted too:
      // with an empty script the first question returns nullopt and Asked() gives 1.
      const std::size_t asked = m_asked++;
      return asked < m_answers.size() ? m_answers[asked] : std::nullopt;
    };
  }
  std::size_t Asked() const { return m_asked; }

 private:
  std::vector<std::optional<std::string>> m_answers;
  std::size_t m_asked = 0;
};

// Recounts the feeds of all groups, deleted ones included, as an independent check on the
// TotalFeedCount that the list keeps.
int TotalFeeds(const GroupList& list) {
  int total = 0;
  for (const auto& group : list.Groups) {
    total += static_cast<int>(group->Feeds.size());
  }
  return total;
}

void AddGroup(GroupList& list, const std::string& name, int groupId,
              const std::vector<FeedView>& feeds, int deleted = 0) {
  // The reference leads to the group stored in the list, so the feeds added below and the Deleted
  // mark land in the list itself and not in a copy.
  CFeedGroup& group = list.Append(CFeedGroup::CreateGroup(name, groupId, list));
  for (const FeedView& feed : feeds) {
    group.AddFeed(feed.title, feed.link, list);
  }
  // Set after the feeds are in, so a deleted group made here still holds its feeds and its ID.
  group.Deleted = deleted;
}

// ---------------------------------------------------------------------------------------------
// Importing: how the levels of a list become groups

struct ImportCase {
  const char* name;
  const char* fixture;
  // Given out in the order of the questions. nullopt cancels; an empty string is a separate kind
  // of answer that the import must treat the same way.
  std::vector<std::optional<std::string>> answers;
  // What ImportOpml returns: 1 when at least one group was made, 0 when none was.
  int result;
  // Checked apart from the groups, because the groups could come out right even though the user
  // was asked too often.
  std::size_t questions;
  std::vector<GroupView> groups;
};

// The order of the groups is part of what is compared. A level takes its place when its first feed
// is read, not when its folder opens, so a folder can stand before the group of the top level
// around it.
const std::vector<ImportCase> kImportCases = {
    {.name = "a flat list makes one group named after the head title, feeds without address out",
     .fixture = "opml/flat_nachrichten.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Nachrichten",
                 {{"Tagesschau", "https://www.tagesschau.de/xml/rss2"},
                  {"Deutschlandfunk", "https://www.deutschlandfunk.de/nachrichten-100.rss"},
                  {"ZDF heute", "https://www.zdf.de/rss/zdf/nachrichten"}}}}},
    {.name = "title and xmlurl stand in for text and xmlUrl; values are trimmed",
     .fixture = "opml/lowercase_attributes.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Klein",
                 {{"Kleingeschrieben", "https://example.org/lower.xml"},
                  {"Leerer Text", "https://example.org/empty-text.xml"},
                  {"Mit Leerraum", "https://example.org/spaces.xml"}}}}},
    {.name = "folders make one group each; a top level without feeds makes none",
     .fixture = "opml/two_folders.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"A", {{"A1", "https://example.org/a1.xml"}, {"A2", "https://example.org/a2.xml"}}},
                {"B", {{"B1", "https://example.org/b1.xml"}}}}},
    {.name = "an untitled top level asks once; cancelling skips its feeds but keeps the folders",
     .fixture = "opml/untitled_with_folder.opml",
     .answers = {std::nullopt},
     .result = 1,
     .questions = 1,
     .groups = {{"Ordner", {{"Drinnen", "https://example.org/inside.xml"}}}}},
    {.name = "an untitled top level takes the name given, asked once for all its feeds",
     .fixture = "opml/untitled_with_folder.opml",
     .answers = {"Meine Liste"},
     .result = 1,
     .questions = 1,
     .groups = {{"Meine Liste",
                 {{"Oben 1", "https://example.org/top1.xml"},
                  {"Oben 2", "https://example.org/top2.xml"}}},
                {"Ordner", {{"Drinnen", "https://example.org/inside.xml"}}}}},
    {.name = "an empty answer counts as cancelled",
     .fixture = "opml/untitled_with_folder.opml",
     .answers = {std::string()},
     .result = 1,
     .questions = 1,
     .groups = {{"Ordner", {{"Drinnen", "https://example.org/inside.xml"}}}}},
    {.name = "the only group declined makes nothing",
     .fixture = "opml/untitled_only.opml",
     .answers = {std::nullopt},
     .result = 0,
     .questions = 1,
     .groups = {}},
    {.name = "a nested level without title asks again",
     .fixture = "opml/nested_untitled_level.opml",
     .answers = {"Zweite"},
     .result = 1,
     .questions = 1,
     .groups = {{"Oben", {{"Oben 1", "https://example.org/top1.xml"}}},
                {"Zweite",
                 {{"Ohne Ordnername 1", "https://example.org/n1.xml"},
                  {"Ohne Ordnername 2", "https://example.org/n2.xml"}}}}},
    {.name = "an untitled list asks for its top level and again for an untitled folder",
     .fixture = "opml/untitled_twice.opml",
     .answers = {"Erste", std::nullopt},
     .result = 1,
     .questions = 2,
     .groups = {{"Erste", {{"Oben", "https://example.org/top.xml"}}}}},
    {.name = "nested folders become groups in the order their first feed appears",
     .fixture = "opml/nested_folders.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Außen",
                 {{"Außen 1", "https://example.org/outer1.xml"},
                  {"Außen 2", "https://example.org/outer2.xml"}}},
                {"Innen", {{"Innen 1", "https://example.org/inner1.xml"}}},
                {"Ganz innen", {{"Tief 1", "https://example.org/deep1.xml"}}},
                {"Wurzel", {{"Oben", "https://example.org/top.xml"}}}}},
    {.name = "a feed with children joins its level and names a group of its children",
     .fixture = "opml/feed_with_children.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Liste",
                 {{"Mutter", "https://example.org/parent.xml"},
                  {"Geschwister", "https://example.org/sibling.xml"}}},
                {"Mutter",
                 {{"Kind 1", "https://example.org/child1.xml"},
                  {"Kind 2", "https://example.org/child2.xml"}}}}},
    {.name = "outlines all lacking a title or an address make nothing",
     .fixture = "opml/no_feeds.opml",
     .answers = {},
     .result = 0,
     .questions = 0,
     .groups = {}},
    {.name = "another reader's export: categories, entities, extra attributes, other scripts",
     .fixture = "opml/other_reader_export.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Technik & Wissenschaft",
                 {{"heise online", "https://www.heise.de/rss/heise-atom.xml"},
                  {"Spektrum \u2013 Wissen", "https://example.org/feed?format=rss&lang=de"}}},
                {"Programmieren",
                 {{"Rust \"This Week\"", "https://this-week-in-rust.org/rss.xml"}}},
                {"日本のニュース", {{"NHK ニュース", "https://www3.nhk.or.jp/rss/news/cat0.xml"}}},
                {"Abonnements von Jürgen",
                 {{"Ohne Kategorie", "https://example.org/uncategorised.xml"}}}}},
    {.name = "a list in ISO-8859-1 arrives as UTF-8",
     .fixture = "opml/latin1_export.opml",
     .answers = {},
     .result = 1,
     .questions = 0,
     .groups = {{"Grüße", {{"Börse & Märkte", "https://example.org/b%C3%B6rse.xml"}}}}},
};

TEST(ImportOpml, TurnsEachLevelWithFeedsIntoAGroup) {
  for (const ImportCase& item : kImportCases) {
    // All rows run in one loop, so this trace is what tells which of them failed.
    SCOPED_TRACE(item.name);
    GroupList list;
    ScriptedNames names(item.answers);
    EXPECT_EQ(ImportOpml(Fixture(item.fixture), list, names.Callback()), item.result);
    EXPECT_EQ(names.Asked(), item.questions);
    EXPECT_EQ(LiveGroups(list), item.groups);
    // Compares the kept total with a fresh recount, which catches a feed that was added without
    // the total following.
    EXPECT_EQ(list.TotalFeedCount, TotalFeeds(list));
  }
}

TEST(ImportOpml, GivesImportedFeedsTheStateOfANewFeed) {
  GroupList list;
  // The empty callback is enough here: the list has a head title, so no name is asked for.
  ASSERT_EQ(ImportOpml(Fixture("opml/flat_nachrichten.opml"), list, {}), 1);
  ASSERT_EQ(list.size(), 1u);
  const CFeedGroup& group = list[0];
  EXPECT_EQ(group.Deleted, 0);
  EXPECT_EQ(group.Expanded, 1);
  for (const Feed& feed : group.Feeds) {
    SCOPED_TRACE(feed.Title);
    // The store file name is derived from the group ID and the feed ID. If either ID changed after
    // the name was set, the two would no longer match.
    EXPECT_EQ(feed.FileName, StoreFileName(group.GroupID, feed.ID));
    EXPECT_EQ(feed.Unread, 0u);
    EXPECT_EQ(feed.SortColumn, -1);
    EXPECT_EQ(feed.SortAsc, 1);
    EXPECT_TRUE(feed.User.empty());
    EXPECT_TRUE(feed.Pass.empty());
    EXPECT_EQ(feed.Auth, 0);
  }
}

TEST(ImportOpml, AppendsBehindExistingGroupsWithoutADuplicateTest) {
  GroupList list;
  AddGroup(list, "Nachrichten", -1, {{"Tagesschau", "https://www.tagesschau.de/xml/rss2"}});
  ASSERT_EQ(ImportOpml(Fixture("opml/flat_nachrichten.opml"), list, {}), 1);
  ASSERT_EQ(ImportOpml(Fixture("opml/flat_nachrichten.opml"), list, {}), 1);
  const std::vector<GroupView> groups = LiveGroups(list);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].feeds.size(), 1u);
  // The views carry no IDs, so two imports of the same file compare equal although they are
  // separate groups.
  EXPECT_EQ(groups[1], groups[2]);
  EXPECT_EQ(groups[1].name, "Nachrichten");
  // One feed added by hand and two imports of three feeds each: 1 + 3 + 3 = 7.
  EXPECT_EQ(list.TotalFeedCount, 7);
}

// Guards against an import that copies the groups before the question and writes the copy back
// afterwards. Such an import would add the new group correctly but lose the Unread value of 42 set
// in between.
TEST(ImportOpml, IntoTheModelKeepsWhatARefreshWroteMeanwhile) {
  TempFolder folder;
  SharedModel model(Folders{folder.Path(), folder.Path(), folder.Path()});
  // The handle from Locked() is a temporary, so it is gone at the end of this statement and the
  // import below can take the lock itself.
  AddGroup(model.Locked()->settings.groups, "Nachrichten", -1,
           {{"Tagesschau", "https://www.tagesschau.de/xml/rss2"}});
  WriteFile(folder / "list.opml",
            R"(<opml><body><outline text="Oben" xmlUrl="https://example.org/top"/></body></opml>)");
  // The name question comes while the model is not locked; a refresh writes a feed meanwhile.
  const AskGroupName askWhileARefreshWrites = [&]() -> std::optional<std::string> {
    model.Locked()->settings.groups[0].Feeds[0].Unread = 42;
    return "Neu";
  };
  const ModelImport imported =
      ImportOpmlIntoModel(model, folder / "list.opml", askWhileARefreshWrites);
  EXPECT_EQ(imported.result, 1);
  // The group already in the model has index 0, so the first new one has index 1.
  EXPECT_EQ(imported.firstNewGroup, 1u);
  // Taken only after the import has returned, because both the import and its callback need the
  // lock. Holding it from here on lets the checks below see one state of the model.
  const auto m = model.Locked();
  EXPECT_EQ(m->settings.groups[0].Feeds[0].Unread, 42u);
  EXPECT_EQ(LiveGroups(m->settings.groups),
            (std::vector<GroupView>{
                {"Nachrichten", {{"Tagesschau", "https://www.tagesschau.de/xml/rss2"}}},
                {"Neu", {{"Oben", "https://example.org/top"}}}}));
  EXPECT_EQ(m->settings.groups.TotalFeedCount, 2);
}

// An empty callback must count as a cancelled question and not be called. The feeds of the
// untitled top level are dropped, the folder is still imported, and the result stays 1.
TEST(ImportOpml, WithoutACallbackAnUnnamedLevelIsCancelled) {
  GroupList list;
  EXPECT_EQ(ImportOpml(Fixture("opml/untitled_with_folder.opml"), list, AskGroupName()), 1);
  EXPECT_EQ(LiveGroups(list),
            (std::vector<GroupView>{{"Ordner", {{"Drinnen", "https://example.org/inside.xml"}}}}));
}

TEST(ImportOpml, KeepsWhatWasImportedWhenTheNameQuestionFails) {
  // The folder's group comes first; the question for the untitled top level then throws.
  TempFolder folder;
  WriteFile(folder / "list.opml",
            R"(<opml><body>
                 <outline text="Ordner"><outline text="F" xmlUrl="https://example.org/f"/></outline>
                 <outline text="Oben" xmlUrl="https://example.org/top"/>
               </body></opml>)");
  GroupList list;
  const AskGroupName failing = []() -> std::optional<std::string> {
    throw std::runtime_error("the dialog could not open");
  };
  // The exception does not reach the caller. The folder's group was already made and stays, so the
  // result is 1 and not 0.
  EXPECT_EQ(ImportOpml(folder / "list.opml", list, failing), 1);
  EXPECT_EQ(LiveGroups(list),
            (std::vector<GroupView>{{"Ordner", {{"F", "https://example.org/f"}}}}));
}

TEST(ImportOpml, ImportsDeeplyNestedFolders) {
  // One feed per level, 200 levels deep: every level a group of its own.
  constexpr int kDepth = 200;
  std::string text = "<opml><head><title>T</title></head><body>";
  for (int level = 0; level < kDepth; ++level) {
    const std::string name = std::to_string(level);
    text += "<outline text=\"" + name + "\"><outline text=\"f" + name +
            "\" xmlUrl=\"https://example.org/" + name + "\"/>";
  }
  // The closing tags need a loop of their own, because each folder has to stay open around the
  // ones nested in it.
  for (int level = 0; level < kDepth; ++level) {
    text += "</outline>";
  }
  text += "</body></opml>";
  TempFolder folder;
  WriteFile(folder / "deep.opml", text);
  GroupList list;
  ASSERT_EQ(ImportOpml(folder / "deep.opml", list, {}), 1);
  // The top level has no feed of its own, so the head title T makes no group and the count is 200,
  // not 201.
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(list[0].Name, "0");
  // A folder's feed comes before the next folder inside it, so the groups run from the outermost
  // to the innermost and list[199] is named "199".
  EXPECT_EQ(list[kDepth - 1].Name, std::to_string(kDepth - 1));
  EXPECT_EQ(list.TotalFeedCount, kDepth);
}

// Once the drawn range is used up, IDs have to come from outside it. An import that only drew
// again until it hit a free number would not finish here.
TEST(ImportOpml, GivesManyGroupsUniqueIdsAndFileNames) {
  // More groups than the drawn range holds IDs, beside a group that is already there.
  constexpr int kGroups = 40000;
  std::string text = "<opml><head><title>T</title></head><body>";
  for (int index = 0; index < kGroups; ++index) {
    const std::string name = std::to_string(index);
    text += "<outline text=\"" + name + "\"><outline text=\"f\" xmlUrl=\"https://example.org/" +
            name + "\"/></outline>";
  }
  text += "</body></opml>";
  TempFolder folder;
  WriteFile(folder / "many.opml", text);
  GroupList list;
  AddGroup(list, "Schon da", 7, {{"Feed", "https://example.org/feed"}});
  ASSERT_EQ(ImportOpml(folder / "many.opml", list, {}), 1);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kGroups) + 1);
  EXPECT_EQ(list.TotalFeedCount, kGroups + 1);
  std::set<int> ids;
  // One set for all groups, since a file name must be unique across the whole list and not just
  // within its group.
  std::set<std::string> fileNames;
  for (const auto& group : list.Groups) {
    // insert() reports false in second when the ID is already there. ASSERT stops at the first
    // clash instead of repeating the failure for thousands of groups.
    ASSERT_TRUE(ids.insert(group->GroupID).second) << group->GroupID;
    for (const Feed& feed : group->Feeds) {
      ASSERT_TRUE(fileNames.insert(feed.FileName).second) << feed.FileName;
    }
  }
}

TEST(ImportOpml, GivesAGroupOfManyFeedsUniqueIdsAndNamesInTheListsOrder) {
  // One group of more feeds than the drawn range has IDs, beside a group that is already there.
  constexpr int kFeeds = 100000;
  std::string text = "<opml><head><title>Alles</title></head><body>";
  for (int index = 0; index < kFeeds; ++index) {
    const std::string n = std::to_string(index);
    text += "<outline text=\"F" + n + "\" xmlUrl=\"https://example.org/" + n + "\"/>";
  }
  text += "</body></opml>";
  TempFolder folder;
  WriteFile(folder / "one-group.opml", text);
  GroupList list;
  AddGroup(list, "Schon da", 1, {{"Feed", "https://example.org/feed"}});
  ASSERT_EQ(ImportOpml(folder / "one-group.opml", list, {}), 1);
  ASSERT_EQ(list.size(), 2u);
  const CFeedGroup& group = list[1];
  ASSERT_EQ(group.FeedCount(), static_cast<std::size_t>(kFeeds));
  EXPECT_EQ(list.TotalFeedCount, kFeeds + 1);
  std::set<unsigned> ids;
  // Starts with the file name of the feed that was there before, so a clash between the two groups
  // counts as a duplicate too.
  std::set<std::string> fileNames = {list[0].Feeds[0].FileName};
  for (int index = 0; index < kFeeds; ++index) {
    const Feed& feed = group.Feeds[static_cast<std::size_t>(index)];
    // Title and address are checked by position, so handing out IDs must not change the order of
    // the feeds.
    ASSERT_EQ(feed.Title, "F" + std::to_string(index));
    ASSERT_EQ(feed.Link, "https://example.org/" + std::to_string(index));
    // The ID is unsigned but has to stay within the range of int, also for the feeds that get
    // theirs from beyond the drawn range.
    ASSERT_LE(feed.ID, static_cast<unsigned>(std::numeric_limits<int>::max()));
    ASSERT_TRUE(ids.insert(feed.ID).second) << feed.ID;
    ASSERT_EQ(feed.FileName, StoreFileName(group.GroupID, feed.ID));
    ASSERT_TRUE(fileNames.insert(feed.FileName).second) << feed.FileName;
  }
}

// ---------------------------------------------------------------------------------------------
// Addresses: only what can be downloaded is subscribed to

TEST(ImportOpml, KeepsHttpAddressesTurnsFeedLinksIntoThemAndCountsTheRest) {
  const struct {
    const char* address;
    const char* kept;  // nullptr: left out
  } cases[] = {
      {"https://example.org/a.xml", "https://example.org/a.xml"},
      {"HTTP://example.org/b.xml", "HTTP://example.org/b.xml"},
      {"feed://example.org/c.xml", "http://example.org/c.xml"},
      {"feed:https://example.org/d.xml", "https://example.org/d.xml"},
      {"FEED:example.org/e.xml", "http://example.org/e.xml"},
      {"ftp://example.org/f.xml", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/xml,<rss/>", nullptr},
      {"mailto:someone@example.org", nullptr},
      {"rss.xml", nullptr},
      {"http://", nullptr},
  };
  std::string text = "<opml><head><title>Adressen</title></head><body>";
  std::vector<FeedView> expected;
  std::size_t leftOut = 0;
  for (const auto& item : cases) {
    std::string escaped = item.address;
    // A raw < is not allowed in an XML attribute value, while > is, so data:text/xml,<rss/> is
    // written as data:text/xml,&lt;rss/>. The replacement contains no <, so searching on from the
    // same position finds the next one and the loop ends.
    for (std::size_t at = escaped.find('<'); at != std::string::npos; at = escaped.find('<', at)) {
      escaped.replace(at, 1, "&lt;");
    }
    text += "<outline text=\"" + escaped + "\" xmlUrl=\"" + escaped + "\"/>";
    if (item.kept != nullptr) {
      expected.push_back({item.address, item.kept});
    } else {
      ++leftOut;
    }
  }
  // A folder whose feeds are all left out makes no group and asks nothing.
  text += "<outline><outline text=\"x\" xmlUrl=\"gopher://example.org/\"/></outline>";
  // Seven rows of the table are left out, and the gopher feed makes eight.
  ++leftOut;
  TempFolder folder;
  WriteFile(folder / "addresses.opml", text + "</body></opml>");

  const OpmlList read = ReadOpmlList(folder / "addresses.opml");
  EXPECT_EQ(read.skipped, leftOut);
  // Only the top level remains. The untitled folder lost its one feed while reading, so it has no
  // level and cannot lead to a question later.
  EXPECT_EQ(read.levels.size(), 1u);

  SharedModel model(Folders{folder.Path(), folder.Path(), folder.Path()});
  // The script holds a real answer, so an unwanted question would show in the count and could also
  // add a group under this name.
  ScriptedNames names({"Sollte nicht gefragt werden"});
  const ModelImport imported =
      ImportOpmlIntoModel(model, folder / "addresses.opml", names.Callback());
  EXPECT_EQ(imported.result, 1);
  EXPECT_EQ(imported.skipped, leftOut);
  EXPECT_EQ(names.Asked(), 0u);
  EXPECT_EQ(LiveGroups(model.Locked()->settings.groups),
            (std::vector<GroupView>{{"Adressen", expected}}));
}

TEST(ImportOpml, TellsWhatFailedAndWhatWasLeftOut) {
  const TextService texts;
  const std::string failed = texts.Text(kTextMsgOpmlImportFailed);
  // The expected messages are built from the same texts that the service supplies, so the test
  // pins how the parts are combined and not their wording.
  const std::string leftOut = FormatText(texts.Text(kTextOpmlFeedsLeftOut), {"3"});
  // Both results are tried with and without skipped feeds. Success with nothing skipped gives an
  // empty message; failure with skipped feeds gives both texts with a blank line between them.
  const struct {
    ModelImport imported;
    std::string message;
  } cases[] = {
      {{.result = 1, .firstNewGroup = 0, .skipped = 0}, ""},
      {{.result = 1, .firstNewGroup = 0, .skipped = 3}, leftOut},
      {{.result = 0, .firstNewGroup = 0, .skipped = 0}, failed},
      {{.result = 0, .firstNewGroup = 0, .skipped = 3}, failed + "\n\n" + leftOut},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.message);
    EXPECT_EQ(OpmlImportMessage(item.imported, texts), item.message);
  }
  // Makes sure that the count really was put into the text. If the placeholder were ignored,
  // expected and actual messages would lack the number alike and the loop above would still pass.
  EXPECT_NE(leftOut.find('3'), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Reading on another thread

TEST(ReadOpmlList, ReportsHowFarItGotAndStopsWhenCancelled) {
  // Has to be large enough for at least one progress report before the end. Without one, the
  // second half of the test would never set its cancel flag.
  constexpr int kFeeds = 12000;
  std::string text = "<opml><head><title>T</title></head><body>";
  for (int index = 0; index < kFeeds; ++index) {
    text += "<outline text=\"F\" xmlUrl=\"https://example.org/" + std::to_string(index) + "\"/>";
  }
  TempFolder folder;
  WriteFile(folder / "list.opml", text + "</body></opml>");

  std::vector<std::size_t> reported;
  OpmlReadWatch watch;
  watch.progress = [&](std::size_t feeds) { reported.push_back(feeds); };
  const OpmlList whole = ReadOpmlList(folder / "list.opml", watch);
  EXPECT_FALSE(whole.cancelled);
  ASSERT_EQ(whole.levels.size(), 1u);
  EXPECT_EQ(whole.levels[0].feeds.size(), static_cast<std::size_t>(kFeeds));
  ASSERT_FALSE(reported.empty());
  // Counts may repeat but must not go down. No fixed step is demanded, nor a last report at
  // exactly 12000.
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  EXPECT_LE(reported.back(), static_cast<std::size_t>(kFeeds));

  // Cancelled at the first report: the rest is not read, and nothing is made of what was.
  std::atomic<bool> cancel{false};
  // The watch keeps only the address of the flag, so the flag must exist for as long as a read
  // uses the watch.
  watch.cancel = &cancel;
  watch.progress = [&](std::size_t) { cancel = true; };
  const OpmlList cancelled = ReadOpmlList(folder / "list.opml", watch);
  EXPECT_TRUE(cancelled.cancelled);
  // What was read before the stop stays in the list, so a cancelled list can look like a short
  // complete one. Only its cancelled flag tells them apart.
  ASSERT_EQ(cancelled.levels.size(), 1u);
  EXPECT_LT(cancelled.levels[0].feeds.size(), static_cast<std::size_t>(kFeeds));
  GroupList list;
  ScriptedNames names({"Sollte nicht gefragt werden"});
  // AddOpmlList has to check the cancelled flag itself. The level holds usable feeds, and without
  // that check a partial group would be made of them.
  EXPECT_EQ(AddOpmlList(cancelled, list, names.Callback()), 0);
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(names.Asked(), 0u);

  // Cancelled before it starts: nothing is read at all.
  const OpmlList early = ReadOpmlList(folder / "list.opml", watch);
  // The flag is still true from the first report of the read before, so this read finds it set on
  // entry.
  EXPECT_TRUE(early.cancelled);
  EXPECT_TRUE(early.levels.empty());
}

// ---------------------------------------------------------------------------------------------
// Importing what is no list

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int round = 0; round < times; ++round) {
    text += piece;
  }
  return text;
}

TEST(ImportOpml, RefusesFilesThatAreNoListAndLeavesTheGroupsAlone) {
  TempFolder folder;
  WriteFile(folder / "empty.opml", "");
  WriteFile(folder / "no-body.opml", "<opml version=\"2.0\"><head><title>T</title></head></opml>");
  std::filesystem::create_directory(folder / "a-folder.opml");
  // Deeper than the parser accepts: refused, not a crash.
  WriteFile(folder / "too-deep.opml", "<opml><body>" + Repeat("<outline text=\"o\">", 100000) +
                                          Repeat("</outline>", 100000) + "</body></opml>");
  // Beside files with the wrong content there are paths that cannot be read as a file at all: one
  // that does not exist and one that is a directory. These too must give 0 and not an exception.
  const std::vector<std::filesystem::path> files = {
      Fixture("opml/not_well_formed.opml"),
      Fixture("opml/rss_feed.xml"),
      Fixture("opml/page.html"),
      Fixture("opml/page.xhtml"),
      Fixture("opml/binary.opml"),
      folder / "empty.opml",
      folder / "no-body.opml",
      folder / "missing.opml",
      folder / "a-folder.opml",
      folder / "too-deep.opml",
  };
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    GroupList list;
    // A group with known content goes in first, so that a refused import which cleared or changed
    // the list would be noticed.
    AddGroup(list, "Vorher", 7, {{"Alt", "https://example.org/old.xml"}});
    ScriptedNames names({"Sollte nicht gefragt werden"});
    EXPECT_EQ(ImportOpml(file, list, names.Callback()), 0);
    EXPECT_EQ(names.Asked(), 0u);
    EXPECT_EQ(LiveGroups(list),
              (std::vector<GroupView>{{"Vorher", {{"Alt", "https://example.org/old.xml"}}}}));
    // LiveGroups hides deleted groups, so a group that was added and then marked as deleted would
    // pass the check above. The raw size shows it.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.TotalFeedCount, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Group IDs

TEST(ReadOpmlGroupId, ReadsTheHeadsDecimalOrMinusOne) {
  TempFolder folder;
  // Writes a document with the given head and an empty body and returns its path, so a table row
  // can create its file in place.
  const auto list = [&](const std::string& name, const std::string& head) {
    WriteFile(folder / name, "<opml><head>" + head + "</head><body/></opml>");
    return folder / name;
  };
  // -1 stands for a missing element as well as for a file that cannot be read, so a caller cannot
  // tell the two apart. Whitespace around the number is skipped and reading stops at the first
  // character that is no digit: 17abc gives 17. Zero is returned as a number of its own, and the
  // element name must match in letter case.
  const struct {
    std::filesystem::path file;
    int expected;
  } cases[] = {
      {Fixture("opml/group_id_812.opml"), 812},
      {Fixture("opml/flat_nachrichten.opml"), -1},
      {list("padded.opml", "<tovrik_groupID>\n  42  \n</tovrik_groupID>"), 42},
      {list("trailing.opml", "<tovrik_groupID>17abc</tovrik_groupID>"), 17},
      {list("zero.opml", "<tovrik_groupID>0</tovrik_groupID>"), 0},
      {list("other-case.opml", "<tovrik_groupid>5</tovrik_groupid>"), -1},
      {Fixture("opml/not_well_formed.opml"), -1},
      {Fixture("opml/binary.opml"), -1},
      {folder / "missing.opml", -1},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.file.filename().string());
    EXPECT_EQ(ReadOpmlGroupId(item.file), item.expected);
  }
}

TEST(ImportOpml, GivesTheHeadGroupIdToTheFirstGroupAndFreshIdsToTheOthers) {
  GroupList list;
  ASSERT_EQ(ImportOpml(Fixture("opml/group_id_812.opml"), list, {}), 1);
  ASSERT_EQ(list.size(), 3u);
  // The top level's group is made first, by its first feed.
  EXPECT_EQ(list[0].Name, "Mitgeliefert");
  // The ID from the head goes to one group only. If the others got it too, their store file names
  // would share the group part and could clash.
  EXPECT_EQ(list[0].GroupID, 812);
  const std::set<int> ids = {list[0].GroupID, list[1].GroupID, list[2].GroupID};
  EXPECT_EQ(ids.size(), 3u) << "two groups share an ID";
  std::set<std::string> fileNames;
  for (const auto& group : list.Groups) {
    for (const Feed& feed : group->Feeds) {
      EXPECT_TRUE(fileNames.insert(feed.FileName).second) << feed.FileName;
    }
  }
}

// A deleted group stays in the list and keeps its ID, so 812 is taken in both rows. Giving it out
// again would lead to equal store file names wherever two feed IDs match.
TEST(ImportOpml, DrawsAFreshIdWhenTheHeadGroupIdIsTaken) {
  const struct {
    const char* name;
    int deleted;
  } holders[] = {{"a live group", 0}, {"a deleted group", 1}};
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    GroupList list;
    AddGroup(list, "Schon da", 812, {}, holder.deleted);
    ASSERT_EQ(ImportOpml(Fixture("opml/group_id_812.opml"), list, {}), 1);
    // One group from before and three from the fixture. The deleted holder is counted as well,
    // since this is the raw size.
    ASSERT_EQ(list.size(), 4u);
    std::set<int> ids;
    for (const auto& group : list.Groups) {
      EXPECT_TRUE(ids.insert(group->GroupID).second) << group->GroupID;
    }
  }
}

// A negative number in the head must count as no ID. Taken over as it is, -5 would end up in the
// group and in the file names derived from it.
TEST(ImportOpml, ANegativeHeadGroupIdDrawsFreshIds) {
  TempFolder folder;
  WriteFile(folder / "negative.opml",
            R"(<opml><head><title>N</title><tovrik_groupID>-5</tovrik_groupID></head>
               <body><outline text="F" xmlUrl="https://example.org/f"/></body></opml>)");
  GroupList list;
  ASSERT_EQ(ImportOpml(folder / "negative.opml", list, {}), 1);
  ASSERT_EQ(list.size(), 1u);
  // The fresh ID is not known beforehand, so only its sign can be checked.
  EXPECT_GE(list[0].GroupID, 0);
}

// ---------------------------------------------------------------------------------------------
// Export

GroupList SampleGroups() {
  // Collects what a round trip could damage: characters that XML must escape, text in other
  // scripts, and two groups with the same name. The deleted group must not be exported, so four
  // groups go in and three come out.
  GroupList list;
  AddGroup(list, "Nachrichten", -1,
           {{"Tagesschau", "https://www.tagesschau.de/xml/rss2"},
            {"Börse & <Märkte> \"aktuell\"", "https://example.org/feed?a=1&b='2'"}});
  AddGroup(list, "Gelöscht", -1, {{"Weg", "https://example.org/gone"}}, 1);
  AddGroup(list, "日本", -1, {{"NHK ニュース", "https://www3.nhk.or.jp/rss/news/cat0.xml"}});
  AddGroup(list, "Nachrichten", -1, {{"Doppelt", "https://example.org/twice"}});
  return list;
}

TEST(ExportOpml, ImportGivesBackTheSameGroupsAndFeeds) {
  const GroupList original = SampleGroups();
  TempFolder folder;
  ASSERT_TRUE(ExportOpml(original, folder / "export.opml"));
  GroupList imported;
  // With an empty script any question is cancelled, so a group exported without its name would be
  // missing from the result as well as raise the count.
  ScriptedNames names({});
  ASSERT_EQ(ImportOpml(folder / "export.opml", imported, names.Callback()), 1);
  EXPECT_EQ(names.Asked(), 0u);
  // LiveGroups drops the deleted group from the original. The two groups named Nachrichten must
  // come back as two, so levels with equal names must not be merged.
  EXPECT_EQ(LiveGroups(imported), LiveGroups(original));
}

TEST(ExportOpml, WritesAnOpml2DocumentWithADeclaration) {
  GroupList list = SampleGroups();
  // Login data is set so that the searches below can show that none of it gets into the exported
  // file.
  list[0].Feeds[0].User = "leser";
  list[0].Feeds[0].Pass = "geheim-1234";
  list[0].Feeds[0].Auth = 1;
  TempFolder folder;
  ASSERT_TRUE(ExportOpml(list, folder / "export.opml"));
  const std::string bytes = ReadFile(folder / "export.opml");
  // rfind with position 0 can match only at the very start, which makes this a test for the
  // prefix.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << bytes;
  EXPECT_EQ(ExportOpmlText(list).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  EXPECT_EQ(bytes.find("leser"), std::string::npos);
  EXPECT_EQ(bytes.find("geheim"), std::string::npos);
  EXPECT_EQ(bytes.find("Gelöscht"), std::string::npos);

  XmlDocument document;
  ASSERT_TRUE(document.LoadFile(folder / "export.opml"));
  EXPECT_EQ(document.DocumentElement().Name(), "opml");
  EXPECT_EQ(document.DocumentElement().Attribute("version"), "2.0");
  EXPECT_EQ(document.SelectSingleNode("opml/head/title").Text(), "Quillhaven");
  EXPECT_FALSE(document.SelectSingleNode("opml/head/dateCreated").Text().empty());
  // No group ID is written, so importing an exported list draws fresh IDs and does not compete for
  // those of the list it came from.
  EXPECT_FALSE(document.SelectSingleNode(kOpmlGroupIdPath));
  const std::vector<XmlNode> groups = document.SelectNodes("opml/body/outline");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].Attribute("text"), "Nachrichten");
  EXPECT_EQ(groups[0].Attribute("title"), "Nachrichten");
  // A group's outline must carry no address. With one, an import would take the group for a feed
  // and add it to the level above.
  EXPECT_EQ(groups[0].Attribute("xmlUrl"), std::nullopt);
  const std::vector<XmlNode> feeds = groups[0].ChildElements();
  ASSERT_EQ(feeds.size(), 2u);
  EXPECT_EQ(feeds[1].Name(), "outline");
  // The parser has already decoded the entities, so the value is compared with the plain title. A
  // title escaped twice would fail here.
  EXPECT_EQ(feeds[1].Attribute("text"), "Börse & <Märkte> \"aktuell\"");
  EXPECT_EQ(feeds[1].Attribute("title"), "Börse & <Märkte> \"aktuell\"");
  EXPECT_EQ(feeds[1].Attribute("type"), "rss");
  EXPECT_EQ(feeds[1].Attribute("xmlUrl"), "https://example.org/feed?a=1&b='2'");
}

// An import skips an outline without a title, so the export writes the address in its place. The
// feed therefore comes back with its address as title and not with an empty one.
TEST(ExportOpml, KeepsAFeedWithoutTitleImportableByItsAddress) {
  GroupList list;
  AddGroup(list, "G", -1, {{"", "https://example.org/untitled"}});
  TempFolder folder;
  ASSERT_TRUE(ExportOpml(list, folder / "export.opml"));
  GroupList imported;
  ASSERT_EQ(ImportOpml(folder / "export.opml", imported, {}), 1);
  EXPECT_EQ(LiveGroups(imported),
            (std::vector<GroupView>{
                {"G", {{"https://example.org/untitled", "https://example.org/untitled"}}}}));
}

// The round trip is not exact for empty groups: Leer is written to the document, but a level
// without feeds makes no group, so only Voll comes back.
TEST(ExportOpml, WritesEmptyGroupsThatAnImportSkips) {
  GroupList list;
  AddGroup(list, "Leer", -1, {});
  AddGroup(list, "Voll", -1, {{"F", "https://example.org/f"}});
  const std::string text = ExportOpmlText(list);
  EXPECT_NE(text.find("text=\"Leer\""), std::string::npos) << text;
  TempFolder folder;
  WriteFile(folder / "export.opml", text);
  GroupList imported;
  ASSERT_EQ(ImportOpml(folder / "export.opml", imported, {}), 1);
  EXPECT_EQ(LiveGroups(imported),
            (std::vector<GroupView>{{"Voll", {{"F", "https://example.org/f"}}}}));
}

// Exporting an empty list succeeds, yet importing the result gives 0, the same value as for a
// refused file, because no group was made.
TEST(ExportOpml, AnEmptyListExportsAndImportsNothing) {
  TempFolder folder;
  ASSERT_TRUE(ExportOpml(GroupList(), folder / "export.opml"));
  GroupList imported;
  EXPECT_EQ(ImportOpml(folder / "export.opml", imported, {}), 0);
  EXPECT_EQ(imported.size(), 0u);
}

TEST(ExportOpml, ReplacesAnEarlierFileWholeAndFailsIntoAMissingFolder) {
  const GroupList list = SampleGroups();
  TempFolder folder;
  EXPECT_FALSE(ExportOpml(list, folder / "no-such-folder" / "export.opml"));
  // The failed export must not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));

  // The old content is far longer than the export, so writing over it without cutting the file
  // would leave a tail of x behind.
  WriteFile(folder / "export.opml", std::string(100000, 'x'));
  ASSERT_TRUE(ExportOpml(list, folder / "export.opml"));
  // Looks for 21 x in a row, which occur nowhere in the sample groups and could come only from the
  // old file.
  EXPECT_EQ(ReadFile(folder / "export.opml").find('x' + std::string(20, 'x')), std::string::npos);
  XmlDocument document;
  EXPECT_TRUE(document.LoadFile(folder / "export.opml"));
  // Nothing but the file itself is left behind.
  const auto entries = std::distance(std::filesystem::directory_iterator(folder.Path()),
                                     std::filesystem::directory_iterator());
  // A temporary file left beside the export, from either the failed or the successful call, would
  // raise this to 2.
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace quillhaven
