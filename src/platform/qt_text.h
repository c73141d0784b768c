#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace quillhaven {

// The core speaks UTF-8; Qt speaks QString. Conversions happen here, at the edge.
inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) {
  return text.toStdString();
}

}  // namespace quillhaven
