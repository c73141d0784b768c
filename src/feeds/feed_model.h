#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "feeds/new_id.h"

namespace quillhaven {

class GroupList;

// One feed subscription of a group: the twelve per-feed values of the configuration file.
struct Feed {
  std::string FileName;
  unsigned Unread = 0;
  unsigned ID = 0;
  std::string LastCheck;
  std::string eTag;
  int SortColumn = -1;
  int SortAsc = 1;
  std::string Title;
  std::string Link;
  std::string User;
  std::string Pass;
  int Auth = 0;
};

// A group of feeds. Feeds are addressed by their index in `Feeds`.
class CFeedGroup {
 public:
  std::string Name;
  int Deleted = 0;
  int Expanded = 1;
  int GroupID = 0;
  std::vector<Feed> Feeds;

  // A live group; a negative ID draws a fresh one unused by any group of the list, deleted ones
  // too.
  static std::unique_ptr<CFeedGroup> CreateGroup(const std::string& name, int groupId,
                                                 const GroupList& list);

  std::size_t FeedCount() const { return Feeds.size(); }

  // Appends a feed with a fresh ID whose store-file name no other feed of the list uses, and raises
  // the list's total feed count. Many feeds in a row go through a FeedAppender instead.
  void AddFeed(const std::string& title, const std::string& link, GroupList& list);
  // Deletes the feed's store file in the data folder, removes the feed, lowers the total count.
  void RemoveFeed(std::size_t feedIndex, GroupList& list, const std::filesystem::path& dataFolder);
  // Deletes every feed as RemoveFeed does and marks the group deleted.
  void RemoveAllFeeds(GroupList& list, const std::filesystem::path& dataFolder);
  // A feed ID unused within this group.
  unsigned NewFeedId() const;
};

// The store-file names of every feed of the list.
std::unordered_set<std::string> UsedStoreFileNames(const GroupList& list);

// Appends many feeds to one group in a row (an import), each as AddFeed does. The group's IDs are
// gathered once and the ID draw resumes where it stopped, so a feed costs the same however many
// came before it, also once the group holds more feeds than the drawn range has IDs.
// `usedNames` holds the store-file names of every feed of the list (UsedStoreFileNames), gains
// each new one and may serve several appenders in a row; `totalFeedCount` is raised per feed. The
// group may not be in the list yet. While the appender lives, feeds reach the group only through
// it.
class FeedAppender {
 public:
  FeedAppender(CFeedGroup& group, std::unordered_set<std::string>& usedNames, int& totalFeedCount);
  // The draw's test points into this object.
  FeedAppender(const FeedAppender&) = delete;
  FeedAppender& operator=(const FeedAppender&) = delete;

  void Add(const std::string& title, const std::string& link);

 private:
  CFeedGroup& m_group;
  std::unordered_set<std::string>& m_usedNames;
  int& m_totalFeedCount;
  std::unordered_set<unsigned> m_ownIds;
  IdDraw m_draw;
};

// "%d%d.rss" of group ID then feed ID, without separator.
std::string StoreFileName(int groupId, unsigned feedId);
// The store file's path in the data folder, only for a plain file name: a configuration that
// names "../x" or "/x" must never make the program read, replace or delete files elsewhere.
std::optional<std::filesystem::path> StoreFilePath(const std::filesystem::path& dataFolder,
                                                   const std::string& fileName);

// The ordered group list with the total feed count. A group is never removed while the program
// runs: indices stay valid, deleted groups stay as empty slots.
class GroupList {
 public:
  std::vector<std::unique_ptr<CFeedGroup>> Groups;
  int TotalFeedCount = 0;

  GroupList() = default;
  // A deep copy, so the configuration can be written from a snapshot without the model lock.
  GroupList(const GroupList& other);
  GroupList& operator=(const GroupList& other);
  GroupList(GroupList&&) noexcept = default;
  GroupList& operator=(GroupList&&) noexcept = default;
  ~GroupList() = default;

  std::size_t size() const { return Groups.size(); }
  CFeedGroup& operator[](std::size_t index) { return *Groups[index]; }
  const CFeedGroup& operator[](std::size_t index) const { return *Groups[index]; }
  CFeedGroup& Append(std::unique_ptr<CFeedGroup> group);

  // Index of the first live group with that ID, or -1.
  int FindGroupById(int groupId) const;
  int CountLiveGroups() const;
  // 1 if any group, deleted ones included, has that ID.
  int IsGroupIdUsed(int groupId) const;
  // Whether any feed of any group has that store-file name.
  bool IsFileNameUsed(const std::string& fileName) const;
};

// The channel part of a feed content record.
struct FeedChannel {
  // Pseudo-attributes of the feed's first xml-stylesheet instruction.
  std::string styleType, styleHref, styleTitle, styleCharset, styleMedia;
  std::string link, description, pubDate, lastBuildDate, managingEditor, webMaster, copyright,
      category, categoryDomain, rating, generator, language, docs, ttl;
  std::string skipHours, skipDays;  // values joined by ";"
  std::string imageUrl, imageTitle, imageLink, imageDescription;
  unsigned imageWidth = 0, imageHeight = 0;

  friend bool operator==(const FeedChannel&, const FeedChannel&) = default;
};

// One item of a feed.
struct FeedItem {
  std::string title, link, description, pubDate, author, guid;
  unsigned isPermaLink = 1;
  std::string comments, source, sourceUrl, category, categoryDomain, enclosureUrl;
  unsigned enclosureLength = 0;
  std::string enclosureType;
  unsigned ID = 0;
  std::string RealPullTime;
  unsigned Readed = 0;
  unsigned Active = 1;

  friend bool operator==(const FeedItem&, const FeedItem&) = default;
};

// One feed's channel description and items, newest first. Inactive items stay as tombstones.
class CFeedContent {
 public:
  FeedChannel channel;
  std::vector<FeedItem> items;

  std::size_t ItemCount() const { return items.size(); }
  void Clear();
  unsigned NewItemId() const;
  std::size_t CountActive() const;
  std::size_t CountUnread() const;
  void DeactivateFrom(std::size_t n);
  void Deactivate(std::size_t itemIndex);
  // Copies the other record's channel over ours, then inserts its item at targetIndex, active.
  void InsertItemFrom(const CFeedContent& other, std::size_t sourceIndex, std::size_t targetIndex);

  friend bool operator==(const CFeedContent&, const CFeedContent&) = default;
};

// The feed the article list shows, with its group and feed index (-1 while none is shown).
struct OpenFeed {
  CFeedContent content;
  int groupIndex = -1;
  int feedIndex = -1;
  bool Is(int group, int feed) const { return groupIndex == group && feedIndex == feed; }
};

}  // namespace quillhaven
