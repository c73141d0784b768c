/*
 * Keeps a full-text index of feed items in SQLite and answers searches from it, newest item first.
 * An update compares a feed's items with the stored rows by content hash and rewrites just the
 * changed ones, in one transaction with the signature of the store file they came from. The
 * catch-up compares those signatures with the files on disk and reads again what differs. Public
 * calls take the mutex and pass their work to Run, which opens the database on demand, makes a
 * damaged file anew or moves to memory, and tries once more. An item has one row in entries and
 * one in words under the same ID.
 */
#include "app/index/search_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <sqlite3.h>

#include "app/index/search_text.h"
#include "app/index/sqlite_database.h"
#include "base/folders.h"
#include "base/utf8.h"
#include "feeds/dates.h"
#include "feeds/feed_store.h"

namespace quillhaven {

namespace {

// Raised with a new layout of the tables or a new SearchForm: a file of another number is made
// anew from the store files.
constexpr int kSchemaVersion = 1;

// Row IDs put the items in date order: the date's second above, a running number below, so the
// full-text table hands out its matches newest first without sorting them.
constexpr int kSequenceBits = 20;
// Twenty bits give each second 1,048,576 numbers, 0 to 1,048,575.
constexpr std::int64_t kSequenceMask = (std::int64_t{1} << kSequenceBits) - 1;
// Shifted up by the sequence bits this is 2^60, so the highest row ID still fits SQLite's signed
// 64-bit integer.
constexpr std::int64_t kLatestSecond = std::int64_t{1} << 40;
// A word typed as the last one, or with a "*" after it, is also taken as the start of longer words
// from this length on; one letter would match half the words of the index.
constexpr std::size_t kShortestPrefix = 2;
// Words of a search beyond this many are ignored.
constexpr std::size_t kMostWords = 16;
constexpr int kBusyTimeoutMs = 5000;
// 1970-01-01 as a day count of DateTime.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

// entries.id and words.rowid are the same number, which the search joins on. With detail=column
// the words table keeps no word positions, so it cannot answer phrase queries: each quoted string
// of a search must be a single token. The tokenizer options here must agree with those in
// OpenTokenizer. A changed layout needs a new kSchemaVersion.
constexpr const char* kSchema =
    "CREATE TABLE feeds(group_id INTEGER NOT NULL, feed_id INTEGER NOT NULL, name TEXT NOT NULL,"
    " size INTEGER NOT NULL, modified INTEGER NOT NULL, PRIMARY KEY(group_id, feed_id))"
    " WITHOUT ROWID;"
    "CREATE TABLE entries(id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL,"
    " feed_id INTEGER NOT NULL, item INTEGER NOT NULL, hash INTEGER NOT NULL, date TEXT NOT NULL,"
    " title TEXT NOT NULL);"
    "CREATE INDEX entries_of_feed ON entries(group_id, feed_id, item);"
    "CREATE VIRTUAL TABLE words USING fts5(title, author, category, description,"
    " tokenize=\"unicode61 remove_diacritics 0\", detail=column, columnsize=0);";

// Takes the hash so far and returns it with the text mixed in, so several fields can be chained.
// The multiplication wraps modulo 2^64, which is well defined for unsigned numbers.
std::uint64_t Fnv1a(std::uint64_t hash, std::string_view text) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
  }
  // A separator, so that moving text from one field to the next changes the hash.
  hash ^= 0xFFU;
  return hash * kPrime;
}

// What an item is indexed from: another hash means it must be indexed again.
std::int64_t ContentHash(const FeedItem& item) {
  // The usual starting value of 64-bit FNV-1a. Both pubDate and RealPullTime are hashed, because
  // either may decide the item's date and with it the row ID.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const std::string* field : {&item.title, &item.description, &item.author, &item.category,
                                   &item.pubDate, &item.RealPullTime}) {
    hash = Fnv1a(hash, *field);
  }
  // SQLite stores signed 64-bit integers. The bits are kept as they are, since hashes are just
  // compared for equality.
  return std::bit_cast<std::int64_t>(hash);
}

