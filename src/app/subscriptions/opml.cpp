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

#include "base/decimal_text.h"
#include "base/text.h"
#include "feeds/new_id.h"
#include "feeds/xml_document.h"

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

// One level of outlines: its own group, made on the level's first feed.
struct Level {
  std::vector<XmlNode> outlines;
  std::size_t next = 0;
  std::string groupName;
  bool groupMade = false;
  int groupIndex = -1;
};

class Importer {
 public:
  // `result` becomes 1 with the first group, so it holds the outcome even when the walk throws.
  Importer(GroupList& list, const AskGroupName& askName, int headGroupId, int& result)
      : m_list(list),
        m_askName(askName),
        m_headGroupId(headGroupId),
        m_result(result),
        m_usedNames(UsedStoreFileNames(list)),
        m_groupIds(GroupIdsOf(list)),
        m_groupIdDraw([this](int id) { return m_groupIds.contains(id); }) {}
  // The draw's test points into this object.
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  // Walks the levels depth first with a stack of its own, so that a nested level is imported
  // right after the outline holding it and the file's depth costs no call stack.
  void ImportLevels(std::vector<XmlNode> topOutlines, std::string topName) {
    std::vector<Level> levels;
    levels.push_back(Level{.outlines = std::move(topOutlines), .groupName = std::move(topName)});
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next >= level.outlines.size()) {
        levels.pop_back();
        continue;
      }
      const XmlNode outline = level.outlines[level.next++];
      std::string title = FirstAttribute(outline, "text", "title");
      const std::string address = FirstAttribute(outline, "xmlUrl", "xmlurl");
      if (!title.empty() && !address.empty()) {
        ImportFeed(level, title, address);
      }
      std::vector<XmlNode> children = outline.SelectNodes("outline");
      if (!children.empty()) {
        // `level` is not used past this point: the push may move it.
        levels.push_back(Level{.outlines = std::move(children), .groupName = std::move(title)});
      }
    }
  }

 private:
  void ImportFeed(Level& level, const std::string& title, const std::string& address) {
    if (!level.groupMade) {
      // A cancelled name still counts as the level's group, so the user is asked once per level.
      level.groupMade = true;
      if (level.groupName.empty()) {
        std::optional<std::string> answer = m_askName ? m_askName() : std::nullopt;
        level.groupName = answer.value_or(std::string());
      }
      if (!level.groupName.empty()) {
        level.groupIndex = CreateGroup(level.groupName);
      }
    }
    if (level.groupIndex >= 0 && !level.groupName.empty()) {
      m_list[static_cast<std::size_t>(level.groupIndex)].AddFeed(title, address, m_list,
                                                                 m_usedNames);
    }
  }

  int CreateGroup(const std::string& name) {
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
    m_list.Append(CFeedGroup::CreateGroup(name, groupId, m_list));
    m_result = 1;
    return static_cast<int>(m_list.size() - 1);
  }

  GroupList& m_list;
  const AskGroupName& m_askName;
  const int m_headGroupId;
  bool m_headIdOffered = false;
  int& m_result;
  std::unordered_set<std::string> m_usedNames;
  std::unordered_set<int> m_groupIds;
  IdDraw m_groupIdDraw;
};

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

int ImportOpml(const std::filesystem::path& path, GroupList& list, const AskGroupName& askName) {
  int result = 0;
  try {
    XmlDocument document;
    if (!document.LoadFile(path)) {
      return 0;
    }
    const XmlNode title = document.SelectSingleNode("opml/head/title");
    Importer importer(list, askName, GroupIdOf(document), result);
    importer.ImportLevels(document.SelectNodes("opml/body/outline"),
                          title ? title.Text() : std::string());
  } catch (...) {
    // The groups made before the failure stay, and so does the result they gave.
  }
  return result;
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

ModelImport ImportOpmlIntoModel(SharedModel& model, const std::filesystem::path& path,
                                const AskGroupName& askName) {
  GroupList scratch = model.Locked()->settings.groups;
  const std::size_t before = scratch.size();
  ModelImport imported;
  imported.result = ImportOpml(path, scratch, askName);
  const auto m = model.Locked();
  GroupList& live = m->settings.groups;
  imported.firstNewGroup = live.size();
  // Groups are only ever added on this thread, so the live list still ends where the copy did.
  for (std::size_t g = before; g < scratch.size(); ++g) {
    live.TotalFeedCount += static_cast<int>(scratch[g].Feeds.size());
    live.Append(std::move(scratch.Groups[g]));
  }
  return imported;
}

}  // namespace quillhaven
