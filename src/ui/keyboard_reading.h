#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "app/commands/command_registry.h"
#include "app/reading/item_operations.h"
#include "app/state/feed_lookup.h"

namespace quillhaven {

class CViewRight;
class CViewRight1;
class NavigationTree;
class SharedModel;
class TextService;

// The reading commands, which act across the tree, the list and the page: reading by keyboard,
// moved through the list, the feeds and the page, and marking what the tree selects read or
// unread. The moves themselves are the core's; this turns them into selections of the tree and
// the list, which show and mark the items as a click would.
class KeyboardReading : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    SharedModel& model;
    const TextService& texts;
    NavigationTree& tree;
    CViewRight1& list;
    CViewRight& browser;
    // Ends a list across feeds in view (a search's hits), bringing back the feed the tree names.
    std::function<void()> endItemList;
    std::function<void(const std::string&)> setStatusText;
  };
  KeyboardReading(Parts parts, QObject* parent);

  // Read on, next unread, next and previous item, toggle read, open the item, and mark read or
  // unread.
  void RegisterCommands(CommandRegistry& registry);

  // Space: the page down while there is more of it, then the next unread item.
  void ReadOn();
  // The next unread item below, else in the feeds that follow (going round); the status line
  // says so when nothing is unread anywhere.
  void NextUnread();
  // The neighbouring row of the list (+1 down, -1 up).
  void Step(int step);
  // The selected items read, or unread again when all of them were read.
  void ToggleRead();
  // The selected item's web page in the system's browser; false when it could not be handed over.
  bool OpenItem();
  // What the tree selects, read or unread: the listed items of a feed; a group's or every
  // group's feeds once the user agrees.
  void Mark(ReadMark mark);

  // For the commands' enable rules: a row selected in the list in view, and whether its item
  // links to a web page.
  bool ItemSelected() const;
  bool ItemHasWebPage() const;

 private:
  // The feed of the list while it is in view; no feed otherwise.
  FeedPosition ListedFeed() const;
  std::optional<std::size_t> CurrentRow() const;
  std::string SelectedItemWebPage() const;

  Parts m_parts;
};

}  // namespace quillhaven
