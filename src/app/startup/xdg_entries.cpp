/*
 * Registers the program with the desktop through XDG files: a personal desktop entry, the user's
 * mimeapps.list and an autostart entry. XdgPlaces::ForUser gathers the paths, ReadHandlerState
 * compares what is there with this program, and the two step functions at the end turn that state
 * into what to do. Register and ApplyAutostart then write, filling the program folder's template
 * through PersonalDesktopEntry. Writing and checking both build the command with ExecArgument, so
 * an entry is recognised later only while that function gives the same text.
 */
#include "app/startup/xdg_entries.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "base/folders.h"
#include "base/text.h"

namespace quillhaven {

namespace {

constexpr std::string_view kDefaultSection = "[Default Applications]";
// A desktop entry or list is a small text file; anything larger is not one.
constexpr std::uintmax_t kMaxEntryBytes = 1 << 20;

struct Line {
  std::string_view text;
  std::string_view key;  // empty for comments, blank lines and section headers
  std::string_view value;
};

// Cuts at the first equals sign, so "Exec=env A=1 app" gives the key "Exec" and the value "env A=1
// app". The results are views into `text`, which must outlive them.
Line ParseLine(std::string_view text) {
  Line line{text, {}, {}};
  const std::string_view trimmed = Trim(text, " \t\r");
  if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '[') {
    return line;
  }
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) {
    return line;
  }
  line.key = Trim(trimmed.substr(0, equals), " \t");
  line.value = Trim(trimmed.substr(equals + 1), " \t");
  return line;
}

bool IsSectionHeader(std::string_view text) {
  return Trim(text, " \t\r").starts_with('[');
}

bool IsDefaultSection(std::string_view text) {
  return Trim(text, " \t\r") == kDefaultSection;
}

std::vector<std::string> ListEntries(std::string_view value) {
  std::vector<std::string> entries;
  for (const std::string_view piece : SplitAt(value, ';')) {
    if (const std::string_view entry = Trim(piece, " \t"); !entry.empty()) {
      entries.emplace_back(entry);
    }
  }
  return entries;
}

// The first line for the type inside the default section decides, even when its list is empty; a
// line for the same type under another header is passed over.
std::vector<std::string> DefaultsIn(std::string_view mimeApps, std::string_view mimeType) {
  bool inSection = false;
  for (const std::string_view text : SplitAt(mimeApps, '\n')) {
    if (IsSectionHeader(text)) {
      inSection = IsDefaultSection(text);
      continue;
    }
    const Line line = ParseLine(text);
    if (inSection && line.key == mimeType) {
      return ListEntries(line.value);
    }
  }
  return {};
}

// A variable set to nothing counts as unset and takes the fallback. The order of the list is kept,
// since FindDefaultApplication lets earlier files win.
std::vector<std::filesystem::path> SearchPath(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  const std::string_view list = value != nullptr && *value != '\0' ? value : fallback;
  std::vector<std::filesystem::path> folders;
  for (const std::string_view piece : SplitAt(list, ':')) {
    // Relative entries are invalid in the XDG lists and are skipped.
    if (const std::filesystem::path folder(piece); folder.is_absolute()) {
      folders.push_back(folder);
    }
  }
  return folders;
}

std::vector<std::filesystem::path> ApplicationFolders() {
  std::vector<std::filesystem::path> folders;
  if (const std::filesystem::path user = XdgBaseFolder(XdgBase::kData); !user.empty()) {
    folders.push_back(user / "applications");
  }
  for (const std::filesystem::path& system :
       SearchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    folders.push_back(system / "applications");
  }
  return folders;
}

bool IsInstalled(const std::vector<std::filesystem::path>& applicationFolders,
                 std::string_view desktopId) {
  std::error_code ignored;
  return std::any_of(applicationFolders.begin(), applicationFolders.end(),
                     [&](const std::filesystem::path& folder) {
                       return std::filesystem::is_regular_file(folder / desktopId, ignored);
                     });
}

// The desktop entry rules' string escapes, applied after the Exec quoting.
std::string EscapeString(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
  return ReadBytes(path, kMaxEntryBytes);
}

}  // namespace

std::string DefaultApplicationIn(std::string_view mimeApps, std::string_view mimeType) {
  const std::vector<std::string> defaults = DefaultsIn(mimeApps, mimeType);
  return defaults.empty() ? std::string() : defaults.front();
}

