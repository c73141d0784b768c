/*
 * Finds the supplied feed lists, filters them for the assistant and applies the user's choices to
 * the shared model. The folder is looked up anew on each call, from the environment variable or
 * the program folder. Finishing takes the model lock in separate short steps, because the calls it
 * makes lock the model themselves. The default group has to exist before the own feed is added,
 * since that feed goes to the first live group.
 */
#include "app/subscriptions/feed_assistant.h"

#include <algorithm>
#include <system_error>

#include "app/subscriptions/feed_edit_operations.h"
#include "base/folders.h"

namespace quillhaven {

namespace {

constexpr std::string_view kListMark = ".opml";

}  // namespace

std::filesystem::path SuppliedListsFolder(const std::filesystem::path& programFolder) {
  // Only an absolute path counts; an empty or relative one falls through to the program folder.
  if (std::filesystem::path chosen = PathFromEnvironment(kSuppliedListsVariable);
      chosen.is_absolute()) {
    return chosen;
  }
  return programFolder / kSuppliedListsFolder;
}

bool HasSuppliedLists(const std::filesystem::path& programFolder) {
  // With the error code, a folder that cannot be examined gives false instead of an exception.
  std::error_code error;
  return std::filesystem::is_directory(SuppliedListsFolder(programFolder), error);
}

std::vector<SuppliedList> OfferedFeedLists(const std::filesystem::path& programFolder,
                                           const GroupList& groups, AssistantRun run) {
  std::vector<SuppliedList> offered;
  std::error_code error;
  std::filesystem::directory_iterator entries(SuppliedListsFolder(programFolder), error);
  // A folder that fails to open skips the loop, and a failed step ends it with the lists found so
  // far.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::error_code typeError;
    if (!entries->is_regular_file(typeError)) {
      continue;
    }
    const std::string fileName = entries->path().filename().string();
    // The first match counts, wherever it stands: "news.opml.bak" is offered as "news". The
    // comparison is case-sensitive, so "news.OPML" is passed over.
    const std::size_t mark = fileName.find(kListMark);
    if (mark == std::string::npos) {
      continue;
    }
    if (run == AssistantRun::kMenu) {
      const int groupId = ReadOpmlGroupId(entries->path());
      if (groupId < 0 || groups.IsGroupIdUsed(groupId) != 0) {
        continue;
      }
    }
    offered.push_back({entries->path(), fileName.substr(0, mark)});
  }
  // The folder's own order differs between file systems; the rows keep one.
  std::sort(offered.begin(), offered.end(), [](const SuppliedList& a, const SuppliedList& b) {
    return a.path.filename() < b.path.filename();
  });
  return offered;
}

AssistantOutcome FinishAssistant(SharedModel& model, const AssistantChoices& choices,
                                 const std::string& defaultGroupName, const AskGroupName& askName) {
  AssistantOutcome outcome;
  // Read before anything is appended, so a default group counts as new. The guard is a temporary
  // that lets go of the lock at the end of this statement; the next call locks the same mutex.
  outcome.firstNewGroup = model.Locked()->settings.groups.size();
  // Deleted groups stay in the list with their IDs: only a live group can take the feeds.
  (void)AddDefaultGroupIfNone(model, defaultGroupName);
  std::vector<std::filesystem::path> imports = choices.lists;
  if (!choices.ownOpmlPath.empty()) {
    imports.emplace_back(choices.ownOpmlPath);
  }
  for (const std::filesystem::path& list : imports) {
    const ModelImport imported = ImportOpmlIntoModel(model, list, askName);
    if (imported.result == 0) {
      outcome.notImported.push_back(list);
    }
    // Independent of the result above: a list that added nothing can also have left feeds out.
    if (imported.skipped > 0) {
      outcome.feedsLeftOut.emplace_back(list, imported.skipped);
    }
  }
  if (!choices.ownFeedLink.empty()) {
    const auto m = model.Locked();
    GroupList& groups = m->settings.groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].Deleted == 0) {
        groups[g].AddFeed(choices.ownFeedName, choices.ownFeedLink, groups);
        outcome.ownFeedAdded = true;
        break;
      }
    }
  }
  return outcome;
}

}  // namespace quillhaven
