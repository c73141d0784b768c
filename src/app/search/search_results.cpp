#include "app/search/search_results.h"

#include <array>
#include <utility>

#include "app/reading/item_operations.h"
#include "app/texts/texts.h"

namespace quillhaven {

namespace {

constexpr std::array kSearchColumns = {
    SearchColumn{kTextColumnFeed, 160},
    SearchColumn{kTextColumnDate, 150},
    SearchColumn{kTextColumnTitle, 300},
};

}  // namespace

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
    if (feed == nullptr) {
      continue;
    }
    results.rows.push_back(
        {hit.feed, hit.itemId, feed->Title, std::move(hit.date), std::move(hit.title)});
  }
  return results;
}

std::span<const SearchColumn> SearchColumns() {
  return kSearchColumns;
}

std::string SearchCellText(const SearchRow& row, int column) {
  switch (column) {
    case kSearchFeedColumn:
      return row.feedTitle;
    case kSearchDateColumn:
      return row.date;
    case kSearchTitleColumn:
      return row.title;
    default:
      return {};
  }
}

OpenedResult OpenSearchResult(SharedModel& model, OpenFeedController& openFeed,
                              const SearchRow& row) {
  OpenedResult opened;
  const FeedPosition at = PositionOf(model.Locked()->settings.groups, row.feed);
  if (!at.NamesFeed()) {
    return opened;
  }
  if (openFeed.Position() != at) {
    OpenFeedShown shown = openFeed.Open(at);
    opened.previous = std::move(shown.previous);
    opened.storeFileUnreadable = shown.storeFileUnreadable;
    if (!shown.shown) {
      return opened;
    }
  }
  opened.at = at;
  const std::optional<FeedItem> item = FindOpenFeedItem(model, at, row.itemId);
  if (!item || item->Active != 1) {
    // Deleted or cleaned up since the index saw it.
    const auto m = model.Locked();
    if (const Feed* feed = FeedAt(m->settings.groups, at)) {
      opened.unread = feed->Unread;
    }
    return opened;
  }
  const ItemsMarked marked = MarkItems(model, at, {row.itemId}, ReadMark::Read);
  opened.found = marked.done;
  opened.unread = marked.unread;
  return opened;
}

}  // namespace quillhaven
