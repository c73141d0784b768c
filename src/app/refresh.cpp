#include "app/refresh.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/atomic_file.h"
#include "feeds/new_id.h"
#include "feeds/retention.h"
#include "feeds/xml_document.h"
#include "fetch/feed_readers.h"
#include "fetch/http_download.h"

namespace quillhaven {

namespace {

constexpr int kMaxLoads = 5;

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// What tells a feed apart from one the user put at the same place meanwhile: a new feed may draw
// the ID a deleted one had, but then it names its own address.
struct FeedIdentity {
  unsigned id = 0;
  std::string link;
};

// What the download needs of the feed and the settings, copied under the lock so the download
// itself runs without it.
struct FeedSnapshot {
  FeedIdentity identity;
  DownloadRequest request;
};

std::optional<FeedSnapshot> TakeSnapshot(SharedModel& model, int groupIndex, int feedIndex,
                                         const std::filesystem::path& target) {
  const auto m = model.Locked();
  const GroupList& groups = m->settings.groups;
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return std::nullopt;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  if (group.Deleted == 1 || feedIndex < 0 ||
      static_cast<std::size_t>(feedIndex) >= group.FeedCount()) {
    return std::nullopt;
  }
  const Feed& feed = group.Feeds[static_cast<std::size_t>(feedIndex)];
  const Settings& settings = m->settings;
  FeedSnapshot snapshot;
  snapshot.identity = {feed.ID, feed.Link};
  DownloadRequest& request = snapshot.request;
  request.url = feed.Link;
  request.auth = feed.Auth;
  request.user = feed.User;
  request.password = feed.Pass;
  request.proxyMode = settings.UseProxy;
  request.proxyAddress = settings.ProxyServer + ":" + std::to_string(settings.ProxyPort);
  request.proxyUser = settings.ProxyUser;
  request.proxyPassword = settings.ProxyPass;
  request.timeout = settings.TimeOut;
  request.targetPath = target;
  request.lastCheck = feed.LastCheck;
  request.etag = feed.eTag;
  request.conditGet = settings.ConditGet;
  return snapshot;
}

// The feed at these indices, if it is still the one the refresh started with: the user may have
// deleted or moved feeds while the download ran.
Feed* FindFeed(SharedState& state, int groupIndex, int feedIndex,
               const std::optional<FeedIdentity>& expected) {
  GroupList& groups = state.settings.groups;
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return nullptr;
  }
  CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  if (group.Deleted == 1 || feedIndex < 0 ||
      static_cast<std::size_t>(feedIndex) >= group.FeedCount()) {
    return nullptr;
  }
  Feed& feed = group.Feeds[static_cast<std::size_t>(feedIndex)];
  if (expected && (feed.ID != expected->id || feed.Link != expected->link)) {
    return nullptr;
  }
  return &feed;
}

// Rewrites the file without the line at `lineIndex` (from 0). False when there is no such line.
bool DropLine(const std::filesystem::path& path, std::size_t lineIndex) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(std::move(line));
  }
  in.close();
  if (lineIndex >= lines.size()) {
    return false;
  }
  std::ostringstream out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != lineIndex) {
      out << lines[i] << '\n';
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = out.str();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

enum class LoadOutcome { Loaded, NotLoaded, Unrepairable };

// Loads the downloaded file; when the parser reports an error on line L, the line before it is cut
// and the load repeated, at most five loads in all.
LoadOutcome LoadWithRepair(XmlDocument& document, const std::filesystem::path& path) {
  for (int pass = 1; pass <= kMaxLoads; ++pass) {
    const XmlLoadResult result = document.LoadFile(path);
    if (result.ok) {
      return LoadOutcome::Loaded;
    }
    if (result.errorLine <= 0) {
      return LoadOutcome::NotLoaded;
    }
    if (result.errorLine < 2 || !DropLine(path, static_cast<std::size_t>(result.errorLine - 2))) {
      return LoadOutcome::Unrepairable;
    }
  }
  return LoadOutcome::NotLoaded;
}

// Reads the document with the reader its document element asks for; false for an unknown format.
bool ReadDocument(const XmlDocument& document, CFeedContent& record, const Log& log) {
  if (document.SelectSingleNode("rss")) {
    return ReadRss(document, record, log) == 1;
  }
  if (document.SelectSingleNode("rdf:RDF")) {
    return ReadRdf(document, record, log) == 1;
  }
  if (document.SelectSingleNode("feed")) {
    return ReadAtom(document, record, log) == 1;
  }
  return false;
}

// Finds the stored items a fetched one matches: the same guid, or a stored title containing the
// fetched title with an equal description. Indexed so a merge into a large store stays linear.
class KnownItems {
 public:
  explicit KnownItems(const CFeedContent& target) {
    m_guids.reserve(target.items.size());
    for (const FeedItem& item : target.items) {
      Add(item);
    }
  }

  void Add(const FeedItem& item) {
    const std::string_view guid = Trimmed(item.guid);
    if (!guid.empty()) {
      m_guids.emplace(guid);
    }
    m_titlesByDescription[item.description].push_back(item.title);
  }

  bool Knows(const FeedItem& fetched) const {
    const std::string_view guid = Trimmed(fetched.guid);
    if (!guid.empty() && m_guids.count(std::string(guid)) > 0) {
      return true;
    }
    const auto titles = m_titlesByDescription.find(std::string(Trimmed(fetched.description)));
    if (titles == m_titlesByDescription.end()) {
      return false;
    }
    const std::string_view title = Trimmed(fetched.title);
    for (const std::string& stored : titles->second) {
      if (stored.find(title) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

 private:
  std::unordered_set<std::string> m_guids;
  std::unordered_map<std::string, std::vector<std::string>> m_titlesByDescription;
};

// Clears the busy marker when the merge ends, also through an exception.
class BusyGuard {
 public:
  explicit BusyGuard(BusyMarker& marker) : m_marker(marker) {}
  ~BusyGuard() { m_marker.Clear(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  BusyMarker& m_marker;
};

int MergeChecked(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
                 const CFeedContent& fetched, const std::optional<FeedIdentity>& expected) {
  int added = 0;
  bool showOpenFeedAgain = false;
  {
    const auto m = model.Locked();
    Feed* feed = FindFeed(*m, groupIndex, feedIndex, expected);
    if (feed == nullptr) {
      return 0;
    }
    const CFeedGroup& group = m->settings.groups[static_cast<std::size_t>(groupIndex)];
    const bool intoOpenFeed = m->openFeed.Is(groupIndex, feedIndex);
    // Marked before the store file is read, so a save of this feed cannot slip in between; cleared
    // on every way out, or saves of this feed would wait for ever.
    model.Busy().Set(groupIndex, feedIndex);
    const BusyGuard busy(model.Busy());
    CFeedContent loaded;
    CFeedContent& target = intoOpenFeed ? m->openFeed.content : loaded;
    if (!intoOpenFeed &&
        model.Store().LoadItems(group, static_cast<std::size_t>(feedIndex), loaded) == 0) {
      // The save below would replace a damaged store file: its read and deleted marks are kept.
      if (const auto path = model.Store().StorePath(*feed)) {
        KeepUnreadableCopy(*path);
      }
    }

    KnownItems known(target);
    std::unordered_set<unsigned> itemIds;
    for (const FeedItem& item : target.items) {
      itemIds.insert(item.ID);
    }
    for (std::size_t i = 0; i < fetched.items.size(); ++i) {
      if (known.Knows(fetched.items[i])) {
        continue;
      }
      target.InsertItemFrom(fetched, i, static_cast<std::size_t>(added));
      FeedItem& inserted = target.items[static_cast<std::size_t>(added)];
      // The reader's IDs are unique among the fetched items only; the article list finds rows by
      // ID, so a clash with a stored item would make one row stand for another.
      if (!itemIds.insert(inserted.ID).second) {
        inserted.ID = static_cast<unsigned>(
            NewId([&itemIds](int id) { return itemIds.count(static_cast<unsigned>(id)) > 0; }));
        itemIds.insert(inserted.ID);
      }
      known.Add(inserted);
      ++added;
    }

    unsigned unread = feed->Unread;
    const int changed = ApplyRetention(target, m->settings.Retention(), unread);
    if (changed == 1 || added > 0) {
      feed->Unread = changed == 1 ? unread : feed->Unread + static_cast<unsigned>(added);
      if (intoOpenFeed) {
        m->openFeedChanged = true;
        showOpenFeedAgain = true;
      } else {
        model.Store().SaveItems(group, target, groupIndex, feedIndex, false);
      }
    }
  }
  if (showOpenFeedAgain) {
    hooks.ShowOpenFeedAgain();
  }
  return added;
}

}  // namespace

int Merge(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
          const CFeedContent& fetched) {
  return MergeChecked(model, hooks, groupIndex, feedIndex, fetched, std::nullopt);
}

int RefreshFeed(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex) {
  const std::filesystem::path target = model.GetFolders().data / kTemporaryDownloadName;
  int result = kRefreshUnreadable;
  try {
    const std::optional<FeedSnapshot> snapshot = TakeSnapshot(model, groupIndex, feedIndex, target);
    if (!snapshot) {
      return 0;
    }
    const DownloadResult download = Download(snapshot->request);
    if (download.status == 304) {
      result = 0;
    } else if (download.status != 200) {
      result = kRefreshDownloadFailed;
    } else {
      bool stillThere = false;
      {
        // Kept before parsing, so a document that then fails is not fetched again unchanged.
        const auto m = model.Locked();
        if (Feed* feed = FindFeed(*m, groupIndex, feedIndex, snapshot->identity)) {
          feed->LastCheck = download.lastCheck;
          feed->eTag = download.etag;
          stillThere = true;
        }
      }
      XmlDocument document;
      CFeedContent fetched;
      if (!stillThere) {
        result = 0;
      } else if (LoadWithRepair(document, target) == LoadOutcome::Unrepairable) {
        result = kRefreshDownloadFailed;
      } else if (!ReadDocument(document, fetched, model.GetLog())) {
        result = kRefreshUnreadable;
      } else {
        result = MergeChecked(model, hooks, groupIndex, feedIndex, fetched, snapshot->identity);
        if (!hooks.IsHiddenInTray()) {
          hooks.RedrawFeedLabel(groupIndex, feedIndex);
        }
      }
    }
  } catch (...) {
    result = kRefreshUnreadable;
  }
  std::error_code ignored;
  std::filesystem::remove(target, ignored);
  return result;
}

}  // namespace quillhaven
