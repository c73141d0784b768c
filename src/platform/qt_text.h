#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "base/utf8.h"

namespace quillhaven {

// The core speaks UTF-8; Qt speaks QString. Conversions happen here, at the edge.
inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Outside text (a feed's title, an item's fields) for one line of a widget: see ShownLine.
inline QString ToQtLine(std::string_view text) {
  return ToQt(ShownLine(text));
}
inline std::string FromQt(const QString& text) {
  return text.toStdString();
}

}  // namespace quillhaven
