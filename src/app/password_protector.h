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

  explicit PasswordProtector(const Key& key);

  // "" stays "".
  std::string Protect(std::string_view password) const;
  std::string Unprotect(std::string_view stored) const;

  // Reads the key file, or creates it with a random key, readable by the user only. Nothing when
  // neither works.
  static std::optional<Key> LoadOrCreateKeyFile(const std::filesystem::path& path);
  // QUILLHAVEN_KEY_FILE when set, else $XDG_CONFIG_HOME/Tovrik Software Solutions/Quillhaven.key
  // (default ~/.config/...): kept apart from the data folder that holds the configuration.
  static std::filesystem::path DefaultKeyFilePath();

 private:
  Key m_key;
};

}  // namespace quillhaven
