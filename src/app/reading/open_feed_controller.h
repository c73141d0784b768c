#pragma once

#include <string>
#include <vector>

#include "app/reading/article_columns.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// The one owner of the open feed: the feed whose items the article list shows. It loads it,
// keeps it, saves it and leaves it, and says what became of each step. The windows ask it; the
// refresh merge writes new items into the open feed in memory under the model lock and then asks
// the windows to show it again.
//
// Each operation takes the model lock itself. Store files are read and written without the lock,
// under the feed's claim, so a refresh merge of the same feed waits for them and then finds the
// open feed in memory (or the file just written).

enum class [[nodiscard]] OpenFeedSave{
    NothingToSave, Saved,
    Failed,  // the store file could not be written; the earlier one stays
};

// What became of the open feed's changes, and whose they were.
struct [[nodiscard]] OpenFeedSaved {
  OpenFeedSave outcome = OpenFeedSave::NothingToSave;
  std::string title;  // the feed's title, to name it when the save failed

  bool Failed() const { return outcome == OpenFeedSave::Failed; }
};

struct [[nodiscard]] OpenFeedShown {
  bool shown = false;         // false: the position names no feed; the list stays empty
  FeedPosition at;            // the feed shown
  std::string title;          // the feed's title, for its label and the caption
  unsigned unread = 0;        // the feed's count, now equal to its unread rows
  std::vector<ItemRow> rows;  // the active items in record order, newest first
  // The feed's own sort order, to be applied before any row is chosen (-1: record order).
  int sortColumn = -1;
  bool sortAscending = true;
  // The store file exists but does not load: the list is empty and a copy of the file was kept,
  // so that a later save cannot destroy the only one.
  bool storeFileUnreadable = false;
  // What became of the feed that was open before.
  OpenFeedSaved previous;
};

enum class SaveWhen { Changed, Always };

class OpenFeedController {
 public:
  explicit OpenFeedController(SharedModel& model) : m_model(model) {}

  // Leaves the open feed as Leave does, then reads the feed's store file into the open feed,
  // applies the clean-up rules and counts its unread items.
  OpenFeedShown Open(FeedPosition at);
  // Shows the open feed again from memory (after a refresh merged into it, or a click on the
  // feed already shown), applying the clean-up rules. A position that is not the open feed is
  // opened as Open does.
  OpenFeedShown ShowAgain(FeedPosition at);
  // Writes the open feed to its store file and keeps it open: the window's save points
  // (minimising, closing, the end of the session) save it whether it changed or not.
  OpenFeedSaved Save(SaveWhen when);
  // Saves the open feed when it changed, then no feed is open: when the user leaves the feed.
  OpenFeedSaved Leave();
  // Where the open feed stands; names no feed when none is open.
  FeedPosition Position() const;

 private:
  SharedModel& m_model;
};

// The tree's label of a feed: "title (unread)" while anything is unread, else the title alone.
std::string FeedLabel(const std::string& title, unsigned unread);

}  // namespace quillhaven
