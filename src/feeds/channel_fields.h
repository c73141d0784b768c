#pragma once

#include <string>

#include "feeds/feed_model.h"
#include "feeds/xml_document.h"

namespace quillhaven {

// Channel fields that the store file and the feed readers read the same way.

// The document's first top-level xml-stylesheet instruction into the five stylesheet fields, read
// the way earlier versions wrote it: single-quoted values only. Later instructions are ignored.
void ReadStylesheet(const XmlDocument& doc, FeedChannel& channel);

// The data of the stylesheet instruction a store file writes for the channel ("type='...'
// href='...'" and the optional ones), or empty when none is written (no type or href). The
// instruction cannot hold every value: one with a single quote, or one that reads as another
// pseudo-attribute ("screen title='x"), would read back otherwise and change at every save.
// The optional values are then left out, and when type and href still do not read back as
// written, the instruction is; so what is written reads back as written.
std::string StylesheetData(const FeedChannel& channel);

// The texts of an element's children joined by ";" (skipHours, skipDays).
std::string JoinedChildTexts(const XmlNode& node);

}  // namespace quillhaven
