/*
 * Gives the fuzz targets one private folder and the steps they share: putting an input on disk,
 * running three readers over one document and checking that a record survives storage. The first
 * call of ScratchFolder makes the folder, and the other file helpers build on that call. A failed
 * write or check ends in std::abort, so callers get no error to handle.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "base/unique_fd.h"
#include "feeds/feed_store.h"
#include "fetch/feed_readers.h"

namespace quillhaven::fuzz {

namespace {

class Scratch {
 public:
  Scratch() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillhaven-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so the pattern must be a writable string; afterwards
    // it holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    m_path = pattern;
  }
  // std::abort skips static destructors, so the files of a failed check stay on disk.
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.Path();
}

void ClearScratchFolder() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(ScratchFolder(), error), end;
       !error && entry != end; entry.increment(error)) {
    // A separate code, since the loop stops on error: one entry that cannot be removed must not
    // keep the others.
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.Valid()) {
    std::perror("open");
    std::abort();
  }
  std::size_t written = 0;
  // write may take fewer bytes than asked: if 4 of 10 go out, the next call sends 6 from data + 4.
  // For size 0 the file is left empty.
  while (written < size) {
    const ssize_t result = ::write(fd.Get(), data + written, size - written);
    if (result <= 0) {
      std::perror("write");
      std::abort();
    }
    written += static_cast<std::size_t>(result);
  }
}

std::array<CFeedContent, 3> ReadWithEveryReader(const XmlDocument& document, const Log& log) {
  std::array<CFeedContent, 3> read;
  ReadRss(document, read[0], log);
  ReadRdf(document, read[1], log);
  ReadAtom(document, read[2], log);
  return read;
}

void CheckStoreRoundTrip(const CFeedContent& content, const Log& log) {
  const auto store = ScratchFolder() / "feed.rss";
  if (WriteStoreFile(store, content, "Fuzz", log) != 1) {
    std::fprintf(stderr, "the store file of %zu items was not written\n", content.ItemCount());
    std::abort();
  }
  CFeedContent back;
  // Only the number of items is compared; a changed title would pass.
  if (ReadStoreFile(store, back, log) != 1 || back.ItemCount() != content.ItemCount()) {
    std::fprintf(stderr, "%zu items stored, %zu read back\n", content.ItemCount(),
                 back.ItemCount());
    std::abort();
  }
}

}  // namespace quillhaven::fuzz
