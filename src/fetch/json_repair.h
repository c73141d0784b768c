#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// A JSON document with the faults feeds in the wild show mended, so that one bad text or number
// does not cost the whole feed, as the XML feeds' repair keeps a document with a stray byte:
// - a byte that is no UTF-8 becomes U+FFFD;
// - in a string, an escaped surrogate without its partner becomes \uFFFD, a backslash that starts
//   no escape stands for itself, and a control character is escaped;
// - a number beyond the range of a double becomes the largest double of its sign;
// - a NUL byte outside a string ends the document, as it ends the parser's reading.
// A document that a strict parser accepts comes back byte for byte up to where the parser stops;
// the result is always well-formed UTF-8, and mending it again changes nothing.
std::string MendJsonText(std::string_view document);

}  // namespace quillhaven
