/*
 * Pins down how IDs are drawn, how a group list keeps its groups, feed count and store files in
 * step, and how a feed record counts, inserts and deactivates items. Draws with a fixed seed are
 * checked against exact values. Draws without one are checked for range and uniqueness, or run
 * against a nearly or fully taken range that leaves few answers. Group and feed cases build a list
 * through CreateGroup and AddFeed, or set fields directly where a state such as a duplicate ID is
 * needed. Cases that delete store files work in a temporary folder, and the record cases compare
 * titles and active flags in order.
 */
#include "feeds/feed_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "feeds/new_id.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// A draw picks from 0 to 32767, which is 32768 values. IDs above that are expected only once the
// whole range is taken.
constexpr int kLargestDrawnId = 32767;

// ---------------------------------------------------------------------------------------------
// The ID draw

TEST(NewIdFromSeed, FollowsTheCRuntimeSequenceAndSkipsTakenIds) {
  // The C runtime's generator seeded with 1 yields 41, 18467, 6334, 26500, 19169, ...
  const std::vector<int> sequence = {41, 18467, 6334, 26500, 19169};
  // Each pass marks the first values of the sequence as taken and expects the next one. With taken
  // at 2, the IDs 41 and 18467 are refused and the draw must give 6334.
  for (std::size_t taken = 0; taken < sequence.size(); ++taken) {
    SCOPED_TRACE(taken);
    const std::set<int> takenIds(sequence.begin(), sequence.begin() + taken);
    EXPECT_EQ(NewIdFromSeed(1, [&](int id) { return takenIds.contains(id); }), sequence[taken]);
  }
}

TEST(NewIdFromSeed, IsTheSameForTheSameSeed) {
  // The sum is 2189, an ordinary positive seed. The others are zero, its neighbours and both ends
  // of the 32-bit range, where a negative seed must still give an ID that is not negative.
  const std::vector<std::int32_t> seeds = {0,         1,        -1, 2005 + 12 + 31 + 23 + 59 + 59,
                                           INT32_MIN, INT32_MAX};
  for (const std::int32_t seed : seeds) {
    SCOPED_TRACE(seed);
    const int first = NewIdFromSeed(seed, [](int) { return false; });
    EXPECT_EQ(NewIdFromSeed(seed, [](int) { return false; }), first);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, kLargestDrawnId);
  }
}

// The predicate refuses everything but one number, at the bottom, inside or at the top of the
// range. A draw that only kept trying generated numbers could miss it or run very long, so the
// search has to cover the whole range.
TEST(NewIdFromSeed, EndsWhenAlmostEveryIdIsTaken) {
  // One free number left: the draw must still find it, drawn or not.
  for (const int freeId : {0, 12345, kLargestDrawnId}) {
    SCOPED_TRACE(freeId);
    EXPECT_EQ(NewIdFromSeed(7, [freeId](int id) { return id != freeId; }), freeId);
  }
}

// With 0 to 32767 all refused, the one right answer is the first number above, 32768. The
// predicate accepts everything from there on, so a larger result would mean a skipped ID.
TEST(NewId, EndsAboveTheDrawnRangeWhenEveryIdIsTaken) {
  const int id = NewId([](int candidate) { return candidate <= kLargestDrawnId; });
  EXPECT_EQ(id, kLargestDrawnId + 1);
}

TEST(NewId, DrawsAFreeIdInRange) {
  std::set<int> taken;
  for (int round = 0; round < 200; ++round) {
    const int id = NewId([&](int candidate) { return taken.contains(candidate); });
    // These checks are fatal because the rounds build on each other: each ID is added to the set
    // that the next draw must avoid.
    ASSERT_GE(id, 0);
    ASSERT_LE(id, kLargestDrawnId);
    ASSERT_FALSE(taken.contains(id)) << id;
    taken.insert(id);
  }
}

