/*
 * Runs one command from the command line against the data folder and turns the outcome into an
 * exit status. RunCli splits the arguments, answers help and unknown commands before any folder is
 * touched, then builds a Session, opens it and hands the remaining words to one of its methods.
 * Session holds what the commands share: the locked model, the texts, the password protector and
 * the instance lock. Commands that change settings call CheckCanSave before they start and end in
 * Save, and data goes to the out stream while complaints go to the err stream.
 */
#include "cli/cli.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/refresh/refresh.h"
#include "app/refresh/refresh_worker.h"
#include "app/search/search_results.h"
#include "app/settings/configuration.h"
#include "app/settings/settings_store.h"
#include "app/startup/data_folder.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/opml.h"
#include "app/subscriptions/site_subscription.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/folders.h"
#include "base/text.h"
#include "base/version.h"
#include "cli/console_progress.h"
#include "cli/console_text.h"
#include "cli/interrupt_watch.h"
#include "feeds/feed_store.h"

namespace quillhaven {

namespace {

// The default of 16 downloads and the exit statuses are written out by hand here, so they must be
// kept in step with kDefaultRefreshJobs and the kExit constants.
constexpr const char* kUsage =
    "Usage: quillhaven-cli [--data-dir DIR] COMMAND [ARGS]\n"
    "\n"
    "Works on the data folder of Quillhaven (default: $QUILLHAVEN_DATA_DIR, else\n"
    "$XDG_DATA_HOME/Tovrik/Quillhaven) while the desktop program is not running.\n"
    "\n"
    "Commands:\n"
    "  list                     groups and feeds with their unread counts\n"
    "  refresh [--jobs N] [GROUP [FEED]]\n"
    "                           refresh all feeds, one group or one feed, N downloads at once\n"
    "                           (default 16; 1: one after the other)\n"
    "  items GROUP FEED         the items of a feed: read mark, dates, title\n"
    "  add [--group GROUP] [--pick N] [--title TEXT] ADDRESS\n"
    "                           subscribe to the feed at ADDRESS, or to the one a web site at\n"
    "                           ADDRESS announces (several are listed numbered: choose with\n"
    "                           --pick N); default group: the first, else a new one; default\n"
    "                           title: the feed's own\n"
    "  search TEXT...           the items of every feed that hold the words (the last one also\n"
    "                           as a beginning), newest first: feed, date, title\n"
    "  import-opml FILE         import a subscription list\n"
    "  export-opml [FILE]       export every group as OPML (to standard output without FILE)\n"
    "  --help                   this text\n"
    "\n"
    "GROUP and FEED are names or numbers as 'list' shows them.\n"
    "Exit status: 0 done, 1 failed (refresh: at least one feed failed; search: nothing\n"
    "found), 2 bad arguments (add: also when several feeds were found and none was picked),\n"
    "3 a file or the data folder cannot be read or written, 4 Quillhaven is busy,\n"
    "128+N ended by signal N (Ctrl+C: 130) after saving what was done.\n";

// The command line split at the command: the options before it are interpreted, and the words
// after it are kept as they came for the command's own method to check.
struct Arguments {
  // Empty when --data-dir was not given; RunCli then takes DefaultDataFolder().
  std::optional<std::filesystem::path> dataDir;
  std::string command;
  std::vector<std::string> rest;
};

// Returns nullopt just for a --data-dir without a value, after writing the reason to err. A
// missing or unknown command is no error here: RunCli judges it, since an empty command also has
// to print the usage text.
std::optional<Arguments> ParseArguments(int argc, const char* const* argv, std::ostream& err) {
  Arguments arguments;
  int at = 1;
  // Options count only before the command. A repeated --data-dir replaces the earlier one, and the
  // first other word ends the loop, so an unknown option such as --foo is taken as the command and
  // refused later as unknown.
  while (at < argc) {
    const std::string word = argv[at];
    if (word == "--data-dir") {
      if (at + 1 >= argc) {
        err << "quillhaven-cli: --data-dir needs a folder\n";
        return std::nullopt;
      }
      arguments.dataDir = argv[at + 1];
      at += 2;
    } else if (word.rfind("--data-dir=", 0) == 0) {
      // 11 is the length of "--data-dir=", so "--data-dir=/tmp/q" gives "/tmp/q".
      arguments.dataDir = word.substr(11);
      ++at;
    } else {
      break;
    }
  }
  if (at < argc) {
    arguments.command = argv[at++];
  }
  for (; at < argc; ++at) {
    arguments.rest.emplace_back(argv[at]);
  }
  return arguments;
}

// A group by its number in the list, or by its name.
std::optional<int> FindGroup(const GroupList& groups, const std::string& key) {
  // Names are tried before numbers, so a group named "2" wins over the group at position 2. Of
  // several groups with the same name the first one is found.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Deleted == 0 && groups[g].Name == key) {
      return static_cast<int>(g);
    }
  }
  // At most eight digits pass, which keeps std::stoul from throwing on an empty, non-numeric or
  // overlong key.
  if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 9) {
    const std::size_t index = std::stoul(key);
    // The number is a position in the whole list, deleted groups included, just as List prints it.
    // With group 1 deleted the list shows 0 and 2, and "2" still finds the third entry.
    if (index < groups.size() && groups[index].Deleted == 0) {
      return static_cast<int>(index);
    }
  }
  return std::nullopt;
}

