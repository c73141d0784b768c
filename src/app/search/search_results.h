#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/index/search_index.h"
#include "app/reading/open_feed_controller.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "feeds/feed_key.h"

namespace quillhaven {

// Searching every feed, for both front ends: the index brought up to date with the store files,
// the hits named by the feeds they belong to, and a hit opened as an item of its feed.

// Every feed of every live group as the index names it, copied under the model lock.
std::vector<IndexedFeed> IndexedFeeds(SharedModel& model);

// Reads again the store files that changed since the index last saw them and forgets the feeds
// that are gone. The file work runs without the model lock.
IndexCatchUp BringSearchIndexUpToDate(SharedModel& model, const std::function<bool()>& goOn = {});

// One hit as the result list shows it.
struct SearchRow {
  FeedKey feed;
  unsigned itemId = 0;
  std::string feedTitle;
  std::string date;
  std::string title;

  friend bool operator==(const SearchRow&, const SearchRow&) = default;
};

struct [[nodiscard]] SearchResults {
  std::vector<SearchRow> rows;  // newest first
  IndexPlace place = IndexPlace::kFile;
  bool failed = false;  // the index could not be read: the rows are empty for that, not for a miss
};

// Whether the catch-up runs before the search.
enum class CatchUp { kFirst, kNone };

// The items of every feed that hold the words of `text` (see SearchIndex::Search), each named by
// its feed's current title; hits of feeds deleted meanwhile are left out. A damaged index is made
// anew and asked again.
SearchResults SearchEveryFeed(SharedModel& model, std::string_view text,
                              CatchUp catchUp = CatchUp::kFirst, std::size_t limit = kSearchLimit);

// The result list's columns, in their order.
inline constexpr int kSearchFeedColumn = 0;
inline constexpr int kSearchDateColumn = 1;
inline constexpr int kSearchTitleColumn = 2;
inline constexpr int kSearchColumnCount = 3;
struct SearchColumn {
  int title = 0;  // text number
  int width = 0;  // pixels; the title column takes what is left
};
std::span<const SearchColumn> SearchColumns();
// The text a row shows in a column.
std::string SearchCellText(const SearchRow& row, int column);

// What opening a hit did.
struct [[nodiscard]] OpenedResult {
  bool found = false;   // the item is still there and listed in its feed
  FeedPosition at;      // its feed, now the open feed
  unsigned unread = 0;  // the feed's count after the item was marked read, for its label
  // What became of the feed that was open before, and whether this one's file loads.
  OpenFeedSaved previous;
  bool storeFileUnreadable = false;
};

// Opens the hit's feed as the open feed (the one open before is left as a selection elsewhere
// leaves it) and marks the item read there, as selecting its row in the feed's list does, so its
// count follows. Nothing is found when the feed or the item is gone.
OpenedResult OpenSearchResult(SharedModel& model, OpenFeedController& openFeed,
                              const SearchRow& row);

}  // namespace quillhaven
