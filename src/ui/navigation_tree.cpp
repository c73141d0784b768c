/*
 * Shows groups and feeds as two levels under one root and tells the host what to display when the
 * selection moves. Nodes carry IDs rather than positions, so positions are looked up in the locked
 * model when they are needed. A selection change runs through OnCurrentChanged to ShowSelected,
 * which picks the view and opens the feed. RebuildTree refills everything from a copy of the group
 * list while m_rebuilding holds that path back; the smaller updates add, redraw or delete single
 * nodes. Node pointers last until the next rebuild or removal.
 */
#include "ui/navigation_tree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/reading/open_feed_controller.h"
#include "app/reading/view_rules.h"
#include "app/refresh/failure_text.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"
#include "platform/wait_cursor.h"

namespace quillhaven {

namespace {

// Holds the group ID on a group node and the feed ID on a feed node; the two are told apart by the
// node's depth.
constexpr int kIdRole = Qt::UserRole;

// A node without the data, such as the root, gives 0, because an invalid QVariant converts to 0.
qlonglong NodeId(const QTreeWidgetItem* item) {
  return item->data(0, kIdRole).toLongLong();
}

// The temporary from Locked() ends with the return statement, so callers loop over the copy while
// MakeGroupNode and DecorateFeedNode take the model again for each node.
GroupList CopyGroups(const SharedModel& model) {
  return model.Locked()->settings.groups;
}

}  // namespace

NavigationTree::NavigationTree(SharedModel& model, const TextService& texts, TreeHost& host,
                               QWidget* parent)
    : QWidget(parent), m_model(model), m_texts(texts), m_host(host), m_tree(new QTreeWidget(this)) {
  SetDialogNumber(this, kDialogNavigationPane);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setUniformRowHeights(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setDragEnabled(false);
  m_tree->setIconSize(QSize(16, 16));
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &NavigationTree::OnCurrentChanged);
  // currentItemChanged stays silent when the node clicked is already the current one; this handler
  // makes such a click show the node again.
  connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (item == m_tree->currentItem()) {
      ShowSelected(true, true);
    }
  });
  connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &NavigationTree::OnContextMenu);
  ApplyTreeFont();
  // The connections are already live, so filling the tree calls ShowView and SetCaptionLabel on
  // the host from inside this constructor. The host must be able to take those calls by then.
  RebuildTree();
  SelectRoot();
}

// The kind follows from the place in the tree alone. A group node that has not been added yet has
// no parent and would count as a feed, so pass nodes that are in the tree.
NavigationTree::NodeKind NavigationTree::KindOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) {
    return NodeKind::kNone;
  }
  if (item == m_root) {
    return NodeKind::kRoot;
  }
  return item->parent() == m_root ? NodeKind::kGroup : NodeKind::kFeed;
}

NavigationTree::NodeKind NavigationTree::SelectedKind() const {
  return KindOf(m_tree->currentItem());
}

CommandState::Selection NavigationTree::SelectionForCommands() const {
  using S = CommandState::Selection;
  switch (SelectedKind()) {
    case NodeKind::kRoot:
      return S::kRoot;
    case NodeKind::kGroup:
      // A node can outlast its group in the model. The commands then get kNothing instead of a
      // group that cannot be found.
      return SelectedIndices().group >= 0 ? S::kGroup : S::kNothing;
    case NodeKind::kFeed:
      return SelectedIndices().NamesFeed() ? S::kFeed : S::kNothing;
    case NodeKind::kNone:
      break;
  }
  return S::kNothing;
}