// Copies the list line by line and makes `desktopId` the sole default for the type. An existing
// line is replaced where it stands, a section without one gets it at its end, and a list without
// the section gets both at the end. `written` keeps the line from going in twice when the section
// or the key is repeated.
std::string WithDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                   std::string_view desktopId) {
  const std::string ours = std::string(mimeType) + "=" + std::string(desktopId) + ";";
  std::string result;
  bool inSection = false;
  bool sectionSeen = false;
  bool written = false;
  const auto writeOursAtSectionEnd = [&] {
    if (inSection && !written) {
      // Blank lines that close the section stay after our line.
      std::size_t keep = result.size();
      // With "a=b\n\n" so far, `keep` goes from 5 to 4 and our line lands between the two line
      // breaks, directly below "a=b".
      while (keep >= 2 && result[keep - 1] == '\n' && result[keep - 2] == '\n') {
        --keep;
      }
      result.insert(keep, ours + "\n");
      written = true;
    }
  };
  for (const std::string_view text : SplitAt(mimeApps, '\n')) {
    if (IsSectionHeader(text)) {
      // This has to run before `inSection` changes, as it asks whether the section just ending was
      // the default one.
      writeOursAtSectionEnd();
      inSection = IsDefaultSection(text);
      sectionSeen = sectionSeen || inSection;
    } else if (inSection && ParseLine(text).key == mimeType) {
      if (!written) {
        result += ours + "\n";
        written = true;
      }
      // Skipping the copy drops the old line, its other programs included, and later repeats of
      // it.
      continue;
    }
    result += text;
    result += '\n';
  }
  writeOursAtSectionEnd();
  if (!sectionSeen) {
    if (!result.empty() && !result.ends_with("\n\n")) {
      result += '\n';
    }
    result += std::string(kDefaultSection) + "\n" + ours + "\n";
  }
  return result;
}

std::vector<std::filesystem::path> MimeAppsFiles() {
  std::vector<std::filesystem::path> files;
  if (const std::filesystem::path config = XdgBaseFolder(XdgBase::kConfig); !config.empty()) {
    files.push_back(config / "mimeapps.list");
  }
  for (const std::filesystem::path& folder : SearchPath("XDG_CONFIG_DIRS", "/etc/xdg")) {
    files.push_back(folder / "mimeapps.list");
  }
  for (const std::filesystem::path& folder : ApplicationFolders()) {
    files.push_back(folder / "mimeapps.list");
  }
  return files;
}

// Files are asked in the order given and ids in the order of their list, so a file whose programs
// are all gone lets the next file decide. Empty when no file names an installed one.
std::string FindDefaultApplication(const std::vector<std::filesystem::path>& files,
                                   std::string_view mimeType) {
  const std::vector<std::filesystem::path> applications = ApplicationFolders();
  for (const std::filesystem::path& file : files) {
    const std::optional<std::string> text = ReadSmallFile(file);
    if (!text) {
      continue;
    }
    // A default naming a program that is not installed (any more) does not count.
    for (const std::string& id : DefaultsIn(*text, mimeType)) {
      if (IsInstalled(applications, id)) {
        return id;
      }
    }
  }
  return {};
}

