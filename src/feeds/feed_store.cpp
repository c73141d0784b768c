/*
 * Carries a feed's channel and items between memory and its XML store file. Loading resolves the
 * feed's file name to a path, clears the record, and reads either the RSS layout or the older
 * attribute layout, chosen by whether a Quillhaven element is found. Saving builds a whole new RSS
 * document from the record and replaces nothing piecemeal. Exceptions from reading, building and
 * saving the XML are turned into 1 or 0 results, with some failures logged. The feed's title lives
 * in the group list, so it is written to the file but not read back into the record.
 */
#include "feeds/feed_store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/decimal_text.h"
#include "base/text.h"
#include "feeds/channel_fields.h"
#include "feeds/dates.h"
#include "feeds/new_id.h"
#include "feeds/xml_document.h"

namespace quillhaven {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading helpers

// The fetch time given to items whose file does not say when they were fetched; taken once per
// file so that a large file does not ask the clock for every item.
class PullTimeDefault {
 public:
  const std::string& Text() {
    if (!m_text) {
      m_text = FormatDate(Now(), kPullTimeFormat);
    }
    return *m_text;
  }

 private:
  // Empty until an item first lacks a fetch time; a file that names them all never asks the clock.
  std::optional<std::string> m_text;
};

// Numbers are stored as signed decimals, so an unsigned field reads back through int.
unsigned UnsignedFromText(std::string_view text) {
  return static_cast<unsigned>(ParseLeadingDecimal(text));
}

bool IsFalse(std::string_view text) {
  return EqualsIgnoringAsciiCase(text, "false");
}

// Channel fields, each from the first element of its name in document order. One pass over the
// channel's children: a path search per field would walk past every item again and again.
void ReadChannel(const XmlDocument& doc, FeedChannel& channel) {
  // Pairs an element name with the member it fills, so one loop serves every plain text field.
  struct TextField {
    std::string_view name;
    std::string FeedChannel::*field;
  };
  // There is no entry for title, because FeedChannel has no such field. The category's domain
  // attribute is handled in the loop below.
  static constexpr std::array<TextField, 13> kChannelFields = {{
      {"link", &FeedChannel::link},
      {"description", &FeedChannel::description},
      {"pubDate", &FeedChannel::pubDate},
      {"lastBuildDate", &FeedChannel::lastBuildDate},
      {"managingEditor", &FeedChannel::managingEditor},
      {"webMaster", &FeedChannel::webMaster},
      {"copyright", &FeedChannel::copyright},
      {"category", &FeedChannel::category},
      {"rating", &FeedChannel::rating},
      {"generator", &FeedChannel::generator},
      {"language", &FeedChannel::language},
      {"docs", &FeedChannel::docs},
      {"ttl", &FeedChannel::ttl},
  }};
  static constexpr std::array<TextField, 4> kImageFields = {{
      {"url", &FeedChannel::imageUrl},
      {"title", &FeedChannel::imageTitle},
      {"link", &FeedChannel::imageLink},
      {"description", &FeedChannel::imageDescription},
  }};
  // The flags record that an element was met, not that it had text, so an empty first element
  // still wins over a later filled one. They stand outside the channel loop and therefore hold
  // across several channel elements.
  std::array<bool, kChannelFields.size()> channelSeen{};
  std::array<bool, kImageFields.size()> imageSeen{};
  bool skipHoursSeen = false;
  bool skipDaysSeen = false;
  bool widthSeen = false;
  bool heightSeen = false;

  for (const XmlNode& channelNode : doc.SelectNodes("rss/channel")) {
    for (const XmlNode& child : channelNode.ChildElements()) {
      const std::string name = child.Name();
      // Items are left to ReadStoreItems.
      if (name == "item") {
        continue;
      }
      if (name == "skipHours" || name == "skipDays") {
        bool& seen = name == "skipHours" ? skipHoursSeen : skipDaysSeen;
        if (!seen) {
          seen = true;
          (name == "skipHours" ? channel.skipHours : channel.skipDays) = JoinedChildTexts(child);
        }
        continue;
      }
      if (name == "image") {
        // Flags are kept per part, not per image: a second image element can still supply a part
        // that the first one lacked.
        for (const XmlNode& part : child.ChildElements()) {
          const std::string partName = part.Name();
          if (partName == "width" || partName == "height") {
            bool& seen = partName == "width" ? widthSeen : heightSeen;
            if (!seen) {
              seen = true;
              (partName == "width" ? channel.imageWidth : channel.imageHeight) =
                  UnsignedFromText(part.Text());
            }
            continue;
          }
          for (std::size_t i = 0; i < kImageFields.size(); ++i) {
            if (!imageSeen[i] && kImageFields[i].name == partName) {
              imageSeen[i] = true;
              channel.*kImageFields[i].field = part.Text();
            }
          }
        }
        continue;
      }
      for (std::size_t i = 0; i < kChannelFields.size(); ++i) {
        if (!channelSeen[i] && kChannelFields[i].name == name) {
          channelSeen[i] = true;
          channel.*kChannelFields[i].field = child.Text();
          // Read together with the text, so that the domain comes from the same element as the
          // category.
          if (name == "category") {
            channel.categoryDomain = child.Attribute("domain").value_or(std::string());
          }
        }
      }
    }
  }
}

// The child elements of a stored item; the first element of each name counts.
enum ItemElement : unsigned {
  // Each value is the index into kItemElementNames and also the bit number in ReadItem's mask. A
  // new element therefore needs the same place in both lists, stands before kItemElementCount, and
  // the count must not exceed the mask's 32 bits.
  kTitle,
  kLink,
  kDescription,
  kPubDate,
  kAuthor,
  kGuid,
  kComments,
  kCategory,
  kSource,
  kEnclosure,
  kId,
  kReaded,
  kActive,
  kRealPullTime,
  kItemElementCount
};

// In the order of ItemElement, read row by row from left to right. The array's size is fixed by
// the enum, so a forgotten name would not fail to compile but leave an empty entry at the end. The
// names must also match those AppendItem writes.
constexpr std::array<std::string_view, kItemElementCount> kItemElementNames = {
    "title",           "link",
    "description",     "pubDate",
    "author",          "guid",
    "comments",        "category",
    "source",          "enclosure",
    "tovrikQH-ID",     "tovrikQH-Readed",
    "tovrikQH-Active", "tovrikQH-RealPullTime"};

std::optional<unsigned> ItemElementOf(std::string_view name) {
  for (unsigned i = 0; i < kItemElementCount; ++i) {
    if (kItemElementNames[i] == name) {
      return i;
    }
  }
  return std::nullopt;
}

// One pass over the item's children instead of a path search per field: store files hold
// thousands of items.
FeedItem ReadItem(const XmlNode& node, PullTimeDefault& pullTime, ItemIdDraw& ids) {
  FeedItem item;
  // One bit per element already met. The first guid, index 5, sets bit value 32; a second guid
  // finds that bit set and is skipped.
  std::uint32_t seen = 0;
  for (const XmlNode& child : node.ChildElements()) {
    const std::optional<unsigned> element = ItemElementOf(child.Name());
    if (!element || (seen & (1u << *element)) != 0) {
      continue;
    }
    seen |= 1u << *element;
    switch (*element) {
      case kTitle:
        item.title = child.Text();
        break;
      case kLink:
        item.link = child.Text();
        break;
      case kDescription:
        item.description = child.Text();
        break;
      case kPubDate:
        item.pubDate = child.Text();
        break;
      case kAuthor:
        item.author = child.Text();
        break;
      case kGuid:
        item.guid = child.Text();
        // Only the exact text "false" gives 0. A missing attribute or any other spelling counts as
        // a permalink, which is the default AppendItem relies on when it leaves the attribute out.
        item.isPermaLink = child.Attribute("isPermaLink") == "false" ? 0 : 1;
        break;
      case kComments:
        item.comments = child.Text();
        break;
      case kCategory:
        item.category = child.Text();
        item.categoryDomain = child.Attribute("domain").value_or(std::string());
        break;
      case kSource:
        item.source = child.Text();
        item.sourceUrl = child.Attribute("url").value_or(std::string());
        break;
      case kEnclosure:
        // An enclosure carries its data in attributes only; its text is ignored.
        item.enclosureUrl = child.Attribute("url").value_or(std::string());
        item.enclosureLength = UnsignedFromText(child.Attribute("length").value_or(std::string()));
        item.enclosureType = child.Attribute("type").value_or(std::string());
        break;
      case kId:
        item.ID = UnsignedFromText(child.Text());
        break;
      case kReaded:
        item.Readed = UnsignedFromText(child.Text());
        break;
      case kActive:
        item.Active = UnsignedFromText(child.Text());
        break;
      case kRealPullTime:
        item.RealPullTime = child.Text();
        break;
      default:
        break;
    }
  }
  // The defaults from here on depend on whether the element was present, not on its value: an
  // empty tovrikQH-Readed element is still parsed as a number and does not fall back to 1.
  if ((seen & (1u << kId)) == 0) {
    item.ID = ids.Draw();
  }
  if ((seen & (1u << kReaded)) == 0) {
    item.Readed = 1;  // a plain feed file counts as read...
  }
  if ((seen & (1u << kActive)) == 0) {
    item.Active = 0;  // ...and as deleted
  }
  if ((seen & (1u << kRealPullTime)) == 0) {
    item.RealPullTime = pullTime.Text();
  }
  return item;
}

void ReadStoreItems(const XmlDocument& doc, CFeedContent& record) {
  const std::vector<XmlNode> nodes = doc.SelectNodes("rss/channel/item");
  // Collects the items of every channel element, in document order, which becomes their order in
  // the record.
  record.items.reserve(nodes.size());
  PullTimeDefault pullTime;
  // One draw and one default time serve the whole file, so neither is set up again for each item.
  ItemIdDraw ids(record.items);
  for (const XmlNode& node : nodes) {
    // An item enters the record only once it is read in full. If a later one throws, those before
    // it are whole, and ReadStoreFile can keep them.
    record.items.push_back(ReadItem(node, pullTime, ids));
  }
}

// The item list of earlier versions: one FeedList element per item, its data in attributes.
void ReadLegacyItems(const XmlDocument& doc, CFeedContent& record) {
  const std::vector<XmlNode> nodes = doc.SelectNodes("Quillhaven/FeedList");
  record.items.reserve(nodes.size());
  PullTimeDefault pullTime;
  ItemIdDraw ids(record.items);
  for (const XmlNode& node : nodes) {
    FeedItem item;
    item.title = node.Attribute("Title").value_or(std::string());
    item.description = std::string(Trim(node.Attribute("Description").value_or(""), kCWhiteSpace));
    item.author = node.Attribute("Autor").value_or(std::string());
    item.link = node.Attribute("Link").value_or(std::string());
    // The image stands on each item but belongs to the channel here: the last item that has the
    // attribute decides, and items without it leave the earlier value alone.
    if (std::optional<std::string> image = node.Attribute("Image")) {
      record.channel.imageUrl = std::move(*image);
    }
    const std::optional<std::string> readed = node.Attribute("Readed");
    // A missing attribute means read, "false" in any letter case means unread, and any other text
    // means read.
    item.Readed = readed ? (IsFalse(*readed) ? 0 : 1) : 1;
    const std::optional<std::string> active = node.Attribute("Active");
    // Here a missing attribute means inactive, so the defaults agree with those of ReadItem.
    item.Active = active ? (IsFalse(*active) ? 0 : 1) : 0;
    std::optional<std::string> pulled = node.Attribute("PullTime");
    if (pulled) {
      item.RealPullTime = std::move(*pulled);
    } else {
      item.RealPullTime = pullTime.Text();
    }
    // The fetch time is the fallback, so it must be settled before this line. A Date that parses
    // replaces it below in the stored format; one that does not parse leaves it standing.
    item.pubDate = item.RealPullTime;
    if (const std::optional<std::string> date = node.Attribute("Date")) {
      if (const std::optional<DateTime> parsed = ParseDate(NormaliseDate(*date))) {
        item.pubDate = FormatDate(*parsed, kItemDateFormat);
      }
    }
    item.isPermaLink = 1;
    // IDs are always drawn for this layout, as none is read from the element.
    item.ID = ids.Draw();
    record.items.push_back(std::move(item));
  }
}

// ---------------------------------------------------------------------------------------------
// Writing helpers

std::string DecimalText(unsigned value) {
  // The counterpart of UnsignedFromText: values above the int range come out negative, so
  // 4294967295 is written as "-1".
  return std::to_string(static_cast<int>(value));
}

void AppendIfNotEmpty(XmlNode& parent, std::string_view name, const std::string& text) {
  // Leaving the element out loses nothing, because the reader starts from a cleared record in
  // which these texts are empty.
  if (!text.empty()) {
    parent.AppendTextElement(name, text);
  }
}

// Text with an optional attribute, written only when the text is non-empty.
void AppendWithAttribute(XmlNode& parent, std::string_view name, const std::string& text,
                         std::string_view attribute, const std::string& value) {
  // The attribute goes with the text: a category domain without a category is not stored.
  if (text.empty()) {
    return;
  }
  XmlNode node = parent.AppendTextElement(name, text);
  if (!value.empty()) {
    node.SetAttribute(attribute, value);
  }
}

// One child per ";"-separated piece; the text after the last ";" is the last child.
void AppendList(XmlNode& parent, std::string_view name, std::string_view childName,
                std::string_view joined) {
  // An empty text must stop here, since the loop below would otherwise write one empty child.
  if (joined.empty()) {
    return;
  }
  XmlNode list = parent.AppendElement(name);
  for (;;) {
    const std::size_t separator = joined.find(';');
    // Without a further separator, substr(0, npos) takes the whole rest, so the last piece needs
    // no case of its own. "0;6" gives "0", is cut to "6", gives "6" and ends.
    list.AppendTextElement(childName, joined.substr(0, separator));
    if (separator == std::string_view::npos) {
      break;
    }
    joined.remove_prefix(separator + 1);
  }
}

void AppendImage(XmlNode& channelNode, const FeedChannel& channel) {
  // A single filled part is enough to write the image. Width and height count as unset when 0, and
  // a missing element reads back as 0.
  if (channel.imageUrl.empty() && channel.imageTitle.empty() && channel.imageLink.empty() &&
      channel.imageDescription.empty() && channel.imageWidth == 0 && channel.imageHeight == 0) {
    return;
  }
  XmlNode image = channelNode.AppendElement("image");
  AppendIfNotEmpty(image, "url", channel.imageUrl);
  AppendIfNotEmpty(image, "title", channel.imageTitle);
  AppendIfNotEmpty(image, "link", channel.imageLink);
  AppendIfNotEmpty(image, "description", channel.imageDescription);
  if (channel.imageWidth > 0) {
    image.AppendTextElement("width", DecimalText(channel.imageWidth));
  }
  if (channel.imageHeight > 0) {
    image.AppendTextElement("height", DecimalText(channel.imageHeight));
  }
}

void AppendItem(XmlNode& channelNode, const FeedItem& item) {
  XmlNode node = channelNode.AppendElement("item");
  AppendIfNotEmpty(node, "title", item.title);
  AppendIfNotEmpty(node, "link", item.link);
  AppendIfNotEmpty(node, "description", item.description);
  AppendIfNotEmpty(node, "pubDate", item.pubDate);
  AppendIfNotEmpty(node, "author", item.author);
  if (!item.guid.empty()) {
    XmlNode guid = node.AppendTextElement("guid", item.guid);
    // Written only for 0, because the reader takes a missing attribute as 1. The flag has no place
    // of its own in the file: without a guid it is not stored and reads back as 1.
    if (item.isPermaLink == 0) {
      guid.SetAttribute("isPermaLink", "false");
    }
  }
  AppendIfNotEmpty(node, "comments", item.comments);
  AppendWithAttribute(node, "category", item.category, "domain", item.categoryDomain);
  AppendWithAttribute(node, "source", item.source, "url", item.sourceUrl);
  // Unlike category and source, an enclosure has no text to depend on, so any one of its three
  // values is enough to write it.
  if (!item.enclosureUrl.empty() || item.enclosureLength > 0 || !item.enclosureType.empty()) {
    XmlNode enclosure = node.AppendElement("enclosure");
    if (!item.enclosureUrl.empty()) {
      enclosure.SetAttribute("url", item.enclosureUrl);
    }
    if (item.enclosureLength > 0) {
      enclosure.SetAttribute("length", DecimalText(item.enclosureLength));
    }
    if (!item.enclosureType.empty()) {
      enclosure.SetAttribute("type", item.enclosureType);
    }
  }
  // These three are written even when 0, because their absence has a meaning for ReadItem: without
  // tovrikQH-Active the item would come back as deleted, without tovrikQH-Readed as read, and
  // without tovrikQH-ID under a newly drawn ID.
  node.AppendTextElement("tovrikQH-ID", DecimalText(item.ID));
  node.AppendTextElement("tovrikQH-Readed", DecimalText(item.Readed));
  node.AppendTextElement("tovrikQH-Active", DecimalText(item.Active));
  // If this is left out, the next read fills in its own current time.
  AppendIfNotEmpty(node, "tovrikQH-RealPullTime", item.RealPullTime);
}

void BuildStoreDocument(XmlDocument& doc, const CFeedContent& record, const std::string& title) {
  const FeedChannel& c = record.channel;
  // XML allows its declaration only at the very start of a document, so this has to be the first
  // node appended.
  doc.AppendProcessingInstruction("xml", "version='1.0'");
  if (const std::string data = StylesheetData(c); !data.empty()) {
    doc.AppendProcessingInstruction("xml-stylesheet", data);
  }

  // The root is rss whatever layout the record was read from, so a file in the older layout is
  // converted by its first save.
  XmlNode rss = doc.CreateDocumentElement("rss");
  rss.SetAttribute("version", "2.0");
  XmlNode channel = rss.AppendElement("channel");
  AppendIfNotEmpty(channel, "title", title);
  AppendIfNotEmpty(channel, "link", c.link);
  AppendIfNotEmpty(channel, "description", c.description);
  AppendIfNotEmpty(channel, "pubDate", c.pubDate);
  AppendIfNotEmpty(channel, "lastBuildDate", c.lastBuildDate);
  AppendIfNotEmpty(channel, "managingEditor", c.managingEditor);
  AppendIfNotEmpty(channel, "webMaster", c.webMaster);
  AppendIfNotEmpty(channel, "copyright", c.copyright);
  AppendWithAttribute(channel, "category", c.category, "domain", c.categoryDomain);
  AppendIfNotEmpty(channel, "rating", c.rating);
  AppendIfNotEmpty(channel, "generator", c.generator);
  AppendIfNotEmpty(channel, "language", c.language);
  AppendIfNotEmpty(channel, "docs", c.docs);
  AppendIfNotEmpty(channel, "ttl", c.ttl);
  AppendList(channel, "skipHours", "hour", c.skipHours);
  AppendList(channel, "skipDays", "day", c.skipDays);
  AppendImage(channel, c);
  // Inactive items are written as well; their tovrikQH-Active value keeps them marked as deleted.
  for (const FeedItem& item : record.items) {
    AppendItem(channel, item);
  }
}

}  // namespace

