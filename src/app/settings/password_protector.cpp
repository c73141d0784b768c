/*
 * Encrypts passwords for storage with libsodium's secretbox and keeps the key in a file that only
 * its owner may access. LoadOrCreateKeyFile supplies the key, and the object built from it holds a
 * copy until destruction. Protect writes kPrefix and then the base64 of nonce, authentication tag
 * and ciphertext; Unprotect relies on exactly that layout. Text it cannot open comes back
 * unchanged.
 */
#include "app/settings/password_protector.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"
#include "base/folders.h"
#include "base/unique_fd.h"

namespace quillhaven {

namespace {

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// sodium_init gives 0 on first success and 1 when already initialised, so only a negative result
// is failure. The static keeps that answer for the life of the process.
bool SodiumReady() {
  // sodium_init is safe to call from several threads; the first call does the work.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Empty is apart from Untrusted because LoadOrCreateKeyFile replaces an empty file, but gives up
// on an untrusted one and leaves it in place.
enum class KeyRead { Ok, Missing, Empty, Untrusted };

// Reads a key file that belongs to this user, is a plain file, is closed to everyone else and holds
// exactly one key.
KeyRead ReadKeyFile(const std::filesystem::path& path, PasswordProtector::Key& key) {
  // With O_NOFOLLOW a symbolic link as the last path component fails to open and so counts as
  // Untrusted.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) {
    return errno == ENOENT ? KeyRead::Missing : KeyRead::Untrusted;
  }
  struct stat info {};
  // Checking the open descriptor, not the path, ties the answer to the very file that is read
  // below. Mode 0600 passes, 0640 does not.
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
  // read may deliver fewer bytes than asked for, so the loop goes on from `done`. An early end of
  // file is a failure and can leave `key` partly filled; the caller wipes it.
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

enum class KeyCreate { Created, Exists, Failed };

// Creates the key file with a fresh random key; never replaces an existing file.
KeyCreate CreateKeyFile(const std::filesystem::path& path, PasswordProtector::Key& key) {
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty() && !EnsureUserFolder(folder)) {
    return KeyCreate::Failed;
  }
  // O_EXCL lets just one of several instances create the file; the others get Exists and can read
  // the winner's key.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     S_IRUSR | S_IWUSR));
  if (!fd.Valid()) {
    return errno == EEXIST ? KeyCreate::Exists : KeyCreate::Failed;
  }
  randombytes_buf(key.data(), key.size());
  // The umask may have narrowed the mode further; the owner must still read it back.
  const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
  // Created is reported only once the key has been synced and closed without error; a key lost
  // after use would leave its passwords unreadable.
  const bool written = ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) == 0 && WriteAll(fd.Get(), bytes) &&
                       ::fsync(fd.Get()) == 0 && fd.Close();
  if (!written) {
    fd.Close();
    ::unlink(path.c_str());
    sodium_memzero(key.data(), key.size());
  }
  return written ? KeyCreate::Created : KeyCreate::Failed;
}

}  // namespace

PasswordProtector::PasswordProtector(const Key& key) : m_key(key) {
  // The result can be ignored here: Protect and Unprotect each ask again before using the library.
  SodiumReady();
}

PasswordProtector::~PasswordProtector() {
  sodium_memzero(m_key.data(), m_key.size());
}

// An empty password stays an empty text, without prefix or nonce.
std::string PasswordProtector::Protect(std::string_view password) const {
  if (password.empty() || !SodiumReady()) {
    return {};
  }
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                    password.size());
  unsigned char* nonce = sealed.data();
  // A new nonce for each call is required, since secretbox must not reuse one under the same key.
  // It also makes equal passwords give different texts.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  if (crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                            reinterpret_cast<const unsigned char*>(password.data()),
                            password.size(), nonce, m_key.data()) != 0) {
    return {};
  }
  // The encoded length includes the terminating zero, which the resize below cuts off.
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
  text.resize(text.find('\0'));
  return std::string(kPrefix) + text;
}

std::string PasswordProtector::Unprotect(std::string_view stored) const {
  if (!stored.starts_with(kPrefix) || !SodiumReady()) {
    return std::string(stored);
  }
  const std::string_view encoded = stored.substr(kPrefix.size());
  // Four base64 characters hold three bytes, and the extra 3 covers a partial group. A five-byte
  // password seals to 24 + 16 + 5 = 45 bytes, or 60 characters, for which 48 bytes are reserved.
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
  // The minimum size checked above keeps this subtraction and the next from wrapping around. For
  // 45 bytes the box is 21 and the password 5.
  const std::size_t boxSize = sealedSize - crypto_secretbox_NONCEBYTES;
  std::string password(boxSize - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified before anything is decrypted, so a different key or altered text ends
  // here.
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
    // If the file is missing and another instance creates it first, round one ends with Exists and
    // round two reads that instance's key.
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

// The environment variable takes precedence over the settings folder. With neither, the path is
// empty and LoadOrCreateKeyFile returns no key for it.
std::filesystem::path PasswordProtector::DefaultKeyFilePath() {
  if (auto file = PathFromEnvironment("QUILLHAVEN_KEY_FILE"); !file.empty()) {
    return file;
  }
  const std::filesystem::path folder = SettingsFolder();
  return folder.empty() ? folder : folder / "Quillhaven.key";
}

}  // namespace quillhaven
