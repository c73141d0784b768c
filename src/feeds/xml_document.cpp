#include "feeds/xml_document.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <mutex>
#include <new>
#include <span>

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "base/text.h"
#include "base/utf8.h"
#include "feeds/xml_encoding.h"

namespace quillhaven {
namespace {

// NOENT substitutes internal entities while parsing, under libxml2's amplification limits, so the
// tree holds plain text and nothing later re-expands an entity. NONET and the refusing loader
// keep every external resource (DTD, external entity) out. XML_PARSE_HUGE stays off on purpose.
constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_COMPACT;
constexpr int kRecoveringParseOptions = kParseOptions | XML_PARSE_RECOVER;
constexpr int kSaveOptions = XML_SAVE_FORMAT | XML_SAVE_NO_DECL;
// The XML declaration stands within a document's first bytes.
constexpr std::size_t kEncodingPeekBytes = 1024;

// The DTDs that declare HTML's entities, by public identifier and by the system identifier
// documents give without one. Their entities come from libxml2's HTML table: the DTD itself is
// never fetched, and no other external DTD lends a document its entities.
constexpr std::array<std::string_view, 13> kHtmlEntityPublicIds = {
    "-//Netscape Communications//DTD RSS 0.91//EN",
    "-//W3C//DTD XHTML 1.0 Strict//EN",
    "-//W3C//DTD XHTML 1.0 Transitional//EN",
    "-//W3C//DTD XHTML 1.0 Frameset//EN",
    "-//W3C//DTD XHTML 1.1//EN",
    "-//W3C//DTD XHTML Basic 1.0//EN",
    "-//W3C//DTD XHTML Basic 1.1//EN",
    "-//W3C//DTD HTML 4.01//EN",
    "-//W3C//DTD HTML 4.01 Transitional//EN",
    "-//W3C//DTD HTML 4.01 Frameset//EN",
    "-//W3C//DTD HTML 4.0//EN",
    "-//W3C//DTD HTML 4.0 Transitional//EN",
    "-//W3C//DTD HTML 4.0 Frameset//EN",
};
constexpr std::array<std::string_view, 4> kHtmlEntitySystemIds = {
    "http://my.netscape.com/publish/formats/rss-0.91.dtd",
    "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd",
    "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd",
    "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd",
};

constexpr char kSaveEncoding[] = "UTF-8";

xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/) {
  return nullptr;
}

template <std::size_t N>
bool IsOneOf(const xmlChar* identifier, const std::array<std::string_view, N>& known) {
  if (identifier == nullptr) {
    return false;
  }
  const std::string_view text = Trim(reinterpret_cast<const char*>(identifier), kXmlWhiteSpace);
  for (const std::string_view name : known) {
    if (EqualsIgnoringAsciiCase(text, name)) {
      return true;
    }
  }
  return false;
}

bool DeclaresHtmlEntities(const xmlDtd* dtd) {
  return dtd != nullptr && (IsOneOf(dtd->ExternalID, kHtmlEntityPublicIds) ||
                            IsOneOf(dtd->SystemID, kHtmlEntitySystemIds));
}

// Looks an entity up as libxml2 does; an entity the document does not declare, referred to in a
// document whose DTD is one of HTML's, is declared from the HTML table on first use, so that
// "Caf&eacute;" reads as the café its DTD means and not as "Caf".
xmlEntityPtr GetEntity(void* data, const xmlChar* name) {
  xmlEntityPtr entity = xmlSAX2GetEntity(data, name);
  auto* context = static_cast<xmlParserCtxtPtr>(data);
  if (entity != nullptr || context == nullptr || context->inSubset != 0 ||
      context->myDoc == nullptr || !DeclaresHtmlEntities(context->myDoc->intSubset)) {
    return entity;
  }
  const htmlEntityDesc* html = htmlEntityLookup(name);
  if (html == nullptr) {
    return nullptr;
  }
  std::string content;
  const char32_t value = html->value;
  if (value == U'<' || value == U'>' || value == U'&' || value == U'"' || value == U'\'') {
    // The replacement text is parsed again; markup characters stay characters.
    content = "&#" + std::to_string(static_cast<unsigned>(value)) + ";";
  } else {
    AppendUtf8(content, value);
  }
  return xmlAddDocEntity(context->myDoc, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr,
                         reinterpret_cast<const xmlChar*>(content.c_str()));
}

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

const char* Chars(const xmlChar* text) {
  return reinterpret_cast<const char*>(text);
}

std::string Owned(std::string_view text) {
  return std::string(text);
}

const xmlChar* XmlChars(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// libxml2 reports errors that carry no parser context (encoding conversion, saving) through the
// calling thread's handler; this silences them for the duration of one call.
class QuietErrors {
 public:
  QuietErrors() : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, Ignore);
  }
  ~QuietErrors() { xmlSetStructuredErrorFunc(m_previousContext, m_previous); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  static void Ignore(void* /*context*/, xmlErrorPtr /*error*/) {}
  xmlStructuredErrorFunc m_previous;
  void* m_previousContext;
};

// Keeps the first fatal error (the one that made the document not well-formed) and the first
// error of any kind as a fallback; warnings and namespace complaints do not fail a load.
struct ErrorCollector {
  bool haveFatal = false;
  bool haveError = false;
  int fatalLine = 0;
  int errorLine = 0;
  std::string fatalMessage;
  std::string errorMessage;