int ReadStoreFile(const std::filesystem::path& path, CFeedContent& record, const Log& log) {
  // Cleared before anything can fail, so the record never shows items of the feed it held before.
  record.Clear();
  // Tells the handler below whether an exception came from opening and parsing the file or from
  // reading a document that had already loaded.
  bool loaded = false;
  try {
    XmlDocument doc;
    if (!doc.LoadFile(path)) {
      return 0;
    }
    loaded = true;
    // In the older layout the channel receives nothing but the image address, so the stylesheet
    // and channel passes are skipped.
    if (doc.SelectSingleNode("Quillhaven")) {
      ReadLegacyItems(doc, record);
      return 1;
    }
    ReadStylesheet(doc, record.channel);
    ReadChannel(doc, record.channel);
    ReadStoreItems(doc, record);
    return 1;
  } catch (...) {
    // Nothing was read yet, so the result is the same as for a file that does not load: an empty
    // record and 0.
    if (!loaded) {
      record.Clear();
      return 0;
    }
    // Keep what was read completely; a damaged tail should not cost the whole feed.
    log.WriteLog(kLogLoadFeed);
    return 1;
  }
}

int WriteStoreFile(const std::filesystem::path& path, const CFeedContent& record,
                   const std::string& title, const Log& log) {
  // An optional, so that creating the document can have a try block of its own while the object
  // outlives it for the two steps that follow.
  std::optional<XmlDocument> doc;
  try {
    doc.emplace();
  } catch (...) {
    return 0;
  }
  try {
    BuildStoreDocument(*doc, record, title);
  } catch (...) {
    // What was built is still saved, as earlier versions did.
    log.WriteLog(kLogSaveFeed);
  }
  bool saved = false;
  try {
    // The result depends on this step alone: a record that was only partly built still returns 1
    // once its document is saved.
    saved = doc->SaveFile(path);
  } catch (...) {
    saved = false;
  }
  // A false result and an exception from SaveFile are treated alike: logged, and reported as 0.
  if (!saved) {
    log.WriteLog(kLogSaveFeedFile);
    return 0;
  }
  return 1;
}