// Works like FindGroup inside one group: the first feed with exactly this title, else the feed at
// that position. Matching is case-sensitive and the title must be complete.
std::optional<int> FindFeed(const CFeedGroup& group, const std::string& key) {
  for (std::size_t f = 0; f < group.FeedCount(); ++f) {
    if (group.Feeds[f].Title == key) {
      return static_cast<int>(f);
    }
  }
  if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 9) {
    const std::size_t index = std::stoul(key);
    if (index < group.FeedCount()) {
      return static_cast<int>(index);
    }
  }
  return std::nullopt;
}

// What "add" was asked for.
struct AddArguments {
  // Empty lets Add choose the default group, and that only once a feed has been found.
  std::optional<std::string> group;
  std::size_t pick = 0;  // 0: none picked
  std::string title;     // "": the feed's own
  std::string address;
};

// Reads add's options and address; the text of what is wrong, "" when nothing is.
std::string ParseAddArguments(const std::vector<std::string>& args, AddArguments& arguments) {
  // Addresses are gathered first and counted at the end, so options may stand before or after the
  // address.
  std::vector<std::string> addresses;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& word = args[at];
    if (word != "--group" && word != "--pick" && word != "--title") {
      // A word that starts with a single dash is still taken as an address; just the double dash
      // marks an option.
      if (word.rfind("--", 0) == 0) {
        return "add does not know " + word;
      }
      addresses.push_back(word);
      continue;
    }
    if (at + 1 >= args.size()) {
      return word + " needs a value";
    }
    // The next word is the value whatever it looks like, so a title may itself begin with dashes.
    // The increment steps over it, so that the loop does not read it again as an address.
    const std::string& value = args[++at];
    if (word == "--group") {
      arguments.group = value;
    } else if (word == "--title") {
      // A title of nothing but white space is trimmed to "", which then means the feed's own
      // title.
      arguments.title = std::string(Trim(value, kCWhiteSpace));
    } else {
      constexpr std::size_t kMaxDigits = 3;
      // The length and digit tests come first, so std::stoul sees one to three digits and cannot
      // throw. "0" and "000" are refused because 0 stands for no pick; "007" is read as 7.
      if (value.empty() || value.size() > kMaxDigits ||
          value.find_first_not_of("0123456789") != std::string::npos || std::stoul(value) < 1) {
        return "--pick needs the number of a feed found, from 1";
      }
      arguments.pick = std::stoul(value);
    }
  }
  if (addresses.size() != 1) {
    return "add needs one ADDRESS";
  }
  arguments.address = addresses.front();
  return {};
}

// One run of the front end: the folders, the lock, the configuration and the texts.
class Session {
 public:
  Session(const Folders& folders, std::ostream& out, std::ostream& err)
      : m_folders(folders), m_out(out), m_err(err), m_model(folders) {}