  static void Collect(void* data, xmlErrorPtr error) {
    auto* context = static_cast<xmlParserCtxtPtr>(data);
    if (context == nullptr || context->_private == nullptr || error == nullptr) {
      return;
    }
    auto& self = *static_cast<ErrorCollector*>(context->_private);
    std::string message = error->message != nullptr ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    if (error->level == XML_ERR_FATAL && !self.haveFatal) {
      self.haveFatal = true;
      self.fatalLine = error->line;
      self.fatalMessage = message;
    }
    if (error->level >= XML_ERR_ERROR && !self.haveError) {
      self.haveError = true;
      self.errorLine = error->line;
      self.errorMessage = std::move(message);
    }
  }
};

struct ParserContextDeleter {
  void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;

struct SaveContextDeleter {
  void operator()(xmlSaveCtxtPtr save) const { xmlSaveClose(save); }
};
using SaveContext = std::unique_ptr<xmlSaveCtxt, SaveContextDeleter>;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int ReadFromFile(void* context, char* buffer, int length) {
  auto* file = static_cast<std::FILE*>(context);
  const size_t count = std::fread(buffer, 1, static_cast<size_t>(length), file);
  if (count == 0 && std::ferror(file) != 0) {
    return -1;
  }
  return static_cast<int>(count);
}

int WriteToString(void* context, const char* buffer, int length) {
  try {
    static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(length));
    return length;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Appends the character data below `root`. Entity reference nodes are not followed: loading
// already substituted every entity that has content, and following them is what lets an entity
// bomb explode after loading. Iterative, so document depth costs no stack.
void AppendCharacterData(const xmlNode* root, std::string& out) {
  const xmlNode* node = root->children;
  while (node != nullptr) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
        node->content != nullptr) {
      out += Chars(node->content);
    } else if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != root && node->next == nullptr) {
      node = node->parent;
    }
    if (node == root) {
      break;
    }
    node = node->next;
  }
}

// Names as written: the prefix of the node's namespace, a colon, the local name. A prefix whose
// namespace was never declared stays part of the name libxml2 stores, which matches the same way.
bool NameMatches(const xmlChar* localName, const xmlNs* ns, std::string_view step) {
  if (localName == nullptr) {
    return false;
  }
  if (ns != nullptr && ns->prefix != nullptr) {
    const std::string_view prefix = Chars(ns->prefix);
    if (step.size() <= prefix.size() || step.substr(0, prefix.size()) != prefix ||
        step[prefix.size()] != ':') {
      return false;
    }
    step.remove_prefix(prefix.size() + 1);
  }
  return step == Chars(localName);
}