// Far more IDs than the drawn range holds, in one draw: all unique, the range filled before any ID
// above it is given, and every draw bounded work (the test ends quickly rather than timing it).
constexpr int kManyIds = 100000;

// The draw is made over a vector that is still empty and stays in use while the vector grows, so
// one object serves all the rounds.
TEST(ItemIdDraw, GivesManyUniqueIdsFillingTheRangeFirst) {
  std::vector<FeedItem> items;
  items.reserve(kManyIds);
  ItemIdDraw draw(items);
  std::set<unsigned> ids;
  for (int round = 0; round < kManyIds; ++round) {
    // Drawn before the item is appended, as the readers do.
    const unsigned id = draw.Draw();
    items.emplace_back().ID = id;
    ASSERT_TRUE(ids.insert(id).second) << id << " twice, round " << round;
    // Rounds 0 to 32767 are exactly as many draws as the range has values. Since all IDs are
    // unique, staying within the range until then means that it is completely filled.
    if (round <= kLargestDrawnId) {
      ASSERT_LE(id, static_cast<unsigned>(kLargestDrawnId)) << "round " << round;
    }
  }
  // 100000 different IDs that are not negative and reach no higher than 99999 must be exactly 0 to
  // 99999, so checking the largest is enough.
  EXPECT_EQ(*ids.rbegin(), static_cast<unsigned>(kManyIds - 1)) << "IDs left a gap";
}

TEST(ItemIdDraw, SkipsTheIdsOfItemsAppendedWithoutIt) {
  // The 40000 items get the IDs 0 to 39999, which cover the drawn range and go on above it. The
  // first draw must therefore pass over the items above the range too and give 40000.
  std::vector<FeedItem> items(40000);
  for (std::size_t index = 0; index < items.size(); ++index) {
    items[index].ID = static_cast<unsigned>(index);
  }
  ItemIdDraw draw(items);
  const unsigned first = draw.Draw();
  EXPECT_EQ(first, 40000u);
  // 40000 was handed out but no item carries it, while 40001 is appended without asking the draw.
  // Getting 40002 next shows that a draw neither repeats its own IDs nor misses items added since
  // its last call.
  items.emplace_back().ID = 40001;
  EXPECT_EQ(draw.Draw(), 40002u);
}

TEST(IdDraw, ResumesAboveTheRangeAndNeverRepeats) {
  // Taken: the whole range but one ID, and a few IDs above it.
  std::set<int> taken;
  for (int id = 0; id <= kLargestDrawnId + 3; ++id) {
    if (id != 5000) {
      taken.insert(id);
    }
  }
  // The set is captured by reference, so IDs inserted in the loop below count as taken in the next
  // call. IDs 0 to 32770 are taken except 5000, which must come first, followed by 32771 and
  // 32772.
  IdDraw draw([&taken](int id) { return taken.contains(id); });
  const std::vector<int> expected = {5000, kLargestDrawnId + 4, kLargestDrawnId + 5};
  for (const int want : expected) {
    const int id = draw.Draw();
    EXPECT_EQ(id, want);
    taken.insert(id);
  }
}

// ---------------------------------------------------------------------------------------------
// Groups and the group list

std::unique_ptr<CFeedGroup> MakeGroup(int groupId, int deleted, const std::string& name = "G") {
  // Sets the fields directly instead of going through CreateGroup, so a test can make groups that
  // start out deleted or share an ID.
  auto group = std::make_unique<CFeedGroup>();
  group->Name = name;
  group->GroupID = groupId;
  group->Deleted = deleted;
  return group;
}

// The list already holds a live group 42, and the new one still gets 42. An ID that is given is
// taken as it is, without a check for duplicates. CreateGroup only returns the group; adding it to
// the list is up to the caller.
TEST(CreateGroup, KeepsAGivenIdAndStartsLiveAndOpen) {
  GroupList list;
  list.Append(MakeGroup(42, 0));
  const auto group = CFeedGroup::CreateGroup("Nachrichten", 42, list);
  EXPECT_EQ(group->Name, "Nachrichten");
  EXPECT_EQ(group->GroupID, 42);
  EXPECT_EQ(group->Deleted, 0);
  EXPECT_EQ(group->Expanded, 1);
  EXPECT_EQ(group->FeedCount(), 0u);
}

