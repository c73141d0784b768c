#pragma once

#include <string>

#include "feeds/feed_model.h"
#include "feeds/xml_document.h"

namespace quillhaven {

// Channel fields that the store file and the feed readers read the same way.

// The document's first top-level xml-stylesheet instruction into the five stylesheet fields, read
// the way earlier versions wrote it: single-quoted values only. Later instructions are ignored.
void ReadStylesheet(const XmlDocument& doc, FeedChannel& channel);

// The texts of an element's children joined by ";" (skipHours, skipDays).
std::string JoinedChildTexts(const XmlNode& node);

}  // namespace quillhaven