std::optional<std::int64_t> SecondsOf(std::string_view date) {
  const std::optional<DateTime> parsed = ParseDate(date);
  if (!parsed || !parsed->IsValid()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(
      std::llround((parsed->Days() - kUnixEpochDays) * kSecondsPerDay));
}

// The date an item is listed and ordered by: its publication date, else the time it was fetched.
struct EntryDate {
  std::string text;
  std::int64_t seconds = 0;
};
// The text is kept as the feed wrote it; the seconds serve the ordering alone.
EntryDate DateOf(const FeedItem& item) {
  if (const auto seconds = SecondsOf(item.pubDate)) {
    return {item.pubDate, *seconds};
  }
  if (const auto seconds = SecondsOf(item.RealPullTime)) {
    return {item.RealPullTime, *seconds};
  }
  // Neither date can be read: the item still shows what text there is, and second 0 lists it after
  // the dated ones.
  return {item.pubDate.empty() ? item.RealPullTime : item.pubDate, 0};
}

// The plain text of a field, in the form the index keeps; a description is cut at a character's
// boundary.
std::string Indexed(std::string_view field, std::size_t most = std::string::npos) {
  std::string plain = PlainTextOfMarkup(field);
  if (plain.size() > most) {
    std::size_t cut = most;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's
    // first byte. With "é" (C3 A9) and a limit of 1, the byte at 1 is A9 and the cut becomes 0.
    // Reading plain[cut] is in range because the text is longer than the limit.
    while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0U) == 0x80U) {
      --cut;
    }
    plain.resize(cut);
  }
  // Folding comes after the cut, so the limit counts bytes of the plain text and not of the folded
  // form.
  return SearchForm(plain);
}

// An FTS5 string, in which a quote is written twice: a"b becomes "a""b". Quoting keeps a typed
// word from being read as query syntax.
std::string QuotedWord(std::string_view word) {
  std::string quoted = "\"";
  for (const char c : word) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// Counts characters rather than bytes, so that one accented or non-Latin letter does not pass for
// two in the shortest-prefix test.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    // A length of 0 still moves on by one byte; otherwise the loop would never end.
    const std::size_t length = DecodeUtf8(text.substr(i)).length;
    i += length == 0 ? 1 : length;
  }
  return count;
}

struct Word {
  std::string text;
  // Ends where the typed text ends, so it may still be growing, or has a "*" typed after it: it
  // is also the start of longer words.
  bool prefix = false;
};

}  // namespace

