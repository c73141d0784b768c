// The JSON Feed reader on any bytes: it reads or says why not, never throws, and what it read
// survives being stored and read back with every item. A failed read leaves the record untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fetch/json_feed_reader.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratchFolder();
  const Log log(fuzz::ScratchFolder());
  CFeedContent record;
  const JsonFeedReading reading = ReadJsonFeed(fuzz::AsText(data, size), record, log);
  if (!reading.ok) {
    if (reading.error.empty() || !(record == CFeedContent())) {
      std::abort();
    }
    return 0;
  }
  fuzz::CheckStoreRoundTrip(record, log);
  return 0;
}
