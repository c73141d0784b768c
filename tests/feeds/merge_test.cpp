#include "feeds/merge.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillhaven
