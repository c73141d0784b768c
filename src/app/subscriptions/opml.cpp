#include "app/subscriptions/opml.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/subscriptions/feed_link.h"
#include "app/texts/text_format.h"
#include "app/texts/texts.h"
#include "base/decimal_text.h"
#include "base/text.h"
#include "feeds/new_id.h"
#include "feeds/xml_document.h"
#include "fetch/web_address.h"

namespace quillhaven {
namespace {

// The first of the two attributes that holds something, trimmed like any other text the
// document gives; empty when neither does. Other readers write "title" or "xmlurl" alone, or
// leave "text" empty beside a useful "title".
std::string FirstAttribute(const XmlNode& node, std::string_view name, std::string_view fallback) {
  std::string value(Trim(node.Attribute(name).value_or(std::string()), kXmlWhiteSpace));
  if (value.empty()) {
    value = Trim(node.Attribute(fallback).value_or(std::string()), kXmlWhiteSpace);
  }
  return value;
}

int GroupIdOf(const XmlDocument& document) {
  const XmlNode node = document.SelectSingleNode(kOpmlGroupIdPath);
  return node ? ParseLeadingDecimal(node.Text()) : -1;
}

std::unordered_set<int> GroupIdsOf(const GroupList& list) {
  std::unordered_set<int> ids;
  for (const auto& group : list.Groups) {
    ids.insert(group->GroupID);
  }
  return ids;
}

// The address a feed outline is subscribed by, or nothing when it is no http or https address.
// A feed: link stands for the address the command line makes of it.
std::optional<std::string> SubscribableAddress(const std::string& address) {
  std::string link = IsFeedLink(address) ? FeedLinkAddress(address) : address;
  if (!web::Split(link, nullptr)) {
    return std::nullopt;
  }
  return link;
}

// One level of outlines while the list is read.
struct Level {
  std::vector<XmlNode> outlines;
  std::size_t next = 0;
  std::string groupName;
  // The level's place among the read levels, from its first feed on.
  std::optional<std::size_t> read;
};

// Often enough for a progress line that moves, seldom enough that reporting costs nothing.
constexpr std::size_t kFeedsPerProgress = 5000;

class ListReader {
 public:
  ListReader(OpmlList& list, const OpmlReadWatch& watch) : m_list(list), m_watch(watch) {}

  // Walks the levels depth first with a stack of its own, so that a nested level is read right
  // after the outline holding it and the file's depth costs no call stack.
  void ReadLevels(std::vector<XmlNode> topOutlines, std::string topName) {
    std::vector<Level> levels;
    levels.push_back(
        Level{.outlines = std::move(topOutlines), .groupName = std::move(topName), .read = {}});
    while (!levels.empty()) {
      if (Cancelled()) {
        m_list.cancelled = true;
        return;
      }
      Level& level = levels.back();
      if (level.next >= level.outlines.size()) {
        levels.pop_back();
        continue;
      }
      const XmlNode outline = level.outlines[level.next++];
      std::string title = FirstAttribute(outline, "text", "title");
      const std::string address = FirstAttribute(outline, "xmlUrl", "xmlurl");
      if (!title.empty() && !address.empty()) {
        ReadFeed(level, title, address);
      }
      std::vector<XmlNode> children = outline.SelectNodes("outline");
      if (!children.empty()) {
        // `level` is not used past this point: the push may move it.
        levels.push_back(
            Level{.outlines = std::move(children), .groupName = std::move(title), .read = {}});
      }
    }
  }

  bool Cancelled() const { return m_watch.cancel != nullptr && m_watch.cancel->load(); }

 private:
  void ReadFeed(Level& level, const std::string& title, const std::string& address) {
    std::optional<std::string> link = SubscribableAddress(address);
    if (!link) {
      ++m_list.skipped;
      return;
    }
    if (!level.read) {
      level.read = m_list.levels.size();
      m_list.levels.push_back(OpmlLevel{.groupName = level.groupName, .feeds = {}});
    }
    m_list.levels[*level.read].feeds.push_back(OpmlFeed{.title = title, .link = std::move(*link)});
    if (++m_feeds % kFeedsPerProgress == 0 && m_watch.progress) {
      m_watch.progress(m_feeds);
    }
  }

  OpmlList& m_list;
  const OpmlReadWatch& m_watch;
  std::size_t m_feeds = 0;
};

// Makes the groups of the named levels. The IDs and store-file names taken are gathered once
// (the list they join may not be the one the groups go to); `into` receives the groups, its
// total count the feeds.
class GroupMaker {
 public:
  GroupMaker(std::unordered_set<int> groupIds, std::unordered_set<std::string> usedNames,
             int headGroupId, GroupList& into, int& result)
      : m_groupIds(std::move(groupIds)),
        m_usedNames(std::move(usedNames)),
        m_headGroupId(headGroupId),
        m_into(into),
        m_result(result),
        m_groupIdDraw([this](int id) { return m_groupIds.contains(id); }) {}
  // The draw's test points into this object.
  GroupMaker(const GroupMaker&) = delete;
  GroupMaker& operator=(const GroupMaker&) = delete;

  void Make(const std::string& name, const std::vector<OpmlFeed>& feeds) {
    int groupId = -1;
    if (!m_headIdOffered) {
      m_headIdOffered = true;
      if (m_headGroupId >= 0 && !m_groupIds.contains(m_headGroupId)) {
        groupId = m_headGroupId;
      }
    }
    if (groupId < 0) {
      // One draw for the whole import: a file of many groups fills the range, and a fresh draw
      // for each group would search it from the start every time.
      groupId = m_groupIdDraw.Draw();
    }
    m_groupIds.insert(groupId);
    CFeedGroup& group = m_into.Append(CFeedGroup::CreateGroup(name, groupId, m_into));
    m_result = 1;
    FeedAppender appender(group, m_usedNames, m_into.TotalFeedCount);
    for (const OpmlFeed& feed : feeds) {
      appender.Add(feed.title, feed.link);
    }
  }

 private:
  std::unordered_set<int> m_groupIds;
  std::unordered_set<std::string> m_usedNames;
  const int m_headGroupId;
  bool m_headIdOffered = false;
  GroupList& m_into;
  int& m_result;
  IdDraw m_groupIdDraw;
};

// The names of the levels' groups in level order, asked for where the list gives none (once per
// level); a level whose name was declined keeps an empty one and makes no group. A question that
// fails ends the names there: only the levels before it make groups.
std::vector<std::string> GroupNames(const OpmlList& read, const AskGroupName& askName) {
  std::vector<std::string> names;
  if (read.cancelled) {
    // A cancelled read is no list to make anything of, nor to ask about.
    return names;
  }
  try {
    for (const OpmlLevel& level : read.levels) {
      if (!level.groupName.empty()) {
        names.push_back(level.groupName);
        continue;
      }
      std::optional<std::string> answer = askName ? askName() : std::nullopt;
      names.push_back(answer.value_or(std::string()));
    }
  } catch (...) {
    // What was named before the failure is still imported.
  }
  return names;
}

// Makes a group of every named level; returns 1 when one was made. A failure ends the making,
// and the groups made before it stay.
int MakeGroups(const OpmlList& read, const std::vector<std::string>& names,
               std::unordered_set<int> groupIds, std::unordered_set<std::string> usedNames,
               GroupList& into) {
  int result = 0;
  try {
    GroupMaker maker(std::move(groupIds), std::move(usedNames), read.headGroupId, into, result);
    for (std::size_t level = 0; level < names.size(); ++level) {
      if (!names[level].empty()) {
        maker.Make(names[level], read.levels[level].feeds);
      }
    }
  } catch (...) {
    // The groups made so far stay, and so does the result they gave.
  }
  return result;
}

constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The current time as an RFC 822 date in GMT, with English names whatever the user's locale.
std::string Rfc822Now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc) == nullptr || utc.tm_wday < 0 || utc.tm_wday > 6 || utc.tm_mon < 0 ||
      utc.tm_mon > 11) {
    return {};
  }
  std::array<char, 64> text{};
  const int length = std::snprintf(text.data(), text.size(), "%s, %02d %s %04d %02d:%02d:%02d GMT",
                                   kDayNames[utc.tm_wday], utc.tm_mday, kMonthNames[utc.tm_mon],
                                   utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
    return {};
  }
  return std::string(text.data(), static_cast<std::size_t>(length));
}

XmlDocument BuildExport(const GroupList& list) {
  XmlDocument document;
  // Saving writes no declaration of its own; other readers expect one.
  document.AppendProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\"");
  XmlNode opml = document.CreateDocumentElement("opml");
  opml.SetAttribute("version", "2.0");
  XmlNode head = opml.AppendElement("head");
  head.AppendTextElement("title", kOpmlExportTitle);
  if (const std::string date = Rfc822Now(); !date.empty()) {
    head.AppendTextElement("dateCreated", date);
  }
  XmlNode body = opml.AppendElement("body");
  for (const auto& group : list.Groups) {
    if (group->Deleted != 0) {
      continue;
    }
    XmlNode folder = body.AppendElement("outline");
    folder.SetAttribute("text", group->Name);
    folder.SetAttribute("title", group->Name);
    for (const Feed& feed : group->Feeds) {
      XmlNode outline = folder.AppendElement("outline");
      // An outline without text is no feed to an importer; the address keeps it one.
      outline.SetAttribute("text", feed.Title.empty() ? feed.Link : feed.Title);
      outline.SetAttribute("title", feed.Title);
      outline.SetAttribute("type", "rss");
      outline.SetAttribute("xmlUrl", feed.Link);
    }
  }
  return document;
}

}  // namespace

OpmlList ReadOpmlList(const std::filesystem::path& path, const OpmlReadWatch& watch) {
  OpmlList list;
  try {
    ListReader reader(list, watch);
    XmlDocument document;
    if (!document.LoadFile(path)) {
      return list;
    }
    if (reader.Cancelled()) {
      list.cancelled = true;
      return list;
    }
    list.headGroupId = GroupIdOf(document);
    const XmlNode title = document.SelectSingleNode("opml/head/title");
    reader.ReadLevels(document.SelectNodes("opml/body/outline"),
                      title ? title.Text() : std::string());
  } catch (...) {
    // The levels read before the failure stay.
  }
  return list;
}

int AddOpmlList(const OpmlList& read, GroupList& list, const AskGroupName& askName) {
  const std::vector<std::string> names = GroupNames(read, askName);
  return MakeGroups(read, names, GroupIdsOf(list), UsedStoreFileNames(list), list);
}

int ImportOpml(const std::filesystem::path& path, GroupList& list, const AskGroupName& askName) {
  return AddOpmlList(ReadOpmlList(path), list, askName);
}

int ReadOpmlGroupId(const std::filesystem::path& path) {
  try {
    XmlDocument document;
    if (!document.LoadFile(path)) {
      return -1;
    }
    return GroupIdOf(document);
  } catch (...) {
    return -1;
  }
}

std::string ExportOpmlText(const GroupList& list) {
  try {
    return BuildExport(list).ToString();
  } catch (...) {
    return {};
  }
}

bool ExportOpml(const GroupList& list, const std::filesystem::path& path) {
  try {
    return BuildExport(list).SaveFile(path);
  } catch (...) {
    return false;
  }
}

ModelImport AddOpmlListToModel(SharedModel& model, const OpmlList& read,
                               const AskGroupName& askName) {
  ModelImport imported;
  imported.skipped = read.skipped;
  // Asked first: while a dialog asks, the window may change the list.
  const std::vector<std::string> names = GroupNames(read, askName);
  std::unordered_set<int> groupIds;
  std::unordered_set<std::string> usedNames;
  {
    const auto m = model.Locked();
    groupIds = GroupIdsOf(m->settings.groups);
    usedNames = UsedStoreFileNames(m->settings.groups);
  }
  // Groups and feeds are only ever added on this thread, and nothing runs on it before the groups
  // made join the list, so the IDs and names gathered still hold then.
  GroupList made;
  imported.result = MakeGroups(read, names, std::move(groupIds), std::move(usedNames), made);
  const auto m = model.Locked();
  GroupList& live = m->settings.groups;
  imported.firstNewGroup = live.size();
  live.TotalFeedCount += made.TotalFeedCount;
  for (auto& group : made.Groups) {
    live.Append(std::move(group));
  }
  return imported;
}

ModelImport ImportOpmlIntoModel(SharedModel& model, const std::filesystem::path& path,
                                const AskGroupName& askName) {
  return AddOpmlListToModel(model, ReadOpmlList(path), askName);
}

std::string OpmlImportMessage(const ModelImport& imported, const TextService& texts) {
  std::string message;
  if (imported.result != 1) {
    message = texts.Text(kTextMsgOpmlImportFailed);
  }
  if (imported.skipped > 0) {
    if (!message.empty()) {
      message += "\n\n";
    }
    message += FormatText(texts.Text(kTextOpmlFeedsLeftOut), {std::to_string(imported.skipped)});
  }
  return message;
}

}  // namespace quillhaven