TEST(CreateGroup, NegativeIdAvoidsEveryUsedIdDeletedGroupsIncluded) {
  // Every ID is used except the multiples of 128 above 0; deleted groups hold a share of them,
  // and one group deleted the usual way holds ID 0.
  GroupList list;
  // Leaves 255 free IDs, 128 to 32640 in steps of 128. Every used ID that is divisible by 3
  // belongs to a deleted group, so a draw that looked at live groups only would soon return one of
  // those.
  for (int id = 1; id <= kLargestDrawnId; ++id) {
    if (id % 128 != 0) {
      list.Append(MakeGroup(id, id % 3 == 0 ? 1 : 0));
    }
  }
  CFeedGroup& removed = list.Append(MakeGroup(1, 0));
  // Removing sets the group's ID to 0 but leaves the group in the list, so 0 counts as used and
  // the new ID must be greater. The group has no feeds, so the empty path is never needed to find
  // a file.
  removed.RemoveAllFeeds(list, std::filesystem::path());
  ASSERT_EQ(removed.GroupID, 0);

  const auto group = CFeedGroup::CreateGroup("Neu", -1, list);
  EXPECT_GT(group->GroupID, 0);
  EXPECT_LE(group->GroupID, kLargestDrawnId);
  EXPECT_EQ(group->GroupID % 128, 0) << group->GroupID;
  EXPECT_EQ(list.IsGroupIdUsed(group->GroupID), 0);
}

// The lookup returns a position in the list, not an ID. ID 10 gives 1 because the deleted group at
// position 0 is passed over but keeps its place. ID 30 belongs to a deleted group only, so it is
// not found and yet still used.
TEST(GroupList, FindsLiveGroupsOnlyButCountsEveryIdAsUsed) {
  GroupList list;
  list.Append(MakeGroup(10, 1));  // deleted, same ID as the live one below
  list.Append(MakeGroup(10, 0));
  list.Append(MakeGroup(20, 0));
  list.Append(MakeGroup(30, 1));

  EXPECT_EQ(list.FindGroupById(10), 1);
  EXPECT_EQ(list.FindGroupById(20), 2);
  EXPECT_EQ(list.FindGroupById(30), -1);
  EXPECT_EQ(list.FindGroupById(99), -1);
  EXPECT_EQ(list.CountLiveGroups(), 2);
  EXPECT_EQ(list.IsGroupIdUsed(30), 1);
  EXPECT_EQ(list.IsGroupIdUsed(10), 1);
  EXPECT_EQ(list.IsGroupIdUsed(99), 0);
}

// ---------------------------------------------------------------------------------------------
// Feeds

TEST(StoreFileName, JoinsGroupIdAndFeedIdWithoutSeparator) {
  // Group 1 with feed 23 and group 12 with feed 3 both give 123.rss. The name alone does not
  // identify a feed, so AddFeed has to keep names unique across the whole list.
  const struct {
    int groupId;
    unsigned feedId;
    const char* name;
  } cases[] = {{5, 17, "517.rss"}, {812, 4711, "8124711.rss"}, {0, 0, "00.rss"},
               {1, 23, "123.rss"}, {12, 3, "123.rss"},         {32767, 32767, "3276732767.rss"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoreFileName(c.groupId, c.feedId), c.name);
  }
}

