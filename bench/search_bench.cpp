// Searching 100,000 items: store files of 200 feeds with 500 items each, German text with markup
// in the descriptions. Prints the index's first making, a catch-up that finds nothing changed, and
// for a few searches the time of the index's answer next to the time `grep -ri` needs to go
// through the same store files once.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/index/search_index.h"
#include "base/log.h"
#include "bench_timer.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"

using namespace quillhaven;

namespace {

constexpr int kFeeds = 200;
constexpr int kItemsPerFeed = 500;

// The list is built on the first call and kept for the run. Its order matters: a word's position
// sets how often Sentence draws it, and positions 30 to 59, "Regierung" to "Universität", also
// serve as categories in WriteStores.
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list = {
        "der",     "die",        "und",         "in",         "den",       "von",       "zu",
        "das",     "mit",        "sich",        "des",        "auf",       "für",       "ist",
        "im",      "dem",        "nicht",       "ein",        "eine",      "als",       "auch",
        "es",      "an",         "werden",      "aus",        "er",        "hat",       "dass",
        "sie",     "nach",       "Regierung",   "Bundestag",  "Wetter",    "Köln",      "München",
        "Straße",  "Grüße",      "Fußball",     "Verkehr",    "Börse",     "Übernahme", "Ärzte",
        "Schüler", "Hochwasser", "Rhein",       "Brücke",     "Gemeinde",  "Polizei",   "Haushalt",
        "Energie", "Wärme",      "Klimaschutz", "Bahn",       "Flughafen", "Wahl",      "Kommune",
        "Gericht", "Urteil",     "Forschung",   "Universität"};
    // A long tail of rarer words, as real text has.
    std::mt19937 random(7);
    // 23 single-byte letters, then three umlauts of two bytes each in UTF-8. There is no q, so the
    // search for "zzzzqqq" matches no generated word.
    const std::string letters = "abcdefghijklmnoprstuvwzäöü";
    for (int i = 0; i < 30000; ++i) {
      std::string word;
      const int length = 4 + static_cast<int>(random() % 9);
      for (int c = 0; c < length; ++c) {
        // Values 0 to 22 pick a plain letter. The other three pick an umlaut by its byte offset:
        // 23 gives 23 + 0 = 23, 24 gives 25 and 25 gives 27, so a character is never cut in half.
        const std::size_t at = random() % 26;
        // Umlauts are two bytes.
        word += at < 23 ? std::string(1, letters[at]) : letters.substr(23 + (at - 23) * 2, 2);
      }
      list.push_back(word);
    }
    return list;
  }();
  return words;
}

std::string Sentence(std::mt19937& random, int words) {
  // A word at position i gets the weight 1 / (i + 1), so "der" is drawn twice as often as "die".
  // Over the 30,060 entries the weights add up to about 10.9, which makes "der" roughly 9 % of the
  // text. Building the table once matters, as it covers the whole list.
  static std::discrete_distribution<std::size_t> zipf = [] {
    std::vector<double> weights;
    for (std::size_t i = 0; i < Words().size(); ++i) {
      weights.push_back(1.0 / static_cast<double>(i + 1));
    }
    return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }();
  std::string text;
  for (int w = 0; w < words; ++w) {
    if (w > 0) {
      text += ' ';
    }
    text += Words()[zipf(random)];
  }
  return text;
}

