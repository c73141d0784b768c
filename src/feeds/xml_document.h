#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// libxml2 types, kept out of our headers' users; the reserved names are libxml2's own.
struct _xmlDoc;   // NOLINT(bugprone-reserved-identifier)
struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)

namespace quillhaven {

// Outcome of loading a document: the line of the first parse error (counted from 1) when it failed.
struct XmlLoadResult {
  bool ok = false;
  int errorLine = 0;
  std::string message;
  explicit operator bool() const { return ok; }
};

// A node of an XmlDocument. Cheap to copy; valid while its document lives.
class XmlNode {
 public:
  XmlNode() = default;
  explicit XmlNode(_xmlNode* node) : m_node(node) {}

  explicit operator bool() const { return m_node != nullptr; }
  _xmlNode* Raw() const { return m_node; }

  // The element's name as written in the document, prefix included ("dc:date").
  std::string Name() const;
  bool IsElement() const;
  bool IsProcessingInstruction() const;

  // All character data of the node and its descendants, entities and CDATA resolved, trimmed.
  std::string Text() const;
  // The attribute's value, or nothing when the node has no such attribute.
  std::optional<std::string> Attribute(std::string_view name) const;
  // The data of a processing instruction.
  std::string Data() const;

  // Relative element-name paths ("title", "author/name"); names match as written, prefix included.
  XmlNode SelectSingleNode(std::string_view path) const;
  std::vector<XmlNode> SelectNodes(std::string_view path) const;
  // Every child node in document order (elements, text, processing instructions...).
  std::vector<XmlNode> ChildNodes() const;
  // Only the child elements, in document order.
  std::vector<XmlNode> ChildElements() const;

  // Building.
  XmlNode AppendElement(std::string_view name);
  // Appends an element holding text (escaped on output).
  XmlNode AppendTextElement(std::string_view name, std::string_view text);
  void SetAttribute(std::string_view name, std::string_view value);
  void SetText(std::string_view text);

 private:
  _xmlNode* m_node = nullptr;
};

// Text that XML can hold: characters XML forbids (control characters, NUL) are dropped and
// malformed UTF-8 becomes U+FFFD. Valid text comes back unchanged.
std::string XmlSafeText(std::string_view text);

// One XML document, owned by the operation that created it. Loading never touches the network,
// loads no DTD and no external entity, and keeps libxml2's limits against entity expansion.
class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // `serverCharset` is the charset a server named for the bytes, if any. A document labelled
  // Latin-1 or ASCII is read as Windows-1252 (see Windows1252AsUtf8); other encodings are
  // libxml2's. An entity a document with an HTML or RSS 0.91 DTD does not declare is HTML's.
  XmlLoadResult LoadFile(const std::filesystem::path& path, std::string_view serverCharset = {});
  XmlLoadResult LoadMemory(std::string_view bytes, std::string_view serverCharset = {});
  // The last resort for a document that is not well-formed: libxml2's recovery mode keeps what it
  // can read, under the same protections. Succeeds when a document element came out; the result
  // still names the first error.
  XmlLoadResult LoadMemoryRecovering(std::string_view bytes, std::string_view serverCharset = {});

  // The document element, or nothing.
  XmlNode DocumentElement() const;
  // Absolute paths: the first step names the document element ("rss/channel/item").
  XmlNode SelectSingleNode(std::string_view path) const;
  std::vector<XmlNode> SelectNodes(std::string_view path) const;
  // The document's top-level nodes (processing instructions, comments, the document element).
  std::vector<XmlNode> ChildNodes() const;

  // Building: processing instructions appended before the document element stand before it.
  void AppendProcessingInstruction(std::string_view target, std::string_view data);
  XmlNode CreateDocumentElement(std::string_view name);

  // Writes the whole document as UTF-8 without an XML declaration (a document that wants one
  // appends an "xml" processing instruction first), indented, replacing the file atomically.
  bool SaveFile(const std::filesystem::path& path) const;
  std::string ToString() const;

 private:
  XmlLoadResult LoadBytes(std::string_view bytes, std::string_view serverCharset, bool recovering);

  struct Deleter {
    void operator()(_xmlDoc* doc) const;
  };
  std::unique_ptr<_xmlDoc, Deleter> m_doc;
};

}  // namespace quillhaven
