// Writes the German language file from the English one and the built-in German texts:
//   qh_make_german_language resources/languages/en-en.lng resources/languages/de-de.lng
// Run it after a change of the text table, the window texts or the English file; a core test
// fails while the shipped file differs from what this writes.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/texts/german_language_file.h"
#include "base/atomic_file.h"
#include "base/file_io.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <english .lng> <german .lng to write>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path englishPath = argv[1];
  const std::filesystem::path germanPath = argv[2];
  const std::optional<std::string> english = quillhaven::ReadBytes(englishPath);
  if (!english) {
    std::fprintf(stderr, "cannot read %s\n", englishPath.c_str());
    return 1;
  }
  const quillhaven::LanguageFileDraft draft = quillhaven::MakeGermanLanguageFile(*english);
  for (const std::string& problem : draft.problems) {
    std::fprintf(stderr, "%s: %s\n", englishPath.c_str(), problem.c_str());
  }
  if (!draft.Complete()) {
    std::fprintf(stderr, "%s not written\n", germanPath.c_str());
    return 1;
  }
  if (!quillhaven::WriteFileAtomically(germanPath, draft.bytes)) {
    std::fprintf(stderr, "cannot write %s\n", germanPath.c_str());
    return 1;
  }
  return 0;
}
