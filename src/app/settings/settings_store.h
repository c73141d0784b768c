#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// The desktop's settings store: the few choices kept outside the configuration file (the keys
// are in settings_store_keys.h). The windows reach it only through SettingsStore; front ends
// without windows read the one value they need straight from the file (below).

// The store beneath the typed door: values by key, a key inside a group written "Group/Key".
// Text values are the store's plain entries (flags and numbers are written as text); byte values
// are its binary entries (the toolkit's saved window state, the column state).
enum class StoredForm { kText, kBytes };

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // Nothing when the key is not stored.
  [[nodiscard]] virtual std::optional<std::string> Read(std::string_view key,
                                                        StoredForm form) const = 0;
  virtual void Write(std::string_view key, std::string_view value, StoredForm form) = 0;
};

// The main window's placement and the layout of its bars and panes, in the toolkit's own saved
// forms, and whether the status bar shows.
struct WindowLayout {
  std::string geometry;  // empty: none stored
  std::string state;     // empty: none stored
  bool statusBarShown = true;
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The article list's column state as the store keeps it: four bytes per column, little-endian.
struct SavedColumnState {
  std::optional<int> count;
  std::string order;
  std::string widths;
  std::string visible;
  friend bool operator==(const SavedColumnState&, const SavedColumnState&) = default;
};

// The one door to the desktop's settings store: a getter and a setter per stored choice, each
// with its key and the one rule that reads its value. What is not stored, or does not read,
// gives the default named beside the getter.
class SettingsStore {
 public:
  explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);

  // The chosen language file's name, without folder; "" when none.
  [[nodiscard]] std::string Language() const;
  void SetLanguage(std::string_view fileName);

  // Whether the first start for this user has registered the program's link and file handlers;
  // no until set.
  [[nodiscard]] bool FirstStartDone() const;
  void SetFirstStartDone();

  // Whether generated pages load the pictures of feeds from the web: yes unless "false".
  [[nodiscard]] bool LoadRemotePictures() const;
  void SetLoadRemotePictures(bool load);

  // How many feeds a refresh fetches at the same time; nothing unless a positive number is
  // stored (the worker's default applies then).
  [[nodiscard]] std::optional<int> RefreshJobs() const;
  void SetRefreshJobs(int jobs);

  // The main window's layout; the status bar shows unless stored as off.
  [[nodiscard]] WindowLayout Layout() const;
  void SetLayout(const WindowLayout& layout);

  // The article list's columns; a count that is no number reads as 0.
  [[nodiscard]] SavedColumnState Columns() const;
  void SetColumns(const SavedColumnState& columns);

 private:
  [[nodiscard]] std::optional<std::string> Text(std::string_view key) const;
  [[nodiscard]] std::string Bytes(std::string_view key) const;
  [[nodiscard]] bool Flag(std::string_view key, bool missing) const;
  void SetText(std::string_view key, std::string_view value);
  void SetBytes(std::string_view key, std::string_view value);
  void SetFlag(std::string_view key, bool value);
  void SetNumber(std::string_view key, int value);

  std::unique_ptr<SettingsBackend> m_backend;
};

// Reading the store's file without the windows, for front ends that run without them (the
// command line) and for the start-up language choice, before the toolkit is up.

// The settings store's file: $XDG_CONFIG_HOME (when absolute, else ~/.config), then the
// organisation folder and the application's ".conf" file. Empty when no home folder is known.
std::filesystem::path SettingsStorePath();

// The value of a key written without a group (the file's [General] section), with the quoting
// and escapes of the store's INI format undone; nothing when the file or the key is missing.
std::optional<std::string> ReadGeneralValue(const std::filesystem::path& file,
                                            std::string_view key);

// The language file the user chose in the desktop program, "" when none.
std::string ReadStoredLanguageChoice();

}  // namespace quillhaven
