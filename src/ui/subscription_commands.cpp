/*
 * Carries out the subscription commands in one order: note what the selection names, ask in a
 * dialog, change the group list through the core, then have the tree show the result. The model is
 * locked for short reads and free again before a dialog opens, so the list can change while the
 * user is answering. Creating a feed from the menu or a handed-over link, and deleting a single
 * group or feed, therefore remember an ID or key and look the position up again afterwards. Where
 * the core reports failure, the tree is left as it was.
 */
#include "ui/subscription_commands.h"

#include <optional>
#include <utility>

#include <QDialog>

#include "app/commands/command_table.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/feed_dialogs.h"
#include "dialogs/group_dialogs.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/wait_cursor.h"
#include "ui/feed_assistant_run.h"
#include "ui/navigation_tree.h"

namespace quillhaven {

namespace {

// The lock ends with the return, so a dialog works on its own copy and the model stays free for
// other threads while it is open.
GroupList CopyGroups(const SharedModel& model) {
  return model.Locked()->settings.groups;
}

}  // namespace

SubscriptionCommands::SubscriptionCommands(Parts parts, QObject* parent)
    : QObject(parent), m_parts(parts) {}

void SubscriptionCommands::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdNewFeed, [this] { NewFeed(); });
  registry.Register(kCmdNewGroup, [this] { NewGroup(); });
  registry.Register(kCmdProperties, [this] { EditProperties(); });
  registry.Register(kCmdDelete, [this] { DeleteSelected(); });
  registry.Register(kCmdFeedAssistant, [this] { RunAssistant(); });
}

// Does nothing while a live group exists, so callers may run it before and again after a dialog.
void SubscriptionCommands::EnsureAGroup() {
  if (const auto created =
          AddDefaultGroupIfNone(m_parts.model, m_parts.texts.Text(kTextDefaultGroupName))) {
    m_parts.tree.ShowNewGroup(created->index);
  }
}

void SubscriptionCommands::NewGroup() {
  CDlgNewGroup dialog(m_parts.texts, &m_parts.tree);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const AddedGroup added = AddGroup(m_parts.model, dialog.name());
  m_parts.tree.ShowNewGroup(added.index);
}

void SubscriptionCommands::AddAndShowFeed(int groupIndex, const std::string& title,
                                          const std::string& link, bool refresh) {
  const std::optional<AddedFeed> added = AddFeedToGroup(m_parts.model, groupIndex, title, link);
  // Nothing is selected or refreshed unless the core took the feed and the tree could show its
  // node.
  if (!added || !m_parts.tree.ShowNewFeed(added->at)) {
    return;
  }
  if (refresh) {
    m_parts.tree.RefreshFeed(added->at);
  }
}

void SubscriptionCommands::NewFeed() {
  EnsureAGroup();
  // The target is named by its ID before the dialog: while it is open, a handed-over link or a
  // restore can change the selection and rebuild the tree.
  const FeedPosition selected = m_parts.tree.SelectedIndices();
  // The selected group if it is live, otherwise the first live one, and 0 if there is none. With
  // nothing selected, slot 0 deleted and slot 1 live, this gives the ID of slot 1.
  const int targetGroupId = [&] {
    const auto m = m_parts.model.Locked();
    const GroupList& groups = m->settings.groups;
    const CFeedGroup* group = LiveGroupAt(groups, selected.group);
    if (group == nullptr) {
      group = LiveGroupAt(groups, FirstLiveGroup(groups));
    }
    return group != nullptr ? group->GroupID : 0;
  }();
  CDlgNewFeed dialog(m_parts.texts, &m_parts.model, CopyGroups(m_parts.model), selected.group,
                     QString(), &m_parts.tree);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  // Starts after the dialog has closed, so the user fills it in with the normal cursor; it then
  // covers the adding and the request for the refresh.
  const WaitCursor wait;
  // A group deleted meanwhile does not lose what the user typed: the feed goes to the first one.
  EnsureAGroup();
  // The ID is turned back into an index under a fresh lock. A group that moved from index 2 to 1
  // while the dialog was open is still found; a negative result means it is gone.
  const int group = [&] {
    const auto m = m_parts.model.Locked();
    const int found = m->settings.groups.FindGroupById(targetGroupId);
    return found >= 0 ? found : FirstLiveGroup(m->settings.groups);
  }();
  AddAndShowFeed(group, dialog.title(), dialog.link(), true);
}

void SubscriptionCommands::AddFeedFromLink(const std::string& link) {
  // A link needs a group to go to: the default one when there is none.
  EnsureAGroup();
  CDlgNewFeedGroupSel dialog(m_parts.texts, m_parts.model, ToQt(link), &m_parts.tree);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  // The dialog hands back an ID rather than an index, so the index is looked up in the list as it
  // stands now.
  const int group = m_parts.model.Locked()->settings.groups.FindGroupById(dialog.chosenGroupId());
  AddAndShowFeed(group, dialog.title(), dialog.link(), true);
}

void SubscriptionCommands::AddFeedAtStart(const std::string& link) {
  // The -1 stands for no preselected group; the link is filled in beforehand.
  CDlgNewFeed dialog(m_parts.texts, &m_parts.model, CopyGroups(m_parts.model), -1, ToQt(link),
                     &m_parts.tree);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  // Looked up after the dialog, so the feed goes to the group that is first by then. The false
  // below adds it without asking for a refresh.
  const int first = FirstLiveGroup(m_parts.model.Locked()->settings.groups);
  AddAndShowFeed(first, dialog.title(), dialog.link(), false);
}

