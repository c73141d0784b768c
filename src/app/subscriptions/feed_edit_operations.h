#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// What the windows do with a feed or group dialog's result once its check passed. Each operation
// takes the model lock itself; none writes a file (the configuration file keeps the records at
// its next save, and a new feed's store file comes with its first refresh).

// The values the feed properties dialog edits.
struct FeedProperties {
  std::string Title;
  std::string Link;
  std::string User;
  std::string Pass;
  int Auth = 0;
};

// The feed's properties for the dialog; nothing when the position names no feed.
[[nodiscard]] std::optional<FeedProperties> ReadFeedProperties(const SharedModel& model,
                                                               FeedPosition at);
// Stores the dialog's values. The feed keeps its ID, store file, items and validators; no refresh
// starts. False when the position names no feed.
[[nodiscard]] bool EditFeedProperties(SharedModel& model, FeedPosition at,
                                      const FeedProperties& properties);

struct AddedFeed {
  FeedPosition at;
  unsigned id = 0;  // the tree node's data
};

// Appends a feed with a fresh ID to a live group; nothing when the index names none.
[[nodiscard]] std::optional<AddedFeed> AddFeedToGroup(SharedModel& model, int groupIndex,
                                                      const std::string& title,
                                                      const std::string& link);

struct AddedGroup {
  int index = -1;
  int groupId = 0;  // the tree node's data
};

// Appends a live group with a fresh ID.
AddedGroup AddGroup(SharedModel& model, const std::string& name);
// When no live group is left, appends one with that name (the default group) and returns it.
std::optional<AddedGroup> AddDefaultGroupIfNone(SharedModel& model, const std::string& name);
// False when the index names no live group.
[[nodiscard]] bool RenameGroup(SharedModel& model, int groupIndex, const std::string& name);

// Deletes the feed and its store file. Waits until no refresh works on that file, so the file is
// not written again once it is gone. The open feed is closed unsaved when it is this feed, and
// keeps pointing at its own feed when a feed before it goes. False when the position names no feed.
[[nodiscard]] bool DeleteFeed(SharedModel& model, FeedPosition at);
// Deletes every feed of the group as DeleteFeed does and leaves the group as a deleted slot.
[[nodiscard]] bool DeleteGroup(SharedModel& model, int groupIndex);

// One entry of the dialog that lets the user pick the group of a new feed.
struct GroupChoice {
  std::string name;
  int groupId = 0;
};
// Every live group in list order.
std::vector<GroupChoice> LiveGroupChoices(const SharedModel& model);

}  // namespace quillhaven