// Positions can shift when the list changes, so they are resolved from IDs at each call and hold
// until the next change. If the group with ID 7 sits at index 2, its node gives {2, -1}; a feed
// node is found through its parent's ID and its own.
FeedPosition NavigationTree::SelectedIndices() const {
  const QTreeWidgetItem* node = m_tree->currentItem();
  switch (KindOf(node)) {
    case NodeKind::kGroup:
      return {m_model.Locked()->settings.groups.FindGroupById(static_cast<int>(NodeId(node))), -1};
    case NodeKind::kFeed:
      return FindFeedById(m_model, static_cast<int>(NodeId(node->parent())),
                          static_cast<unsigned>(NodeId(node)));
    case NodeKind::kRoot:
    case NodeKind::kNone:
      break;
  }
  return {};
}

// Turns the index into an ID under the lock and searches the nodes after releasing it. An index
// without a live group becomes 0, the value SelectedGroupId also uses for no group.
QTreeWidgetItem* NavigationTree::GroupNode(int groupIndex) const {
  if (m_root == nullptr || groupIndex < 0) {
    return nullptr;
  }
  const int groupId = [&] {
    const auto m = m_model.Locked();
    const CFeedGroup* group = LiveGroupAt(m->settings.groups, groupIndex);
    return group != nullptr ? group->GroupID : 0;
  }();
  return GroupNodeById(groupId);
}

QTreeWidgetItem* NavigationTree::GroupNodeById(int groupId) const {
  if (m_root == nullptr) {
    return nullptr;
  }
  for (int child = 0; child < m_root->childCount(); ++child) {
    if (NodeId(m_root->child(child)) == groupId) {
      return m_root->child(child);
    }
  }
  return nullptr;
}

QTreeWidgetItem* NavigationTree::FeedNode(FeedKey feed) const {
  if (m_root == nullptr) {
    return nullptr;
  }
  // Nodes carry their group's and their feed's IDs: a key finds its node without the model.
  for (int group = 0; group < m_root->childCount(); ++group) {
    QTreeWidgetItem* groupNode = m_root->child(group);
    // The feed ID is compared inside the matching group only, so an equal ID under another group
    // is not picked up.
    if (NodeId(groupNode) != feed.groupId) {
      continue;
    }
    for (int child = 0; child < groupNode->childCount(); ++child) {
      if (NodeId(groupNode->child(child)) == static_cast<qlonglong>(feed.feedId)) {
        return groupNode->child(child);
      }
    }
  }
  return nullptr;
}

// The node has no parent yet, so the caller owns it until it joins the tree. The index is not
// checked here and must name an entry of the list.
QTreeWidgetItem* NavigationTree::MakeGroupNode(int groupIndex) const {
  auto* node = new QTreeWidgetItem();
  const auto m = m_model.Locked();
  const CFeedGroup& group = m->settings.groups[static_cast<std::size_t>(groupIndex)];
  node->setText(0, ToQtLine(group.Name));
  node->setIcon(0, ProgramIcon("tree-group"));
  node->setData(0, kIdRole, static_cast<qlonglong>(group.GroupID));
  return node;
}

QTreeWidgetItem* NavigationTree::AppendGroupNode(int groupIndex) {
  QTreeWidgetItem* node = MakeGroupNode(groupIndex);
  m_root->addChild(node);
  return node;
}

void NavigationTree::AppendGroups(std::size_t firstGroup) {
  const GroupList groups = CopyGroups(m_model);
  for (std::size_t g = firstGroup; g < groups.size(); ++g) {
    // Deleted groups keep their place in the list, so they are skipped but still counted. With
    // index 1 of three groups deleted, the root's children 0 and 1 stand for indexes 0 and 2,
    // which is why a child's row must not be used as a group index.
    if (groups[g].Deleted != 0) {
      continue;
    }
    const int groupIndex = static_cast<int>(g);
    // Filled before it joins the tree: nodes added to a node outside it cost the view nothing,
    // so a group of an import's many feeds joins in one step.
    QTreeWidgetItem* groupNode = MakeGroupNode(groupIndex);
    for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
      AppendFeedNode(groupNode, {groupIndex, static_cast<int>(f)});
    }
    m_root->addChild(groupNode);
    // Expansion is kept by the view, so it can be set only after the node has joined the tree.
    groupNode->setExpanded(true);
  }
  m_root->setExpanded(true);
}

