#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// A feed document after the mending that loses no text, and what it changed.
struct MendedDocument {
  std::string bytes;            // the document as it came when nothing was mended
  bool encodingMended = false;  // bytes wrong for UTF-8 replaced, forbidden characters dropped
  bool entitiesMended = false;  // HTML entities written out, bare ampersands escaped
  bool Changed() const { return encodingMended || entitiesMended; }
};

// Mends the two faults feeds in the wild show most, neither of which needs a line cut:
// - in a document that is (or, without a declaration, is taken to be) UTF-8, a byte that is no
//   UTF-8 becomes U+FFFD and a character XML forbids (a stray control byte) is dropped;
// - an HTML entity name ("&eacute;", "&nbsp;") becomes its character, and an ampersand that
//   starts no reference ("Tom & Jerry", "?a=1&b=2") becomes "&amp;". The five XML entities,
//   numeric references and names HTML does not know (perhaps declared in the document) stay.
// A document labelled Latin-1 or ASCII is mended as the UTF-8 it is read as (Windows1252AsUtf8,
// with the charset the server named); in a document of another encoding the entities become
// character references. CDATA sections, comments and processing instructions are left as they are.
// Line breaks are never touched, so a parser's line numbers stay valid. Growth is bounded: when
// escaping would more than double the document, the entities are left alone.
MendedDocument MendLosslessly(std::string_view document, std::string_view serverCharset = {});

// Whether the document is UTF-8 by its byte order mark or XML declaration, or declares nothing
// and so is read as UTF-8.
bool IsDeclaredUtf8(std::string_view document);

}  // namespace quillhaven