// The open connection with its prepared statements and the tokenizer the words table uses.
struct SearchIndex::Database {
  // Declared before the statements, and members are destroyed in reverse order, so the statements
  // go before the connection they were prepared on.
  SqlConnection connection;
  SqlStatement notedSignature, noteSignature, dropSignature, feedsNoted, entriesOfFeed, entryOfItem,
      insertEntry, insertWords, deleteEntry, deleteWords, highestId, search;
  fts5_tokenizer tokenizer{};
  // Owned, and released through the tokenizer's own xDelete. It stays null until OpenTokenizer
  // succeeds, so a Database whose opening failed halfway can still be destroyed.
  Fts5Tokenizer* splitter = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    if (splitter != nullptr) {
      tokenizer.xDelete(splitter);
    }
  }

  sqlite3* Db() const { return connection.get(); }

  // Opens or creates the index at the path, ":memory:" included, and throws SqlFailure when that
  // fails. The layout is checked before anything is changed, and the statements come last because
  // they name the tables.
  static std::unique_ptr<Database> Open(const std::string& path) {
    auto database = std::make_unique<Database>();
    database->connection = OpenSqlConnection(path, kBusyTimeoutMs);
    sqlite3* db = database->Db();
    int version = 0;
    int tables = 0;
    {
      const SqlStatement statement = PrepareStatement(db, "PRAGMA user_version");
      StatementUse use(statement);
      if (use.Next()) {
        version = static_cast<int>(use.Int(0));
      }
    }
    {
      // No tables means a new or empty database, which gets the schema below.
      const SqlStatement statement = PrepareStatement(db, "SELECT count(*) FROM sqlite_master");
      StatementUse use(statement);
      if (use.Next()) {
        tables = static_cast<int>(use.Int(0));
      }
    }
    // A new database has version 0 and no tables and passes. Tables under another version are
    // reported with SQLite's code for "not a database", which Ready hands to IsDamagedDatabase
    // like other open failures.
    if (version != kSchemaVersion && tables > 0) {
      throw SqlFailure{SQLITE_NOTADB,
                       "an index of another layout (" + std::to_string(version) + ")"};
    }
    {
      // WAL: the window's searches read while the refresh writes, without waiting on each other.
      const SqlStatement statement = PrepareStatement(db, "PRAGMA journal_mode=WAL");
      StatementUse(statement).Run();
    }
    // In WAL mode a power cut may then lose the latest commits but does not corrupt the file. A
    // lost update takes its signature with it, so the next catch-up sees the difference.
    ExecuteSql(db, "PRAGMA synchronous=NORMAL");
    // The words table merges its segments through the page cache: a small one reads the same
    // pages again and again while the index is made. Given back after every catch-up.
    ExecuteSql(db, "PRAGMA cache_size=-16384");
    // Tables and version number are committed together: an interrupted creation leaves no tables
    // with version 0, which the check above would refuse at the next start.
    if (tables == 0) {
      SqlTransaction transaction(db);
      ExecuteSql(db, kSchema);
      ExecuteSql(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
      transaction.Commit();
    }
    database->PrepareAll();
    return database;
  }

  void PrepareAll() {
    sqlite3* db = Db();
    notedSignature = PrepareStatement(
        db, "SELECT name, size, modified FROM feeds WHERE group_id=?1 AND feed_id=?2");
    // The primary key is the group and feed pair, so a second note for a feed replaces the first.
    noteSignature =
        PrepareStatement(db,
                         "INSERT OR REPLACE INTO feeds(group_id, feed_id, name, size, modified)"
                         " VALUES(?1, ?2, ?3, ?4, ?5)");
    dropSignature = PrepareStatement(db, "DELETE FROM feeds WHERE group_id=?1 AND feed_id=?2");
    feedsNoted = PrepareStatement(db, "SELECT group_id, feed_id FROM feeds");
    entriesOfFeed =
        PrepareStatement(db, "SELECT id, item, hash FROM entries WHERE group_id=?1 AND feed_id=?2");
    entryOfItem =
        PrepareStatement(db, "SELECT id FROM entries WHERE group_id=?1 AND feed_id=?2 AND item=?3");
    insertEntry =
        PrepareStatement(db,
                         "INSERT INTO entries(id, group_id, feed_id, item, hash, date, title)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insertWords = PrepareStatement(db,
                                   "INSERT INTO words(rowid, title, author, category, description) "
                                   "VALUES(?1, ?2, ?3, ?4, ?5)");
    deleteEntry = PrepareStatement(db, "DELETE FROM entries WHERE id=?1");
    deleteWords = PrepareStatement(db, "DELETE FROM words WHERE rowid=?1");
    highestId = PrepareStatement(db, "SELECT max(id) FROM entries WHERE id BETWEEN ?1 AND ?2");
    // The row IDs carry the date, so descending row order is newest first and the limit keeps the
    // newest matches.
    search = PrepareStatement(db,
                              "SELECT e.group_id, e.feed_id, e.item, e.date, e.title FROM words"
                              " JOIN entries e ON e.id = words.rowid WHERE words MATCH ?1"
                              " ORDER BY words.rowid DESC LIMIT ?2");
    OpenTokenizer();
  }

  // The words table's own tokenizer, so that a search splits and folds words exactly as the index
  // did.
  void OpenTokenizer() {
    fts5_api* api = nullptr;
    {
      // FTS5 hands out its C interface this way: the statement gets a pointer to api, tagged
      // "fts5_api_ptr", and running it fills api in. Before Run the pointer is still null.
      const SqlStatement statement = PrepareStatement(Db(), "SELECT fts5(?1)");
      if (sqlite3_bind_pointer(statement.get(), 1, static_cast<void*>(&api), "fts5_api_ptr",
                               nullptr) != SQLITE_OK) {
        ThrowSqlFailure(Db(), SQLITE_ERROR);
      }
      StatementUse(statement).Run();
    }
    void* context = nullptr;
    if (api == nullptr ||
        api->xFindTokenizer(api, "unicode61", &context, &tokenizer) != SQLITE_OK) {
      throw SqlFailure{SQLITE_ERROR, "no unicode61 tokenizer"};
    }
    // Name and value pairs, the same as in the tokenize option of kSchema. If they differed, a
    // search could look for word forms the index does not hold.
    std::array<const char*, 2> arguments = {"remove_diacritics", "0"};
    if (tokenizer.xCreate(context, arguments.data(), static_cast<int>(arguments.size()),
                          &splitter) != SQLITE_OK) {
      splitter = nullptr;
      throw SqlFailure{SQLITE_ERROR, "the tokenizer cannot be made"};
    }
  }

  // The typed text split into folded words, at most kMostWords of them, in typed order. Text made
  // of separators alone gives an empty list.
  std::vector<Word> Words(std::string_view text) const {
    struct Collected {
      std::vector<Word> words;
      std::string_view text;
    } collected{{}, text};
    const auto onToken = [](void* context, int flags, const char* token, int length, int /*start*/,
                            int end) -> int {
      auto* into = static_cast<Collected*>(context);
      if ((flags & FTS5_TOKEN_COLOCATED) != 0 || length <= 0) {
        return SQLITE_OK;
      }
      // The tokenizer takes "*" for a separator, so a starred word arrives without it.
      const std::string_view after = into->text.substr(static_cast<std::size_t>(end));
      // The end offset is the byte just past the word. In "foo* bar", foo ends at 3 where the "*"
      // stands and bar ends at 8 with nothing after it, so both are prefixes; in "foo bar" only
      // bar is.
      into->words.push_back(
          {std::string(token, static_cast<std::size_t>(length)), after.empty() || after[0] == '*'});
      // SQLITE_DONE stops the tokenizer once enough words are collected; the check below therefore
      // takes it for success.
      return into->words.size() < kMostWords ? SQLITE_OK : SQLITE_DONE;
    };
    const int code = tokenizer.xTokenize(splitter, &collected, FTS5_TOKENIZE_QUERY, text.data(),
                                         static_cast<int>(text.size()), onToken);
    if (code != SQLITE_OK && code != SQLITE_DONE) {
      throw SqlFailure{code, "the search text cannot be split into words"};
    }
    // A member of a local is not moved by a plain return, so the move is spelled out to avoid
    // copying the words.
    return std::move(collected.words);
  }

  // Nothing means the feed has no recorded signature, so the catch-up has to read it.
  std::optional<StoreSignature> Noted(FeedKey key) {
    StatementUse use(notedSignature);
    use.Bind(1, key.groupId).Bind(2, static_cast<std::int64_t>(key.feedId));
    if (!use.Next()) {
      return std::nullopt;
    }
    return StoreSignature{use.String(0), use.Int(1), use.Int(2)};
  }

  // Both rows must go: FreeId looks at entries alone, so a words row left behind could collide
  // with a later item given the same ID. Callers hold a transaction, which keeps the pair
  // together.
  void DeleteEntry(std::int64_t id) {
    StatementUse(deleteWords).Bind(1, id).Run();
    StatementUse(deleteEntry).Bind(1, id).Run();
  }

  // Picks the number after the highest one used in the item's second. Second 5 covers 5242880 to
  // 6291455: with none taken the result is 5242880, with 5242882 as the highest it is 5242883.
  // Gaps left by deleted items below the highest are not filled.
  std::int64_t FreeId(std::int64_t seconds) {
    // Dates before 1970 count as second 0 and dates beyond the limit as the last second, which
    // keeps the shift below in range.
    seconds = std::clamp<std::int64_t>(seconds, 0, kLatestSecond);
    // A second whose numbers are all taken lends the item the numbers of the one before.
    for (std::int64_t second = seconds; second >= 0; --second) {
      const std::int64_t first = second << kSequenceBits;
      StatementUse use(highestId);
      use.Bind(1, first).Bind(2, first | kSequenceMask);
      // max() returns a row even when nothing matches; its NULL means the whole second is free.
      if (!use.Next() || use.IsNull(0)) {
        return first;
      }
      if (const std::int64_t highest = use.Int(0); highest < (first | kSequenceMask)) {
        return highest + 1;
      }
    }
    throw SqlFailure{SQLITE_FULL, "no free number below the item's date"};
  }

  // The entries row keeps the title as it came, for showing in results, while the words row gets
  // the searchable form. It does not look for an older row of the item, so Update deletes that
  // first.
  void Insert(FeedKey key, const FeedItem& item, std::int64_t hash) {
    const EntryDate date = DateOf(item);
    const std::int64_t id = FreeId(date.seconds);
    StatementUse(insertEntry)
        .Bind(1, id)
        .Bind(2, key.groupId)
        .Bind(3, static_cast<std::int64_t>(key.feedId))
        .Bind(4, static_cast<std::int64_t>(item.ID))
        .Bind(5, hash)
        .Bind(6, date.text)
        .Bind(7, item.title)
        .Run();
    StatementUse(insertWords)
        .Bind(1, id)
        .Bind(2, Indexed(item.title))
        .Bind(3, Indexed(item.author))
        .Bind(4, Indexed(item.category))
        .Bind(5, Indexed(item.description, kMaxSearchedTextBytes))
        .Run();
  }

  // Makes the stored rows of one feed match the given items. Unchanged items keep their rows,
  // changed ones are deleted and inserted again, possibly under another ID as the date may differ,
  // and the rest are removed. Without the commit at the end the feed keeps its former state.
  void Update(FeedKey key, const std::vector<FeedItem>& items, const StoreSignature& signature) {
    SqlTransaction transaction(Db());
    struct Entry {
      std::int64_t id;
      std::int64_t hash;
    };
    // Starts as all known items of the feed; those met in the loop are taken out, so what remains
    // is what has to go.
    std::unordered_map<unsigned, Entry> indexed;
    {
      StatementUse use(entriesOfFeed);
      use.Bind(1, key.groupId).Bind(2, static_cast<std::int64_t>(key.feedId));
      while (use.Next()) {
        indexed.emplace(static_cast<unsigned>(use.Int(1)), Entry{use.Int(0), use.Int(2)});
      }
    }
    // An ID is noted before the Active test, so an inactive item also hides a later active one
    // with the same ID.
    std::unordered_set<unsigned> seen;
    for (const FeedItem& item : items) {
      // Rows name items by ID, and an ID names the first item that has it.
      if (!seen.insert(item.ID).second || item.Active != 1) {
        continue;
      }
      const std::int64_t hash = ContentHash(item);
      const auto found = indexed.find(item.ID);
      if (found != indexed.end()) {
        const bool same = found->second.hash == hash;
        if (!same) {
          DeleteEntry(found->second.id);
        }
        // Must happen for unchanged items too, or the loop after this one would delete their rows.
        indexed.erase(found);
        if (same) {
          continue;
        }
      }
      Insert(key, item, hash);
    }
    // Items that left the feed or are no longer active.
    for (const auto& [itemId, entry] : indexed) {
      DeleteEntry(entry.id);
    }
    // Written in the same transaction as the rows, so a noted signature vouches for the rows
    // stored with it.
    StatementUse(noteSignature)
        .Bind(1, key.groupId)
        .Bind(2, static_cast<std::int64_t>(key.feedId))
        .Bind(3, signature.name)
        .Bind(4, signature.size)
        .Bind(5, signature.modified)
        .Run();
    transaction.Commit();
  }

  // The noted signature stays as it is: a store file rewritten since then differs from it and is
  // read by the next catch-up. Item IDs that are not indexed are passed over.
  void RemoveItems(FeedKey key, const std::vector<unsigned>& itemIds) {
    SqlTransaction transaction(Db());
    for (const unsigned itemId : itemIds) {
      // The IDs are collected first, so that no query is still stepping through entries while rows
      // are deleted from it.
      std::vector<std::int64_t> ids;
      {
        StatementUse use(entryOfItem);
        use.Bind(1, key.groupId)
            .Bind(2, static_cast<std::int64_t>(key.feedId))
            .Bind(3, static_cast<std::int64_t>(itemId));
        while (use.Next()) {
          ids.push_back(use.Int(0));
        }
      }
      for (const std::int64_t id : ids) {
        DeleteEntry(id);
      }
    }
    transaction.Commit();
  }

  void RemoveFeed(FeedKey key) {
    SqlTransaction transaction(Db());
    std::vector<std::int64_t> ids;
    {
      StatementUse use(entriesOfFeed);
      use.Bind(1, key.groupId).Bind(2, static_cast<std::int64_t>(key.feedId));
      while (use.Next()) {
        ids.push_back(use.Int(0));
      }
    }
    for (const std::int64_t id : ids) {
      DeleteEntry(id);
    }
    // With the signature gone, the feed counts as unknown and is read in full if it comes back.
    StatementUse(dropSignature)
        .Bind(1, key.groupId)
        .Bind(2, static_cast<std::int64_t>(key.feedId))
        .Run();
    transaction.Commit();
  }

  // Returns a copy of the keys, so the caller can remove feeds while going through them.
  std::vector<FeedKey> FeedsNoted() {
    std::vector<FeedKey> keys;
    StatementUse use(feedsNoted);
    while (use.Next()) {
      keys.push_back({static_cast<int>(use.Int(0)), static_cast<unsigned>(use.Int(1))});
    }
    return keys;
  }

  // Builds an FTS5 query in which words side by side must all occur, in whichever columns. "Rust
  // ca" becomes "rust" "ca"*, which also finds "cargo"; a last word of one letter gets no star and
  // matches just itself.
  std::vector<SearchHit> Search(std::string_view text, std::size_t limit) {
    const std::vector<Word> words = Words(text);
    if (words.empty() || limit == 0) {
      return {};
    }
    std::string match;
    for (const Word& word : words) {
      if (!match.empty()) {
        match += ' ';
      }
      match += QuotedWord(word.text);
      if (word.prefix && CodePoints(word.text) >= kShortestPrefix) {
        match += '*';
      }
    }
    std::vector<SearchHit> hits;
    StatementUse use(search);
    use.Bind(1, match).Bind(2, static_cast<std::int64_t>(limit));
    while (use.Next()) {
      hits.push_back({{static_cast<int>(use.Int(0)), static_cast<unsigned>(use.Int(1))},
                      static_cast<unsigned>(use.Int(2)),
                      use.String(3),
                      use.String(4)});
    }
    return hits;
  }
};

