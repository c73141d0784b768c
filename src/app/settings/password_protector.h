#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// Protects the two stored passwords with a per-user secret key (libsodium secretbox). The protected
// form is a prefixed Base64 text; a text that does not unprotect is taken as the password itself,
// so configurations written with clear-text passwords still load.
class PasswordProtector {
 public:
  static constexpr std::size_t kKeySize = 32;
  using Key = std::array<unsigned char, kKeySize>;
  // Marks a protected text and its layout: "qh1:" + Base64(nonce || secretbox).
  static constexpr std::string_view kPrefix = "qh1:";

  explicit PasswordProtector(const Key& key);
  ~PasswordProtector();
  PasswordProtector(const PasswordProtector&) = default;
  PasswordProtector& operator=(const PasswordProtector&) = default;

  // "" stays "". Empty as well when the crypto library cannot start: better a lost password than
  // one written in clear text.
  std::string Protect(std::string_view password) const;
  std::string Unprotect(std::string_view stored) const;

  // Reads the key file, or creates it with a random key, readable by the user only. Nothing when
  // neither works, and nothing for a key file of the wrong size or one that other users can read
  // or write: it is never replaced, since that would make every stored password unreadable.
  static std::optional<Key> LoadOrCreateKeyFile(const std::filesystem::path& path);
  // QUILLHAVEN_KEY_FILE when set, else $XDG_CONFIG_HOME/Tovrik Software Solutions/Quillhaven.key
  // (default ~/.config/...): kept apart from the data folder that holds the configuration.
  static std::filesystem::path DefaultKeyFilePath();

 private:
  Key m_key;
};

}  // namespace quillhaven