QTreeWidgetItem* NavigationTree::AppendFeedNode(QTreeWidgetItem* groupNode, FeedPosition at) {
  auto* node = new QTreeWidgetItem(groupNode);
  DecorateFeedNode(node, at);
  return node;
}

// One lock covers the whole redraw, so label, ID and failure text come from the same state. When
// the position names no feed, the node stays as it was; a newly appended one is then blank, with
// ID 0.
void NavigationTree::DecorateFeedNode(QTreeWidgetItem* node, FeedPosition at) {
  const auto m = m_model.Locked();
  const Feed* feed = FeedAt(m->settings.groups, at);
  if (feed == nullptr) {
    return;
  }
  node->setText(0, ToQtLine(FeedLabel(feed->Title, feed->Unread)));
  node->setData(0, kIdRole, static_cast<qlonglong>(feed->ID));
  // Beyond the label: a feed whose last refresh failed says so, and why.
  const std::string failure =
      LastFailureText(*m, at, [this](int number) { return m_texts.Text(number); });
  if (!failure.empty()) {
    node->setIcon(0, IconWithWarning("tree-feed"));
    node->setToolTip(0, PlainToolTip(ToQtLine(feed->Link) + '\n' + ToQtLine(failure)));
  } else {
    // Icon and tooltip are set in this branch too, so a feed that refreshes well after a failure
    // loses its warning.
    node->setIcon(0, ProgramIcon("tree-feed"));
    node->setToolTip(0, PlainToolTip(ToQtLine(feed->Link)));
  }
}

// Matches nodes to groups by ID and leaves out nodes whose group is no longer live. It stores 1 or
// 0, and RebuildTree tests for 1, so another stored value opens as collapsed.
void NavigationTree::StoreExpansion() {
  if (m_root == nullptr) {
    return;
  }
  auto m = m_model.Locked();
  GroupList& groups = m->settings.groups;
  for (int child = 0; child < m_root->childCount(); ++child) {
    const QTreeWidgetItem* node = m_root->child(child);
    const int index = groups.FindGroupById(static_cast<int>(NodeId(node)));
    if (CFeedGroup* group = LiveGroupAt(groups, index)) {
      group->Expanded = node->isExpanded() ? 1 : 0;
    }
  }
}

void NavigationTree::RebuildTree() {
  // Selection and expansion have to be read before clear() deletes the nodes that hold them.
  const FeedPosition selected = SelectedIndices();
  const NodeKind selectedKind = SelectedKind();
  StoreExpansion();
  if (m_root != nullptr) {
    // m_rebuilding is still false here, so leaving a feed or group for the root reaches the host
    // as a normal selection change before the old nodes go.
    m_tree->setCurrentItem(m_root);
  }
  m_rebuilding = true;
  m_tree->clear();
  // The node it pointed to is deleted. A new node could be given the same address and be mistaken
  // for the one shown last.
  m_lastShown = nullptr;
  m_root = new QTreeWidgetItem(m_tree);
  m_root->setText(0, ToQt(m_texts.Text(kTextTreeRoot)));
  m_root->setIcon(0, ProgramIcon("tree-root"));
  QTreeWidgetItem* remembered = nullptr;
  // Copied after StoreExpansion, so Expanded below holds what the old nodes showed. On the first
  // build there are no nodes, and the stored values decide.
  const GroupList groups = CopyGroups(m_model);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Deleted != 0) {
      continue;
    }
    const int groupIndex = static_cast<int>(g);
    QTreeWidgetItem* groupNode = AppendGroupNode(groupIndex);
    for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
      const FeedPosition at{groupIndex, static_cast<int>(f)};
      QTreeWidgetItem* feedNode = AppendFeedNode(groupNode, at);
      // The selection was resolved to a position on entry, so positions can be compared here: if
      // the selected feed was found at {1, 3}, the node made for {1, 3} is the one to select
      // again.
      if (selectedKind == NodeKind::kFeed && at == selected) {
        remembered = feedNode;
      }
    }
    groupNode->setExpanded(groups[g].Expanded == 1);
    if (selectedKind == NodeKind::kGroup && selected.group == groupIndex) {
      remembered = groupNode;
    }
  }
  m_root->setExpanded(true);
  m_rebuilding = false;
  // m_rebuilding must be false by now, or OnCurrentChanged would ignore this selection and the
  // remembered feed or group would not be shown.
  m_tree->setCurrentItem(remembered != nullptr ? remembered : m_root);
  if (m_tree->currentItem() == m_root) {
    // The root is also shown by a direct call, which does not depend on the current item having
    // changed.
    ShowSelected(false, false);
  }
}