StoreSignature SignatureOf(const std::filesystem::path& storeFile) {
  StoreSignature signature;
  signature.name = storeFile.filename().string();
  std::error_code error;
  const auto size = std::filesystem::file_size(storeFile, error);
  if (error) {
    return signature;
  }
  const auto modified = std::filesystem::last_write_time(storeFile, error);
  if (error) {
    return signature;
  }
  signature.size = static_cast<std::int64_t>(size);
  signature.modified =
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
  return signature;
}

// An empty path means an index in memory. Nothing is opened here; the first call that needs the
// database does it through Ready.
SearchIndex::SearchIndex(std::filesystem::path file, const Log& log)
    : m_file(std::move(file)), m_log(log), m_inMemory(m_file.empty()) {}

// Defined here because Database is a complete type only in this file, and destroying m_db needs
// that.
SearchIndex::~SearchIndex() = default;

// Just the latest message is remembered, so two failures that take turns are both written each
// time.
void SearchIndex::Failed(std::string_view what) {
  // A failure that repeats at every refresh is written once.
  if (what != m_lastFailure) {
    m_lastFailure = std::string(what);
    m_log.WriteLog("Search index : " + m_lastFailure);
  }
}

// Closes the database before its files are removed, then leaves it to Ready to create the new one.
// The counter lets Search notice that this happened during its call.
void SearchIndex::Reset(std::string_view why) {
  m_db.reset();
  ++m_resets;
  Failed(std::string(why) + "; made anew from the store files");
  if (m_inMemory) {
    return;
  }
  std::error_code error;
  // The side files go as well: an old write-ahead log or journal must not be applied to the new
  // database.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(m_file.string() + suffix, error);
  }
}

