#include "app/settings/configuration.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/pages/browser_rules.h"
#include "base/atomic_file.h"
#include "base/log.h"
#include "base/text.h"
#include "feeds/store_names.h"
#include "feeds/xml_document.h"

namespace quillhaven {

namespace {

// An older item file to move to a feed's store file once the upgrade can be saved.
struct OlderItemFile {
  std::size_t groupIndex = 0;
  std::size_t feedIndex = 0;
};

// What loading the groups found that the file must be saved for.
struct GroupsFound {
  std::vector<OlderItemFile> olderItemFiles;  // feeds whose FileName had to be formed
  std::vector<StoreNameChange> renamed;       // store-file names that could not be kept
};

// Attribute values are trimmed like element texts: a hand-edited " false " must read as false.
std::optional<std::string> TrimmedAttribute(const XmlNode& element, std::string_view name) {
  std::optional<std::string> value = element.Attribute(name);
  if (value) {
    TrimInPlace(*value, kXmlWhiteSpace);
  }
  return value;
}

// Counts are written as the signed decimals they are read as; what does not fit stops at the
// limits, and a count below zero is none.
unsigned CountFromText(std::string_view text) {
  return static_cast<unsigned>(std::max(DecimalFromText(text), 0));
}

std::string TextFromCount(unsigned count) {
  return std::to_string(std::min(count, static_cast<unsigned>(INT_MAX)));
}

void LogLoad(const ConfigurationContext& context, const std::string& message) {
  if (!context.dataFolder.empty()) {
    Log(context.dataFolder).WriteLog(message);
  }
}

std::string ReadProtected(const std::string& stored, const ConfigurationContext& context) {
  return context.protector != nullptr ? context.protector->Unprotect(stored) : stored;
}

std::string WriteProtected(const std::string& password, const ConfigurationContext& context) {
  return context.protector != nullptr ? context.protector->Protect(password) : password;
}

// Moves an older item file (data folder + group name + feed title + ".config") to the feed's new
// store-file name. Missing files, names that would leave the data folder and existing targets are
// left alone: the feed then starts without stored items.
void MoveOlderItemFile(const CFeedGroup& group, const Feed& feed,
                       const ConfigurationContext& context) {
  if (context.dataFolder.empty()) {
    return;
  }
  const std::string olderName = group.Name + feed.Title + ".config";
  if (olderName.find('/') != std::string::npos || feed.FileName.find('/') != std::string::npos) {
    return;
  }
  const std::filesystem::path from = context.dataFolder / olderName;
  const std::filesystem::path to = context.dataFolder / feed.FileName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(from, error) || std::filesystem::exists(to, error) ||
      error) {
    return;
  }
  std::filesystem::rename(from, to, error);
}

// Reads one FeedList element; `formedFileName` is set when the older form without FileName was met.
Feed ReadFeed(const XmlNode& element, const CFeedGroup& group, const ConfigurationContext& context,
              bool& formedFileName) {
  Feed feed;
  bool formFileName = false;
  for (const FeedAttribute& attribute : kFeedAttributes) {
    std::optional<std::string> value = TrimmedAttribute(element, attribute.name);
    if (!value && !attribute.olderName.empty()) {
      value = TrimmedAttribute(element, attribute.olderName);
    }
    if (!value) {
      switch (attribute.missingRule) {
        case FeedWhenMissing::Value:
          if (attribute.integer != nullptr) {
            feed.*attribute.integer = attribute.whenMissing;
          } else if (attribute.count != nullptr) {
            feed.*attribute.count = static_cast<unsigned>(attribute.whenMissing);
          }
          break;
        case FeedWhenMissing::DrawFeedId:
          feed.*attribute.count = group.NewFeedId();
          break;
        case FeedWhenMissing::FormFileName:
          formFileName = true;  // after the loop, once the ID is known
          break;
      }
      continue;
    }
    switch (attribute.kind) {
      case FeedValueKind::Text:
        feed.*attribute.text = *value;
        break;
      case FeedValueKind::Password:
        feed.*attribute.text = ReadProtected(*value, context);
        break;
      case FeedValueKind::Integer:
        feed.*attribute.integer = DecimalFromText(*value);
        break;
      case FeedValueKind::Flag:
        feed.*attribute.integer = FlagFromText(*value);
        break;
      case FeedValueKind::Count:
        feed.*attribute.count = CountFromText(*value);
        break;
    }
  }
  if (formFileName) {
    feed.FileName = StoreFileName(group.GroupID, feed.ID);
    formedFileName = true;
  }
  return feed;
}

// Appends the groups of the GroupList element and gives unusable store-file names fresh ones.
GroupsFound LoadGroups(Settings& settings, const XmlNode& root,
                       const ConfigurationContext& context) {
  GroupsFound found;
  const XmlNode groupList = root.SelectSingleNode("GroupList");
  if (!groupList) {
    return found;
  }
  // Only elements can be groups: the white space between them is layout.
  for (const XmlNode& element : groupList.ChildElements()) {
    std::string name = element.Name();
    if (const XmlNode nameNode = element.SelectSingleNode("Name")) {
      name = nameNode.Text();
    } else if (name.empty()) {
      continue;
    }
    CFeedGroup& group = settings.groups.Append(CFeedGroup::CreateGroup(name, -1, settings.groups));
    if (const XmlNode expanded = element.SelectSingleNode("Expanded")) {
      group.Expanded = FlagFromText(expanded.Text());
    }
    if (const XmlNode groupId = element.SelectSingleNode("GroupID")) {
      group.GroupID = DecimalFromText(groupId.Text());
    }
    for (const XmlNode& feedElement : element.SelectNodes("FeedList")) {
      ++settings.groups.TotalFeedCount;
      bool formedFileName = false;
      group.Feeds.push_back(ReadFeed(feedElement, group, context, formedFileName));
      if (formedFileName) {
        found.olderItemFiles.push_back({settings.groups.size() - 1, group.Feeds.size() - 1});
      }
    }
  }
  // Only once every name is known: the first feed naming a store file keeps it.
  found.renamed = GiveFreshStoreNames(settings.groups);
  for (const StoreNameChange& change : found.renamed) {
    LogLoad(context, "Configuration: FileName \"" + change.oldName + "\" of feed \"" +
                         settings.groups[change.groupIndex].Feeds[change.feedIndex].Title +
                         "\" is " + std::string(change.reason) + "; the feed uses \"" +
                         change.newName + "\" instead");
  }
  return found;
}

// Saving passwords needs the key: without it they would be written in clear text.
bool CanSavePasswords(const ConfigurationContext& context) {
  return context.protector != nullptr;
}

void ReadColour(PackedColour& colour, std::string_view key, const XmlNode& element) {
  int components[3] = {};
  constexpr std::string_view kSuffixes[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::string> value =
        TrimmedAttribute(element, std::string(key) + std::string(kSuffixes[i]));
    if (!value) {
      return;
    }
    components[i] = DecimalFromText(*value);
    if (components[i] == -1) {
      return;
    }
  }
  colour = PackColour(static_cast<unsigned>(components[0]), static_cast<unsigned>(components[1]),
                      static_cast<unsigned>(components[2]));
}

void ReadSetting(Settings& settings, const SettingEntry& entry, const XmlNode& element,
                 const ConfigurationContext& context) {
  if (entry.kind == SettingKind::Colour) {
    ReadColour(settings.*entry.colour, entry.key, element);
    return;
  }
  const std::optional<std::string> value = TrimmedAttribute(element, entry.key);
  if (!value) {
    return;
  }
  switch (entry.kind) {
    case SettingKind::Flag:
      settings.*entry.number = FlagFromText(*value);
      break;
    case SettingKind::Number: {
      const int number = DecimalFromText(*value);
      settings.*entry.number = (entry.belowOneGives && number < 1) ? *entry.belowOneGives : number;
      break;
    }
    case SettingKind::Text:
      settings.*entry.text = *value;
      break;
    case SettingKind::SoundPath: {
      std::error_code error;
      if (!value->empty() && std::filesystem::is_regular_file(*value, error)) {
        settings.*entry.text = *value;
      }
      break;
    }
    case SettingKind::Password:
      settings.*entry.text = ReadProtected(*value, context);
      break;
    case SettingKind::Colour:
      break;
  }
}

void LoadSettings(Settings& settings, const XmlNode& root, const ConfigurationContext& context) {
  for (const std::string_view elementName : kSettingElements) {
    const XmlNode element = root.SelectSingleNode(elementName);
    if (!element) {
      continue;
    }
    for (const SettingEntry& entry : kSettingsTable) {
      if (entry.element == elementName) {
        ReadSetting(settings, entry, element, context);
      }
    }
  }
}

void LoadHistory(Settings& settings, const XmlNode& root) {
  for (const XmlNode& entry : root.SelectNodes("BrowserHistory")) {
    std::optional<std::string> url = TrimmedAttribute(entry, "URL");
    if (!url) {
      continue;
    }
    std::optional<std::string> time = TrimmedAttribute(entry, "Time");
    settings.HistoryUrls.push_back(std::move(*url));
    settings.HistoryTimes.push_back(time ? std::move(*time) : FormatDate(Now(), kPullTimeFormat));
  }
  // A script address chosen again from the list would run in whatever page is shown.
  DropUnsafeHistory(settings.HistoryUrls, settings.HistoryTimes);
}

std::string SettingValueText(const Settings& settings, const SettingEntry& entry,
                             const ConfigurationContext& context) {
  switch (entry.kind) {
    case SettingKind::Flag:
      return TextFromFlag(settings.*entry.number);
    case SettingKind::Number:
      return std::to_string(settings.*entry.number);
    case SettingKind::Text:
    case SettingKind::SoundPath:
      return settings.*entry.text;
    case SettingKind::Password:
      return WriteProtected(settings.*entry.text, context);
    case SettingKind::Colour:
      break;
  }
  return {};
}

void WriteSetting(XmlNode& element, const Settings& settings, const SettingEntry& entry,
                  const ConfigurationContext& context) {
  if (entry.kind == SettingKind::Colour) {
    const std::array<int, 3> components = ColourComponents(settings.*entry.colour);
    constexpr std::string_view kSuffixes[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
      element.SetAttribute(std::string(entry.key) + std::string(kSuffixes[i]),
                           std::to_string(components[i]));
    }
    return;
  }
  element.SetAttribute(entry.key, SettingValueText(settings, entry, context));
}

std::string FeedValueText(const Feed& feed, const FeedAttribute& attribute,
                          const ConfigurationContext& context) {
  switch (attribute.kind) {
    case FeedValueKind::Text:
      return feed.*attribute.text;
    case FeedValueKind::Password:
      return WriteProtected(feed.*attribute.text, context);
    case FeedValueKind::Integer:
      return std::to_string(feed.*attribute.integer);
    case FeedValueKind::Flag:
      return TextFromFlag(feed.*attribute.integer);
    case FeedValueKind::Count:
      return TextFromCount(feed.*attribute.count);
  }
  return {};
}

void WriteGroups(XmlNode& root, const Settings& settings, const ConfigurationContext& context) {
  XmlNode groupList = root.AppendElement("GroupList");
  for (std::size_t index = 0; index < settings.groups.size(); ++index) {
    const CFeedGroup& group = settings.groups[index];
    if (group.Deleted != 0) {
      continue;
    }
    // Deleted groups still count, so the names follow the group indices.
    XmlNode element = groupList.AppendElement("Group" + std::to_string(index + 1));
    element.AppendTextElement("Name", group.Name);
    element.AppendTextElement("Expanded", TextFromFlag(group.Expanded));
    element.AppendTextElement("GroupID", std::to_string(group.GroupID));
    for (const Feed& feed : group.Feeds) {
      XmlNode feedElement = element.AppendElement("FeedList");
      for (const FeedAttribute& attribute : kFeedAttributes) {
        feedElement.SetAttribute(attribute.name, FeedValueText(feed, attribute, context));
      }
    }
  }
}

}  // namespace