void SubscriptionCommands::EditProperties() {
  const FeedPosition at = m_parts.tree.SelectedIndices();
  switch (m_parts.tree.SelectedKind()) {
    case NavigationTree::NodeKind::kFeed:
      if (at.NamesFeed()) {
        EditFeed(at);
      }
      break;
    case NavigationTree::NodeKind::kGroup:
      // EditGroup uses this number directly as an index into the group list, so a negative one
      // must stop here.
      if (at.group >= 0) {
        EditGroup(at.group);
      }
      break;
    case NavigationTree::NodeKind::kRoot:
    case NavigationTree::NodeKind::kNone:
      break;
  }
}

void SubscriptionCommands::EditFeed(FeedPosition at) {
  // Empty when the properties cannot be read at this position; no dialog opens then.
  const std::optional<FeedProperties> before = ReadFeedProperties(m_parts.model, at);
  if (!before) {
    return;
  }
  CDlgEditFeed dialog(m_parts.texts, CopyGroups(m_parts.model), at.group, at.feed, *before,
                      &m_parts.tree);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const FeedProperties after = dialog.properties();
  if (!EditFeedProperties(m_parts.model, at, after)) {
    return;
  }
  // The label is made again from the feed; the node from before the dialog may be gone.
  m_parts.tree.UpdateFeedLabel(at);
  // The page is made again only if the edited feed is still the selected one; if the selection
  // moved during the dialog, the page shown belongs to something else.
  if (m_parts.tree.SelectedIndices() == at) {
    emit ShownPageChanged();
  }
}

void SubscriptionCommands::EditGroup(int groupIndex) {
  // The name is copied out inside the lambda so that the lock is released before the dialog opens.
  const std::string name = [&] {
    const auto m = m_parts.model.Locked();
    return m->settings.groups[static_cast<std::size_t>(groupIndex)].Name;
  }();
  CDlgEditGroup dialog(m_parts.texts, ToQt(name), &m_parts.tree);
  // The order matters: the rename runs only after the dialog was accepted, and the label changes
  // only if the rename succeeded.
  if (dialog.exec() != QDialog::Accepted ||
      !RenameGroup(m_parts.model, groupIndex, dialog.name())) {
    return;
  }
  m_parts.tree.UpdateGroupLabel(groupIndex);
}

void SubscriptionCommands::DeleteSelected() {
  switch (m_parts.tree.SelectedKind()) {
    case NavigationTree::NodeKind::kRoot: {
      if (!AskYesNo(&m_parts.tree, m_parts.texts, kTextMsgDeleteAllGroups)) {
        return;
      }
      const WaitCursor wait;
      // The count is read once and the index only rises, which relies on a deleted group keeping
      // its slot. If the list closed up instead, deleting slot 0 of three would move the next
      // group into 0 and the loop would pass over it.
      const std::size_t groups = m_parts.model.Locked()->settings.groups.size();
      for (std::size_t g = 0; g < groups; ++g) {
        // Deleted slots say no; the tree is built anew from what is left either way.
        static_cast<void>(DeleteGroup(m_parts.model, static_cast<int>(g)));
      }
      m_parts.tree.RebuildTree();
      break;
    }
    case NavigationTree::NodeKind::kGroup: {
      // Named by its ID: while the question is open a restore can rebuild the tree.
      const int groupId = m_parts.tree.SelectedGroupId();
      if (!AskYesNo(&m_parts.tree, m_parts.texts, kTextMsgDeleteGroup)) {
        return;
      }
      const int group = m_parts.model.Locked()->settings.groups.FindGroupById(groupId);
      // The group vanished while the question was open, so there is nothing left to delete and the
      // command ends quietly.
      if (group < 0) {
        return;
      }
      const WaitCursor wait;
      // The node goes only once the core has deleted the group; nothing changes otherwise.
      if (DeleteGroup(m_parts.model, group)) {
        m_parts.tree.RemoveGroup(groupId);
      }
      break;
    }
    case NavigationTree::NodeKind::kFeed: {
      // The key still names the feed if its position shifts while the question is open. Without a
      // key the question is not asked at all.
      const std::optional<FeedKey> key = m_parts.tree.SelectedFeedKey();
      if (!key || !AskYesNo(&m_parts.tree, m_parts.texts, kTextMsgDeleteFeed)) {
        return;
      }
      // Looked up only after the answer: DeleteFeed needs the current position, while the tree
      // finds its node by the key.
      const FeedPosition feed = PositionOf(m_parts.model.Locked()->settings.groups, *key);
      if (!feed.NamesFeed()) {
        return;
      }
      const WaitCursor wait;
      if (DeleteFeed(m_parts.model, feed)) {
        m_parts.tree.RemoveFeed(*key);
      }
      break;
    }
    case NavigationTree::NodeKind::kNone:
      break;
  }
}

void SubscriptionCommands::RunAssistant() {
  if (RunFeedAssistant(m_parts.window, m_parts.effects, m_parts.model, m_parts.texts,
                       AssistantRun::kMenu)) {
    // Rebuilt before the refresh, so that the feeds the assistant added already have their nodes.
    // A false result leaves the tree alone.
    m_parts.tree.RebuildTree();
    // The new feeds show their items, not empty lists.
    m_parts.tree.RefreshEverything();
  }
}

}  // namespace quillhaven