  // `readOnly`: the command only reads, so a data folder that cannot be written will do.
  int Open(bool readOnly) {
    // Fills the model and the texts as it opens the folder. The other methods rely on that, so
    // Open has to succeed before any command runs.
    OpenedDataFolder opened = OpenDataFolder(m_model, m_texts, readOnly);
    if (opened.opening == DataFolderOpening::kNotWritable) {
      m_err << "quillhaven-cli: the data folder " << m_folders.data.string()
            << " cannot be written; nothing was changed.\n";
      return kExitUnreadable;
    }
    if (opened.opening == DataFolderOpening::kBusy) {
      m_err << "quillhaven-cli: Quillhaven is running on " << m_folders.data.string()
            << "; close it first.\n";
      return kExitBusy;
    }
    // Moved into the session so that the lock is held until the session ends, not just until Open
    // returns.
    m_lock = std::move(opened.lock);
    // May be empty even though opening succeeds: listing and searching go on without the password
    // key, and CheckCanSave stops the commands that need it.
    m_protector = std::move(opened.protector);
    if (opened.configuration == ConfigurationReading::kUnreadable) {
      const std::filesystem::path& path = opened.configurationPath;
      m_err << "quillhaven-cli: " << path.string()
            << " cannot be read; a copy was kept beside it as " << path.filename().string()
            << kUnreadableSuffix << "\n";
      return kExitUnreadable;
    }
    return kExitOk;
  }

  // Without the key the passwords could only be written in clear text, and the stored ones could
  // not be read: commands that change anything refuse before they start.
  int CheckCanSave() {
    // Commands call this before any download, prompt or change to the model, so a refusal leaves
    // nothing half done.
    if (m_protector) {
      return kExitOk;
    }
    m_err << "quillhaven-cli: the password key " << PasswordProtector::DefaultKeyFilePath().string()
          << " cannot be used; nothing was changed.\n";
    return kExitUnreadable;
  }

  // Checks the key again, so that Context() holds a real protector at the write whichever command
  // calls this.
  int Save() {
    if (const int check = CheckCanSave(); check != kExitOk) {
      return check;
    }
    // Written from a copy: the file work runs without the model lock.
    const Settings settings = m_model.Locked()->settings;
    // The configuration is written as a whole, not just the part a command changed.
    if (!SaveConfiguration(settings, ConfigPath(), Context())) {
      m_err << "quillhaven-cli: cannot write " << ConfigPath().string() << "\n";
      return kExitUnreadable;
    }
    return kExitOk;
  }

