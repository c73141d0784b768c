/*
 * Carries out the reading commands on the article list, the tree and the browser pane. Moves work
 * on the listed feed first, and NextUnread goes on through the tree to other feeds when that one
 * has nothing more unread. The queries about the selected item and its web page rest on ListedFeed
 * and CurrentRow, so they agree on what is selected. Marking everything goes by the tree's
 * selection instead.
 */
#include "ui/keyboard_reading.h"

#include <vector>

#include <QPointer>
#include <QUrl>

#include "app/commands/command_table.h"
#include "app/pages/article_pages.h"
#include "app/reading/feed_items_change.h"
#include "app/reading/group_operations.h"
#include "app/reading/reading_moves.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/desktop_open.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/wait_cursor.h"
#include "ui/article_list.h"
#include "ui/browser_pane.h"
#include "ui/navigation_tree.h"

namespace quillhaven {

KeyboardReading::KeyboardReading(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {}

void KeyboardReading::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdReadOn, [this] { ReadOn(); });
  registry.Register(kCmdNextUnread, [this] { NextUnread(); });
  registry.Register(kCmdNextItem, [this] { Step(1); });
  registry.Register(kCmdPreviousItem, [this] { Step(-1); });
  registry.Register(kCmdToggleRead, [this] { ToggleRead(); });
  registry.Register(kCmdOpenItem, [this] {
    bool opened = false;
    {
      // The inner block ends the wait cursor before the warning is shown.
      const WaitCursor wait;
      opened = OpenItem();
    }
    if (!opened) {
      ShowWarning(m_parts.list.window(), m_parts.texts, kTextMsgCannotOpenAddress);
    }
  });
  registry.Register(kCmdMarkUnread, [this] { Mark(ReadMark::Unread); });
  registry.Register(kCmdMarkRead, [this] { Mark(ReadMark::Read); });
}

FeedPosition KeyboardReading::ListedFeed() const {
  // A hidden list yields a default position, which the callers treat as no feed being listed.
  return m_parts.list.isVisible() ? m_parts.list.Shown() : FeedPosition{};
}

std::optional<std::size_t> KeyboardReading::CurrentRow() const {
  const QModelIndex current = m_parts.list.currentIndex();
  // The current row counts only while it is selected. With row 5 current but unselected and
  // SelectedRows() giving {2, 7}, the result is 2; with nothing selected there is none.
  if (current.isValid() && m_parts.list.selectionModel()->isRowSelected(current.row())) {
    return static_cast<std::size_t>(current.row());
  }
  const std::vector<std::size_t> selected = m_parts.list.SelectedRows();
  return selected.empty() ? std::nullopt : std::optional(selected.front());
}

namespace {

std::vector<bool> ReadMarks(const CViewRight1& list, const std::vector<std::size_t>& rows) {
  std::vector<bool> read;
  read.reserve(rows.size());
  for (const std::size_t row : rows) {
    read.push_back(list.Rows()[row].read);
  }
  return read;
}

// Holds one flag per row in list order, so an index found in it is also a row number.
std::vector<bool> EveryReadMark(const CViewRight1& list) {
  std::vector<bool> read;
  read.reserve(list.Rows().size());
  for (const ItemRow& row : list.Rows()) {
    read.push_back(row.read);
  }
  return read;
}

}  // namespace

void KeyboardReading::ReadOn() {
  if (!ListedFeed().NamesFeed()) {
    NextUnread();
    return;
  }
  // The pane reports the result through a callback, which may come after this object is gone; the
  // QPointer guards against that. A page that could not scroll further leads to the next unread
  // item.
  m_parts.browser.ScrollPageDown([self = QPointer<KeyboardReading>(this)](bool scrolled) {
    if (self != nullptr && !scrolled) {
      self->NextUnread();
    }
  });
}

