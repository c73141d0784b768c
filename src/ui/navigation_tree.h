#pragma once

#include <string>

#include <QWidget>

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
  // The selection or the open feed changed: commands are enabled anew.
  virtual void SelectionChanged() = 0;
  // What the shown feed's page says changed (its title): the page is made again.
  virtual void RedisplayPage() = 0;
  // Opens the context menu of a node kind at a screen point.
  virtual void OpenContextMenu(const Menu& menu, const QPoint& globalPos) = 0;
};

// The navigation pane: groups and feeds as a tree with their unread counts; where feeds and
// groups are added, renamed, deleted and refreshed.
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

  void DeleteSelected();
  void RefreshSelected();
  void NewFeed();
  void NewGroup();
  void AddFeedFromLink(const std::string& link);
  // A feed: link given at start: the plain new-feed dialog, the feed goes to the first group.
  void AddFeedAtStart(const std::string& link);
  // Appends the nodes of the groups from `firstGroup` on (an import's), each expanded.
  void AppendGroups(std::size_t firstGroup);
  void EditProperties();

  QTreeWidget* Tree() const { return m_tree; }

 protected:
  void enterEvent(QEnterEvent* event) override;

 private:
  void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void ShowSelected(bool forced, bool keep);
  void OnContextMenu(const QPoint& pos);
  NodeKind KindOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* GroupNode(int groupIndex) const;
  QTreeWidgetItem* FeedNode(FeedKey feed) const;
  // A group's node outside the tree, without its feeds.
  QTreeWidgetItem* MakeGroupNode(int groupIndex) const;
  QTreeWidgetItem* AppendGroupNode(int groupIndex);
  QTreeWidgetItem* AppendFeedNode(QTreeWidgetItem* groupNode, FeedPosition at);
  void DecorateFeedNode(QTreeWidgetItem* node, FeedPosition at);
  // Adds the feed to the group, shows its node selected and asks for its refresh.
  void AddAndShowFeed(int groupIndex, QTreeWidgetItem* groupNode, const std::string& title,
                      const std::string& link, bool refresh);
  void RequestOneFeed(FeedPosition at);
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