  int List() {
    // The lock is held for the whole listing, because groups and feed are references into the
    // model and LastFailureText reads the model too.
    const auto m = m_model.Locked();
    const GroupList& groups = m->settings.groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].Deleted == 1) {
        continue;
      }
      // The printed number is the position in the full list, gaps from deleted groups included,
      // because FindGroup and FindFeed take exactly these numbers back.
      m_out << g << "  " << ConsoleSafe(groups[g].Name) << '\n';
      for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
        const Feed& feed = groups[g].Feeds[f];
        m_out << "   " << f << "  " << ConsoleSafe(feed.Title) << " (" << feed.Unread << ")  "
              << ConsoleSafe(feed.Link);
        const std::string failure =
            LastFailureText(*m, {static_cast<int>(g), static_cast<int>(f)}, Texts());
        if (!failure.empty()) {
          m_out << "  ! " << ConsoleSafe(failure);
        }
        m_out << '\n';
      }
    }
    return kExitOk;
  }

  // Takes the words by value because --jobs and its number are removed from them: "--jobs 4 News"
  // leaves "News" as the group. The option is recognised only as the first word. Feeds that failed
  // do not stop the run; they are listed at the end and make the exit status 1.
  int Refresh(std::vector<std::string> keys) {
    int jobs = kDefaultRefreshJobs;
    if (!keys.empty() && keys[0] == "--jobs") {
      constexpr std::size_t kMaxDigits = 3;
      // The order of the tests matters: the value has to exist, be short and be all digits before
      // std::stoi may read it. "0" is refused.
      if (keys.size() < 2 || keys[1].empty() || keys[1].size() > kMaxDigits ||
          keys[1].find_first_not_of("0123456789") != std::string::npos || std::stoi(keys[1]) < 1) {
        return Usage("--jobs needs a number from 1 to " + std::to_string(kMaxRefreshJobs));
      }
      jobs = std::stoi(keys[1]);
      keys.erase(keys.begin(), keys.begin() + 2);
    }
    if (keys.size() > 2) {
      return Usage("refresh takes [--jobs N] [GROUP [FEED]]");
    }
    if (const int check = CheckCanSave(); check != kExitOk) {
      return check;
    }
    RefreshRequest request = RefreshRequest::AllGroups(false);
    if (!keys.empty()) {
      // This lock ends with the block, before the worker starts on the same model.
      const auto m = m_model.Locked();
      const auto group = FindGroup(m->settings.groups, keys[0]);
      if (!group) {
        return NoSuch("group", keys[0]);
      }
      const CFeedGroup& g = m->settings.groups[static_cast<std::size_t>(*group)];
      // The request names group and feed by their IDs, whereas the user's keys were matched
      // against names and list positions.
      request = RefreshRequest::WholeGroup(g.GroupID);
      if (keys.size() > 1) {
        const auto feed = FindFeed(g, keys[1]);
        if (!feed) {
          return NoSuch("feed", keys[1]);
        }
        request = RefreshRequest::OneFeed({g.GroupID, g.Feeds[static_cast<std::size_t>(*feed)].ID});
      }
    }
    // The bar is chosen by looking at the process's standard output, which assumes that m_out
    // writes there.
    ConsoleProgress progress(m_out, isatty(STDOUT_FILENO) == 1, Texts());
    int signal = 0;
    {
      // Started before the worker, so that the worker's threads inherit the blocked signals.
      std::atomic<RefreshWorker*> running{nullptr};
      // The callback can run at a moment when no worker exists yet, hence the null test. It refers
      // to the atomic above, which therefore has to be declared before the watch and outlive it.
      InterruptWatch interrupts([&running] {
        if (RefreshWorker* worker = running.load()) {
          worker->Abort();
        }
      });
      RefreshWorker worker(m_model, progress, Texts());
      worker.SetJobs(jobs);
      running = &worker;
      // A signal from before the pointer was set found no worker to abort, so it is looked for
      // here and the run is not even requested.
      if (interrupts.Signal() == 0) {
        worker.Request(request);
        // A signal between the test above and Request may have called Abort before there was a run
        // to stop, so it is tested once more and the abort repeated.
        if (interrupts.Signal() != 0) {
          worker.Abort();
        }
      }
      worker.WaitUntilIdle();
      // The worker is destroyed before the watch, being declared after it. Clearing the pointer
      // first makes a late signal find null instead of a worker that is going away.
      running = nullptr;
      signal = interrupts.Signal();
    }
    // The bar has to be cleared before the result lines, or the first of them would be written
    // onto its end.
    progress.EndBar();
    for (const std::string& line : progress.Announced()) {
      m_out << "  " << ConsoleSafe(line) << '\n';
    }
    for (const std::string& line : progress.Failures()) {
      m_out << "failed: " << ConsoleSafe(line) << '\n';
    }
    // Save runs after an interrupted or partly failed refresh as well, so the feeds that did
    // finish are kept.
    const int saved = Save();
    // The signal decides the exit status ahead of failed feeds: SIGINT is 2, so Ctrl+C gives 128 +
    // 2 = 130.
    if (signal != 0) {
      m_err << "quillhaven-cli: interrupted; what was refreshed before is saved.\n";
      return kExitSignalBase + signal;
    }
    if (saved != kExitOk) {
      return saved;
    }
    return progress.Failures().empty() ? kExitOk : kExitFailed;
  }

  int Items(const std::vector<std::string>& keys) {
    if (keys.size() != 2) {
      return Usage("items needs GROUP and FEED");
    }
    // Positions are carried out of the block, not references, since nothing may point into the
    // model once its lock is gone.
    int groupIndex = -1;
    int feedIndex = -1;
    {
      const auto m = m_model.Locked();
      const GroupList& groups = m->settings.groups;
      const auto group = FindGroup(groups, keys[0]);
      if (!group) {
        return NoSuch("group", keys[0]);
      }
      const auto feed = FindFeed(groups[static_cast<std::size_t>(*group)], keys[1]);
      if (!feed) {
        return NoSuch("feed", keys[1]);
      }
      groupIndex = static_cast<int>(*group);
      feedIndex = static_cast<int>(*feed);
    }
    // The file is read under the feed's claim and without the lock, as everywhere else.
    FeedFilesClaim claim = m_model.ClaimFeedFiles(groupIndex, feedIndex);
    // A copy, because the model may not be read after Unlock, while the title and file name are
    // needed until the end.
    const Feed chosen = claim->settings.groups[static_cast<std::size_t>(groupIndex)]
                            .Feeds[static_cast<std::size_t>(feedIndex)];
    claim.Unlock();
    CFeedContent record;
    const auto path = m_model.Store().StorePath(chosen);
    // With an error code std::filesystem::exists reports trouble through it instead of throwing.
    std::error_code error;
    // ReadStoreFile gives 0 when it fails. No path at all is an error; a path whose file is absent
    // leaves the record empty and prints nothing with status 0; a file that exists but does not
    // load is an error.
    if ((!path || ReadStoreFile(*path, record, m_model.GetLog()) == 0) &&
        (!path || std::filesystem::exists(*path, error))) {
      // A feed without a store file has no items yet; one whose file does not load is an error.
      m_err << "quillhaven-cli: cannot read the items of '" << chosen.Title << "' ("
            << (path ? path->string() : chosen.FileName) << ")\n";
      return kExitUnreadable;
    }
    for (const FeedItem& item : record.items) {
      // Items whose Active is not 1 are skipped. The star marks the unread ones, and two blanks
      // keep the read ones aligned with them.
      if (item.Active == 1) {
        m_out << (item.Readed == 1 ? "  " : "* ") << ConsoleSafe(item.pubDate) << "  ("
              << ConsoleSafe(item.RealPullTime) << ")  " << ConsoleSafe(item.title) << '\n';
      }
    }
    return kExitOk;
  }

  int Search(const std::vector<std::string>& words) {
    if (words.empty()) {
      return Usage("search needs TEXT");
    }
    std::string text;
    for (const std::string& word : words) {
      // Words are joined by one space with none in front, so separate arguments and one quoted
      // argument search for the same text.
      text += (text.empty() ? "" : " ") + word;
    }
    // The index is brought up to date first, so a search right after a refresh finds its items.
    const SearchResults results = SearchEveryFeed(m_model, text);
    const std::string indexFile = m_model.Index().File().string();
    // A failed search is told apart from an empty one: it ends with status 3, while no hits end
    // with status 1 below.
    if (results.failed) {
      m_err << "quillhaven-cli: the search index " << indexFile << " cannot be read\n";
      return kExitUnreadable;
    }
    // Just a warning: the rows are valid and are still printed. It goes to the error stream, so a
    // script reading the output sees nothing but rows.
    if (results.place == IndexPlace::kMemory) {
      m_err << "quillhaven-cli: the search index " << indexFile
            << " cannot be written; searched without keeping it\n";
    }
    for (const ListedItem& row : results.rows) {
      m_out << ConsoleSafe(row.feedTitle) << "  " << ConsoleSafe(row.date) << "  "
            << ConsoleSafe(row.item.title) << '\n';
    }
    if (results.rows.empty()) {
      m_err << "quillhaven-cli: nothing found for '" << ConsoleSafe(text) << "'\n";
      return kExitFailed;
    }
    return kExitOk;
  }

  int Import(const std::vector<std::string>& args) {
    if (args.size() != 1) {
      return Usage("import-opml needs one FILE");
    }
    if (const int check = CheckCanSave(); check != kExitOk) {
      return check;
    }
    const std::filesystem::path file = args[0];
    const bool interactive = isatty(STDIN_FILENO) == 1;
    // Gives the name for the new group if the import asks for one. Without a terminal on standard
    // input it answers with the file name less its extension, "news.opml" giving "news", so a
    // script never waits at a prompt.
    const AskGroupName ask = [&]() -> std::optional<std::string> {
      if (!interactive) {
        return file.stem().string();
      }
      m_out << "Name of the new group [" << file.stem().string() << "]: " << std::flush;
      std::string name;
      // End of input gives no name at all, unlike an empty line, which accepts the name shown in
      // brackets.
      if (!std::getline(std::cin, name)) {
        return std::nullopt;
      }
      return name.empty() ? file.stem().string() : name;
    };
    const ModelImport imported = ImportOpmlIntoModel(m_model, file, ask);
    // Printed before the result is looked at, so a successful import can have a message as well.
    if (const std::string message = OpmlImportMessage(imported, m_texts); !message.empty()) {
      m_err << message << '\n';
    }
    // Returning here skips Save, so a failed import leaves the configuration file as it was.
    if (imported.result != 1) {
      return kExitFailed;
    }
    return Save();
  }

  int Export(const std::vector<std::string>& args) {
    if (args.size() > 1) {
      return Usage("export-opml takes at most one FILE");
    }
    if (args.empty()) {
      // No CheckCanSave here or below: an export writes no configuration, so it works without the
      // password key.
      m_out << ExportOpmlText(m_model.Locked()->settings.groups);
      return kExitOk;
    }
    // The temporary lock lasts until the end of the full expression, so the groups cannot change
    // while the file is being written.
    if (!ExportOpml(m_model.Locked()->settings.groups, args[0])) {
      m_err << "quillhaven-cli: cannot write " << args[0] << '\n';
      return kExitUnreadable;
    }
    return kExitOk;
  }

  // Subscribes in steps ordered by cost and effect: arguments, key and group are checked before
  // anything is downloaded, and the model is changed only after the feed and its title are known.
  // Each early return before that leaves the model's groups untouched.
  int Add(const std::vector<std::string>& args) {
    AddArguments arguments;
    if (const std::string wrong = ParseAddArguments(args, arguments); !wrong.empty()) {
      return Usage(wrong);
    }
    const std::size_t pick = arguments.pick;
    std::string title = arguments.title;
    const std::optional<std::string>& groupKey = arguments.group;
    if (const int check = CheckCanSave(); check != kExitOk) {
      return check;
    }
    int groupIndex = -1;
    if (groupKey) {
      // An unknown group is refused, not created. The position found is kept, since the lock is
      // released before the downloads.
      const auto group = FindGroup(m_model.Locked()->settings.groups, *groupKey);
      if (!group) {
        return NoSuch("group", *groupKey);
      }
      groupIndex = *group;
    }

    const std::string address = SiteAddress(arguments.address);
    const Discovery found = FindSiteFeeds(m_model, address);
    if (found.kind == DiscoveryKind::kFailed) {
      m_err << "quillhaven-cli: " << ConsoleSafe(DiscoveryFailureText(found, address, Texts()))
            << '\n';
      return kExitFailed;
    }
    const std::size_t count = found.feeds.size();
    // Several feeds without a pick are a question back to the user: the numbered list goes to the
    // output, and the command has to be run again with --pick.
    if (count > 1 && pick == 0) {
      for (std::size_t i = 0; i < count; ++i) {
        const FoundFeed& feed = found.feeds[i];
        m_out << (i + 1) << ". " << ConsoleSafe(feed.title.empty() ? feed.link : feed.title) << " <"
              << ConsoleSafe(feed.link) << ">\n";
      }
      m_err << "quillhaven-cli: " << count << " feeds found; choose one with --pick N\n";
      return kExitUsage;
    }
    // With two feeds found, --pick 3 ends here as a usage error. A pick of 1 is fine when there is
    // a single feed.
    if (pick > count) {
      return Usage("--pick " + std::to_string(pick) + ": only " + std::to_string(count) +
                   (count == 1 ? " feed was" : " feeds were") + " found");
    }
    // Picks count from 1 and the vector from 0, so --pick 2 takes index 1; no pick takes the sole
    // feed. This relies on at least one feed being found whenever the kind is not kFailed.
    const FoundFeed& chosen = found.feeds[pick == 0 ? 0 : pick - 1];
    // A title given by the user skips this step, so the feed is not asked for its own.
    if (title.empty()) {
      const FoundFeedTitle own = TitleOfFoundFeed(m_model, chosen);
      if (!own.ok) {
        m_err << "quillhaven-cli: " << ConsoleSafe(FoundFeedFailureText(chosen, own, Texts()))
              << '\n';
        return kExitFailed;
      }
      title = own.title;
    }
    // Left until now so that a failed discovery or title never makes a default group.
    if (groupIndex < 0) {
      groupIndex = DefaultTargetGroup(m_model, m_texts.Text(kTextDefaultGroupName));
    }
    const SubscribeResult added = AddCheckedFeed(m_model, groupIndex, title, chosen.link);
    if (!added.added) {
      // Nothing is saved, so a default group made for the feed goes as well.
      m_err << "quillhaven-cli: "
            << (added.message != 0 ? ConsoleSafe(m_texts.Text(added.message)) : "no such group")
            << " (" << ConsoleSafe(title) << " <" << ConsoleSafe(chosen.link) << ">)\n";
      return kExitFailed;
    }
    if (const int saved = Save(); saved != kExitOk) {
      return saved;
    }
    m_out << "Added " << ConsoleSafe(title) << " <" << ConsoleSafe(chosen.link) << "> to "
          << ConsoleSafe(
                 m_model.Locked()->settings.groups[static_cast<std::size_t>(groupIndex)].Name)
          << '\n';
    return kExitOk;
  }

  // Public because RunCli reports misuse of list through it as well.
  int Usage(const std::string& message) {
    m_err << "quillhaven-cli: " << message << " (try --help)\n";
    return kExitUsage;
  }

 private:
  std::filesystem::path ConfigPath() const { return m_folders.data / kConfigFileName; }
  // The protector is passed as a pointer into this session, null when there is no key, so the
  // context must not outlive the session.
  ConfigurationContext Context() const {
    return ConfigurationContext{m_folders.data, m_protector ? &*m_protector : nullptr};
  }
  // The lookup captures this session and must not outlive it. In Refresh the progress and the
  // worker that hold it are locals, so they end first.
  TextLookup Texts() const {
    return [this](int number) { return m_texts.Text(number); };
  }
  // A wrong name or number counts as a bad argument, status 2, not as a failed command.
  int NoSuch(const char* what, const std::string& key) {
    m_err << "quillhaven-cli: no " << what << " '" << key << "' (see 'list')\n";
    return kExitUsage;
  }

  Folders m_folders;
  // Both streams belong to the caller of RunCli and have to outlive the session.
  std::ostream& m_out;
  std::ostream& m_err;
  SharedModel m_model;
  TextService m_texts;
  std::optional<PasswordProtector> m_protector;
  std::optional<InstanceLock> m_lock;
};

}  // namespace

