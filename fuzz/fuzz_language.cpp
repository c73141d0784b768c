// A language file of any bytes: its header and its whole body.
#include <cstddef>
#include <cstdint>

#include "app/texts/language_file.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = fuzz::ScratchFolder() / "input.lng";
  fuzz::WriteBytes(path, data, size);
  ReadLanguageHeader(path);
  if (const auto language = LoadLanguageFile(path)) {
    // Touch every section the body made, so that a broken table shows.
    for (std::size_t section = 0; section < language->SectionCount(); ++section) {
      language->Entry(section, 0);
    }
  }
  return 0;
}
