// The three feed readers on any document, and the store file written from what the RSS reader
// took: a feed that reads must survive being stored and read back with every item.
#include <cstddef>
#include <cstdint>

#include "feeds/xml_document.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  XmlDocument document;
  if (!document.LoadMemory(fuzz::AsText(data, size))) {
    return 0;
  }
  fuzz::ClearScratchFolder();
  const Log log(fuzz::ScratchFolder());

  fuzz::CheckStoreRoundTrip(fuzz::ReadWithEveryReader(document, log)[0], log);
  return 0;
}
