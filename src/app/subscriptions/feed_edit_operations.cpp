/*
 * Carries out the edits of groups and feeds on the shared model. Each operation locks the model
 * itself, so a caller must not hold that lock, and looks its position up again under it; a
 * position that names nothing live changes nothing. Simple edits finish under one lock. Deleting a
 * feed also claims store files and updates the search index once the lock is released, and
 * deleting a group repeats that for its feeds before clearing the group itself.
 */
#include "app/subscriptions/feed_edit_operations.h"

#include <cstddef>
#include <vector>

namespace quillhaven {

namespace {

// The caller holds the model lock, which keeps the returned index right: the new group is the last
// one, so after three existing groups it gets index 3.
AddedGroup AppendGroup(GroupList& groups, const std::string& name) {
  // A negative ID draws one that no group has, deleted ones included.
  const CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup(name, -1, groups));
  return {static_cast<int>(groups.size()) - 1, group.GroupID};
}

}  // namespace

std::optional<FeedProperties> ReadFeedProperties(const SharedModel& model, FeedPosition at) {
  const auto m = model.Locked();
  const Feed* feed = FeedAt(m->settings.groups, at);
  if (feed == nullptr) {
    return std::nullopt;
  }
  return FeedProperties{feed->Title, feed->Link, feed->User, feed->Pass, feed->Auth};
}

bool EditFeedProperties(SharedModel& model, FeedPosition at, const FeedProperties& properties) {
  const auto m = model.Locked();
  Feed* feed = FeedAt(m->settings.groups, at);
  if (feed == nullptr) {
    return false;
  }
  feed->Title = properties.Title;
  feed->Link = properties.Link;
  feed->User = properties.User;
  feed->Pass = properties.Pass;
  // Any nonzero value is stored as 1.
  feed->Auth = properties.Auth != 0 ? 1 : 0;
  return true;
}

std::optional<AddedFeed> AddFeedToGroup(SharedModel& model, int groupIndex,
                                        const std::string& title, const std::string& link) {
  const auto m = model.Locked();
  GroupList& groups = m->settings.groups;
  CFeedGroup* group = LiveGroupAt(groups, groupIndex);
  if (group == nullptr) {
    return std::nullopt;
  }
  group->AddFeed(title, link, groups);
  // The new feed is the last of its group. Count and ID are read under the same lock as the
  // append, so no other feed can come in between.
  return AddedFeed{{groupIndex, static_cast<int>(group->FeedCount()) - 1}, group->Feeds.back().ID};
}

AddedGroup AddGroup(SharedModel& model, const std::string& name) {
  const auto m = model.Locked();
  return AppendGroup(m->settings.groups, name);
}

std::optional<AddedGroup> AddDefaultGroupIfNone(SharedModel& model, const std::string& name) {
  const auto m = model.Locked();
  GroupList& groups = m->settings.groups;
  // Test and append share one lock, so two callers cannot both find the list without a live group
  // and add one each.
  if (groups.CountLiveGroups() > 0) {
    return std::nullopt;
  }
  return AppendGroup(groups, name);
}

bool RenameGroup(SharedModel& model, int groupIndex, const std::string& name) {
  const auto m = model.Locked();
  CFeedGroup* group = LiveGroupAt(m->settings.groups, groupIndex);
  if (group == nullptr) {
    return false;
  }
  group->Name = name;
  return true;
}

std::vector<GroupChoice> LiveGroupChoices(const SharedModel& model) {
  const auto m = model.Locked();
  const GroupList& groups = m->settings.groups;
  std::vector<GroupChoice> choices;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (groups[index].Deleted == 0) {
      // Deleted groups are skipped, so a row number is not a group index: with live, deleted,
      // live, the second row is the group at index 2. The ID identifies the group instead.
      choices.push_back({groups[index].Name, groups[index].GroupID});
    }
  }
  return choices;
}