void NavigationTree::ShowSelectedAgain() {
  // Forced, because the selected node may equal m_lastShown, and the feed would then go to
  // ShowFeedAgain instead of being opened anew.
  ShowSelected(true, false);
}

void NavigationTree::SelectRoot() {
  if (m_root != nullptr) {
    m_tree->setCurrentItem(m_root);
  }
}

void NavigationTree::SelectFeed(FeedPosition at) {
  // The lock ends with this statement. That matters because setCurrentItem below runs the whole
  // show path, which locks the model itself.
  const std::optional<FeedKey> key = KeyAt(m_model.Locked()->settings.groups, at);
  QTreeWidgetItem* node = key ? FeedNode(*key) : nullptr;
  if (node == nullptr) {
    return;
  }
  node->parent()->setExpanded(true);
  m_tree->setCurrentItem(node);
  m_tree->scrollToItem(node);
}

void NavigationTree::SelectFeedOfSelectedGroup(int position) {
  QTreeWidgetItem* node = m_tree->currentItem();
  // The position is checked against the nodes present, so a row beyond the group's last node is
  // ignored.
  if (KindOf(node) == NodeKind::kGroup && position >= 0 && position < node->childCount()) {
    m_tree->setCurrentItem(node->child(position));
  }
}

void NavigationTree::UpdateFeedLabel(FeedPosition at) {
  if (const std::optional<FeedKey> key = KeyAt(m_model.Locked()->settings.groups, at)) {
    UpdateFeedLabel(*key);
  }
}

void NavigationTree::UpdateFeedLabel(FeedKey feed) {
  QTreeWidgetItem* node = FeedNode(feed);
  if (node == nullptr) {
    return;
  }
  const FeedPosition at = PositionOf(m_model.Locked()->settings.groups, feed);
  DecorateFeedNode(node, at);
  ++m_labelRedraws;
  if (node == m_tree->currentItem()) {
    // The caption is a copy of the current node's text and would go stale if that node were
    // redrawn without this.
    UpdateCaption();
  }
}

void NavigationTree::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* /*previous*/) {
  // During a rebuild, clear() can move the current item across nodes about to be deleted, so
  // nothing is shown from here until the tree is whole again.
  if (m_rebuilding || current == nullptr) {
    return;
  }
  // The window leaves or opens the feed for what is shown now.
  ShowSelected(false, false);
  UpdateCaption();
}

void NavigationTree::UpdateCaption() {
  const QTreeWidgetItem* node = m_tree->currentItem();
  if (node != nullptr) {
    m_host.SetCaptionLabel(FromQt(node->text(0)));
  }
}