std::string QualifiedName(const xmlChar* localName, const xmlNs* ns) {
  std::string name;
  if (ns != nullptr && ns->prefix != nullptr) {
    name = Chars(ns->prefix);
    name += ':';
  }
  if (localName != nullptr) {
    name += Chars(localName);
  }
  return name;
}

bool IsMatchingElement(const xmlNode* node, std::string_view step) {
  return node->type == XML_ELEMENT_NODE && NameMatches(node->name, node->ns, step);
}

// Splits "a/b/c"; an empty path or an empty step matches nothing.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> steps;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    if (step.empty()) {
      return {};
    }
    steps.push_back(step);
    if (slash == std::string_view::npos) {
      return steps;
    }
    path.remove_prefix(slash + 1);
  }
}

// Nodes of one step all stand at the same depth, so their subtrees are disjoint and in document
// order; collecting children level by level keeps that order and visits each child once.
std::vector<XmlNode> SelectAll(std::vector<xmlNode*> current,
                               std::span<const std::string_view> steps) {
  std::vector<xmlNode*> next;
  for (const std::string_view step : steps) {
    next.clear();
    for (xmlNode* parent : current) {
      for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (IsMatchingElement(child, step)) {
          next.push_back(child);
        }
      }
    }
    current.swap(next);
    if (current.empty()) {
      break;
    }
  }
  return std::vector<XmlNode>(current.begin(), current.end());
}

// Depth-first, so the first hit is the first in document order; stops at the first hit.
xmlNode* FindFirst(xmlNode* parent, std::span<const std::string_view> steps) {
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (!IsMatchingElement(child, steps.front())) {
      continue;
    }
    if (steps.size() == 1) {
      return child;
    }
    if (xmlNode* found = FindFirst(child, steps.subspan(1))) {
      return found;
    }
  }
  return nullptr;
}

bool CanHoldChildren(const xmlNode* node) {
  return node != nullptr && node->type == XML_ELEMENT_NODE;
}

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
         (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

void RemoveChildren(xmlNode* node) {
  xmlNode* child = node->children;
  while (child != nullptr) {
    xmlNode* next = child->next;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
    child = next;
  }
}

}  // namespace

// Text headed for a saved file must load again, so building goes through this too.
std::string XmlSafeText(std::string_view text) {
  const auto plain = [](char c) {
    return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r';
  };
  if (std::all_of(text.begin(), text.end(), plain)) {
    return std::string(text);
  }
  std::string safe;
  safe.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const Utf8Sequence sequence = DecodeUtf8(text.substr(at));
    if (sequence.length == 0) {
      safe += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (IsXmlChar(sequence.codePoint)) {
      safe.append(text.substr(at, sequence.length));
    }
    at += sequence.length;
  }
  return safe;
}

// ---- XmlNode -------------------------------------------------------------------------------

std::string XmlNode::Name() const {
  if (m_node == nullptr) {
    return {};
  }
  switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      return QualifiedName(m_node->name, m_node->ns);
    case XML_PI_NODE:
      return m_node->name != nullptr ? Chars(m_node->name) : "";
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    default:
      return {};
  }
}

bool XmlNode::IsElement() const {
  return m_node != nullptr && m_node->type == XML_ELEMENT_NODE;
}

bool XmlNode::IsProcessingInstruction() const {
  return m_node != nullptr && m_node->type == XML_PI_NODE;
}