void KeyboardReading::NextUnread() {
  // Comes before the first call of ListedFeed(), whose answer depends on whether the article list
  // is visible at that moment.
  m_parts.endItemList();
  const FeedPosition listed = ListedFeed();
  if (listed.NamesFeed()) {
    if (const auto row = NextUnreadRow(EveryReadMark(m_parts.list), CurrentRow())) {
      m_parts.list.SelectRow(*row);
      return;
    }
  }
  FeedPosition from = listed.NamesFeed() ? listed : m_parts.tree.SelectedIndices();
  // A feed whose count was stale holds nothing unread once opened (opening counts anew): then on
  // to the next, at most once round.
  std::size_t feeds = 0;
  {
    // The block releases the model before the search starts, as the loop takes it anew and makes
    // the tree open feeds.
    const auto m = m_parts.model.Locked();
    for (std::size_t g = 0; g < m->settings.groups.size(); ++g) {
      feeds += m->settings.groups[g].FeedCount();
    }
  }
  // One pass more than there are feeds: with 3 feeds `tried` runs from 0 to 3, so the search can
  // go past every other feed and still come back to the first.
  for (std::size_t tried = 0; tried <= feeds; ++tried) {
    const FeedPosition next = NextFeedWithUnread(m_parts.model.Locked()->settings.groups, from);
    if (!next.NamesFeed()) {
      break;
    }
    // The feed already listed is not selected again; only its rows are searched anew.
    if (next != ListedFeed()) {
      m_parts.tree.SelectFeed(next);
      if (ListedFeed() != next) {
        return;  // the feed did not open
      }
    }
    // Another feed opens with nothing selected; the same one is read again from its top.
    if (const auto row = NextUnreadRow(EveryReadMark(m_parts.list), std::nullopt)) {
      m_parts.list.SelectRow(*row);
      return;
    }
    from = next;
  }
  // Reached when no feed reports unread items, or when every pass opened a feed that held none.
  m_parts.setStatusText(m_parts.texts.Text(kTextNoUnreadLeft));
}

void KeyboardReading::Step(int step) {
  if (!ListedFeed().NamesFeed()) {
    return;
  }
  // Without a neighbour in that direction the selection stays as it is.
  if (const auto row = NeighbourRow(m_parts.list.Rows().size(), CurrentRow(), step)) {
    m_parts.list.SelectRow(*row);
  }
}

void KeyboardReading::ToggleRead() {
  if (!ListedFeed().NamesFeed()) {
    return;
  }
  // One mark is worked out from all selected rows and given to the whole selection; the rows are
  // not flipped one by one.
  m_parts.list.MarkSelected(ToggledReadMark(ReadMarks(m_parts.list, m_parts.list.SelectedRows())));
}

std::string KeyboardReading::SelectedItemWebPage() const {
  const FeedPosition listed = ListedFeed();
  const std::optional<std::size_t> row = CurrentRow();
  if (!listed.NamesFeed() || !row) {
    return {};
  }
  // The item is looked up by its id, not by its row. If it is not found, the result is empty, just
  // as for an item without a page.
  const std::optional<FeedItem> item =
      FindOpenFeedItem(m_parts.model, listed, m_parts.list.Rows()[*row].itemId);
  return item ? ItemWebPage(*item) : std::string();
}

bool KeyboardReading::OpenItem() {
  const std::string page = SelectedItemWebPage();
  // StrictMode makes QUrl reject a malformed address instead of repairing it.
  return !page.empty() && HandToDesktop(QUrl(ToQt(page), QUrl::StrictMode));
}

bool KeyboardReading::ItemSelected() const {
  return ListedFeed().NamesFeed() && CurrentRow().has_value();
}

bool KeyboardReading::ItemHasWebPage() const {
  return !SelectedItemWebPage().empty();
}

void KeyboardReading::Mark(ReadMark mark) {
  QWidget* window = m_parts.list.window();
  NavigationTree& tree = m_parts.tree;
  const FeedPosition at = tree.SelectedIndices();
  switch (tree.SelectedKind()) {
    case NavigationTree::NodeKind::kFeed:
      // Marks only if the list holds the very feed the tree names. This case returns without
      // rebuilding the tree.
      if (at.NamesFeed() && m_parts.list.Shown() == at) {
        m_parts.list.MarkAllListed(mark);
      }
      return;
    case NavigationTree::NodeKind::kGroup:
      if (at.group < 0 || !AskYesNo(window, m_parts.texts, kTextMsgMarkGroup)) {
        return;
      }
      {
        // Starts after the question is answered, so the wait cursor does not cover the dialog.
        const WaitCursor wait;
        LogFeedsChanged(m_parts.model, MarkGroup(m_parts.model, at.group, mark), "Mark");
      }
      break;
    case NavigationTree::NodeKind::kRoot:
    case NavigationTree::NodeKind::kNone:
      if (!AskYesNo(window, m_parts.texts, kTextMsgMarkAllGroups)) {
        return;
      }
      {
        const WaitCursor wait;
        LogFeedsChanged(m_parts.model, MarkAllGroups(m_parts.model, mark), "Mark");
      }
      break;
  }
  // Only a confirmed marking of a group or of all groups gets here; a refused question has already
  // returned.
  tree.RebuildTree();
}

}  // namespace quillhaven