// With forced, a feed is opened anew even if its node was shown last; keep is handed on to
// ShowFeed. Since m_lastShown also takes groups and the root, going from a feed to its group and
// back opens the feed through ShowFeed both times. With no current node, neither m_lastShown nor
// the signal is touched.
void NavigationTree::ShowSelected(bool forced, bool keep) {
  QTreeWidgetItem* node = m_tree->currentItem();
  const FeedPosition at = SelectedIndices();
  switch (KindOf(node)) {
    case NodeKind::kNone:
      return;
    case NodeKind::kRoot:
      m_host.ShowView(TreeHost::View::kWelcome, -1);
      break;
    case NodeKind::kGroup:
      // A group node whose group is gone has index -1 and falls back to the welcome view.
      m_host.ShowView(at.group >= 0 ? TreeHost::View::kGroup : TreeHost::View::kWelcome, at.group);
      break;
    case NodeKind::kFeed: {
      m_host.ShowView(TreeHost::View::kArticles, -1);
      if (node == m_lastShown && !forced) {
        m_host.ShowFeedAgain(at);
        break;
      }
      if (at.NamesFeed()) {
        const WaitCursor wait;
        m_host.ShowFeed(at, keep);
      }
      break;
    }
  }
  m_lastShown = node;
  emit SelectionChanged();
}

void NavigationTree::OnContextMenu(const QPoint& pos) {
  QTreeWidgetItem* node = m_tree->itemAt(pos);
  if (node == nullptr) {
    return;
  }
  // The node is selected before the label test, so a click beside the label still selects it
  // without opening a menu. RefreshSelected works on the current item, so the selection has to
  // match the node the menu is for.
  m_tree->setCurrentItem(node);
  // Only a click on the node's picture or label opens its menu, not one beside it on the row.
  const QRect row = m_tree->visualItemRect(node);
  // With the row starting at 40, a 16 pixel icon and a text 100 wide, the end is 40 + 16 + 8 + 100
  // = 164: a click at 164 opens the menu, one at 165 does not.
  const int labelEnd = row.left() + m_tree->iconSize().width() + 8 +
                       m_tree->fontMetrics().horizontalAdvance(node->text(0));
  if (pos.x() > labelEnd) {
    return;
  }
  // The signal of a scroll area gives viewport coordinates, so the viewport does the mapping, not
  // the tree.
  const QPoint global = m_tree->viewport()->mapToGlobal(pos);
  switch (KindOf(node)) {
    case NodeKind::kRoot:
      m_host.OpenContextMenu(RootNodeMenu(), global);
      break;
    case NodeKind::kGroup:
      m_host.OpenContextMenu(GroupNodeMenu(), global);
      break;
    case NodeKind::kFeed:
      m_host.OpenContextMenu(FeedNodeMenu(), global);
      break;
    case NodeKind::kNone:
      break;
  }
}

void NavigationTree::RefreshSelected() {
  CommandState state;
  state.selection = SelectionForCommands();
  // The scope does not rest on the selection alone; RefreshScopeOf is also told whether the window
  // is hidden in the tray.
  state.hiddenInTray = m_host.IsHiddenInTray();
  const FeedPosition at = SelectedIndices();
  switch (RefreshScopeOf(state)) {
    case RefreshScope::kEverything:
      RefreshEverything();
      break;
    case RefreshScope::kGroup:
      m_host.RequestRefresh(
          RefreshRequest::WholeGroup(static_cast<int>(NodeId(m_tree->currentItem()))));
      break;
    case RefreshScope::kFeed:
      RefreshFeed(at);
      break;
    case RefreshScope::kNothing:
      break;
  }
}

void NavigationTree::RefreshFeed(FeedPosition at) {
  const std::optional<FeedKey> key = KeyAt(m_model.Locked()->settings.groups, at);
  // A position without a feed ends here silently; the warning is for a request that was made and
  // turned down.
  if (key && !m_host.RequestRefresh(RefreshRequest::OneFeed(*key))) {
    ShowWarning(this, m_texts, kTextMsgRefreshRunning);
  }
}

void NavigationTree::RefreshEverything() {
  m_host.RequestRefresh(RefreshRequest::AllGroups(false));
}

void NavigationTree::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdRefresh, [this] { RefreshSelected(); });
}

