#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/state/shared_model.h"
#include "app/subscriptions/opml.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// The folder below the program folder that holds the feed lists supplied with the program.
inline constexpr const char* kSuppliedListsFolder = "opml";
// Names another folder of supplied lists (an absolute path), for a distribution that keeps them
// elsewhere and for tests, whose lists point at their own server.
inline constexpr const char* kSuppliedListsVariable = "QUILLHAVEN_FEED_LISTS_DIR";

// The folder of the supplied lists: the variable's, else the program folder's.
[[nodiscard]] std::filesystem::path SuppliedListsFolder(const std::filesystem::path& programFolder);

// Whether the feed assistant runs at the first start or from the menu: the menu run hides the
// language choice and offers only lists that were not imported yet.
enum class AssistantRun { kFirstStart, kMenu };

// A feed list the assistant offers: its file and the name it shows (the file name up to ".opml").
struct SuppliedList {
  std::filesystem::path path;
  std::string name;
  friend bool operator==(const SuppliedList&, const SuppliedList&) = default;
};

// Whether the supplied lists' folder exists: only then does a first start run the assistant.
[[nodiscard]] bool HasSuppliedLists(const std::filesystem::path& programFolder);

// The supplied lists to offer, by file name: every file of the supplied lists' folder whose name
// contains ".opml". In the menu
// run a list is offered only when it carries a group ID that no group of the list has, deleted
// groups included (a list without one, or unreadable, is not offered). Never throws; a missing
// folder offers nothing.
[[nodiscard]] std::vector<SuppliedList> OfferedFeedLists(const std::filesystem::path& programFolder,
                                                         const GroupList& groups, AssistantRun run);

// What the user chose: the ticked lists in row order, and the three texts of the own-additions
// page as they stand in their edits (whatever their check boxes show).
struct AssistantChoices {
  std::vector<std::filesystem::path> lists;
  std::string ownOpmlPath;
  std::string ownFeedName;
  std::string ownFeedLink;
};

// What Finish did.
struct AssistantOutcome {
  // Groups from this index on were added by Finish (the default group among them).
  std::size_t firstNewGroup = 0;
  // The lists (supplied or own) that added nothing.
  std::vector<std::filesystem::path> notImported;
  // The lists that left feeds out for their addresses (neither http nor https), with how many.
  std::vector<std::pair<std::filesystem::path, std::size_t>> feedsLeftOut;
  bool ownFeedAdded = false;
};

// Applies the choices, in this order: a group named `defaultGroupName` when no live group exists;
// each ticked list, then the own list, imported; the own feed (title as typed, even empty) added to
// the first live group. Lists are read without the model lock. `askName` names a list's group when
// the list names none.
AssistantOutcome FinishAssistant(SharedModel& model, const AssistantChoices& choices,
                                 const std::string& defaultGroupName, const AskGroupName& askName);

}  // namespace quillhaven
