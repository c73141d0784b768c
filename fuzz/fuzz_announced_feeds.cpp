// A web page read for the feeds it announces: never more than the limit, each an http or https
// address, none twice, whatever the markup.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "fetch/feed_discovery.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<FoundFeed> feeds =
      AnnouncedFeeds(fuzz::AsText(data, size), "http://site.example/dir/page.html?x=1");
  if (feeds.size() > kMaxAnnouncedFeeds) {
    std::fprintf(stderr, "more feeds than the limit\n");
    std::abort();
  }
  std::set<std::string> links;
  for (const FoundFeed& feed : feeds) {
    if ((feed.link.rfind("http://", 0) != 0 && feed.link.rfind("https://", 0) != 0) ||
        !links.insert(feed.link).second || feed.ownTitle) {
      std::fprintf(stderr, "a link that is no new web address: %s\n", feed.link.c_str());
      std::abort();
    }
  }
  return 0;
}