int NavigationTree::SelectedGroupId() const {
  const QTreeWidgetItem* node = m_tree->currentItem();
  switch (KindOf(node)) {
    case NodeKind::kGroup:
      return static_cast<int>(NodeId(node));
    case NodeKind::kFeed:
      return static_cast<int>(NodeId(node->parent()));
    case NodeKind::kRoot:
    case NodeKind::kNone:
      break;
  }
  return 0;
}

// Read from the nodes without asking the model, so the key is returned even when the feed has
// already left the list. SelectedIndices is the one that looks the feed up.
std::optional<FeedKey> NavigationTree::SelectedFeedKey() const {
  const QTreeWidgetItem* node = m_tree->currentItem();
  if (KindOf(node) != NodeKind::kFeed) {
    return std::nullopt;
  }
  return FeedKey{static_cast<int>(NodeId(node->parent())), static_cast<unsigned>(NodeId(node))};
}

void NavigationTree::ShowNewGroup(int groupIndex) {
  AppendGroupNode(groupIndex);
}

// The feed must already be in the model, because the node's text and ID are read from there. The
// ID has to be in place before the node is selected, as the show path finds the feed by it.
bool NavigationTree::ShowNewFeed(FeedPosition at) {
  QTreeWidgetItem* groupNode = GroupNode(at.group);
  if (groupNode == nullptr) {
    return false;
  }
  QTreeWidgetItem* node = AppendFeedNode(groupNode, at);
  groupNode->setExpanded(true);
  m_tree->setCurrentItem(node);
  return true;
}

void NavigationTree::UpdateGroupLabel(int groupIndex) {
  if (QTreeWidgetItem* groupNode = GroupNode(groupIndex)) {
    const std::string name = [&] {
      const auto m = m_model.Locked();
      return m->settings.groups[static_cast<std::size_t>(groupIndex)].Name;
    }();
    groupNode->setText(0, ToQtLine(name));
  }
  // This copies the current node's text whichever group was renamed, so the caption changes only
  // when that group is selected.
  UpdateCaption();
}

// Works by ID, so the node is found even after the group has stopped being live in the model. The
// selection moves to the root before the delete so that neither the current item nor m_lastShown
// is left on a node being destroyed. Deleting the group node takes its feed nodes with it, and
// deleting null does nothing.
void NavigationTree::RemoveGroup(int groupId) {
  QTreeWidgetItem* groupNode = GroupNodeById(groupId);
  SelectRoot();
  delete groupNode;
  emit SelectionChanged();
}

void NavigationTree::RemoveFeed(FeedKey feed) {
  if (QTreeWidgetItem* feedNode = FeedNode(feed)) {
    // Selecting the group first also moves m_lastShown off the feed node before it is deleted.
    m_tree->setCurrentItem(feedNode->parent());
    delete feedNode;
  }
  emit SelectionChanged();
}

void NavigationTree::ListingEnded(bool otherFeedOpened) {
  if (otherFeedOpened) {
    ShowSelectedAgain();
  }
}

void NavigationTree::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // The pane takes the keyboard when the mouse comes over it, so Delete and the arrows work at
  // once.
  if (!m_tree->hasFocus() && QApplication::activeModalWidget() == nullptr) {
    m_tree->setFocus(Qt::MouseFocusReason);
  }
}

void NavigationTree::ApplyTreeFont() {
  // Face and size are copied under one lock so that they belong together, and the widget is
  // changed after the lock is released.
  const auto [face, size] = [&] {
    const auto m = m_model.Locked();
    return std::pair(m->settings.TreeFont, m->settings.TreeSize);
  }();
  QFont font(ToQt(face));
  font.setPixelSize(TreeFontPixelSize(size));
  m_tree->setFont(font);
}

void NavigationTree::RetextRoot() {
  if (m_root != nullptr) {
    m_root->setText(0, ToQt(m_texts.Text(kTextTreeRoot)));
  }
}

}  // namespace quillhaven
