#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/reading/feed_lookup.h"
#include "app/refresh/shared_model.h"

namespace quillhaven {

// Loading, showing and saving the open feed: the feed whose items the article list shows. Each
// operation takes the model lock itself. Store files are read and written without the lock, with
// the feed's files claimed on the busy marker, so a refresh merge of the same feed waits for them
// and then finds the open feed in memory (or the file just written).

// What the article list shows of one active item, one field per column.
struct ArticleRow {
  unsigned itemId = 0;
  bool read = false;
  bool hasEnclosure = false;
  std::string title;
  std::string RealPullTime;
  std::string pubDate;
  std::string author;
  std::string source;
  std::string category;
  std::string comments;
};

enum class OpenFeedSave {
  NothingToSave,
  Saved,
  Failed,  // the store file could not be written; the earlier one stays
};

struct OpenFeedShown {
  bool shown = false;            // false: the position names no feed; the list stays empty
  std::string title;             // the feed's title, for its label and the caption
  unsigned unread = 0;           // the feed's count, now equal to its unread rows
  std::vector<ArticleRow> rows;  // the active items, newest first
  // The item whose row to select again, when it is still listed.
  std::optional<unsigned> selectItemId;
  // The store file exists but does not load: the list is empty and a copy of the file was kept,
  // so that a later save cannot destroy the only one.
  bool storeFileUnreadable = false;
  // What became of the feed that was open before.
  OpenFeedSave previousFeedSave = OpenFeedSave::NothingToSave;
};

// The tree's label of a feed: "title (unread)" while anything is unread, else the title alone.
std::string FeedLabel(const std::string& title, unsigned unread);

// Leaves the open feed as LeaveOpenFeed does, then reads the feed's store file into the open feed,
// applies the clean-up rules and counts its unread items.
OpenFeedShown LoadOpenFeed(SharedModel& model, FeedPosition at);

// Shows the open feed again from memory (after a refresh merged into it, or a click on the feed
// already shown), applying the clean-up rules and keeping the selected item. A position that is
// not the open feed is loaded as LoadOpenFeed does.
OpenFeedShown ShowOpenFeedAgain(SharedModel& model, FeedPosition at,
                                std::optional<unsigned> keepItemId);

enum class SaveWhen { Changed, Always };

// Writes the open feed to its store file and keeps it open: the main window's save points
// (minimising, hiding, closing, the end of the session) save it whether it changed or not.
OpenFeedSave SaveOpenFeed(SharedModel& model, SaveWhen when);

// Saves the open feed when it changed, then no feed is open: when the user leaves the feed.
OpenFeedSave LeaveOpenFeed(SharedModel& model);

}  // namespace quillhaven
