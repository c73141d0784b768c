#include "app/pages/page_template.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/file_io.h"

namespace quillhaven {
namespace {

// Our templates are a few kilobytes; anything far larger is not one of them.
constexpr std::uintmax_t kMaxTemplateBytes = std::uintmax_t{1024} * 1024;

// A face as CSS reads it, ending in the generic sans-serif: plain names stand as written, any
// other one becomes a quoted string, so a face from a hand-edited configuration cannot end the
// style rule or the style element. No face leaves the generic one alone.
std::string CssFontFamily(std::string_view face) {
  static constexpr std::string_view kFallback = "sans-serif";
  if (face.empty()) {
    return std::string(kFallback);
  }
  const bool plain = !(face.front() >= '0' && face.front() <= '9') &&
                     std::all_of(face.begin(), face.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
                     });
  if (plain) {
    return std::string(face) + "," + std::string(kFallback);
  }
  std::string quoted = "\"";
  for (char c : face) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '{' || c == '}' ||
        c == ';' || byte < 0x20u || byte == 0x7Fu) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      quoted += '\\';
      quoted += kHex[byte >> 4u];
      quoted += kHex[byte & 0x0Fu];
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  quoted += "\",";
  quoted += kFallback;
  return quoted;
}

}  // namespace

PageTemplates::PageTemplates(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)) {}

const std::string* PageTemplates::Find(std::string_view name) {
  if (const auto found = m_read.find(name); found != m_read.end()) {
    return &found->second;
  }
  std::optional<std::string> text = LoadTemplate(m_programFolder, name);
  if (!text) {
    return nullptr;
  }
  return &m_read.emplace(std::string(name), std::move(*text)).first->second;
}

std::optional<std::string> LoadTemplate(const std::filesystem::path& programFolder,
                                        std::string_view name) {
  const std::filesystem::path fileName(name);
  if (name.empty() || fileName != fileName.filename() || name == "." || name == "..") {
    return std::nullopt;
  }
  return ReadBytes(programFolder / "templates" / fileName, kMaxTemplateBytes);
}

std::string StyleBlock(std::string_view face, int size, const PageColours& colours) {
  struct Rule {
    std::string_view selector;
    int add;
  };
  static constexpr Rule kRules[] = {{"BODY", 3}, {"p", 3},  {"h3", 10},
                                    {"h2", 15},  {"ul", 3}, {"h4", 5}};
  const std::string family = CssFontFamily(face);
  std::string block = "<STYLE TYPE=\"text/css\">" + PageColourProperties(colours);
  for (const Rule& rule : kRules) {
    // 64-bit sum: a hand-edited size near the int limit must not overflow.
    const long long pixels = static_cast<long long>(size) + rule.add;
    block += rule.selector;
    block += "{font-family:";
    block += family;
    block += ";font-size:";
    block += std::to_string(pixels);
    block += "px}";
  }
  block += "</STYLE>";
  return block;
}

std::string FillTemplate(std::string_view text, const std::vector<Placeholder>& placeholders) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t marker = text.find("###", position);
    if (marker == std::string_view::npos) {
      break;
    }
    const std::string_view rest = text.substr(marker);
    const auto match = std::find_if(
        placeholders.begin(), placeholders.end(),
        [rest](const Placeholder& placeholder) { return rest.starts_with(placeholder.first); });
    if (match == placeholders.end()) {
      // Not one of ours (or the end of a longer run of "#"): keep one character and look on.
      out.append(text.substr(position, marker + 1 - position));
      position = marker + 1;
      continue;
    }
    out.append(text.substr(position, marker - position));
    out.append(match->second);
    position = marker + match->first.size();
  }
  if (position < text.size()) {
    out.append(text.substr(position));
  }
  return out;
}

std::optional<TemplateBlock> CutBlock(std::string_view text, std::string_view begin,
                                      std::string_view end) {
  const std::size_t beginAt = text.find(begin);
  if (beginAt == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t blockStart = beginAt + begin.size();
  const std::size_t endAt = text.find(end, blockStart);
  if (endAt == std::string_view::npos) {
    return std::nullopt;
  }
  TemplateBlock cut;
  cut.block = std::string(text.substr(blockStart, endAt - blockStart));
  cut.rest = std::string(text.substr(0, blockStart));
  cut.rest += text.substr(endAt + end.size());
  return cut;
}

}  // namespace quillhaven