bool LoadConfiguration(Settings& settings, const std::filesystem::path& path,
                       const ConfigurationContext& context) {
  try {
    XmlDocument document;
    const XmlLoadResult loaded = document.LoadFile(path);
    const XmlNode root = loaded ? document.DocumentElement() : XmlNode();
    if (!root || root.Name() != kDocumentElement) {
      KeepUnreadableCopy(path);
      return false;
    }
    const GroupsFound found = LoadGroups(settings, root, context);
    LoadSettings(settings, root, context);
    LoadHistory(settings, root);
    PruneBrowserHistory(settings);
    if (found.olderItemFiles.empty() && found.renamed.empty()) {
      return true;
    }
    if (!CanSavePasswords(context)) {
      // The older file stays as it is, and so do the older item files: the next start with the
      // key upgrades both. The fresh names are formed the same way again until then.
      LogLoad(context, "Configuration: " + path.filename().string() +
                           " is not upgraded: without the password key the passwords would be "
                           "saved in clear text");
      return true;
    }
    // Saving at once upgrades the older file, so the item files are moved only once.
    for (const OlderItemFile& older : found.olderItemFiles) {
      const CFeedGroup& group = settings.groups[older.groupIndex];
      MoveOlderItemFile(group, group.Feeds[older.feedIndex], context);
    }
    if (!SaveConfiguration(settings, path, context)) {
      // The older file stays and is upgraded at the next start; what was read is used now.
      LogLoad(context, "Configuration: " + path.filename().string() + " could not be upgraded");
    }
    return true;
  } catch (const std::exception&) {
    // What was read so far stays; the program runs on with it.
    return true;
  }
}