// Makes sure m_db is open, and is called with the mutex held. Once it has given up the file,
// m_inMemory stays set and later calls do not try the file again.
bool SearchIndex::Ready() {
  if (m_db) {
    return true;
  }
  if (!m_inMemory) {
    // The first attempt may find a damaged file and delete it, and the second then creates a new
    // one. A failure of another kind ends the loop at once, since trying again with the same file
    // would not help.
    for (int attempt = 0; attempt < 2 && !m_db; ++attempt) {
      try {
        if (!EnsureUserFolder(m_file.parent_path())) {
          throw SqlFailure{SQLITE_CANTOPEN, "its folder cannot be made"};
        }
        m_db = Database::Open(m_file.string());
      } catch (const SqlFailure& failure) {
        m_db.reset();
        if (!IsDamagedDatabase(failure.code)) {
          Failed(m_file.string() + " cannot be used (" + failure.message + "); kept in memory");
          break;
        }
        Reset(m_file.string() + " is damaged (" + failure.message + ")");
      }
    }
    if (m_db) {
      return true;
    }
    m_inMemory = true;
  }
  try {
    m_db = Database::Open(":memory:");
    return true;
  } catch (const SqlFailure& failure) {
    m_db.reset();
    Failed("no index can be made (" + failure.message + ")");
    return false;
  }
}

