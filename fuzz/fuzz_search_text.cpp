// A feed's text of any bytes as the search index takes it, and the same bytes typed as a search:
// the plain text and the search form are well-formed UTF-8, and no typed text makes the search
// fail, whatever query syntax it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/index/search_index.h"
#include "app/index/search_text.h"
#include "base/utf8.h"
#include "fuzz_support.h"

using namespace quillhaven;

namespace {

// One index in memory for the whole run, holding the first input as an item's text.
SearchIndex& Index() {
  static const Log log(fuzz::ScratchFolder());
  static SearchIndex index({}, log);
  return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  const std::string plain = PlainTextOfMarkup(text);
  const std::string form = SearchForm(text);
  if (!IsUtf8(plain) || !IsUtf8(form) || !IsUtf8(SearchForm(plain))) {
    std::fprintf(stderr, "the search's text is not well-formed UTF-8\n");
    std::abort();
  }
  static bool filled = false;
  if (!filled) {
    FeedItem item;
    item.ID = 1;
    item.title = "Grüße aus Köln";
    item.description = text;
    Index().UpdateFeed({{1, 1}, fuzz::ScratchFolder() / "11.rss"}, {item});
    filled = true;
  }
  const SearchAnswer answer = Index().Search(text);
  if (answer.failed) {
    std::fprintf(stderr, "a typed text made the search fail\n");
    std::abort();
  }
  return 0;
}
