/*
 * Checks the assistant that offers supplied feed lists and then carries out the user's choices.
 * The fixture writes small OPML files into a program folder and runs the model on a separate data
 * folder; tests compare the offered names, the groups that result and the outcome returned. The
 * last test reads the real lists from the source tree and parses them without fetching a feed.
 */
#include "app/subscriptions/feed_assistant.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/language_test_files.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

std::string List(const std::string& title, int groupId, const std::vector<std::string>& feeds) {
  std::string text =
      "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>" + title + "</title>";
  if (groupId >= 0) {
    text += "<tovrik_groupID>" + std::to_string(groupId) + "</tovrik_groupID>";
  }
  text += "</head><body>";
  for (const std::string& feed : feeds) {
    text += "<outline text=\"" + feed + "\" xmlUrl=\"http://127.0.0.1/" + feed + ".xml\"/>";
  }
  return text + "</body></opml>";
}

// A program folder with supplied lists, and a model over a data folder of its own.
class FeedAssistantTest : public testing::Test {
 protected:
  FeedAssistantTest() : m_model(Folders{m_program.Path(), m_data.Path(), m_data / "Cache"}) {
    test::WriteFile(Supplied("Nachrichten.opml"), List("Nachrichten", 900, {"Eins", "Zwei"}));
    test::WriteFile(Supplied("Technik.opml"), List("Technik", 901, {"Drei"}));
    test::WriteFile(Supplied("ohne-id.opml"), List("Ohne", -1, {"Vier"}));
    // Lies in the same folder but is no list, so it must not show up among the names offered.
    test::WriteFile(Supplied("liesmich.txt"), "kein Verzeichnis von Feeds");
  }
  std::filesystem::path Supplied(const std::string& name) const {
    return m_program / kSuppliedListsFolder / name;
  }
  std::vector<std::string> Names(AssistantRun run) const {
    std::vector<std::string> names;
    for (const SuppliedList& list :
         OfferedFeedLists(m_program.Path(), m_model.Locked()->settings.groups, run)) {
      names.push_back(list.name);
    }
    return names;
  }
  // Every live group with its feeds' titles, as "Group: a, b".
  std::vector<std::string> Groups() const {
    std::vector<std::string> shown;
    const auto m = m_model.Locked();
    for (std::size_t g = 0; g < m->settings.groups.size(); ++g) {
      const CFeedGroup& group = m->settings.groups[g];
      // Deleted groups stay in the list and keep their index, so they have to be skipped here.
      if (group.Deleted != 0) {
        continue;
      }
      std::string line = group.Name + ":";
      for (const Feed& feed : group.Feeds) {
        line += " [" + feed.Title + "]";
      }
      shown.push_back(line);
    }
    return shown;
  }
  AssistantOutcome Finish(const AssistantChoices& choices) {
    // "Meine Feeds" is the name for the default group, which is why it appears in the expected
    // groups below.
    return FinishAssistant(m_model, choices, "Meine Feeds", [] { return std::nullopt; });
  }

  // Both folders must be declared before m_model: members are set up in this order, and the
  // model's constructor arguments use their paths.
  test::TempFolder m_program;
  test::TempFolder m_data;
  SharedModel m_model;
};

TEST_F(FeedAssistantTest, TheFirstStartOffersEveryListAndTheMenuOnlyThoseNotImported) {
  EXPECT_TRUE(HasSuppliedLists(m_program.Path()));
  // The names come from the files and not from the titles inside: "ohne-id" is shown although its
  // title is "Ohne".
  EXPECT_EQ(Names(AssistantRun::kFirstStart),
            (std::vector<std::string>{"Nachrichten", "Technik", "ohne-id"}));
  {
    const auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    groups.Append(CFeedGroup::CreateGroup("Nachrichten", 900, groups)).Deleted = 1;
  }
  // A deleted group keeps its ID: its list is not offered again; a list without ID never is.
  EXPECT_EQ(Names(AssistantRun::kMenu), (std::vector<std::string>{"Technik"}));
  test::TempFolder empty;
  EXPECT_FALSE(HasSuppliedLists(empty.Path()));
  // A folder without lists gives an empty offer, not a failure.
  EXPECT_TRUE(OfferedFeedLists(empty.Path(), GroupList(), AssistantRun::kFirstStart).empty());
}

TEST_F(FeedAssistantTest, FinishMakesTheDefaultGroupThenTheTickedListsThenTheOwnFeed) {
  // The choices are, in order, the ticked lists, the path of an own list, and the title and
  // address of an own feed. The title is empty here, so the feed shows as "[]".
  const AssistantOutcome outcome =
      Finish({{Supplied("Technik.opml")}, "", "", "http://127.0.0.1/own.xml"});
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Meine Feeds: []", "Technik: [Drei]"}));
  // The default group is made first and takes index 0, so that is the first new group even though
  // the imported one follows it.
  EXPECT_EQ(outcome.firstNewGroup, 0u);
  EXPECT_TRUE(outcome.ownFeedAdded);
  EXPECT_TRUE(outcome.notImported.empty());
  EXPECT_EQ(m_model.Locked()->settings.groups[0].Feeds[0].Link, "http://127.0.0.1/own.xml");
}