// Runs the work on an open database and tells whether it succeeded. The mutex must be held. The
// work may run twice, the second time on an empty index, so it must not rely on what its first run
// did.
template <typename Work>
bool SearchIndex::Run(std::string_view what, Work&& work) {
  // At most twice: a damaged file is made anew and a file that fails is given up for memory, and
  // the work is tried once more there.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Ready()) {
      return false;
    }
    try {
      work(*m_db);
      return true;
    } catch (const SqlFailure& failure) {
      const std::string message = std::string(what) + ": " + failure.message;
      if (IsDamagedDatabase(failure.code)) {
        Reset(message + " (damaged)");
      } else if (IsDatabaseFileFailure(failure.code) && !m_inMemory) {
        m_db.reset();
        m_inMemory = true;
        Failed(message + "; kept in memory from now on");
      } else {
        // Neither damage nor a failing file: the database stays open for the next call, and this
        // work is not repeated.
        Failed(message);
        return false;
      }
    }
  }
  return false;
}

// Gives the change the next number. It is called under the mutex before the write, so the change
// counts even if the write fails.
void SearchIndex::NoteChange(FeedKey feed) {
  m_lastChange[feed] = ++m_changes;
}

// The signature is taken from the file as it is now. If the store file is written after this call,
// the signatures differ and the next catch-up reads the feed again.
void SearchIndex::UpdateFeed(const IndexedFeed& feed, const std::vector<FeedItem>& items) {
  const std::lock_guard lock(m_mutex);
  NoteChange(feed.key);
  const StoreSignature signature = SignatureOf(feed.storeFile);
  static_cast<void>(Run("update", [&](Database& db) { db.Update(feed.key, items, signature); }));
}

