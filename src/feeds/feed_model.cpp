/*
 * Keeps the in-memory group list, its feeds and their item records consistent as they change. A
 * feed is added through FeedAppender, which draws an ID, derives the store-file name from it and
 * raises the list's total count. Removal deletes the store file, drops the feed and lowers the
 * same count. A deleted group stays in its slot with its flag set, so lookups have to test that
 * flag. Item records work in a similar way: an item is switched inactive and keeps its place.
 */
#include "feeds/feed_model.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

#include "feeds/new_id.h"

namespace quillhaven {

namespace {

bool HasFileName(const CFeedGroup& group, const std::string& fileName) {
  return std::any_of(group.Feeds.begin(), group.Feeds.end(),
                     [&](const Feed& feed) { return feed.FileName == fileName; });
}

// Deletes a feed's store file. A missing file is normal (the feed never had items); any other
// failure leaves a stray file behind, which is harmless. Only a plain file name inside the data
// folder is ever deleted, whatever the configuration file said.
void DeleteStoreFile(const std::filesystem::path& dataFolder, const std::string& fileName) {
  const std::optional<std::filesystem::path> path = StoreFilePath(dataFolder, fileName);
  if (!path) {
    return;
  }
  std::error_code error;
  // std::filesystem::remove would also delete an empty directory, so directories are ruled out
  // first. symlink_status looks at the link itself, so a link to a directory passes this test and
  // only the link is removed.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, error))) {
    return;
  }
  std::filesystem::remove(*path, error);
}

}  // namespace

std::string StoreFileName(int groupId, unsigned feedId) {
  return std::to_string(groupId) + std::to_string(feedId) + ".rss";
}

std::optional<std::filesystem::path> StoreFilePath(const std::filesystem::path& dataFolder,
                                                   const std::string& fileName) {
  const std::filesystem::path name(fileName);
  // A name with any folder part differs from its own filename(): "a/b" gives "b". "." and ".." are
  // their own filename() and need tests of their own.
  if (fileName.empty() || name != name.filename() || name == "." || name == "..") {
    return std::nullopt;
  }
  return dataFolder / name;
}

std::unique_ptr<CFeedGroup> CFeedGroup::CreateGroup(const std::string& name, int groupId,
                                                    const GroupList& list) {
  auto group = std::make_unique<CFeedGroup>();
  group->Name = name;
  group->Deleted = 0;
  group->Expanded = 1;
  // Zero counts as a given ID, and a given ID is taken without a look at the list. The group is
  // not in the list until Append, so IDs drawn for two groups before either is appended do not see
  // each other.
  if (groupId >= 0) {
    group->GroupID = groupId;
  } else {
    // Gathered once: a crowded range may test many IDs.
    std::unordered_set<int> used;
    for (const auto& other : list.Groups) {
      used.insert(other->GroupID);
    }
    group->GroupID = NewId([&used](int id) { return used.contains(id); });
  }
  return group;
}

unsigned CFeedGroup::NewFeedId() const {
  // Looks at the IDs of this group only. Clashes between store-file names are ruled out by the
  // test in FeedAppender, not here. The IDs pass through int because the draw works on int.
  std::unordered_set<int> ownIds;
  for (const Feed& feed : Feeds) {
    ownIds.insert(static_cast<int>(feed.ID));
  }
  return static_cast<unsigned>(NewId([&ownIds](int id) { return ownIds.contains(id); }));
}

// Takes the names as they are held in the feeds rather than building them from the IDs, since a
// configuration may hold others.
std::unordered_set<std::string> UsedStoreFileNames(const GroupList& list) {
  std::unordered_set<std::string> names;
  for (const auto& group : list.Groups) {
    for (const Feed& feed : group->Feeds) {
      names.insert(feed.FileName);
    }
  }
  return names;
}

void CFeedGroup::AddFeed(const std::string& title, const std::string& link, GroupList& list) {
  // Gathered anew over the whole list on each call, which is the cost a FeedAppender spares when
  // many feeds follow each other.
  std::unordered_set<std::string> usedNames = UsedStoreFileNames(list);
  FeedAppender(*this, usedNames, list.TotalFeedCount).Add(title, link);
}

FeedAppender::FeedAppender(CFeedGroup& group, std::unordered_set<std::string>& usedNames,
                           int& totalFeedCount)
    : m_group(group),
      m_usedNames(usedNames),
      m_totalFeedCount(totalFeedCount),
      // The file name joins the two numbers without a separator, so group 1 feed 23 and group 12
      // feed 3 would share "123.rss": an ID whose name is already in use counts as taken. The
      // sets keep each test cheap even when the draw has to move on many times.
      m_draw([this](int id) {
        const auto candidate = static_cast<unsigned>(id);
        return m_ownIds.contains(candidate) ||
               m_usedNames.contains(StoreFileName(m_group.GroupID, candidate));
      }) {
  // The group may not be in the list yet, so its own feeds count as well.
  m_ownIds.reserve(group.Feeds.size());
  // The caller's set gains these names too, so a later appender sharing it avoids them even if
  // this group never enters the list.
  for (const Feed& own : group.Feeds) {
    m_ownIds.insert(own.ID);
    m_usedNames.insert(own.FileName);
  }
}

