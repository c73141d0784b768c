// A store file of any bytes, in the current layout or the older item-file one. Every refresh
// saves what it read, so what reads must keep its items when saved, and a second save must give
// back exactly what the first one did: otherwise each save would change the feed a little more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "feeds/feed_store.h"
#include "fuzz_support.h"

using namespace quillhaven;

namespace {

CFeedContent SavedAndRead(const CFeedContent& record, const Log& log) {
  const auto path = fuzz::ScratchFolder() / "saved.rss";
  CFeedContent back;
  if (WriteStoreFile(path, record, "Fuzz", log) != 1 || ReadStoreFile(path, back, log) != 1) {
    std::fprintf(stderr, "a store file of %zu items did not save and read back\n",
                 record.ItemCount());
    std::abort();
  }
  return back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratchFolder();
  const Log log(fuzz::ScratchFolder());
  const auto path = fuzz::ScratchFolder() / "input.rss";
  fuzz::WriteBytes(path, data, size);
  CFeedContent record;
  if (ReadStoreFile(path, record, log) != 1) {
    return 0;
  }
  const CFeedContent once = SavedAndRead(record, log);
  if (once.ItemCount() != record.ItemCount()) {
    std::fprintf(stderr, "%zu items read, %zu after saving\n", record.ItemCount(),
                 once.ItemCount());
    std::abort();
  }
  if (SavedAndRead(once, log) != once) {
    std::fprintf(stderr, "a second save changed the record\n");
    std::abort();
  }
  return 0;
}