std::string XmlNode::Text() const {
  if (m_node == nullptr) {
    return {};
  }
  switch (m_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return m_node->content != nullptr ? Owned(Trim(Chars(m_node->content), kXmlWhiteSpace))
                                        : std::string();
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      break;
    default:
      return {};
  }
  // The usual case, one text child, is copied once.
  const xmlNode* only = m_node->children;
  if (only != nullptr && only->next == nullptr &&
      (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
    return only->content != nullptr ? Owned(Trim(Chars(only->content), kXmlWhiteSpace))
                                    : std::string();
  }
  std::string text;
  AppendCharacterData(m_node, text);
  TrimInPlace(text, kXmlWhiteSpace);
  return text;
}

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
  if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE) {
    return std::nullopt;
  }
  for (xmlAttr* attribute = m_node->properties; attribute != nullptr; attribute = attribute->next) {
    if (NameMatches(attribute->name, attribute->ns, name)) {
      std::string value;
      AppendCharacterData(reinterpret_cast<const xmlNode*>(attribute), value);
      return value;
    }
  }
  return std::nullopt;
}

std::string XmlNode::Data() const {
  if (m_node == nullptr || m_node->content == nullptr) {
    return {};
  }
  switch (m_node->type) {
    case XML_PI_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
      return Chars(m_node->content);
    default:
      return {};
  }
}

XmlNode XmlNode::SelectSingleNode(std::string_view path) const {
  const std::vector<std::string_view> steps = SplitPath(path);
  if (!CanHoldChildren(m_node) || steps.empty()) {
    return XmlNode();
  }
  return XmlNode(FindFirst(m_node, steps));
}

std::vector<XmlNode> XmlNode::SelectNodes(std::string_view path) const {
  const std::vector<std::string_view> steps = SplitPath(path);
  if (!CanHoldChildren(m_node) || steps.empty()) {
    return {};
  }
  return SelectAll({m_node}, steps);
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
  std::vector<XmlNode> children;
  if (CanHoldChildren(m_node)) {
    for (xmlNode* child = m_node->children; child != nullptr; child = child->next) {
      children.emplace_back(child);
    }
  }
  return children;
}

std::vector<XmlNode> XmlNode::ChildElements() const {
  std::vector<XmlNode> children;
  if (CanHoldChildren(m_node)) {
    for (xmlNode* child = m_node->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) {
        children.emplace_back(child);
      }
    }
  }
  return children;
}

XmlNode XmlNode::AppendElement(std::string_view name) {
  if (!CanHoldChildren(m_node) || name.empty()) {
    return XmlNode();
  }
  xmlNode* child = xmlNewDocNode(m_node->doc, nullptr, XmlChars(Owned(name)), nullptr);
  if (child == nullptr) {
    return XmlNode();
  }
  return XmlNode(xmlAddChild(m_node, child));
}

XmlNode XmlNode::AppendTextElement(std::string_view name, std::string_view text) {
  XmlNode child = AppendElement(name);
  child.SetText(text);
  return child;
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE || name.empty()) {
    return;
  }
  // xmlSetProp stores the value as raw text; the serializer escapes it.
  xmlSetProp(m_node, XmlChars(Owned(name)), XmlChars(XmlSafeText(value)));
}

void XmlNode::SetText(std::string_view text) {
  if (m_node == nullptr) {
    return;
  }
  const std::string safe = XmlSafeText(text);
  if (m_node->type != XML_ELEMENT_NODE) {
    // Text, CDATA, comment and PI content is stored raw.
    if (m_node->type != XML_ENTITY_REF_NODE) {
      xmlNodeSetContentLen(m_node, XmlChars(safe), static_cast<int>(safe.size()));
    }
    return;
  }
  // xmlNodeSetContent would read "&name;" in the text as entity references; a text node keeps
  // the characters exactly.
  RemoveChildren(m_node);
  if (safe.empty()) {
    return;
  }
  xmlNode* textNode = xmlNewDocTextLen(m_node->doc, XmlChars(safe), static_cast<int>(safe.size()));
  if (textNode != nullptr && xmlAddChild(m_node, textNode) == nullptr) {
    xmlFreeNode(textNode);
  }
}

// ---- XmlDocument ---------------------------------------------------------------------------

