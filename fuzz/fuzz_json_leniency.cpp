// A download of any bytes through the mending the JSON Feed reader reads by: it leaves alone what
// a strict parser accepts, always gives well-formed UTF-8 and changes nothing when run again; the
// reader calls the bytes no JSON only when their mended form does not parse, reads none that does
// not, and every text it reads is well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "fetch/json_feed_reader.h"
#include "fetch/json_repair.h"
#include "fuzz_support.h"

using namespace quillhaven;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool AllUtf8(std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (!IsUtf8(text)) {
      return false;
    }
  }
  return true;
}

bool RecordIsUtf8(const CFeedContent& record) {
  const FeedChannel& channel = record.channel;
  if (!AllUtf8({channel.link, channel.description, channel.language})) {
    return false;
  }
  for (const FeedItem& item : record.items) {
    if (!AllUtf8({item.title, item.link, item.guid, item.pubDate, item.author, item.category,
                  item.description, item.enclosureUrl, item.enclosureType})) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratchFolder();
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::string mended = MendJsonText(bytes);
  if (!IsUtf8(mended)) {
    Fail("the mended document is not well-formed UTF-8");
  }
  if (MendJsonText(mended) != mended) {
    Fail("mending the mended document changed it");
  }
  // The parser stops at a NUL byte outside a string; the mending ends the document there.
  if (nlohmann::json::accept(bytes) &&
      (!bytes.starts_with(mended) ||
       (mended.size() < bytes.size() && bytes[mended.size()] != '\0'))) {
    Fail("mending changed a document the strict parser accepts");
  }

  const Log log(fuzz::ScratchFolder());
  CFeedContent record;
  const JsonFeedReading reading = ReadJsonFeed(bytes, record, log);
  const bool parses = nlohmann::json::accept(mended);
  if (reading.notJson && parses) {
    Fail("the reader called a document no JSON whose mended form parses");
  }
  if (!parses && reading.ok) {
    Fail("the reader read a document whose mended form does not parse");
  }
  if (!IsUtf8(reading.title) || !RecordIsUtf8(record)) {
    Fail("a text the reader took is not well-formed UTF-8");
  }
  return 0;
}
