#include "app/pages/html_sanitizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "app/pages/html_nesting.h"
#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {
namespace {

// A description larger than this is cut: no feed item needs more, and the work stays bounded.
constexpr std::size_t kMaxInputBytes = std::size_t{4} * 1024 * 1024;
// Elements that would be written nested deeper than this are left out with their content.
constexpr std::size_t kMaxDepth = 128;
// The parsed tree is not followed deeper than this, through elements that are not written too.
constexpr int kMaxTreeDepth = 4 * kMaxDepth;

// NONET: a description never makes the parser fetch anything. The errors of broken markup are
// expected and not worth printing.
constexpr int kParseOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;

// The description is parsed as the content of a body, so loose text is not wrapped in an implied
// paragraph and head-only elements cannot swallow it.
constexpr std::string_view kOpening = "<html><head><meta charset=\"utf-8\"></head><body>";
constexpr std::string_view kClosing = "</body></html>";

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, DocDeleter>;

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// How an allowed attribute's value is checked.
enum class ValueRule { kText, kLink, kPicture, kNumber, kAlign, kVAlign, kDirection, kListType };

struct AllowedAttribute {
  std::string_view name;
  ValueRule rule;
};

// Attributes allowed on every allowed element.
constexpr std::array kGlobalAttributes = {
    AllowedAttribute{"title", ValueRule::kText},
    AllowedAttribute{"lang", ValueRule::kText},
    AllowedAttribute{"dir", ValueRule::kDirection},
    AllowedAttribute{"align", ValueRule::kAlign},
};

// Attributes allowed on some elements only; `elements` lists them separated by blanks.
struct ElementAttribute {
  std::string_view elements;
  AllowedAttribute attribute;
};

constexpr std::array kElementAttributes = {
    ElementAttribute{"a", {"href", ValueRule::kLink}},
    ElementAttribute{"img", {"src", ValueRule::kPicture}},
    ElementAttribute{"img", {"alt", ValueRule::kText}},
    ElementAttribute{"img table td th col colgroup", {"width", ValueRule::kNumber}},
    ElementAttribute{"img td th", {"height", ValueRule::kNumber}},
    ElementAttribute{"td th", {"colspan", ValueRule::kNumber}},
    ElementAttribute{"td th", {"rowspan", ValueRule::kNumber}},
    ElementAttribute{"td th tr thead tbody tfoot col colgroup", {"valign", ValueRule::kVAlign}},
    ElementAttribute{"th", {"abbr", ValueRule::kText}},
    ElementAttribute{"col colgroup", {"span", ValueRule::kNumber}},
    ElementAttribute{"table", {"border", ValueRule::kNumber}},
    ElementAttribute{"table", {"cellpadding", ValueRule::kNumber}},
    ElementAttribute{"table", {"cellspacing", ValueRule::kNumber}},
    ElementAttribute{"table", {"summary", ValueRule::kText}},
    ElementAttribute{"ol", {"start", ValueRule::kNumber}},
    ElementAttribute{"ol ul li", {"type", ValueRule::kListType}},
    ElementAttribute{"blockquote q del ins", {"cite", ValueRule::kLink}},
    ElementAttribute{"time del ins", {"datetime", ValueRule::kText}},
};

// Elements written back out. The void ones have no end tag.
constexpr auto kAllowedElements = std::to_array<std::string_view>(
    {"a",    "abbr",     "acronym",    "address", "article", "aside",  "b",     "bdi",
     "bdo",  "big",      "blockquote", "br",      "caption", "center", "cite",  "code",
     "col",  "colgroup", "dd",         "del",     "details", "dfn",    "div",   "dl",
     "dt",   "em",       "figcaption", "figure",  "footer",  "h1",     "h2",    "h3",
     "h4",   "h5",       "h6",         "header",  "hr",      "i",      "img",   "ins",
     "kbd",  "li",       "mark",       "ol",      "p",       "pre",    "q",     "s",
     "samp", "section",  "small",      "span",    "strike",  "strong", "sub",   "summary",
     "sup",  "table",    "tbody",      "td",      "tfoot",   "th",     "thead", "time",
     "tr",   "tt",       "u",          "ul",      "var",     "wbr"});
// Elements without content. libxml2 does not know all of them and may put what follows inside
// them; that content belongs after them.
constexpr auto kVoidElements =
    std::to_array<std::string_view>({"area", "base", "br", "col", "embed", "hr", "img", "input",
                                     "keygen", "link", "meta", "param", "source", "track", "wbr"});
// Elements left out together with everything inside them: active content, frames, plug-ins,
// forms, style sheets and what belongs in a head.
constexpr auto kDroppedElements = std::to_array<std::string_view>(
    {"applet",   "area",   "audio",  "base",     "basefont", "button",   "canvas",   "datalist",
     "dialog",   "embed",  "form",   "frame",    "frameset", "head",     "iframe",   "input",
     "keygen",   "link",   "math",   "meta",     "noembed",  "noframes", "noscript", "object",
     "optgroup", "option", "output", "param",    "portal",   "script",   "select",   "slot",
     "source",   "style",  "svg",    "template", "textarea", "title",    "track",    "video"});

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool ListsWord(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    const std::size_t blank = words.find(' ');
    if (words.substr(0, blank) == word) {
      return true;
    }
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
  }
  return false;
}

