/*
 * Encrypts passwords into prefixed base64 text with libsodium's secretbox and turns such text
 * back, using a key held in memory. The key comes from a file that is read if it passes strict
 * checks and created with random bytes if it is missing or empty. LoadOrCreateKeyFile ties reading
 * and creating together and acts on the result each reports. Work that needs libsodium first goes
 * through SodiumReady, and key bytes are wiped when a read or a write of the file fails.
 */
#include "app/password_protector.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_fd.h"

namespace quillhaven {

namespace {

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// sodium_init gives 0 on first use, 1 when already initialised and -1 on failure, so both 0 and 1
// count as ready. The result is kept, so a failure lasts for the rest of the run.
bool SodiumReady() {
  // sodium_init is safe to call from several threads; the first call does the work.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Missing and Empty let the caller create a new key; Untrusted makes it give up and leave the file
// alone.
enum class KeyRead { Ok, Missing, Empty, Untrusted };

// Reads a key file that belongs to this user, is a plain file, is closed to everyone else and holds
// exactly one key.
KeyRead ReadKeyFile(const std::filesystem::path& path, PasswordProtector::Key& key) {
  // With O_NOFOLLOW a symbolic link as the last path component fails to open, with an error other
  // than ENOENT, and so counts as Untrusted.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) {
    return errno == ENOENT ? KeyRead::Missing : KeyRead::Untrusted;
  }
  struct stat info {};
  // Checks the open descriptor rather than the path, so the answer holds for the very file read
  // below even if the path is replaced meanwhile. Mode 0600 passes; 0640 fails on the group's read
  // bit.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return KeyRead::Untrusted;
  }
  if (info.st_size == 0) {
    return KeyRead::Empty;
  }
  if (info.st_size != static_cast<off_t>(key.size())) {
    return KeyRead::Untrusted;
  }
  // A read may deliver fewer bytes than asked for, so it goes on until the key is full. End of
  // file before that means the file shrank after the size check. The key may then be partly
  // filled, and the caller wipes it.
  std::size_t done = 0;
  while (done < key.size()) {
    const ssize_t got = ::read(fd.Get(), key.data() + done, key.size() - done);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return KeyRead::Untrusted;
    }
    done += static_cast<std::size_t>(got);
  }
  return KeyRead::Ok;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

enum class KeyCreate { Created, Exists, Failed };

// Creates the key file with a fresh random key; never replaces an existing file.
KeyCreate CreateKeyFile(const std::filesystem::path& path, PasswordProtector::Key& key) {
  // Only a folder created here gets mode 0700; one that already exists keeps its own.
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return KeyCreate::Failed;
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  // O_EXCL makes the check and the creation one step: of two instances only one creates the file,
  // and the other gets Exists and can read that key.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     S_IRUSR | S_IWUSR));
  if (!fd.Valid()) {
    return errno == EEXIST ? KeyCreate::Exists : KeyCreate::Failed;
  }
  randombytes_buf(key.data(), key.size());
  // The umask may have narrowed the mode further; the owner must still read it back.
  const bool written = ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) == 0 &&
                       WriteAll(fd.Get(), key.data(), key.size()) && ::fsync(fd.Get()) == 0 &&
                       fd.Close();
  // A partly written file must not stay behind: its wrong size would make later reads Untrusted,
  // and no new key would be created.
  if (!written) {
    fd.Close();
    ::unlink(path.c_str());
    sodium_memzero(key.data(), key.size());
  }
  return written ? KeyCreate::Created : KeyCreate::Failed;
}

}  // namespace

// A failed initialisation is not reported here; Protect and Unprotect ask again before they use
// the key.
PasswordProtector::PasswordProtector(const Key& key) : m_key(key) {
  SodiumReady();
}

PasswordProtector::~PasswordProtector() {
  sodium_memzero(m_key.data(), m_key.size());
}

std::string PasswordProtector::Protect(std::string_view password) const {
  if (password.empty() || !SodiumReady()) {
    return {};
  }
  // The layout is nonce, then authentication tag, then ciphertext. A password of 8 bytes gives 24
  // + 16 + 8 = 48 bytes, which is 64 base64 characters.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    password.size());
  unsigned char* nonce = sealed.data();
  // A fresh nonce for each call is required under one key; it also makes the same password give a
  // different text each time.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  if (crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                            reinterpret_cast<const unsigned char*>(password.data()),
                            password.size(), nonce, m_key.data()) != 0) {
    return {};
  }
  // The encoded length counts the terminating zero, which the resize below cuts off.
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
  text.resize(text.find('\0'));
  return std::string(kPrefix) + text;
}

// Text without the prefix, text that does not decode and text sealed with another key all come
// back unchanged, so the result alone does not tell whether decryption took place.
std::string PasswordProtector::Unprotect(std::string_view stored) const {
  if (!stored.starts_with(kPrefix) || !SodiumReady()) {
    return std::string(stored);
  }
  const std::string_view encoded = stored.substr(kPrefix.size());
  // An upper bound for the decoded size: 64 characters give 64 / 4 * 3 + 3 = 51 bytes of room for
  // 48.
  std::vector<unsigned char> sealed(encoded.size() / 4 * 3 + 3);
  std::size_t sealedSize = 0;
  // No end pointer: any character outside the alphabet fails the decode.
  if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr,
                        &sealedSize, nullptr, kBase64Variant) != 0 ||
      sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::string(stored);
  }
  const unsigned char* nonce = sealed.data();
  const unsigned char* box = sealed.data() + crypto_secretbox_NONCEBYTES;
  // The size check above keeps this subtraction and the next from wrapping below zero.
  const std::size_t boxSize = sealedSize - crypto_secretbox_NONCEBYTES;
  std::string password(boxSize - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()), box, boxSize,
                                 nonce, m_key.data()) != 0) {
    return std::string(stored);
  }
  return password;
}

std::optional<PasswordProtector::Key> PasswordProtector::LoadOrCreateKeyFile(
    const std::filesystem::path& path) {
  if (path.empty() || !SodiumReady()) {
    return std::nullopt;
  }
  Key key{};
  // Two rounds: another instance may create the file between our read and our create.
  for (int round = 0; round < 2; ++round) {
    switch (ReadKeyFile(path, key)) {
      case KeyRead::Ok:
        return key;
      case KeyRead::Untrusted:
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
      case KeyRead::Empty:
        // An interrupted creation: nothing was ever protected with an empty key.
        ::unlink(path.c_str());
        break;
      case KeyRead::Missing:
        break;
    }
    // After Exists the next round reads the other instance's file; if the second round ends that
    // way too, the result is nothing.
    switch (CreateKeyFile(path, key)) {
      case KeyCreate::Created:
        return key;
      case KeyCreate::Failed:
        return std::nullopt;
      case KeyCreate::Exists:
        break;
    }
  }
  return std::nullopt;
}

// A key file named in the environment wins and is used as it stands. Without it or a usable
// configuration folder, an unset HOME gives an empty path, which LoadOrCreateKeyFile answers with
// nothing.
std::filesystem::path PasswordProtector::DefaultKeyFilePath() {
  if (const char* file = std::getenv("QUILLHAVEN_KEY_FILE"); file != nullptr && *file != '\0') {
    return file;
  }
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    base = config;
  }
  // XDG asks to ignore relative values.
  if (base.empty() || base.is_relative()) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      return {};
    }
    base = std::filesystem::path(home) / ".config";
  }
  return base / "Tovrik Software Solutions" / "Quillhaven.key";
}

}  // namespace quillhaven