void XmlDocument::Deleter::operator()(_xmlDoc* doc) const {
  xmlFreeDoc(doc);
}

XmlDocument::XmlDocument() {
  InitialiseLibrary();
}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

namespace {

struct DocDeleter {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, DocDeleter>;

enum class Acceptance {
  WellFormed,   // only a well-formed document
  WhatWasRead,  // whatever a recovering parse produced, as long as it has a document element
};

// Hands the parsed document to `target` when it is acceptable.
template <typename Read>
XmlLoadResult Parse(OwnedDoc& target, Acceptance acceptance, Read read) {
  XmlLoadResult result;
  ParserContext context(xmlNewParserCtxt());
  if (!context) {
    result.message = "out of memory";
    return result;
  }
  ErrorCollector errors;
  context->_private = &errors;
  context->sax->serror = ErrorCollector::Collect;
  context->sax->getEntity = GetEntity;
  QuietErrors quiet;
  OwnedDoc doc(read(context.get()));
  const bool accepted =
      doc && (context->wellFormed != 0 || (acceptance == Acceptance::WhatWasRead &&
                                           xmlDocGetRootElement(doc.get()) != nullptr));
  if (accepted) {
    target = std::move(doc);
    result.ok = true;
  }
  if (accepted && context->wellFormed != 0) {
    return result;
  }
  if (errors.haveFatal) {
    result.errorLine = errors.fatalLine;
    result.message = std::move(errors.fatalMessage);
  } else if (errors.haveError) {
    result.errorLine = errors.errorLine;
    result.message = std::move(errors.errorMessage);
  } else {
    result.message = "the document could not be parsed";
  }
  return result;
}

// Whether the file, read from its start, may be one Windows1252AsUtf8 converts: its declaration
// names such a label, or it names none and the server did. Leaves the file at its start.
bool MayNeedWindows1252(std::FILE& file, std::string_view serverCharset) {
  std::string head(kEncodingPeekBytes, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), &file));
  std::rewind(&file);
  if (HasEncodingMark(head)) {
    return false;
  }
  const std::string declared = DeclaredEncoding(head);
  return declared.empty() ? IsWindows1252Label(serverCharset) : IsWindows1252Label(declared);
}

}  // namespace

XmlLoadResult XmlDocument::LoadFile(const std::filesystem::path& path,
                                    std::string_view serverCharset) {
  // Read through our own callback: libxml2 would open the path through the entity loader, which
  // refuses everything.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    m_doc.reset();
    XmlLoadResult result;
    result.message = "cannot open " + path.string();
    return result;
  }
  if (MayNeedWindows1252(*file, serverCharset)) {
    // Converted in memory; the file itself is left as it is.
    file.reset();
    const std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes) {
      m_doc.reset();
      XmlLoadResult result;
      result.message = "cannot read " + path.string();
      return result;
    }
    return LoadBytes(*bytes, serverCharset, false);
  }
  m_doc.reset();
  const std::string url = path.string();
  OwnedDoc loaded;
  XmlLoadResult result = Parse(loaded, Acceptance::WellFormed, [&](xmlParserCtxtPtr context) {
    return xmlCtxtReadIO(context, ReadFromFile, nullptr, file.get(), url.c_str(), nullptr,
                         kParseOptions);
  });
  m_doc.reset(loaded.release());
  return result;
}

XmlLoadResult XmlDocument::LoadMemory(std::string_view bytes, std::string_view serverCharset) {
  return LoadBytes(bytes, serverCharset, false);
}

XmlLoadResult XmlDocument::LoadMemoryRecovering(std::string_view bytes,
                                                std::string_view serverCharset) {
  return LoadBytes(bytes, serverCharset, true);
}

