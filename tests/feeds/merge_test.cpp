#include "feeds/merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace quillhaven {
namespace {

FeedItem Item(std::string title, std::string description, std::string guid, unsigned id) {
  FeedItem item;
  item.title = std::move(title);
  item.description = std::move(description);
  item.guid = std::move(guid);
  item.ID = id;
  return item;
}

TEST(MergeNewItems, KnowsItemsByGuidOrByTitleAndDescriptionWithoutSurroundingWhiteSpace) {
  CFeedContent stored;
  stored.items = {Item("Old title, longer", "  body\n", "", 1), Item("Other", "x", "g-1", 2)};
  CFeedContent fetched;
  fetched.items = {
      Item("New", "fresh", "", 1),              // new; its ID clashes with a stored one
      Item(" Old title ", "body", "", 9),       // known: title contained, same body
      Item("Renamed", "changed", " g-1 ", 10),  // known by guid
      Item("New", "fresh", "", 11),             // known: the first one was just inserted
  };

  EXPECT_EQ(MergeNewItems(stored, fetched), 1u);
  ASSERT_EQ(stored.items.size(), 3u);
  EXPECT_EQ(stored.items[0].title, "New");
  EXPECT_NE(stored.items[0].ID, 1u) << "an inserted item never shares a stored item's ID";
  EXPECT_NE(stored.items[0].ID, 2u);

  // A second merge of the same document finds nothing new.
  EXPECT_EQ(MergeNewItems(stored, fetched), 0u);
}

TEST(MergeNewItems, GivesManyClashingNewItemsUniqueIds) {
  // Both records used up the drawn range and more, as a store and a document of many items do.
  constexpr unsigned kCount = 40000;
  CFeedContent stored;
  CFeedContent fetched;
  for (unsigned id = 0; id < kCount; ++id) {
    const std::string n = std::to_string(id);
    stored.items.push_back(Item("old " + n, "old body " + n, "old-" + n, id));
    fetched.items.push_back(Item("new " + n, "new body " + n, "new-" + n, id));
  }
  EXPECT_EQ(MergeNewItems(stored, fetched), kCount);
  ASSERT_EQ(stored.items.size(), 2 * kCount);
  std::set<unsigned> ids;
  for (const FeedItem& item : stored.items) {
    EXPECT_TRUE(ids.insert(item.ID).second) << item.ID;
  }
}

// The rule as it reads, item by item against every item before it: the yardstick for the merge.
std::vector<std::string> TitlesAfterPlainMerge(const CFeedContent& stored,
                                               const CFeedContent& fetched) {
  const auto trimmed = [](std::string_view text) { return Trim(text, kXmlWhiteSpace); };
  std::vector<const FeedItem*> known;
  for (const FeedItem& item : stored.items) {
    known.push_back(&item);
  }
  std::vector<std::string> inserted;
  for (const FeedItem& candidate : fetched.items) {
    bool found = false;
    for (const FeedItem* item : known) {
      const bool sameGuid =
          !trimmed(candidate.guid).empty() && trimmed(candidate.guid) == trimmed(item->guid);
      const bool sameText = item->title.find(trimmed(candidate.title)) != std::string::npos &&
                            trimmed(candidate.description) == trimmed(item->description);
      if (sameGuid || sameText) {
        found = true;
        break;
      }
    }
    if (!found) {
      known.push_back(&candidate);
      inserted.push_back(candidate.title);
    }
  }
  for (const FeedItem& item : stored.items) {
    inserted.push_back(item.title);
  }
  return inserted;
}

std::vector<std::string> Titles(const CFeedContent& record) {
  std::vector<std::string> titles;
  for (const FeedItem& item : record.items) {
    titles.push_back(item.title);
  }
  return titles;
}

TEST(MergeNewItems, KnowsTheSameItemsAsComparingEachWithEveryOneBefore) {
  // Short titles of two letters contain one another often; few descriptions, some with white
  // space around them, and a few guids make every test of the rule meet every other.
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  const std::vector<std::string> descriptions = {"", "body", " body\n", "other"};
  const auto make = [&](unsigned id) {
    std::string title(next(6), 'a');
    for (char& c : title) {
      c = next(2) == 0 ? 'a' : 'b';
    }
    if (next(4) == 0) {
      title = " " + title + " ";
    }
    const std::string guid = next(5) == 0 ? "g" + std::to_string(next(30)) : "";
    return Item(title, descriptions[next(4)], guid, id);
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CFeedContent stored;
    CFeedContent fetched;
    for (unsigned i = 0; i < 60; ++i) {
      stored.items.push_back(make(i));
    }
    for (unsigned i = 0; i < 120; ++i) {
      fetched.items.push_back(make(i));
    }
    const std::vector<std::string> expected = TitlesAfterPlainMerge(stored, fetched);
    EXPECT_EQ(MergeNewItems(stored, fetched), expected.size() - 60);
    EXPECT_EQ(Titles(stored), expected);
  }
}

TEST(MergeNewItems, TellsApartManyItemsThatShareOneLongDescription) {
  // A feed that gives every item the same boiler plate and no guid, refreshed as it grows.
  constexpr unsigned kCount = 100000;
  const std::string boilerPlate(300, 'x');
  const auto download = [&](const std::string& prefix, unsigned count) {
    CFeedContent record;
    for (unsigned i = 0; i < count; ++i) {
      record.items.push_back(Item(prefix + std::to_string(i), boilerPlate, "", i));
    }
    return record;
  };
  CFeedContent stored;
  const CFeedContent first = download("Item ", kCount);
  ASSERT_EQ(MergeNewItems(stored, first), kCount);
  EXPECT_EQ(stored.items.front().title, "Item 0");
  EXPECT_EQ(stored.items.back().title, "Item " + std::to_string(kCount - 1));

  EXPECT_EQ(MergeNewItems(stored, first), 0u) << "the same download again brings nothing new";

  // New titles, titles that stored ones contain ("tem 12" is in "Item 12"), and the boiler plate
  // with white space around it, which is the same description.
  CFeedContent later = download("Later ", kCount);
  later.items.push_back(Item("tem 12", " " + boilerPlate + "\n", "", 7));
  later.items.push_back(Item("Later 5", boilerPlate + "!", "", 8));
  EXPECT_EQ(MergeNewItems(stored, later), kCount + 1);
  ASSERT_EQ(stored.items.size(), 2 * kCount + 1);
  EXPECT_EQ(stored.items[0].title, "Later 0");
  EXPECT_EQ(stored.items[kCount].title, "Later 5") << "another description is another item";
  EXPECT_EQ(stored.items[kCount + 1].title, "Item 0");
  std::set<unsigned> ids;
  for (const FeedItem& item : stored.items) {
    EXPECT_TRUE(ids.insert(item.ID).second) << item.ID;
  }
}

}  // namespace
}  // namespace quillhaven
