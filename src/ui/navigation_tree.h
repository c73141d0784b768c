#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "app/commands/command_registry.h"
#include "app/commands/command_table.h"
#include "app/refresh/refresh_worker.h"
#include "app/state/feed_lookup.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quillhaven {

class SharedModel;
class TextService;

// What the navigation pane asks of the main window it lives in.
class TreeHost {
 public:
  enum class View { kWelcome, kGroup, kArticles };

  virtual ~TreeHost() = default;
  // Shows a right-hand view; the group view for `groupIndex`.
  virtual void ShowView(View view, int groupIndex) = 0;
  // Shows the feed in the article area: its items (keep: from memory, keeping the selected row)
  // in its stored sort order.
  virtual void ShowFeed(FeedPosition at, bool keep) = 0;
  // The feed already shown is selected again: no row selected, its preview.
  virtual void ShowFeedAgain(FeedPosition at) = 0;
  // The window's caption names the selected node.
  virtual void SetCaptionLabel(const std::string& label) = 0;
  // Hands a request to the refresh worker; false when a run is going and it was dropped.
  virtual bool RequestRefresh(const RefreshRequest& request) = 0;
  virtual bool IsHiddenInTray() const = 0;
  // Opens the context menu of a node kind at a screen point.
  virtual void OpenContextMenu(const Menu& menu, const QPoint& globalPos) = 0;
};

// The navigation pane: groups and feeds as a tree with their unread counts. It shows what the
// group list holds and reports what is selected; the subscription commands change the list and
// have the tree show the change. The refresh of the selection is its command.
class NavigationTree : public QWidget {
  Q_OBJECT

 public:
  NavigationTree(SharedModel& model, const TextService& texts, TreeHost& host,
                 QWidget* parent = nullptr);

  enum class NodeKind { kNone, kRoot, kGroup, kFeed };

  // The group and feed the selection names at this moment: (-1, -1) for nothing or the root.
  FeedPosition SelectedIndices() const;
  NodeKind SelectedKind() const;
  CommandState::Selection SelectionForCommands() const;

  // Refills the tree from the group list, keeping selection and expansion.
  void RebuildTree();
  // Shows what the selection names once more, read anew (after a search showed other feeds).
  void ShowSelectedAgain();
  // Rewrites one feed's label (and warning emblem and tooltip) from its current count and last
  // outcome; nothing when the feed is gone.
  void UpdateFeedLabel(FeedKey feed);
  void UpdateFeedLabel(FeedPosition at);
  // How many times a feed's label was rewritten so far (for tests).
  int LabelRedrawCount() const { return m_labelRedraws; }
  // Every group's `Expanded` from its node.
  void StoreExpansion();
  void SelectRoot();
  // Selects the feed's node, opening its group's node; what it names is shown as after a click.
  void SelectFeed(FeedPosition at);
  // Selects the position-th feed of the selected group node (the group view's click).
  void SelectFeedOfSelectedGroup(int position);
  void ApplyTreeFont();
  void RetextRoot();

  // The group node's ID, or the group of the feed node selected; 0 for the root or nothing.
  int SelectedGroupId() const;
  // The key of the feed node selected; nothing when no feed node is.
  std::optional<FeedKey> SelectedFeedKey() const;

  // The tree's command: the refresh of what is selected.
  void RegisterCommands(CommandRegistry& registry);
  void RefreshSelected();
  // Asks for one feed's refresh; says so when a run is going and the request was dropped.
  void RefreshFeed(FeedPosition at);
  void RefreshEverything();

  // What the subscription commands changed, shown. A new group's node goes at the end.
  void ShowNewGroup(int groupIndex);
  // The new feed's node in its group's node, opened and selected; false when that group has no
  // node.
  bool ShowNewFeed(FeedPosition at);
  // Appends the nodes of the groups from `firstGroup` on (an import's), each expanded.
  void AppendGroups(std::size_t firstGroup);
  // The group's label made again from its name; the caption follows.
  void UpdateGroupLabel(int groupIndex);
  // A deleted group's node goes and the root is selected.
  void RemoveGroup(int groupId);
  // A deleted feed's node goes and its group's node is selected, showing the group without it.
  void RemoveFeed(FeedKey feed);

  // A list across feeds ended; when one of its items opened another feed, what the selection
  // names is opened and shown again.
  void ListingEnded(bool otherFeedOpened);

  QTreeWidget* Tree() const { return m_tree; }

 signals:
  // The selection or the open feed changed: what the commands may do changed.
  void SelectionChanged();

 protected:
  void enterEvent(QEnterEvent* event) override;

 private:
  void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void ShowSelected(bool forced, bool keep);
  void OnContextMenu(const QPoint& pos);
  NodeKind KindOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* GroupNode(int groupIndex) const;
  QTreeWidgetItem* GroupNodeById(int groupId) const;
  QTreeWidgetItem* FeedNode(FeedKey feed) const;
  // A group's node outside the tree, without its feeds.
  QTreeWidgetItem* MakeGroupNode(int groupIndex) const;
  QTreeWidgetItem* AppendGroupNode(int groupIndex);
  QTreeWidgetItem* AppendFeedNode(QTreeWidgetItem* groupNode, FeedPosition at);
  void DecorateFeedNode(QTreeWidgetItem* node, FeedPosition at);
  void UpdateCaption();

  SharedModel& m_model;
  const TextService& m_texts;
  TreeHost& m_host;
  QTreeWidget* m_tree;
  QTreeWidgetItem* m_root = nullptr;
  QTreeWidgetItem* m_lastShown = nullptr;
  bool m_rebuilding = false;
  int m_labelRedraws = 0;
};

}  // namespace quillhaven
