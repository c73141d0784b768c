#include "feeds/merge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
}  // namespace quillhaven