void WriteStores(const std::filesystem::path& folder, std::vector<IndexedFeed>& feeds,
                 const Log& log) {
  // The fixed seed lets repeated runs of the same build search the same text.
  std::mt19937 random(42);
  for (int f = 0; f < kFeeds; ++f) {
    CFeedContent content;
    for (int i = 0; i < kItemsPerFeed; ++i) {
      FeedItem item;
      item.ID = static_cast<unsigned>(i + 1);
      item.title = Sentence(random, 7);
      item.description = "<p>" + Sentence(random, 40) + " <b>" + Sentence(random, 3) +
                         "</b> &amp; <a href=\"https://example.org/" + std::to_string(i) + "\">" +
                         Sentence(random, 4) + "</a></p><div class=\"teaser\"><p>" +
                         Sentence(random, 30) + "</p></div>";
      item.author = "Redaktion " + std::to_string(f);
      item.category = Words()[30 + random() % 30];
      // Days stay within 1 to 28, so the date is valid in every month. Feed 1, item 0: 500 % 28 =
      // 24, which gives 2024-01-25 00:01:00.
      const int day = 1 + (f * kItemsPerFeed + i) % 28;
      const int month = 1 + (i % 12);
      char date[32];
      std::snprintf(date, sizeof date, "2024-%02d-%02d %02d:%02d:00", month, day, i % 24, f % 60);
      item.pubDate = date;
      // The first 16 characters keep the date down to the minute: "2024-01-25 00:01".
      item.RealPullTime = std::string(date).substr(0, 16);
      item.Active = 1;
      content.items.push_back(std::move(item));
    }
    // Ten feeds in a row share a group number: feed 57 is in group 5.
    const IndexedFeed feed{{f / 10, static_cast<unsigned>(f)},
                           folder / ("feed" + std::to_string(f) + ".rss")};
    if (WriteStoreFile(feed.storeFile, content, "Feed " + std::to_string(f), log) != 1) {
      std::fprintf(stderr, "cannot write %s\n", feed.storeFile.c_str());
    }
    feeds.push_back(feed);
  }
}

// grep's output goes to a file: written to /dev/null, GNU grep stops at the first match.
double GrepMilliseconds(const std::string& word, const std::filesystem::path& folder) {
  // The output file lies in the searched folder; the *.rss filter keeps grep from reading its own
  // output. The word stands in single quotes and so must not contain one.
  const std::string command = "grep -ri --include='*.rss' -- '" + word + "' '" + folder.string() +
                              "' > '" + (folder / "grep.out").string() + "'";
  return bench::MedianMilliseconds(3, [&] {
    // grep ends with status 1 when nothing matches, which is a normal result here.
    if (std::system(command.c_str()) == -1) {
      std::fprintf(stderr, "grep did not run\n");
    }
  });
}

}  // namespace

int main() {
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  // The stores get a folder of their own, so grep does not walk through the index, which lies
  // beside it under Cache.
  const std::filesystem::path stores = scratch.Path() / "data";
  std::filesystem::create_directories(stores);
  const Log log(scratch.Path());
  std::vector<IndexedFeed> feeds;
  WriteStores(stores, feeds, log);

  SearchIndex index(scratch.Path() / "Cache" / kSearchIndexFileName, log);
  IndexCatchUp made;
  // Timed once, since a second run would find the index already made.
  const double making =
      bench::MedianMilliseconds(1, [&] { made = index.BringUpToDate(feeds, index.ChangeMark()); });
  IndexCatchUp again;
  const double unchanged =
      bench::MedianMilliseconds(5, [&] { again = index.BringUpToDate(feeds, index.ChangeMark()); });
  std::error_code error;
  const auto size = std::filesystem::file_size(index.File(), error);
  std::printf(
      "%d items in %d feeds: index made in %.0f ms (%zu store files read, %.0f MB),"
      " catch-up with nothing changed %.1f ms (%zu read)\n",
      kFeeds * kItemsPerFeed, kFeeds, making, made.feedsRead, static_cast<double>(size) / 1e6,
      unchanged, again.feedsRead);

  // grep looks for one word even where the search has two, and gets "grüße" for "GRÜSSE", as its
  // -i does not equate ss with ß.
  struct Query {
    const char* text;
    const char* grepWord;
  };
  const Query queries[] = {
      {"hochwasser", "hochwasser"},
      {"GRÜSSE", "grüße"},
      {"köln rhein", "köln"},
      {"der", "der"},
      {"Univ", "univ"},
      {"Bundestag Wahl", "bundestag"},
      {"zzzzqqq", "zzzzqqq"},
  };
  std::printf("%-16s %8s %12s %14s\n", "search", "hits", "index (ms)", "grep -ri (ms)");
  for (const Query& query : queries) {
    std::size_t hits = 0;
    const double ms = bench::MedianMilliseconds(9, [&] {
      const SearchAnswer answer = index.Search(query.text);
      hits = answer.hits.size();
    });
    // grep runs here, while the arguments are evaluated, so its time stays out of the search's
    // figure.
    std::printf("%-16s %8zu %12.2f %14.1f\n", query.text, hits, ms,
                GrepMilliseconds(query.grepWord, stores));
  }
  return 0;
}
