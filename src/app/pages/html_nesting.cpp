#include "app/pages/html_nesting.h"

#include <algorithm>
#include <array>

namespace quillhaven {
namespace {

// Parts of a table only count inside one: a stray cell would close the cell of the page around
// the description.
constexpr auto kTableParts = std::to_array<std::string_view>(
    {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
constexpr auto kParagraphEnders = std::to_array<std::string_view>(
    {"address", "article", "aside",      "blockquote", "center", "dd", "details", "div",
     "dl",      "dt",      "figcaption", "figure",     "footer", "h1", "h2",      "h3",
     "h4",      "h5",      "h6",         "header",     "hr",     "li", "ol",      "p",
     "pre",     "section", "summary",    "table",      "ul"});
constexpr auto kHeadings = std::to_array<std::string_view>({"h1", "h2", "h3", "h4", "h5", "h6"});
// The elements a browser's parser does not count as "special": a list item looks for an open
// one to end through these (and through address, div and p).
constexpr auto kInlineElements = std::to_array<std::string_view>(
    {"a",    "abbr",   "acronym", "b",   "bdi", "bdo",  "big", "cite", "code", "del",
     "dfn",  "em",     "i",       "ins", "kbd", "mark", "q",   "s",    "samp", "small",
     "span", "strike", "strong",  "sub", "sup", "time", "tt",  "u",    "var"});

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\f\r") == std::string_view::npos;
}

}  // namespace

bool EndsParagraph(std::string_view name) {
  return Contains(kParagraphEnders, name);
}

OpenElements::OpenElements() {
  m_levels.push_back({});
}

OpenElements::Context OpenElements::ContextInside(std::string_view name) {
  if (name == "table") {
    return Context::kTable;
  }
  if (name == "thead" || name == "tbody" || name == "tfoot") {
    return Context::kSection;
  }
  if (name == "tr") {
    return Context::kRow;
  }
  return name == "colgroup" ? Context::kColumnGroup : Context::kFlow;
}

// The context of the innermost element that was written for itself, not added.
OpenElements::Context OpenElements::OwnContext() const {
  const auto own = std::find_if(m_levels.rbegin(), m_levels.rend(),
                                [](const Level& level) { return !level.added; });
  return own == m_levels.rend() ? Context::kFlow : own->context;
}

// Whether a browser would end an open element at this start tag: a link in a link, a list item
// in a list item, a heading in a heading.
bool OpenElements::EndsAnOpenElement(std::string_view name) const {
  const Level& current = m_levels.back();
  if (Contains(kHeadings, name)) {
    return Contains(kHeadings, current.name);
  }
  return (name == "a" && current.inLink) || (name == "li" && current.inListItem) ||
         ((name == "dd" || name == "dt") && current.inDefinition);
}

Placement OpenElements::PlacementOf(std::string_view name) const {
  const bool tablePart = name == "table" || Contains(kTableParts, name);
  const bool cell = name == "td" || name == "th";
  switch (OwnContext()) {
    case Context::kFlow:
      if (tablePart && name != "table") {
        return Placement::kUnwrap;
      }
      return EndsAnOpenElement(name) ? Placement::kUnwrap : Placement::kDirect;
    case Context::kTable:
      if (cell) {
        return Placement::kInRow;
      }
      return name == "table" ? Placement::kUnwrap
                             : (tablePart ? Placement::kDirect : Placement::kInCell);
    case Context::kSection:
      if (cell) {
        return Placement::kInRow;
      }
      return name == "tr" ? Placement::kDirect
                          : (tablePart ? Placement::kUnwrap : Placement::kInCell);
    case Context::kRow:
      if (cell) {
        return Placement::kDirect;
      }
      return tablePart ? Placement::kUnwrap : Placement::kInCell;
    case Context::kColumnGroup:
      return name == "col" ? Placement::kDirect : Placement::kDrop;
  }
  return Placement::kDrop;
}

void OpenElements::Place(Placement placement, std::string& out) {
  if (placement == Placement::kDirect) {
    CloseAdded(out);
    return;
  }
  if (placement != Placement::kInRow && placement != Placement::kInCell) {
    return;
  }
  const auto openAdded = [&](std::string_view name) {
    out += '<';
    out += name;
    out += '>';
    Push(name, true);
  };
  if (m_levels.back().added && m_levels.back().name == "td" && placement == Placement::kInRow) {
    WriteEnd(out);
  }
  if (!m_levels.back().added && OwnContext() != Context::kRow) {
    openAdded("tr");
  }
  if (placement == Placement::kInCell && m_levels.back().name != "td") {
    openAdded("td");
  }
}

bool OpenElements::PlaceText(std::string_view text, std::string& out) {
  const Context context = OwnContext();
  if (context == Context::kColumnGroup) {
    return false;
  }
  if (context != Context::kFlow && !IsBlank(text)) {
    Place(Placement::kInCell, out);
  }
  return true;
}

void OpenElements::Open(std::string_view name) {
  Push(name, false);
}

void OpenElements::Close(std::string& out) {
  CloseAdded(out);
  WriteEnd(out);
}

void OpenElements::Push(std::string_view name, bool added) {
  const Level& parent = m_levels.back();
  // Cells and captions start afresh for links; list items and definitions look through inline
  // elements, address, div and p only.
  const bool marker = name == "td" || name == "th" || name == "caption";
  const bool lookedThrough =
      Contains(kInlineElements, name) || name == "address" || name == "div" || name == "p";
  m_levels.push_back({name, ContextInside(name), added, name == "a" || (!marker && parent.inLink),
                      name == "li" || (lookedThrough && parent.inListItem),
                      name == "dd" || name == "dt" || (lookedThrough && parent.inDefinition)});
}

void OpenElements::WriteEnd(std::string& out) {
  out += "</";
  out += m_levels.back().name;
  out += '>';
  m_levels.pop_back();
}

void OpenElements::CloseAdded(std::string& out) {
  while (m_levels.back().added) {
    WriteEnd(out);
  }
}

}  // namespace quillhaven