void FeedAppender::Add(const std::string& title, const std::string& link) {
  Feed feed;
  feed.Title = title;
  feed.Link = link;
  feed.LastCheck.clear();
  feed.eTag.clear();
  feed.SortColumn = -1;
  feed.SortAsc = 1;
  feed.User.clear();
  feed.Pass.clear();
  feed.Auth = 0;
  // The ID comes first because the file name is built from it; the draw has already refused any ID
  // whose name is in use.
  feed.ID = static_cast<unsigned>(m_draw.Draw());
  feed.Unread = 0;
  feed.FileName = StoreFileName(m_group.GroupID, feed.ID);
  // Both sets must learn of the new feed before the next draw, and before the move below leaves
  // its strings unspecified.
  m_ownIds.insert(feed.ID);
  m_usedNames.insert(feed.FileName);
  m_group.Feeds.push_back(std::move(feed));
  ++m_totalFeedCount;
}

void CFeedGroup::RemoveFeed(std::size_t feedIndex, GroupList& list,
                            const std::filesystem::path& dataFolder) {
  if (feedIndex >= Feeds.size()) {
    return;
  }
  // The file goes first, because its name is lost with the erase. Feeds behind this one then move
  // down by one index.
  DeleteStoreFile(dataFolder, Feeds[feedIndex].FileName);
  Feeds.erase(Feeds.begin() + static_cast<std::ptrdiff_t>(feedIndex));
  --list.TotalFeedCount;
}

void CFeedGroup::RemoveAllFeeds(GroupList& list, const std::filesystem::path& dataFolder) {
  // Works from the back so that no erase has to shift the remaining feeds.
  while (!Feeds.empty()) {
    RemoveFeed(Feeds.size() - 1, list, dataFolder);
  }
  Name.clear();
  Deleted = 1;
  Expanded = 0;
  GroupID = 0;
}

// Groups are held by unique_ptr, so each is copied into an object of its own. Entries must not be
// null: they are dereferenced untested here and in the lookups.
GroupList::GroupList(const GroupList& other) : TotalFeedCount(other.TotalFeedCount) {
  Groups.reserve(other.Groups.size());
  for (const auto& group : other.Groups) {
    Groups.push_back(std::make_unique<CFeedGroup>(*group));
  }
}

GroupList& GroupList::operator=(const GroupList& other) {
  if (this != &other) {
    // The copy is made before this list is touched, so a copy that throws leaves the list as it
    // was.
    GroupList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The returned reference stays valid when the vector grows, as the groups live on the heap. Feeds
// already in the group are not added to TotalFeedCount here.
CFeedGroup& GroupList::Append(std::unique_ptr<CFeedGroup> group) {
  Groups.push_back(std::move(group));
  return *Groups.back();
}

int GroupList::FindGroupById(int groupId) const {
  for (std::size_t index = 0; index < Groups.size(); ++index) {
    // RemoveAllFeeds sets the ID to 0, so without the Deleted test a search for 0 could find an
    // emptied slot.
    if (Groups[index]->Deleted == 0 && Groups[index]->GroupID == groupId) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

int GroupList::CountLiveGroups() const {
  return static_cast<int>(std::count_if(Groups.begin(), Groups.end(),
                                        [](const auto& group) { return group->Deleted == 0; }));
}

int GroupList::IsGroupIdUsed(int groupId) const {
  return std::any_of(Groups.begin(), Groups.end(),
                     [groupId](const auto& group) { return group->GroupID == groupId; })
             ? 1
             : 0;
}

bool GroupList::IsFileNameUsed(const std::string& fileName) const {
  return std::any_of(Groups.begin(), Groups.end(),
                     [&](const auto& group) { return HasFileName(*group, fileName); });
}

void CFeedContent::Clear() {
  channel = FeedChannel{};
  items.clear();
}

unsigned CFeedContent::NewItemId() const {
  return ItemIdDraw(items).Draw();
}

std::size_t CFeedContent::CountActive() const {
  // Active must be exactly 1: the value comes from the store file as a number, and an item stored
  // with 2 is not counted.
  return static_cast<std::size_t>(std::count_if(
      items.begin(), items.end(), [](const FeedItem& item) { return item.Active == 1; }));
}

std::size_t CFeedContent::CountUnread() const {
  return static_cast<std::size_t>(
      std::count_if(items.begin(), items.end(),
                    [](const FeedItem& item) { return item.Active == 1 && item.Readed == 0; }));
}

void CFeedContent::DeactivateFrom(std::size_t n) {
  for (std::size_t index = n; index < items.size(); ++index) {
    items[index].Active = 0;
  }
}

void CFeedContent::Deactivate(std::size_t itemIndex) {
  if (itemIndex < items.size()) {
    items[itemIndex].Active = 0;
  }
}

void CFeedContent::InsertItemFrom(const CFeedContent& other, std::size_t sourceIndex,
                                  std::size_t targetIndex) {
  // Take the item before touching anything: `other` may be this very record.
  std::optional<FeedItem> item;
  if (sourceIndex < other.items.size()) {
    item = other.items[sourceIndex];
  }
  // The channel is copied even when the source index is out of range and no item follows.
  channel = other.channel;
  if (!item) {
    return;
  }
  item->Active = 1;
  // A target past the end appends: with 3 items, index 10 becomes 3. The inserted copy keeps its
  // ID and read mark.
  const std::size_t at = std::min(targetIndex, items.size());
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(*item));
}

}  // namespace quillhaven