TEST(AddFeed, AppendsAFeedWithTheStartingValues) {
  GroupList list;
  // The list holds no feeds, so this count is deliberately out of step. Ending at 4 shows that
  // AddFeed adds one to the stored count and does not recount the feeds.
  list.TotalFeedCount = 3;
  CFeedGroup& group = list.Append(CFeedGroup::CreateGroup("G", 5, list));

  group.AddFeed("Heise", "http://example.org/rss", list);

  ASSERT_EQ(group.FeedCount(), 1u);
  const Feed& feed = group.Feeds[0];
  EXPECT_EQ(feed.Title, "Heise");
  EXPECT_EQ(feed.Link, "http://example.org/rss");
  EXPECT_LE(feed.ID, static_cast<unsigned>(kLargestDrawnId));
  // The name is whatever ID was drawn, after the group ID: ID 17 gives 517.rss.
  EXPECT_EQ(feed.FileName, "5" + std::to_string(feed.ID) + ".rss");
  EXPECT_EQ(feed.SortColumn, -1);
  EXPECT_EQ(feed.SortAsc, 1);
  EXPECT_EQ(feed.Unread, 0u);
  EXPECT_EQ(feed.Auth, 0);
  EXPECT_EQ(feed.LastCheck, "");
  EXPECT_EQ(feed.eTag, "");
  EXPECT_EQ(feed.User, "");
  EXPECT_EQ(feed.Pass, "");
  EXPECT_EQ(list.TotalFeedCount, 4);
}

TEST(AddFeed, GivesEachFeedOfAGroupItsOwnId) {
  GroupList list;
  CFeedGroup& group = list.Append(CFeedGroup::CreateGroup("G", 7, list));
  // Many adds inside the same millisecond start from the same seed.
  for (int n = 0; n < 50; ++n) {
    group.AddFeed("F" + std::to_string(n), "http://example.org/", list);
  }
  std::set<unsigned> ids;
  for (const Feed& feed : group.Feeds) {
    ids.insert(feed.ID);
  }
  // The set drops duplicates, so its size equals the feed count only if all 50 IDs differ.
  EXPECT_EQ(ids.size(), group.FeedCount());
  EXPECT_EQ(list.TotalFeedCount, 50);
}

