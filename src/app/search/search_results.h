#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/index/search_index.h"
#include "app/reading/item_columns.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// Searching every feed, for both front ends: the index brought up to date with the store files,
// and the hits listed as items of the feeds they belong to (OpenListedItem opens one).

// Every feed of every live group as the index names it, copied under the model lock.
std::vector<IndexedFeed> IndexedFeeds(SharedModel& model);

// Reads again the store files that changed since the index last saw them and forgets the feeds
// that are gone. The file work runs without the model lock.
IndexCatchUp BringSearchIndexUpToDate(SharedModel& model, const std::function<bool()>& goOn = {});

struct [[nodiscard]] SearchResults {
  std::vector<ListedItem> rows;  // newest first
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

}  // namespace quillhaven
