#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "feeds/feed_key.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// The index's file in the cache folder. It is a cache: the store files are the truth, and a file
// that is missing, of another layout or damaged is made again from them.
inline constexpr const char* kSearchIndexFileName = "search.sqlite";
// The most hits one search answers with.
inline constexpr std::size_t kSearchLimit = 500;

// A store file as the index last read it: its name, size and time of change. Size -1: no file.
struct StoreSignature {
  std::string name;
  std::int64_t size = -1;
  std::int64_t modified = 0;  // nanoseconds

  friend bool operator==(const StoreSignature&, const StoreSignature&) = default;
};
StoreSignature SignatureOf(const std::filesystem::path& storeFile);

// A feed the index covers: its key and its store file.
struct IndexedFeed {
  FeedKey key;
  std::filesystem::path storeFile;
};

// One item that matched.
struct SearchHit {
  FeedKey feed;
  unsigned itemId = 0;
  std::string date;   // its publication date as stored, else the time it was fetched
  std::string title;  // as the feed wrote it

  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// Where the index lives at the moment.
enum class IndexPlace {
  kFile,    // in its file in the cache folder
  kMemory,  // the file cannot be opened or written: in memory, made again in every run
};

struct [[nodiscard]] SearchAnswer {
  std::vector<SearchHit> hits;  // newest first, at most the limit asked for
  IndexPlace place = IndexPlace::kFile;
  bool failed = false;   // the index could not be read at all; no hits
  bool rebuilt = false;  // it was damaged and is made anew: bring it up to date and ask again
};

struct [[nodiscard]] IndexCatchUp {
  std::size_t feedsRead = 0;     // store files read again because they changed
  std::size_t feedsDropped = 0;  // feeds that are no longer there
  IndexPlace place = IndexPlace::kFile;
};

// The full-text index of every active item of every feed: title, author, category and the plain
// text of the description, in the form SearchForm gives them. It answers a search newest first.
//
// Thread-safe: every call takes the index's own mutex, never the model lock, so callers hold no
// model lock while they call it. Store files are read without the mutex. Failures are written to
// the log, never thrown; a file that cannot be used is replaced by one in memory.
class SearchIndex {
 public:
  // An empty path keeps the index in memory only.
  SearchIndex(std::filesystem::path file, const Log& log);
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // The feed's items as they are now: active items are indexed, others and items no longer there
  // leave, unchanged ones stay. Items repeating an ID count once, as the first of them. The store
  // file's signature is noted as it is at this moment, so call it right after writing the file
  // (or, for items held in memory, while the file is as they were read).
  void UpdateFeed(const IndexedFeed& feed, const std::vector<FeedItem>& items);
  // Items deleted in memory, before their store file is written.
  void RemoveItems(FeedKey feed, const std::vector<unsigned>& itemIds);
  // A deleted feed.
  void RemoveFeed(FeedKey feed);

  // A number that grows with every change made through the calls above; read it before copying
  // the feed list for BringUpToDate.
  std::uint64_t ChangeMark() const;
  // Reads again the store file of every listed feed whose signature differs from the one the
  // index noted, and drops the feeds that are not listed, except those changed after `mark`.
  // One feed at a time: searches and updates run between two feeds, and `goOn` is asked there
  // (false: stop, the rest waits for the next catch-up).
  IndexCatchUp BringUpToDate(const std::vector<IndexedFeed>& feeds, std::uint64_t mark,
                             const std::function<bool()>& goOn = {});

  // The items whose words hold every word of `text`, the last one and any with a "*" typed after
  // it also as the start of a longer word; newest first. Text is taken as words, never as query
  // syntax: quotes, brackets and AND/OR/NOT are plain characters, a star only marks a prefix.
  // Nothing for a text without a word.
  SearchAnswer Search(std::string_view text, std::size_t limit = kSearchLimit);

  IndexPlace Place() const;
  const std::filesystem::path& File() const { return m_file; }

  struct Database;

 private:
  // Opens the database when it is not open; false when not even memory could be used.
  bool Ready();
  // Runs work on the database, making a damaged file anew or moving to memory when the file
  // fails; false when it could not be done.
  template <typename Work>
  bool Run(std::string_view what, Work&& work);
  void Reset(std::string_view why);
  void Failed(std::string_view what);
  void NoteChange(FeedKey feed);

  std::filesystem::path m_file;
  const Log& m_log;
  mutable std::mutex m_mutex;
  std::unique_ptr<Database> m_db;
  bool m_inMemory = false;
  std::uint64_t m_changes = 0;
  std::uint64_t m_resets = 0;
  std::unordered_map<FeedKey, std::uint64_t> m_lastChange;
  std::string m_lastFailure;
};

}  // namespace quillhaven