TEST(AddFeed, NeverReusesAStoreFileNameOfAnotherGroup) {
  // Group 1 holds feed "2x" for (nearly) every x, so the natural name "12x.rss" of a new feed x of
  // group 12 is taken: feed 3 of group 12 and feed 23 of group 1 would share 123.rss.
  const struct {
    const char* what;
    int freeEvery;  // every freeEvery-th x stays free; 0: none
    int adds;
  } cases[] = {{"most names taken", 64, 40}, {"every drawn name taken", 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GroupList list;
    CFeedGroup& one = list.Append(MakeGroup(1, 0));
    // In the first case the multiples of 64 stay free, which leaves 512 usable IDs for 40 adds. In
    // the second nothing in the drawn range is left for group 12.
    for (int x = 0; x <= kLargestDrawnId; ++x) {
      if (c.freeEvery != 0 && x % c.freeEvery == 0) {
        continue;
      }
      Feed feed;
      // The digit 2 is put before x as text. For x = 3 the ID is 23 and the file 123.rss, and for
      // x = 32767 they are 232767 and 1232767.rss, the same names group 12 would form with feed x.
      feed.ID = static_cast<unsigned>(std::stoul("2" + std::to_string(x)));
      feed.FileName = StoreFileName(1, feed.ID);
      one.Feeds.push_back(feed);
    }
    CFeedGroup& twelve = list.Append(MakeGroup(12, 0));

    for (int n = 0; n < c.adds; ++n) {
      twelve.AddFeed("F", "http://example.org/", list);
    }

    // One set for both groups, because the store files of all groups share a folder and a name
    // used twice would make two feeds share one file.
    std::set<std::string> names;
    for (const auto& group : list.Groups) {
      for (const Feed& feed : group->Feeds) {
        EXPECT_TRUE(names.insert(feed.FileName).second) << feed.FileName;
      }
    }
    // With all drawn names taken, the ID must leave the range although group 12 has no feeds of
    // its own yet. ID 32768, for example, gives 1232768.rss, which group 1 does not use.
    if (c.freeEvery == 0) {
      EXPECT_GT(twelve.Feeds[0].ID, static_cast<unsigned>(kLargestDrawnId));
    }
  }
}

// A group of feeds whose store files exist in a data folder.
struct GroupWithFiles {
  test::TempFolder folder;
  GroupList list;

  // The group goes into the list before its feeds are added, so AddFeed finds them there when it
  // looks for names in use. AddFeed is given no folder, so the store file is written here under
  // the name it chose.
  CFeedGroup& AddGroup(int groupId, int feeds) {
    CFeedGroup& group = list.Append(CFeedGroup::CreateGroup("G", groupId, list));
    for (int n = 0; n < feeds; ++n) {
      group.AddFeed("F" + std::to_string(n), "http://example.org/", list);
      test::WriteFile(folder / group.Feeds.back().FileName, "<rss/>");
    }
    return group;
  }
};

TEST(RemoveFeed, DeletesItsStoreFileAndKeepsTheOthersInOrder) {
  GroupWithFiles data;
  CFeedGroup& group = data.AddGroup(3, 3);
  // These are copies, not references: removing the middle feed moves the last one to index 1, and
  // a reference would then show a different feed.
  const Feed first = group.Feeds[0];
  const Feed middle = group.Feeds[1];
  const Feed last = group.Feeds[2];

  group.RemoveFeed(1, data.list, data.folder.Path());

  EXPECT_FALSE(std::filesystem::exists(data.folder / middle.FileName));
  EXPECT_TRUE(std::filesystem::exists(data.folder / first.FileName));
  ASSERT_EQ(group.FeedCount(), 2u);
  EXPECT_EQ(group.Feeds[0].ID, first.ID);
  EXPECT_EQ(group.Feeds[1].ID, last.ID);
  EXPECT_EQ(data.list.TotalFeedCount, 2);
}

TEST(RemoveFeed, DeletesNothingOutsideTheDataFolderAndToleratesMissingFiles) {
  test::TempFolder root;
  const std::filesystem::path dataFolder = root / "data";
  std::filesystem::create_directory(dataFolder);
  test::WriteFile(root / "outside.rss", "keep");

  GroupList list;
  CFeedGroup& group = list.Append(MakeGroup(1, 0));
  // The first name leads out of the data folder to a file that exists, the third is the parent
  // folder itself, and the last was never created. None of them may stop the removal or touch
  // anything outside.
  for (const char* name : {"../outside.rss", "", "..", "never-written.rss"}) {
    Feed feed;
    feed.FileName = name;
    group.Feeds.push_back(feed);
  }
  // The feeds were pushed directly, without AddFeed, so the count is set by hand. Otherwise the
  // removal would have nothing to bring down to 0.
  list.TotalFeedCount = 4;

  group.RemoveAllFeeds(list, dataFolder);

  EXPECT_EQ(test::ReadFile(root / "outside.rss"), "keep");
  EXPECT_TRUE(std::filesystem::is_directory(dataFolder));
  EXPECT_EQ(group.FeedCount(), 0u);
  EXPECT_EQ(list.TotalFeedCount, 0);
}

TEST(RemoveFeed, IgnoresAnIndexPastTheEnd) {
  GroupWithFiles data;
  CFeedGroup& group = data.AddGroup(3, 1);
  // The only valid index is 0, so 1 is the first one past the end. Both the feeds and the total
  // count must stay as they were.
  group.RemoveFeed(1, data.list, data.folder.Path());
  EXPECT_EQ(group.FeedCount(), 1u);
  EXPECT_EQ(data.list.TotalFeedCount, 1);
}

TEST(RemoveAllFeeds, DeletesTheGroupWithAllItsStoreFiles) {
  GroupWithFiles data;
  // This reference is still used after a second group is appended. That works because the list
  // holds its groups by pointer, so growing it does not move them.
  CFeedGroup& keep = data.AddGroup(9, 1);
  CFeedGroup& group = data.AddGroup(4, 4);
  // The names are copied first because the removal empties the group's feeds.
  std::vector<std::string> names;
  for (const Feed& feed : group.Feeds) {
    names.push_back(feed.FileName);
  }
  ASSERT_EQ(data.list.TotalFeedCount, 5);

  group.RemoveAllFeeds(data.list, data.folder.Path());

  for (const std::string& name : names) {
    EXPECT_FALSE(std::filesystem::exists(data.folder / name)) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(data.folder / keep.Feeds[0].FileName));
  EXPECT_EQ(data.list.TotalFeedCount, 1);
  // The deleted group stays in the list as an emptied entry at the same position and address.
  // Positions of other groups and references to this one therefore remain valid.
  ASSERT_EQ(data.list.size(), 2u);
  EXPECT_EQ(&data.list[1], &group);
  EXPECT_EQ(group.Deleted, 1);
  EXPECT_EQ(group.Expanded, 0);
  EXPECT_EQ(group.Name, "");
  EXPECT_EQ(group.GroupID, 0);
  EXPECT_EQ(group.FeedCount(), 0u);
  EXPECT_EQ(data.list.FindGroupById(4), -1);
  EXPECT_EQ(data.list.CountLiveGroups(), 1);
}

// ---------------------------------------------------------------------------------------------
// Feed content

FeedItem Item(const std::string& title, unsigned active, unsigned readed, unsigned id = 0) {
  // Items made without an ID all carry 0, so a test that depends on IDs has to pass them.
  FeedItem item;
  item.title = title;
  item.Active = active;
  item.Readed = readed;
  item.ID = id;
  return item;
}

std::vector<std::string> Titles(const CFeedContent& record) {
  std::vector<std::string> titles;
  for (const FeedItem& item : record.items) {
    titles.push_back(item.title);
  }
  return titles;
}

std::vector<unsigned> ActiveFlags(const CFeedContent& record) {
  std::vector<unsigned> flags;
  for (const FeedItem& item : record.items) {
    flags.push_back(item.Active);
  }
  return flags;
}

// An inactive item counts in neither number, even if it is unread. Of the five items three are
// active, and two of those are unread.
TEST(CFeedContent, CountsOnlyActiveItemsAndUnreadOnlyAmongThem) {
  CFeedContent record;
  record.items = {Item("active unread", 1, 0), Item("active read", 1, 1),
                  Item("inactive unread", 0, 0), Item("inactive read", 0, 1),
                  Item("active unread 2", 1, 0)};
  EXPECT_EQ(record.CountActive(), 3u);
  EXPECT_EQ(record.CountUnread(), 2u);
  EXPECT_EQ(CFeedContent().CountUnread(), 0u);
}

TEST(CFeedContent, DeactivateFromClearsTheTailAndKeepsPlaces) {
  // The flags start as 1, 0, 1, 1, 1. From 3 on only the last two are cleared, from 0 on all of
  // them, and 5 or 99 lies at or past the end and changes nothing.
  const struct {
    std::size_t from;
    std::vector<unsigned> active;
  } cases[] = {
      {3, {1, 0, 1, 0, 0}}, {0, {0, 0, 0, 0, 0}}, {5, {1, 0, 1, 1, 1}}, {99, {1, 0, 1, 1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    CFeedContent record;
    record.items = {Item("a", 1, 0), Item("b", 0, 0), Item("c", 1, 1), Item("d", 1, 0),
                    Item("e", 1, 1)};
    record.DeactivateFrom(c.from);
    EXPECT_EQ(ActiveFlags(record), c.active);
    EXPECT_EQ(Titles(record), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  }
}

TEST(CFeedContent, DeactivateIgnoresAnIndexPastTheEnd) {
  CFeedContent record;
  record.items = {Item("a", 1, 0), Item("b", 1, 0)};
  record.Deactivate(1);
  record.Deactivate(2);
  EXPECT_EQ(ActiveFlags(record), (std::vector<unsigned>{1, 0}));
}

TEST(CFeedContent, InsertedFetchedItemsGoAboveTheStoredOnesInOrder) {
  CFeedContent stored;
  stored.channel.link = "old";
  stored.items = {Item("stored 1", 1, 1), Item("stored 2", 0, 0)};
  CFeedContent fetched;
  fetched.channel.link = "http://example.org/";
  fetched.channel.imageWidth = 88;
  fetched.items = {Item("new 0", 1, 0, 10), Item("new 1", 0, 1, 11), Item("new 2", 1, 0, 12)};

  // Item n is inserted at position n, so each one lands below the fetched items before it and
  // above the stored ones. Inserting each at position 0 would reverse their order.
  for (std::size_t n = 0; n < fetched.ItemCount(); ++n) {
    stored.InsertItemFrom(fetched, n, n);
  }

  EXPECT_EQ(Titles(stored),
            (std::vector<std::string>{"new 0", "new 1", "new 2", "stored 1", "stored 2"}));
  // The second item was inactive in the fetched record and is active now: inserting sets the flag.
  // Its read mark and ID are carried over, and the stored items keep their own flags.
  EXPECT_EQ(ActiveFlags(stored), (std::vector<unsigned>{1, 1, 1, 1, 0}));
  EXPECT_EQ(stored.items[1].Readed, 1u);
  EXPECT_EQ(stored.items[1].ID, 11u);
  EXPECT_EQ(stored.channel, fetched.channel);
}

TEST(CFeedContent, InsertItemFromEdges) {
  CFeedContent fetched;
  fetched.channel.link = "fetched";
  fetched.items = {Item("x", 1, 0)};

  CFeedContent appended;
  appended.items = {Item("a", 1, 0)};
  // Position 7 lies past the end of a record with one item, so the new item is appended.
  appended.InsertItemFrom(fetched, 0, 7);
  EXPECT_EQ(Titles(appended), (std::vector<std::string>{"a", "x"}));

  CFeedContent noSource;
  noSource.items = {Item("a", 1, 0)};
  // The source has no item 3, so nothing is inserted, but the channel is still taken over.
  noSource.InsertItemFrom(fetched, 3, 0);
  EXPECT_EQ(Titles(noSource), (std::vector<std::string>{"a"}));
  EXPECT_EQ(noSource.channel.link, "fetched");

  CFeedContent self;
  self.items = {Item("a", 0, 0), Item("b", 1, 0)};
  // Source and target are the same record, so the insertion shifts the very item being copied. The
  // copy at the front becomes active while the original, now second, stays inactive.
  self.InsertItemFrom(self, 0, 0);
  EXPECT_EQ(Titles(self), (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(ActiveFlags(self), (std::vector<unsigned>{1, 0, 1}));
}

TEST(CFeedContent, ClearEmptiesChannelAndItems) {
  CFeedContent record;
  record.channel.styleHref = "s.xsl";
  record.channel.skipDays = "Monday;Sunday";
  record.channel.imageHeight = 31;
  record.items = {Item("a", 1, 0)};
  record.Clear();
  EXPECT_EQ(record, CFeedContent());
}

TEST(CFeedContent, NewItemIdAvoidsTheRecordsIds) {
  CFeedContent record;
  // Takes the even IDs from 0 to 32766, so any new ID must be odd. Each one is added to the record
  // before the next is drawn.
  for (unsigned id = 0; id <= static_cast<unsigned>(kLargestDrawnId); id += 2) {
    record.items.push_back(Item("t", 1, 0, id));
  }
  for (int round = 0; round < 20; ++round) {
    const unsigned id = record.NewItemId();
    ASSERT_EQ(id % 2, 1u) << id;
    record.items.push_back(Item("t", 1, 0, id));
  }
}

}  // namespace
}  // namespace quillhaven
