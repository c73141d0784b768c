#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/state/shared_model.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// Asks the user for the name of a group the imported list leaves unnamed (the new-group dialog).
// Nothing means cancelled; an empty name counts as cancelled too, since the dialog never gives one.
using AskGroupName = std::function<std::optional<std::string>()>;

// The head element that carries the group ID of the lists supplied with the program.
inline constexpr const char* kOpmlGroupIdPath = "opml/head/tovrik_groupID";
// The head title of exported lists.
inline constexpr const char* kOpmlExportTitle = "Quillhaven";

// Appends a group for every level of the list's outlines that holds feeds, each with that level's
// feeds. Returns 1 when at least one group was created, else 0 (unreadable file, not a list, no
// feed, or the only group left unnamed). Groups made before a failure stay.
//
// The first group created takes the head's group ID when it is 0 or more and no group of the list
// (deleted ones included) has it yet; every other group draws a fresh ID, so two groups never
// share an ID and with it the store-file names of their feeds.
int ImportOpml(const std::filesystem::path& path, GroupList& list, const AskGroupName& askName);

// An import into the shared model: the file is read and the name asked without the model lock,
// and only the groups the import made are added to the live list, so that a refresh running
// meanwhile loses none of its writes. `firstNewGroup` is the index of the first group added.
struct ModelImport {
  int result = 0;
  std::size_t firstNewGroup = 0;
};
ModelImport ImportOpmlIntoModel(SharedModel& model, const std::filesystem::path& path,
                                const AskGroupName& askName);

// The decimal value of the head's group ID, or -1 when it is missing or the file does not load.
int ReadOpmlGroupId(const std::filesystem::path& path);

// The whole group list as an OPML 2.0 document: one outline per live group holding one outline per
// feed. Credentials stay out. Empty when the document could not be built.
std::string ExportOpmlText(const GroupList& list);

// Writes ExportOpmlText to the file, replacing it atomically; false when nothing was written.
[[nodiscard]] bool ExportOpml(const GroupList& list, const std::filesystem::path& path);

}  // namespace quillhaven
