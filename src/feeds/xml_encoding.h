#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// The encoding the document's XML declaration names, in lower case as written ("iso-8859-1");
// "" when there is no declaration or it names no encoding. A byte order mark is not looked at.
std::string DeclaredEncoding(std::string_view document);

// Whether the document starts with a byte order mark or in UTF-16 or UTF-32 without one: then
// its bytes say how to read it and no label counts.
bool HasEncodingMark(std::string_view document);

// Whether a charset label is one that browsers read as Windows-1252: ISO-8859-1, Latin-1, US-ASCII
// and their other names, and Windows-1252 itself (letter case and surrounding blanks aside).
bool IsWindows1252Label(std::string_view label);

// The charset parameter of a Content-Type value ("text/xml; charset="ISO-8859-1"" gives
// "ISO-8859-1"), "" when it names none.
std::string CharsetParameter(std::string_view contentType);

// Feeds labelled ISO-8859-1 or US-ASCII are, in practice, written in Windows-1252: their bytes
// 0x80-0x9F are curly quotes, dashes and the euro sign, which as Latin-1 would be control
// characters. The label is the declaration's encoding or, for a document that declares none,
// carries no byte order mark and is no valid UTF-8, the charset the server named. When that label
// is one of IsWindows1252Label: the same document in UTF-8 with its declaration naming UTF-8
// (bytes 0x80-0x9F that Windows-1252 leaves undefined keep their Latin-1 code points, as browsers
// read them), on the same lines; nothing otherwise.
std::optional<std::string> Windows1252AsUtf8(std::string_view document,
                                             std::string_view serverCharset = {});

}  // namespace quillhaven