namespace {

// One argument of an Exec key before the string escaping: quoted where it holds a reserved
// character, with the quote, backquote, dollar and backslash inside escaped.
std::string ExecWord(std::string_view text) {
  std::string word;
  for (const char c : text) {
    // A percent sign would start a field code.
    word += c == '%' ? std::string("%%") : std::string(1, c);
  }
  if (word.find_first_of(kReservedInExec) == std::string::npos) {
    return word;
  }
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// Two layers of escaping are needed, because a reader of the entry undoes the string escapes first
// and the quoting second. For the path /opt/a $b, ExecWord gives "/opt/a \$b" with the quotes, and
// EscapeString then doubles the backslash.
std::string ExecArgument(const std::filesystem::path& program) {
  const std::string path = program.string();
  std::string exec = ExecWord(path);
  if (path.find('%') != std::string::npos) {
    // GLib looks for the program the first word names before it turns "%%" back into "%", so it
    // would find none and refuse the entry. The shell is named first instead and starts the
    // program from its own arguments, the link passed on untouched.
    exec = "/bin/sh -c " + ExecWord(R"(exec "$0" "$@")") + " " + exec;
  }
  return EscapeString(exec);
}

std::string PersonalDesktopEntry(std::string_view entryTemplate,
                                 const std::filesystem::path& program, bool withArgument) {
  std::string entry;
  for (const std::string_view text : SplitAt(entryTemplate, '\n')) {
    const Line line = ParseLine(text);
    if (line.key == "Exec") {
      // The field code is added outside ExecArgument, which would double its percent sign.
      entry += "Exec=" + ExecArgument(program) + (withArgument ? " %u" : "") + "\n";
    } else if (line.key == "TryExec") {
      // TryExec holds a plain path, not a command line, so it gets the string escapes without the
      // Exec quoting.
      entry += "TryExec=" + EscapeString(program.string()) + "\n";
    } else if (!withArgument && line.key == "MimeType") {
      // Starting with the session claims no links or files.
      continue;
    } else {
      entry += text;
      entry += '\n';
    }
  }
  return entry;
}

// Compares with the text ExecArgument would write now, so a moved program no longer matches its
// old entry. The first Exec line decides, and an entry without one does not match.
bool EntryStartsProgram(std::string_view entry, const std::filesystem::path& program) {
  const std::string expected = ExecArgument(program);
  for (const std::string_view text : SplitAt(entry, '\n')) {
    const Line line = ParseLine(text);
    if (line.key == "Exec") {
      // Without the test for a space, "/opt/app2 %u" would pass for "/opt/app".
      return line.value == expected ||
             (line.value.starts_with(expected) && line.value[expected.size()] == ' ');
    }
  }
  return false;
}

// A base folder that is not known leaves its paths empty, which Register and ApplyAutostart answer
// with false.
XdgPlaces XdgPlaces::ForUser() {
  XdgPlaces places;
  if (const std::filesystem::path data = XdgBaseFolder(XdgBase::kData); !data.empty()) {
    places.applications = data / "applications";
  }
  if (const std::filesystem::path config = XdgBaseFolder(XdgBase::kConfig); !config.empty()) {
    places.mimeApps = config / "mimeapps.list";
    places.autostart = config / "autostart";
  }
  places.mimeAppsFiles = MimeAppsFiles();
  return places;
}

// Being ours takes both the default and an entry that starts this very program. When the default
// is our id but the entry starts a copy elsewhere, `feedOurs` and `feedOtherDefault` are both
// false, and FirstStartRegistration then registers without asking.
HandlerState ReadHandlerState(const XdgPlaces& places, const std::filesystem::path& program) {
  HandlerState state;
  const std::optional<std::string> entry =
      places.applications.empty() ? std::nullopt
                                  : ReadSmallFile(places.applications / kDesktopEntryId);
  const bool entryOurs = entry && EntryStartsProgram(*entry, program);
  const std::string feedDefault = FindDefaultApplication(places.mimeAppsFiles, kFeedSchemeType);
  const std::string opmlDefault = FindDefaultApplication(places.mimeAppsFiles, kOpmlType);
  state.feedOurs = entryOurs && feedDefault == kDesktopEntryId;
  state.opmlOurs = entryOurs && opmlDefault == kDesktopEntryId;
  state.feedOtherDefault = !feedDefault.empty() && feedDefault != kDesktopEntryId;
  return state;
}

// Writes the desktop entry before the list that names it, since a default whose entry is missing
// does not count. A failure at the list returns false with the new entry left in place.
bool Register(const XdgPlaces& places, const std::filesystem::path& programFolder,
              const std::filesystem::path& program, Registration what) {
  if (places.applications.empty() || places.mimeApps.empty()) {
    return false;
  }
  const std::optional<std::string> entryTemplate =
      ReadSmallFile(programFolder / kDesktopEntryTemplate);
  if (!entryTemplate) {
    return false;
  }
  std::error_code error;
  // The errors are not looked at, because a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(places.applications, error);
  std::filesystem::create_directories(places.mimeApps.parent_path(), error);
  if (!WriteFileAtomically(places.applications / kDesktopEntryId,
                           PersonalDesktopEntry(*entryTemplate, program, true))) {
    return false;
  }
  // A missing list is made; an unreadable one is not overwritten.
  std::string mimeApps;
  if (std::filesystem::exists(places.mimeApps, error)) {
    const std::optional<std::string> existing = ReadSmallFile(places.mimeApps);
    if (!existing) {
      return false;
    }
    mimeApps = *existing;
  }
  // The OPML type is claimed in either case; `what` only decides about feed links.
  if (what == Registration::kFeedAndOpml) {
    mimeApps = WithDefaultApplication(mimeApps, kFeedSchemeType, kDesktopEntryId);
  }
  mimeApps = WithDefaultApplication(mimeApps, kOpmlType, kDesktopEntryId);
  return WriteFileAtomically(places.mimeApps, mimeApps);
}

bool ApplyAutostart(const XdgPlaces& places, const std::filesystem::path& programFolder,
                    const std::filesystem::path& program, bool on) {
  if (places.autostart.empty()) {
    return false;
  }
  const std::filesystem::path entryPath = places.autostart / kDesktopEntryId;
  std::error_code error;
  if (!on) {
    std::filesystem::remove(entryPath, error);
    // Removing an entry that is not there sets no error, so switching off twice succeeds both
    // times.
    return !error;
  }
  const std::optional<std::string> entryTemplate =
      ReadSmallFile(programFolder / kDesktopEntryTemplate);
  if (!entryTemplate) {
    return false;
  }
  std::filesystem::create_directories(places.autostart, error);
  return WriteFileAtomically(entryPath, PersonalDesktopEntry(*entryTemplate, program, false));
}

// With asking turned off, another program that is the default for feed links keeps them, and OPML
// files are not claimed either.
ReaderRegistrationStep FirstStartRegistration(const HandlerState& state, bool askForDefaultApp) {
  if (state.feedOtherDefault) {
    return askForDefaultApp ? ReaderRegistrationStep::kAsk : ReaderRegistrationStep::kNothing;
  }
  return ReaderRegistrationStep::kRegisterBoth;
}

// Unlike at the first start, a feed type with no default at all also leads to the question. OPML
// files are looked at only once feed links are ours, and are then registered without asking.
ReaderRegistrationStep DefaultReaderCheck(const HandlerState& state, bool askForDefaultApp) {
  if (!state.feedOurs) {
    return askForDefaultApp ? ReaderRegistrationStep::kAsk : ReaderRegistrationStep::kNothing;
  }
  return state.opmlOurs ? ReaderRegistrationStep::kNothing : ReaderRegistrationStep::kRegisterOpml;
}

}  // namespace quillhaven