// Counts the feeds under a short lock, claims the affected places, then checks everything again,
// because the list may have changed while the claim waited. The first lock must end before the
// claim is made, as ClaimFeedFiles takes the same mutex.
bool DeleteFeed(SharedModel& model, FeedPosition at) {
  for (;;) {
    std::size_t count = 0;
    {
      const auto m = model.Locked();
      const CFeedGroup* group = LiveGroupAt(m->settings.groups, at.group);
      if (group == nullptr || FeedAt(m->settings.groups, at) == nullptr) {
        return false;
      }
      count = group->FeedCount();
    }
    // Every later feed of the group moves up one place, so all of them are claimed, or a merge
    // still writing one of them would go unseen under its new place.
    std::vector<FeedPlace> places;
    // Deleting feed 2 of five claims places 2, 3 and 4.
    for (int feed = at.feed; feed < static_cast<int>(count); ++feed) {
      places.emplace_back(at.group, feed);
    }
    FeedFilesClaim claim = model.ClaimFeedFiles(std::move(places));
    GroupList& groups = claim->settings.groups;
    CFeedGroup* group = LiveGroupAt(groups, at.group);
    if (group == nullptr || FeedAt(groups, at) == nullptr) {
      return false;
    }
    if (group->FeedCount() != count) {
      // Leaving the loop body destroys the claim, which releases the lock and the places before
      // the next round asks for them again.
      continue;  // feeds were added while the claim waited: claim them too
    }
    // Taken before the removal; afterwards this index names the next feed or none.
    const FeedKey key{group->GroupID, group->Feeds[static_cast<std::size_t>(at.feed)].ID};
    // One unlink under the lock; the claim keeps merges from writing the file again.
    group->RemoveFeed(static_cast<std::size_t>(at.feed), groups, model.GetFolders().data);
    OpenFeed& open = claim->openFeed;
    if (open.groupIndex == at.group && open.feedIndex == at.feed) {
      open = OpenFeed{};
      claim->openFeedChanged = false;
    } else if (open.groupIndex == at.group && open.feedIndex > at.feed) {
      // With feed 4 open and feed 2 deleted, the open feed is now at index 3.
      --open.feedIndex;
    }
    // The index has its own mutex and is called without the model lock. The places stay claimed
    // until the function returns.
    claim.Unlock();
    model.Index().RemoveFeed(key);
    return true;
  }
}

bool DeleteGroup(SharedModel& model, int groupIndex) {
  int feeds = 0;
  {
    const auto m = model.Locked();
    const CFeedGroup* group = LiveGroupAt(m->settings.groups, groupIndex);
    if (group == nullptr) {
      return false;
    }
    feeds = static_cast<int>(group->FeedCount());
  }
  // From last to first, the remaining indexes stay valid and a claim needs just the one place
  // unless feeds are added: three feeds go as 2, 1, 0.
  for (int feed = feeds - 1; feed >= 0; --feed) {
    // A feed gone meanwhile is no failure: the group goes all the same.
    static_cast<void>(DeleteFeed(model, {groupIndex, feed}));
  }
  std::vector<FeedKey> stragglers;
  {
    auto m = model.Locked();
    CFeedGroup* group = LiveGroupAt(m->settings.groups, groupIndex);
    if (group == nullptr) {
      return false;
    }
    // The keys are collected before RemoveAllFeeds, while the feeds can still be listed, and used
    // for the index after the lock is released.
    for (const Feed& feed : group->Feeds) {
      stragglers.push_back({group->GroupID, feed.ID});
    }
    // Feeds added meanwhile go the same way; the group then becomes a deleted slot.
    group->RemoveAllFeeds(m->settings.groups, model.GetFolders().data);
    if (m->openFeed.groupIndex == groupIndex) {
      m->openFeed = OpenFeed{};
      m->openFeedChanged = false;
    }
  }
  for (const FeedKey key : stragglers) {
    model.Index().RemoveFeed(key);
  }
  return true;
}

}  // namespace quillhaven
