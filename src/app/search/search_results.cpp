/*
 * Turns a search text into rows that name feeds still present. The feed list is copied under the
 * model lock, the index then reads files and searches without it, and the lock is taken again to
 * match hits to feeds. The groups may change between the two locks, so hits carry keys, and their
 * positions are looked up afresh.
 */
#include "app/search/search_results.h"

#include <utility>

#include "app/state/feed_lookup.h"

namespace quillhaven {

std::vector<IndexedFeed> IndexedFeeds(SharedModel& model) {
  std::vector<IndexedFeed> feeds;
  const auto m = model.Locked();
  const GroupList& groups = m->settings.groups;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Deleted != 0) {
      continue;
    }
    for (const Feed& feed : groups[g].Feeds) {
      if (auto indexed = model.Indexed(groups[g].GroupID, feed)) {
        feeds.push_back(std::move(*indexed));
      }
    }
  }
  return feeds;
}

IndexCatchUp BringSearchIndexUpToDate(SharedModel& model, const std::function<bool()>& goOn) {
  // Read before the list is copied: a feed changed after it is not taken for a deleted one.
  const std::uint64_t mark = model.Index().ChangeMark();
  return model.Index().BringUpToDate(IndexedFeeds(model), mark, goOn);
}

SearchResults SearchEveryFeed(SharedModel& model, std::string_view text, CatchUp catchUp,
                              std::size_t limit) {
  if (catchUp == CatchUp::kFirst) {
    static_cast<void>(BringSearchIndexUpToDate(model));
  }
  SearchAnswer answer = model.Index().Search(text, limit);
  // This applies under CatchUp::kNone too: a rebuilt index has to be filled again before a second
  // search can find anything.
  if (answer.rebuilt) {
    static_cast<void>(BringSearchIndexUpToDate(model));
    answer = model.Index().Search(text, limit);
  }
  SearchResults results;
  results.place = answer.place;
  results.failed = answer.failed;
  results.rows.reserve(answer.hits.size());
  const auto m = model.Locked();
  for (SearchHit& hit : answer.hits) {
    const Feed* feed = FeedAt(m->settings.groups, PositionOf(m->settings.groups, hit.feed));
    // The limit was applied before this check: 50 hits, 3 of them from deleted feeds, give 47
    // rows.
    if (feed == nullptr) {
      continue;
    }
    ListedItem& row = results.rows.emplace_back();
    row.feed = hit.feed;
    row.feedTitle = feed->Title;
    row.date = std::move(hit.date);
    row.item.itemId = hit.itemId;
    row.item.title = std::move(hit.title);
  }
  return results;
}

}  // namespace quillhaven