const AllowedAttribute* FindAttribute(std::string_view element, std::string_view attribute) {
  for (const AllowedAttribute& allowed : kGlobalAttributes) {
    if (allowed.name == attribute) {
      return &allowed;
    }
  }
  for (const ElementAttribute& allowed : kElementAttributes) {
    if (allowed.attribute.name == attribute && ListsWord(allowed.elements, element)) {
      return &allowed.attribute;
    }
  }
  return nullptr;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
  const std::string lower = AsciiLower(Trim(value, kXmlWhiteSpace));
  return std::find(choices.begin(), choices.end(), lower) != choices.end();
}

// A size or count: up to six digits, a size may end in "%".
bool IsNumber(std::string_view value) {
  value = Trim(value, kXmlWhiteSpace);
  if (!value.empty() && value.back() == '%') {
    value.remove_suffix(1);
  }
  return !value.empty() && value.size() <= 6 &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value as it may be written, or nothing when the attribute must go.
std::optional<std::string> CheckedValue(ValueRule rule, std::string_view value,
                                        std::string_view baseUrl) {
  switch (rule) {
    case ValueRule::kText:
      return std::string(value);
    case ValueRule::kLink:
    case ValueRule::kPicture: {
      std::string url =
          ResolveUrl(baseUrl, value, rule == ValueRule::kLink ? UrlUse::kLink : UrlUse::kPicture);
      if (url.empty()) {
        return std::nullopt;
      }
      return url;
    }
    case ValueRule::kNumber:
      return IsNumber(value) ? std::optional<std::string>(Trim(value, kXmlWhiteSpace))
                             : std::nullopt;
    case ValueRule::kAlign:
      return IsOneOf(value, {"left", "right", "center", "justify", "top", "middle", "bottom"})
                 ? std::optional<std::string>(AsciiLower(Trim(value, kXmlWhiteSpace)))
                 : std::nullopt;
    case ValueRule::kVAlign:
      return IsOneOf(value, {"top", "middle", "bottom", "baseline"})
                 ? std::optional<std::string>(AsciiLower(Trim(value, kXmlWhiteSpace)))
                 : std::nullopt;
    case ValueRule::kDirection:
      return IsOneOf(value, {"ltr", "rtl", "auto"})
                 ? std::optional<std::string>(AsciiLower(Trim(value, kXmlWhiteSpace)))
                 : std::nullopt;
    case ValueRule::kListType: {
      const std::string_view trimmed = Trim(value, kXmlWhiteSpace);
      const bool known = trimmed == "1" || trimmed == "a" || trimmed == "A" || trimmed == "i" ||
                         trimmed == "I" || IsOneOf(trimmed, {"disc", "circle", "square"});
      return known ? std::optional<std::string>(trimmed) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::string_view NameOf(const xmlNode* node) {
  return node->name == nullptr ? std::string_view()
                               : std::string_view(reinterpret_cast<const char*>(node->name));
}

std::string ContentOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  if (content == nullptr) {
    return {};
  }
  std::string text(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return text;
}

// Whether the element holds an element that ends a paragraph: such a paragraph is written as a
// division, since a browser would end it at that element and leave the rest outside.
bool HoldsParagraphEnder(const xmlNode* node, int depth) {
  if (depth >= kMaxTreeDepth) {
    return false;
  }
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      continue;
    }
    const std::string_view name = NameOf(child);
    if (Contains(kDroppedElements, name) && !Contains(kVoidElements, name)) {
      continue;
    }
    if ((EndsParagraph(name) && Contains(kAllowedElements, name)) ||
        HoldsParagraphEnder(child, depth + 1)) {
      return true;
    }
  }
  return false;
}

// Writes the parsed description back out, element by element, each where a browser keeps it.
class MarkupWriter {
 public:
  explicit MarkupWriter(const SanitizeOptions& options) : m_options(options) {}

  std::string Write(const xmlDoc* doc, std::size_t sizeHint) {
    m_out.reserve(sizeHint);
    WriteNodes(doc->children, 0);
    return std::move(m_out);
  }

 private:
  struct Attribute {
    std::string_view name;
    std::string value;
  };

  std::vector<Attribute> AllowedAttributes(const xmlNode* node, std::string_view name) const {
    std::vector<Attribute> attributes;
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
      const std::string attributeName = AsciiLower(reinterpret_cast<const char*>(attribute->name));
      const AllowedAttribute* allowed = FindAttribute(name, attributeName);
      if (allowed == nullptr) {
        continue;
      }
      std::optional<std::string> value = CheckedValue(
          allowed->rule, ContentOf(reinterpret_cast<const xmlNode*>(attribute)), m_options.baseUrl);
      if (value) {
        attributes.push_back({allowed->name, std::move(*value)});
      }
    }
    return attributes;
  }

  // The placeholder picture instead of a remote one: its address shows as the tooltip, nothing
  // is fetched from it.
  std::vector<Attribute> Placeholder(std::vector<Attribute> attributes) const {
    std::vector<Attribute> shown = {{"src", m_options.picturePlaceholder}};
    for (std::string_view name : {"src", "alt"}) {
      const auto found = std::find_if(attributes.begin(), attributes.end(),
                                      [name](const Attribute& a) { return a.name == name; });
      if (found != attributes.end()) {
        shown.push_back({name == "src" ? "title" : name, std::move(found->value)});
      }
    }
    return shown;
  }

  void WriteElement(const xmlNode* node, int depth) {
    if (depth >= kMaxTreeDepth) {
      return;
    }
    const std::string_view name = NameOf(node);
    const bool isVoid = Contains(kVoidElements, name);
    if (Contains(kDroppedElements, name)) {
      if (isVoid) {
        WriteNodes(node->children, depth + 1);
      }
      return;
    }
    const Placement placement = Contains(kAllowedElements, name)
                                    ? m_open.PlacementOf(name)
                                    : Placement::kUnwrap;  // html, body, font, unknown tags
    if (placement == Placement::kDrop) {
      return;
    }
    if (placement == Placement::kUnwrap) {
      WriteNodes(node->children, depth + 1);
      return;
    }
    std::vector<Attribute> attributes = AllowedAttributes(node, name);
    if (name == "img") {
      const auto source = std::find_if(attributes.begin(), attributes.end(),
                                       [](const Attribute& a) { return a.name == "src"; });
      const bool hasSource = source != attributes.end();
      const bool fetched = hasSource && m_options.remotePictures &&
                           MayFetchPicture(source->value, m_options.localPictures);
      // A picture that may not be fetched shows nothing at all rather than a broken frame.
      if (!hasSource || (!fetched && m_options.picturePlaceholder.empty())) {
        WriteNodes(node->children, depth + 1);
        return;
      }
      if (!fetched) {
        attributes = Placeholder(std::move(attributes));
      }
    }
    m_open.Place(placement, m_out);
    // The depth of what is written, so that the same markup read again is cut the same way.
    if (m_open.Depth() >= kMaxDepth) {
      return;
    }
    const std::string_view written =
        name == "p" && HoldsParagraphEnder(node, depth + 1) ? std::string_view("div") : name;
    m_out += '<';
    m_out += written;
    for (const Attribute& attribute : attributes) {
      m_out += ' ';
      m_out += attribute.name;
      m_out += "=\"";
      AppendHtmlEscaped(m_out, attribute.value);
      m_out += '"';
    }
    // libxml2 does not know every empty element (wbr): written the XML way, which browsers read
    // the same, its next reading cannot take what follows as its content.
    const htmlElemDesc* known = htmlTagLookup(reinterpret_cast<const xmlChar*>(node->name));
    m_out += isVoid && (known == nullptr || known->empty == 0) ? "/>" : ">";
    if (isVoid) {
      WriteNodes(node->children, depth + 1);
      return;
    }
    m_open.Open(written);
    WriteNodes(node->children, depth + 1);
    m_open.Close(m_out);
  }

  void WriteText(std::string_view text) {
    if (m_open.PlaceText(text, m_out)) {
      AppendHtmlEscaped(m_out, text);
    }
  }

  void WriteNodes(const xmlNode* first, int depth) {
    for (const xmlNode* node = first; node != nullptr; node = node->next) {
      switch (node->type) {
        case XML_ELEMENT_NODE:
          WriteElement(node, depth);
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          if (node->content != nullptr) {
            WriteText(reinterpret_cast<const char*>(node->content));
          }
          break;
        default:
          // Comments, processing instructions, document types: nothing a reader sees.
          break;
      }
    }
  }

  const SanitizeOptions& m_options;
  OpenElements m_open;
  std::string m_out;
};

// The text with every byte that belongs to no well-formed UTF-8 sequence replaced by U+FFFD:
// libxml2 would otherwise switch the whole text to Latin-1 and hand the bad bytes through.
std::string WellFormed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = DecodeUtf8(text);
    if (sequence.length == 0) {
      AppendUtf8(out, U'\uFFFD');
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, sequence.length));
      text.remove_prefix(sequence.length);
    }
  }
  return out;
}

// Cuts at most kMaxInputBytes, never inside a UTF-8 sequence.
std::string_view Bounded(std::string_view html) {
  if (html.size() <= kMaxInputBytes) {
    return html;
  }
  std::size_t end = kMaxInputBytes;
  while (end > 0 && (static_cast<unsigned char>(html[end]) & 0xC0u) == 0x80u) {
    --end;
  }
  return html.substr(0, end);
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text);
  return out;
}

std::string SanitizeHtml(std::string_view html, const SanitizeOptions& options) {
  InitialiseLibrary();
  html = Bounded(html);
  std::string wrapped;
  wrapped.reserve(kOpening.size() + html.size() + kClosing.size());
  wrapped.append(kOpening);
  if (IsUtf8(html)) {
    wrapped.append(html);
  } else {
    wrapped.append(WellFormed(html));
  }
  wrapped.append(kClosing);
  static_assert(3 * kMaxInputBytes + 64 < static_cast<std::size_t>(INT_MAX));
  const HtmlDoc doc(htmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr,
                                   "UTF-8", kParseOptions));
  if (!doc) {
    return {};
  }
  return MarkupWriter(options).Write(doc.get(), html.size());
}

}  // namespace quillhaven
