#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// Asks the user for the name of a group the imported list leaves unnamed (the new-group dialog).
// Nothing means cancelled; an empty name counts as cancelled too, since the dialog never gives one.
using AskGroupName = std::function<std::optional<std::string>()>;

// The head element that carries the group ID of the lists supplied with the program.
inline constexpr const char* kOpmlGroupIdPath = "opml/head/tovrik_groupID";
// The head title of exported lists.
inline constexpr const char* kOpmlExportTitle = "Quillhaven";

// One feed of a list as read: its title and its address, an http or https one.
struct OpmlFeed {
  std::string title;
  std::string link;
};

// A level of a list's outlines that holds feeds: the name of its group (empty when the list
// gives none; the user is asked) and its feeds in document order.
struct OpmlLevel {
  std::string groupName;
  std::vector<OpmlFeed> feeds;
};

// What a list file holds, read without the model and without asking anything, so that it may be
// read on any thread.
struct OpmlList {
  int headGroupId = -1;
  // Every level that holds a feed, in the order the import makes their groups: a level's group is
  // made on its first feed, so a nested level may come before the rest of the level around it.
  std::vector<OpmlLevel> levels;
  // Feed outlines left out for their address, which is no http or https one (after a feed: link
  // was turned into the address it stands for, as the command line does).
  std::size_t skipped = 0;
  bool cancelled = false;
};

// Watches a read from another thread: `cancel` turning true ends it as cancelled, and `progress`
// hears, on the reading thread, how many feeds were read so far, every few thousand feeds.
struct OpmlReadWatch {
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(std::size_t feeds)> progress;
};

// Reads the list: one level for every level of outlines that holds feeds (an outline with a title
// and an address), named after the outline holding it, the top level after the head's title.
// Nothing when the file is unreadable or no list; what was read before a failure stays.
OpmlList ReadOpmlList(const std::filesystem::path& path, const OpmlReadWatch& watch = {});

// Appends a group for every level of the read list, each with that level's feeds. A level without
// a name is named by `askName`, once; a name declined makes no group of that level. Returns 1 when
// at least one group was created, else 0. Groups made before a failure stay; a cancelled read
// makes none.
//
// The first group created takes the head's group ID when it is 0 or more and no group of the list
// (deleted ones included) has it yet; every other group draws a fresh ID, so two groups never
// share an ID and with it the store-file names of their feeds.
int AddOpmlList(const OpmlList& read, GroupList& list, const AskGroupName& askName);

// ReadOpmlList, then AddOpmlList.
int ImportOpml(const std::filesystem::path& path, GroupList& list, const AskGroupName& askName);

// An import into the shared model: the groups are made without the model lock and only they are
// added to the live list, so that a refresh running meanwhile loses none of its writes. The names
// are asked before anything of the live list is read, so the groups made fit the list they join.
// `firstNewGroup` is the index of the first group added.
struct ModelImport {
  int result = 0;
  std::size_t firstNewGroup = 0;
  std::size_t skipped = 0;  // as OpmlList::skipped
};
ModelImport AddOpmlListToModel(SharedModel& model, const OpmlList& read,
                               const AskGroupName& askName);
// ReadOpmlList, then AddOpmlListToModel.
ModelImport ImportOpmlIntoModel(SharedModel& model, const std::filesystem::path& path,
                                const AskGroupName& askName);

// What the user is told after an import, in the user's language: that it failed, that feeds were
// left out for their addresses, both, or nothing ("").
std::string OpmlImportMessage(const ModelImport& imported, const TextService& texts);

// The decimal value of the head's group ID, or -1 when it is missing or the file does not load.
int ReadOpmlGroupId(const std::filesystem::path& path);

// The whole group list as an OPML 2.0 document: one outline per live group holding one outline per
// feed. Credentials stay out. Empty when the document could not be built.
std::string ExportOpmlText(const GroupList& list);

// Writes ExportOpmlText to the file, replacing it atomically; false when nothing was written.
[[nodiscard]] bool ExportOpml(const GroupList& list, const std::filesystem::path& path);

}  // namespace quillhaven