// Every path returns a status instead of ending the process, so the session is destroyed and its
// lock released on return.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const std::optional<Arguments> arguments = ParseArguments(argc, argv, err);
  if (!arguments) {
    return kExitUsage;
  }
  if (arguments->command.empty() || arguments->command == "--help" || arguments->command == "-h" ||
      arguments->command == "help") {
    out << "Quillhaven " << kProgramVersion << " - headless front end\n\n" << kUsage;
    // Help was asked for and counts as success, but running without a command is a bad call,
    // although both print the same text.
    return arguments->command.empty() ? kExitUsage : kExitOk;
  }
  const std::string& command = arguments->command;
  // A new command has to be added here and to the dispatch below. Listed only here, it would fall
  // through to the last line and run the export.
  const bool known = command == "list" || command == "refresh" || command == "items" ||
                     command == "import-opml" || command == "export-opml" || command == "add" ||
                     command == "search";
  if (!known) {
    err << "quillhaven-cli: unknown command '" << command << "' (try --help)\n";
    return kExitUsage;
  }

  // An empty data path in the result means failure and is tested before the session is built on
  // it.
  const Folders folders =
      FindFolders(arguments->dataDir ? *arguments->dataDir : DefaultDataFolder());
  if (folders.data.empty()) {
    err << "quillhaven-cli: the data folder cannot be found or made\n";
    return kExitUnreadable;
  }
  Session session(folders, out, err);
  // A search writes only the index, a cache in the cache folder, never what the folder keeps.
  const bool readOnly =
      command == "list" || command == "items" || command == "search" || command == "export-opml";
  if (const int opened = session.Open(readOnly); opened != kExitOk) {
    return opened;
  }
  const std::vector<std::string>& rest = arguments->rest;
  if (command == "list") {
    return rest.empty() ? session.List() : session.Usage("list takes no arguments");
  }
  if (command == "refresh") {
    return session.Refresh(rest);
  }
  if (command == "items") {
    return session.Items(rest);
  }
  if (command == "search") {
    return session.Search(rest);
  }
  if (command == "import-opml") {
    return session.Import(rest);
  }
  if (command == "add") {
    return session.Add(rest);
  }
  return session.Export(rest);
}

}  // namespace quillhaven