XmlLoadResult XmlDocument::LoadBytes(std::string_view bytes, std::string_view serverCharset,
                                     bool recovering) {
  m_doc.reset();
  const std::optional<std::string> converted = Windows1252AsUtf8(bytes, serverCharset);
  if (converted) {
    bytes = *converted;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    XmlLoadResult result;
    result.message = "the document is too large";
    return result;
  }
  OwnedDoc loaded;
  const Acceptance acceptance = recovering ? Acceptance::WhatWasRead : Acceptance::WellFormed;
  const int options = recovering ? kRecoveringParseOptions : kParseOptions;
  XmlLoadResult result = Parse(loaded, acceptance, [&](xmlParserCtxtPtr context) {
    return xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             nullptr, options);
  });
  m_doc.reset(loaded.release());
  return result;
}

XmlNode XmlDocument::DocumentElement() const {
  return XmlNode(m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr);
}

XmlNode XmlDocument::SelectSingleNode(std::string_view path) const {
  const std::vector<std::string_view> steps = SplitPath(path);
  xmlNode* root = DocumentElement().Raw();
  if (root == nullptr || steps.empty() || !IsMatchingElement(root, steps.front())) {
    return XmlNode();
  }
  if (steps.size() == 1) {
    return XmlNode(root);
  }
  return XmlNode(FindFirst(root, std::span(steps).subspan(1)));
}

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view path) const {
  const std::vector<std::string_view> steps = SplitPath(path);
  xmlNode* root = DocumentElement().Raw();
  if (root == nullptr || steps.empty() || !IsMatchingElement(root, steps.front())) {
    return {};
  }
  return SelectAll({root}, std::span(steps).subspan(1));
}

std::vector<XmlNode> XmlDocument::ChildNodes() const {
  std::vector<XmlNode> children;
  if (m_doc) {
    for (xmlNode* child = m_doc->children; child != nullptr; child = child->next) {
      if (child->type != XML_DTD_NODE) {
        children.emplace_back(child);
      }
    }
  }
  return children;
}

void XmlDocument::AppendProcessingInstruction(std::string_view target, std::string_view data) {
  if (target.empty()) {
    return;
  }
  if (!m_doc) {
    m_doc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!m_doc) {
      return;
    }
  }
  xmlNode* instruction =
      xmlNewDocPI(m_doc.get(), XmlChars(Owned(target)), XmlChars(XmlSafeText(data)));
  if (instruction != nullptr &&
      xmlAddChild(reinterpret_cast<xmlNode*>(m_doc.get()), instruction) == nullptr) {
    xmlFreeNode(instruction);
  }
}

XmlNode XmlDocument::CreateDocumentElement(std::string_view name) {
  if (name.empty()) {
    return XmlNode();
  }
  if (!m_doc) {
    m_doc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!m_doc) {
      return XmlNode();
    }
  }
  xmlNode* root = xmlNewDocNode(m_doc.get(), nullptr, XmlChars(Owned(name)), nullptr);
  if (root == nullptr) {
    return XmlNode();
  }
  // Replaces an earlier document element; a new one goes after the instructions made so far.
  if (xmlNode* previous = xmlDocSetRootElement(m_doc.get(), root)) {
    xmlFreeNode(previous);
  }
  return XmlNode(root);
}

std::string XmlDocument::ToString() const {
  std::string out;
  if (!m_doc) {
    return out;
  }
  QuietErrors quiet;
  SaveContext save(xmlSaveToIO(WriteToString, nullptr, &out, kSaveEncoding, kSaveOptions));
  if (!save) {
    return {};
  }
  const long written = xmlSaveDoc(save.get(), m_doc.get());
  // Closing flushes the last bytes, so its result counts too.
  if (xmlSaveClose(save.release()) < 0 || written < 0) {
    return {};
  }
  return out;
}

bool XmlDocument::SaveFile(const std::filesystem::path& path) const {
  // An empty document is never a meaningful file; refusing keeps the old file intact.
  const std::string bytes = ToString();
  return !bytes.empty() && WriteFileAtomically(path, bytes);
}

}  // namespace quillhaven
