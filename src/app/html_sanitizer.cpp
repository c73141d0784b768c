#include "app/html_sanitizer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {
namespace {

// A description larger than this is cut: no feed item needs more, and the work stays bounded.
constexpr std::size_t kMaxInputBytes = 4u * 1024u * 1024u;
// Elements nested deeper than this are left out with their content.
constexpr int kMaxDepth = 128;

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
constexpr auto kVoidElements = std::to_array<std::string_view>({"br", "col", "hr", "img", "wbr"});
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
std::optional<std::string> CheckedValue(ValueRule rule, std::string_view value) {
  switch (rule) {
    case ValueRule::kText:
      return std::string(value);
    case ValueRule::kLink:
    case ValueRule::kPicture: {
      std::string url =
          SafeRelativeUrl(value, rule == ValueRule::kLink ? UrlUse::kLink : UrlUse::kPicture);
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

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

void WriteNodes(const xmlNode* first, int depth, bool inTable, std::string& out);

// Parts of a table only count inside one: a stray cell would close the cell of the page around
// the description.
constexpr auto kTableParts = std::to_array<std::string_view>(
    {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});

void WriteElement(const xmlNode* node, int depth, bool inTable, std::string& out) {
  const std::string_view name = NameOf(node);
  if (Contains(kDroppedElements, name) || depth >= kMaxDepth) {
    return;
  }
  if (!Contains(kAllowedElements, name) || (!inTable && Contains(kTableParts, name))) {
    // html, body, font, label and every unknown tag: the text stays, the tag goes.
    WriteNodes(node->children, depth + 1, inTable, out);
    return;
  }
  std::string attributes;
  bool hasSource = false;
  for (const xmlAttr* attribute = node->properties; attribute != nullptr;
       attribute = attribute->next) {
    const std::string attributeName = AsciiLower(reinterpret_cast<const char*>(attribute->name));
    const AllowedAttribute* allowed = FindAttribute(name, attributeName);
    if (allowed == nullptr) {
      continue;
    }
    const std::optional<std::string> value =
        CheckedValue(allowed->rule, ContentOf(reinterpret_cast<const xmlNode*>(attribute)));
    if (!value) {
      continue;
    }
    hasSource = hasSource || allowed->name == "src";
    attributes += ' ';
    attributes += allowed->name;
    attributes += "=\"";
    AppendEscaped(attributes, *value);
    attributes += '"';
  }
  if (name == "img" && !hasSource) {
    // A picture that may not be fetched shows nothing at all rather than a broken frame.
    return;
  }
  out += '<';
  out += name;
  out += attributes;
  out += '>';
  if (Contains(kVoidElements, name)) {
    return;
  }
  WriteNodes(node->children, depth + 1, inTable || name == "table", out);
  out += "</";
  out += name;
  out += '>';
}

void WriteNodes(const xmlNode* first, int depth, bool inTable, std::string& out) {
  for (const xmlNode* node = first; node != nullptr; node = node->next) {
    switch (node->type) {
      case XML_ELEMENT_NODE:
        WriteElement(node, depth, inTable, out);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (node->content != nullptr) {
          AppendEscaped(out, reinterpret_cast<const char*>(node->content));
        }
        break;
      default:
        // Comments, processing instructions, document types: nothing a reader sees.
        break;
    }
  }
}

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

bool IsSchemeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The URL as a browser reads it: without tabs and line breaks anywhere, and without blanks and
// control characters around it.
std::string NormalisedUrl(std::string_view url) {
  std::string result;
  result.reserve(url.size());
  for (char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') {
      result += c;
    }
  }
  const auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= 0x20u; };
  const auto first = std::find_if_not(result.begin(), result.end(), isEdge);
  const auto last = std::find_if_not(result.rbegin(), result.rend(), isEdge).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string SafeUrl(std::string_view url, UrlUse use, bool allowRelative) {
  std::string normalised = NormalisedUrl(url);
  if (normalised.empty()) {
    return {};
  }
  // Anything with a colon before the first "/", "?" or "#" names a scheme to a browser, or may:
  // only the known schemes pass, whatever else the text looks like.
  const std::size_t colon = normalised.find(':');
  const std::size_t pathStart = normalised.find_first_of("/?#");
  if (colon == std::string::npos || (pathStart != std::string::npos && pathStart < colon)) {
    if (!allowRelative) {
      return {};
    }
    // A leading backslash pair is read as "//" by browsers; keep relative URLs plainly relative.
    return normalised.front() == '\\' ? std::string() : normalised;
  }
  const std::string_view scheme(normalised.data(), colon);
  if (!std::all_of(scheme.begin(), scheme.end(), IsSchemeCharacter)) {
    return {};
  }
  const std::string lower = AsciiLower(scheme);
  const bool allowed =
      lower == "http" || lower == "https" || (use == UrlUse::kLink && lower == "mailto");
  return allowed ? normalised : std::string();
}

}  // namespace

std::string SafeRelativeUrl(std::string_view url, UrlUse use) {
  return SafeUrl(url, use, true);
}

std::string SafeAbsoluteUrl(std::string_view url, UrlUse use) {
  return SafeUrl(url, use, false);
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

std::string SanitizeHtml(std::string_view html) {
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
  std::string out;
  out.reserve(html.size());
  WriteNodes(doc->children, 0, false, out);
  return out;
}

}  // namespace quillhaven
