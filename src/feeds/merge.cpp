#include "feeds/merge.h"

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "feeds/new_id.h"

namespace quillhaven {

namespace {

std::string_view Trimmed(std::string_view text) {
  return Trim(text, kXmlWhiteSpace);
}

// Finds the stored items a fetched one matches. Indexed so a merge into a large store stays
// linear, and by views into the items rather than copies, since a merge into the open feed runs
// under the model lock. Stored and fetched items go through the same key, so an item stored with
// white space around its description is still known. The items added must outlive the index and
// keep their strings where they are.
class KnownItems {
 public:
  explicit KnownItems(const CFeedContent& target) {
    m_guids.reserve(target.items.size());
    m_titlesByDescription.reserve(target.items.size());
    for (const FeedItem& item : target.items) {
      Add(item);
    }
  }

  void Add(const FeedItem& item) {
    const std::string_view guid = Trimmed(item.guid);
    if (!guid.empty()) {
      m_guids.insert(guid);
    }
    m_titlesByDescription.emplace(Trimmed(item.description), item.title);
  }

  bool Knows(const FeedItem& fetched) const {
    const std::string_view guid = Trimmed(fetched.guid);
    if (!guid.empty() && m_guids.contains(guid)) {
      return true;
    }
    const std::string_view title = Trimmed(fetched.title);
    const auto [first, last] = m_titlesByDescription.equal_range(Trimmed(fetched.description));
    for (auto stored = first; stored != last; ++stored) {
      if (stored->second.find(title) != std::string_view::npos) {
        return true;
      }
    }
    return false;
  }

 private:
  std::unordered_set<std::string_view> m_guids;
  std::unordered_multimap<std::string_view, std::string_view> m_titlesByDescription;
};

}  // namespace

std::size_t MergeNewItems(CFeedContent& target, const CFeedContent& fetched) {
  KnownItems known(target);
  std::unordered_set<unsigned> itemIds;
  for (const FeedItem& item : target.items) {
    itemIds.insert(item.ID);
  }
  // Gathered first and inserted in one step: inserting one by one at the top would move every
  // stored item once per new one.
  IdDraw clashFree([&itemIds](int id) { return itemIds.contains(static_cast<unsigned>(id)); });
  std::vector<FeedItem> fresh;
  // Never reallocated: the index holds views into the items added.
  fresh.reserve(fetched.items.size());
  for (const FeedItem& candidate : fetched.items) {
    if (known.Knows(candidate)) {
      continue;
    }
    FeedItem& inserted = fresh.emplace_back(candidate);
    inserted.Active = 1;
    if (!itemIds.insert(inserted.ID).second) {
      inserted.ID = static_cast<unsigned>(clashFree.Draw());
      itemIds.insert(inserted.ID);
    }
    known.Add(inserted);
  }
  if (!fresh.empty()) {
    target.channel = fetched.channel;
    target.items.insert(target.items.begin(), std::make_move_iterator(fresh.begin()),
                        std::make_move_iterator(fresh.end()));
  }
  return fresh.size();
}

}  // namespace quillhaven