int FeedStore::LoadItems(const CFeedGroup& group, std::size_t feedIndex,
                         CFeedContent& record) const {
  // An index past the end and a file name that StoreFilePath refuses both end as no path, which
  // gives an empty record and 0 without a file being opened.
  const std::optional<std::filesystem::path> path =
      feedIndex < group.Feeds.size() ? StorePath(group.Feeds[feedIndex]) : std::nullopt;
  if (!path) {
    record.Clear();
    return 0;
  }
  return ReadStoreFile(*path, record, m_log);
}

int FeedStore::SaveItems(const CFeedGroup& group, std::size_t feedIndex,
                         const CFeedContent& record) const {
  if (feedIndex >= group.Feeds.size()) {
    return 0;
  }
  // The title written to the file is taken from the feed at this moment, so a renamed feed gets
  // its new title into the file with the next save.
  const Feed& feed = group.Feeds[feedIndex];
  const std::optional<std::filesystem::path> path = StorePath(feed);
  return path ? WriteStoreFile(*path, record, feed.Title, m_log) : 0;
}

// Reads the feed's file, hands the record to the callback and writes it back only if the callback
// returns true. The callback must report each change it wants kept, as the record is local and
// otherwise dropped.
StoredChange FeedStore::ChangeItems(const Feed& feed,
                                    const std::function<bool(CFeedContent&)>& change) const {
  const std::optional<std::filesystem::path> path = StorePath(feed);
  if (!path) {
    return StoredChange::Unreadable;
  }
  CFeedContent record;
  if (ReadStoreFile(*path, record, m_log) != 1) {
    std::error_code error;
    // Tells a missing file from one that is there but did not load. Going on in the second case
    // would replace the stored items with a nearly empty record. A failed existence check sets
    // error and is treated as if the file were there.
    if (std::filesystem::exists(*path, error) || error) {
      return StoredChange::Unreadable;
    }
    record.Clear();  // a feed without a store file simply has no items yet
  }
  if (!change(record)) {
    return StoredChange::Unchanged;
  }
  return WriteStoreFile(*path, record, feed.Title, m_log) == 1 ? StoredChange::Saved
                                                               : StoredChange::NotSaved;
}

// Loading, saving and changing all get their path here, so the plain-file-name rule of
// StoreFilePath holds for each of them; an empty result must be handled before any file access.
std::optional<std::filesystem::path> FeedStore::StorePath(const Feed& feed) const {
  return StoreFilePath(m_dataFolder, feed.FileName);
}

}  // namespace quillhaven