bool SaveConfiguration(const Settings& settings, const std::filesystem::path& path,
                       const ConfigurationContext& context) {
  try {
    XmlDocument document;
    XmlNode root = document.CreateDocumentElement(kDocumentElement);
    if (!root) {
      return false;
    }
    WriteGroups(root, settings, context);
    for (const std::string_view elementName : kSettingElements) {
      XmlNode element = root.AppendElement(elementName);
      for (const SettingEntry& entry : kSettingsTable) {
        if (entry.element == elementName) {
          WriteSetting(element, settings, entry, context);
        }
      }
    }
    for (std::size_t i = 0; i < settings.HistoryUrls.size(); ++i) {
      XmlNode entry = root.AppendElement("BrowserHistory");
      entry.SetAttribute("URL", settings.HistoryUrls[i]);
      entry.SetAttribute("Time", i < settings.HistoryTimes.size() ? settings.HistoryTimes[i] : "");
    }
    return document.SaveFile(path);
  } catch (const std::exception&) {
    return false;
  }
}

void PruneBrowserHistory(Settings& settings, const DateTime& now) {
  if (settings.LimitBH == 0) {
    return;
  }
  std::vector<std::string> urls;
  std::vector<std::string> times;
  for (std::size_t i = 0; i < settings.HistoryUrls.size(); ++i) {
    const bool hasTime = i < settings.HistoryTimes.size();
    // A time that does not parse keeps its entry.
    if (hasTime && IsOlderThan(settings.HistoryTimes[i], settings.LimitBHDays, now)) {
      continue;
    }
    urls.push_back(std::move(settings.HistoryUrls[i]));
    if (hasTime) {
      times.push_back(std::move(settings.HistoryTimes[i]));
    }
  }
  settings.HistoryUrls = std::move(urls);
  settings.HistoryTimes = std::move(times);
}

void PruneBrowserHistory(Settings& settings) {
  PruneBrowserHistory(settings, Now());
}

}  // namespace quillhaven
