#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// What an element needs to stand where it is written, as a browser's HTML parser reads it.
enum class Placement {
  kDirect,  // it belongs there
  kInRow,   // a cell standing in a table or section: it needs a row
  kInCell,  // other content standing in a table part: it needs a cell (and a row)
  kUnwrap,  // its tags go, its content stands in the same place
  kDrop,    // it goes with its content
};

// Whether a browser ends an open paragraph at this start tag.
bool EndsParagraph(std::string_view name);

// The elements written and still open, innermost last, with the rows and cells added around
// stray table content. Markup written by its rules is nested by a browser exactly as written:
// table parts stand only in their own table part (so they cannot close the page's table around
// them), and no start tag ends an open link, list item, definition or heading. Paragraphs are
// the writer's part: one that holds an element ending it must be written as something else.
class OpenElements {
 public:
  OpenElements();

  // Where an element of this name may stand at this point.
  Placement PlacementOf(std::string_view name) const;
  // Writes the end and start tags of added rows and cells that the placement needs.
  void Place(Placement placement, std::string& out);
  // Places text: blank text stands anywhere, other text in a table part needs a cell. False
  // when the text goes (in a column group).
  bool PlaceText(std::string_view text, std::string& out);

  // An element whose start tag was just written; the name must stay valid while it is open.
  void Open(std::string_view name);
  // Writes the end tags of the rows and cells added inside the innermost element and its own.
  void Close(std::string& out);

  // How many elements are open, added ones included.
  std::size_t Depth() const { return m_levels.size() - 1; }

 private:
  // What an open element takes as its content.
  enum class Context { kFlow, kTable, kSection, kRow, kColumnGroup };

  struct Level {
    std::string_view name;
    Context context = Context::kFlow;
    bool added = false;
    // Whether a link, list item or definition started here would end an open one, found
    // through the levels a browser's parser looks through.
    bool inLink = false;
    bool inListItem = false;
    bool inDefinition = false;
  };

  static Context ContextInside(std::string_view name);
  Context OwnContext() const;
  bool EndsAnOpenElement(std::string_view name) const;
  void Push(std::string_view name, bool added);
  void WriteEnd(std::string& out);
  void CloseAdded(std::string& out);

  std::vector<Level> m_levels;
};

}  // namespace quillhaven
