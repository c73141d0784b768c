#include "app/texts/file_filter.h"

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

TEST(FileDialogFilter, TurnsBarPairsIntoTheToolkitsForm) {
  struct Case {
    const char* filter;
    const char* expected;
  };
  const Case cases[] = {
      {"OPML Dateien (*.opml)|*.opml|Alle Dateien (*.*)|*.*||",
       "OPML Dateien (*.opml);;Alle Dateien (*.*)"},
      // A description without its patterns, several patterns, blanks around them.
      {"OPML files|*.opml; *.xml||", "OPML files (*.opml *.xml)"},
      {"Wave (*.wav;*.WAV)|*.wav;*.WAV||", "Wave (*.wav *.WAV)"},
      // A pair without patterns and a dangling description are dropped.
      {"Leer||Alle (*.*)|*.*|Rest", "Alle (*.*)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileDialogFilter(c.filter), c.expected) << c.filter;
  }
}

}  // namespace
}  // namespace quillhaven