void SearchIndex::RemoveItems(FeedKey feed, const std::vector<unsigned>& itemIds) {
  // Nothing to remove is no change, so a catch-up under way need not skip the feed.
  if (itemIds.empty()) {
    return;
  }
  const std::lock_guard lock(m_mutex);
  NoteChange(feed);
  static_cast<void>(Run("remove items", [&](Database& db) { db.RemoveItems(feed, itemIds); }));
}

void SearchIndex::RemoveFeed(FeedKey feed) {
  const std::lock_guard lock(m_mutex);
  NoteChange(feed);
  static_cast<void>(Run("remove feed", [&](Database& db) { db.RemoveFeed(feed); }));
}

// To be read before the feed list is copied and then given to BringUpToDate, which tells by it
// whether a feed was added after the copy.
std::uint64_t SearchIndex::ChangeMark() const {
  const std::lock_guard lock(m_mutex);
  return m_changes;
}

IndexPlace SearchIndex::Place() const {
  const std::lock_guard lock(m_mutex);
  return m_inMemory ? IndexPlace::kMemory : IndexPlace::kFile;
}

// First drops indexed feeds that are not in the list, then reads those whose store file differs
// from the noted signature. Files are read without the mutex, so searches and updates can go on
// meanwhile, and each result is checked for newer changes before it is written. With a mark of 7,
// an unlisted feed last changed at 8 stays and one at 7 is dropped.
IndexCatchUp SearchIndex::BringUpToDate(const std::vector<IndexedFeed>& feeds, std::uint64_t mark,
                                        const std::function<bool()>& goOn) {
  IndexCatchUp caughtUp;
  // Reads m_lastChange, so the mutex must be held. 0 stands for a feed not changed through the
  // calls; the numbers given out start higher.
  const auto lastChange = [this](FeedKey key) {
    const auto found = m_lastChange.find(key);
    return found == m_lastChange.end() ? std::uint64_t{0} : found->second;
  };
  {
    const std::lock_guard lock(m_mutex);
    std::unordered_set<FeedKey> listed;
    for (const IndexedFeed& feed : feeds) {
      listed.insert(feed.key);
    }
    static_cast<void>(Run("drop feeds", [&](Database& db) {
      for (const FeedKey key : db.FeedsNoted()) {
        // A feed changed after the list was copied is new, not gone.
        if (!listed.contains(key) && lastChange(key) <= mark) {
          db.RemoveFeed(key);
          ++caughtUp.feedsDropped;
        }
      }
    }));
  }
  for (const IndexedFeed& feed : feeds) {
    // Asked before each feed, so a stop takes effect between feeds and what was written so far
    // stays. An empty function means no stopping.
    if (goOn && !goOn()) {
      break;
    }
    std::optional<StoreSignature> noted;
    std::uint64_t seen = 0;
    {
      const std::lock_guard lock(m_mutex);
      // Remembered before the file is read, to be compared once the mutex is held again.
      seen = lastChange(feed.key);
      if (!Run("read", [&](Database& db) { noted = db.Noted(feed.key); })) {
        break;
      }
    }
    // Taken before the reading and compared again after it, so that the signature noted belongs to
    // the content that was read.
    const StoreSignature signature = SignatureOf(feed.storeFile);
    if (noted && *noted == signature) {
      continue;
    }
    CFeedContent record;
    if (signature.size < 0 || ReadStoreFile(feed.storeFile, record, m_log) != 1) {
      // No file, or one that does not load: the feed has no items to find.
      record.Clear();
    }
    if (SignatureOf(feed.storeFile) != signature) {
      continue;  // written while it was read: the next catch-up takes it
    }
    const std::lock_guard lock(m_mutex);
    // Changed through the calls meanwhile: what they wrote is newer than what was read here.
    if (lastChange(feed.key) != seen) {
      continue;
    }
    // Done under the same lock as the check above, so no other call can change the feed in
    // between.
    if (Run("index", [&](Database& db) { db.Update(feed.key, record.items, signature); })) {
      ++caughtUp.feedsRead;
    }
  }
  const std::lock_guard lock(m_mutex);
  if (m_db) {
    sqlite3_db_release_memory(m_db->Db());
  }
  caughtUp.place = m_inMemory ? IndexPlace::kMemory : IndexPlace::kFile;
  return caughtUp;
}

// The text gets the same SearchForm as the indexed fields, before the mutex is taken. An answer
// marked as rebuilt comes from an index made anew during this call, so it may lack hits until a
// catch-up has filled it.
SearchAnswer SearchIndex::Search(std::string_view text, std::size_t limit) {
  SearchAnswer answer;
  const std::string form = SearchForm(text);
  const std::lock_guard lock(m_mutex);
  const std::uint64_t resets = m_resets;
  answer.failed = !Run("search", [&](Database& db) { answer.hits = db.Search(form, limit); });
  answer.rebuilt = m_resets != resets;
  answer.place = m_inMemory ? IndexPlace::kMemory : IndexPlace::kFile;
  return answer;
}

}  // namespace quillhaven
