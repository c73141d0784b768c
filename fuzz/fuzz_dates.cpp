// A feed's date text of any bytes through the steps an item's date takes. The stored text is read
// again by retention and sorting, so it must parse and give itself back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "feeds/dates.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  ParseDate(text);
  // A fixed now keeps the runs repeatable.
  const DateTime now = DateTime::FromParts(2024, 2, 29, 12, 30, 15);
  const std::string stored = ItemDateText(text, now);
  const std::optional<DateTime> parsed = ParseDate(stored);
  if (!parsed || FormatDate(*parsed, kItemDateFormat) != stored) {
    std::fprintf(stderr, "the stored date \"%s\" does not read back\n", stored.c_str());
    std::abort();
  }
  IsOlderThan(stored, 30, now);
  return 0;
}