TEST_F(FeedAssistantTest, NothingChosenLeavesOnlyTheDefaultGroup) {
  Finish({});
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Meine Feeds:"}));
  Finish({});
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Meine Feeds:"})) << "made only when none lives";
}

TEST_F(FeedAssistantTest, TheOwnListIsImportedAndAListThatAddsNothingIsNamed) {
  test::WriteFile(m_data / "eigene.opml", List("Eigene", -1, {"Fünf"}));
  // The elements are never closed, so this file adds no group. It is taken before the own list,
  // which must still be imported after it.
  test::WriteFile(m_data / "kaputt.opml", "<opml><body>");
  const AssistantOutcome outcome =
      Finish({{m_data / "kaputt.opml"}, (m_data / "eigene.opml").string(), "", ""});
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Meine Feeds:", "Eigene: [Fünf]"}));
  EXPECT_EQ(outcome.notImported, std::vector<std::filesystem::path>{m_data / "kaputt.opml"});
  EXPECT_FALSE(outcome.ownFeedAdded);
}

TEST_F(FeedAssistantTest, AListThatLeavesFeedsOutIsNamedWithHowMany) {
  test::WriteFile(m_data / "gemischt.opml",
                  "<opml><head><title>Gemischt</title></head><body>"
                  "<outline text=\"Web\" xmlUrl=\"http://127.0.0.1/web.xml\"/>"
                  "<outline text=\"Datei\" xmlUrl=\"file:///etc/passwd\"/>"
                  "<outline text=\"Alt\" xmlUrl=\"gopher://127.0.0.1/\"/>"
                  "</body></opml>");
  // Of the three outlines only the http one is kept, so two are counted as left out. The list did
  // add a group and therefore does not appear in notImported.
  const AssistantOutcome outcome =
      Finish({{Supplied("Technik.opml")}, (m_data / "gemischt.opml").string(), "", ""});
  EXPECT_EQ(Groups(),
            (std::vector<std::string>{"Meine Feeds:", "Technik: [Drei]", "Gemischt: [Web]"}));
  EXPECT_TRUE(outcome.notImported.empty());
  EXPECT_EQ(
      outcome.feedsLeftOut,
      (std::vector<std::pair<std::filesystem::path, std::size_t>>{{m_data / "gemischt.opml", 2}}));
}

TEST_F(FeedAssistantTest, TheOwnFeedGoesToTheFirstLiveGroup) {
  {
    const auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    // The deleted group stands at index 0, so the own feed must go to index 1. As "Lebt" is live,
    // no default group is made.
    groups.Append(CFeedGroup::CreateGroup("Alt", -1, groups)).Deleted = 1;
    groups.Append(CFeedGroup::CreateGroup("Lebt", -1, groups));
  }
  Finish({{}, "", "Mein Blog", "http://127.0.0.1/blog.xml"});
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Lebt: [Mein Blog]"}));
}

TEST_F(FeedAssistantTest, AFolderNamedByTheVariableTakesThePlaceOfTheProgramFolders) {
  test::TempFolder elsewhere;
  test::WriteFile(elsewhere / "Sport.opml", List("Sport", 902, {"Ball"}));
  test::ScopedEnvironment environment;
  environment.Set(kSuppliedListsVariable, elsewhere.Path().c_str());
  EXPECT_EQ(Names(AssistantRun::kFirstStart), std::vector<std::string>{"Sport"});
  // A relative path is ignored and the program folder counts again, with its three lists.
  environment.Set(kSuppliedListsVariable, "relative/lists");
  EXPECT_EQ(Names(AssistantRun::kFirstStart).size(), 3u) << "only an absolute path counts";
}

// The lists shipped in resources/opml: each is a list of feeds with a group ID of its own and only
// web addresses. Nothing here goes to the network.
TEST(SuppliedFeedLists, EachParsesWithItsOwnGroupIdAndWebAddressesOnly) {
  const std::filesystem::path folder = test::kSourceRoot / "resources" / kSuppliedListsFolder;
  // The parent folder is passed because the lookup adds kSuppliedListsFolder itself. With no
  // groups and the first start nothing is filtered out, so each list in the folder is seen.
  const std::vector<SuppliedList> lists =
      OfferedFeedLists(folder.parent_path(), GroupList(), AssistantRun::kFirstStart);
  ASSERT_GE(lists.size(), 3u);
  // The menu leaves out a list whose ID a group already has. If two lists shared an ID, importing
  // one would hide the other, and a list without an ID would never be offered there.
  std::set<int> ids;
  for (const SuppliedList& list : lists) {
    SCOPED_TRACE(list.name);
    const int id = ReadOpmlGroupId(list.path);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(ids.insert(id).second) << "group ID used twice: " << id;
    // Each list goes into an empty GroupList, so groups[0] can only be what this file brought. The
    // two ASSERTs guard that index.
    GroupList groups;
    ASSERT_EQ(ImportOpml(list.path, groups, [] { return std::nullopt; }), 1);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(groups[0].Name.empty());
    EXPECT_GE(groups[0].Feeds.size(), 3u);
    for (const Feed& feed : groups[0].Feeds) {
      EXPECT_FALSE(feed.Title.empty());
      EXPECT_TRUE(feed.Link.starts_with("https://") || feed.Link.starts_with("http://"))
          << feed.Link;
    }
  }
}

}  // namespace
}  // namespace quillhaven
