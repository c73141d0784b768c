#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// The program's desktop entry: its file name is its ID in the desktop's menus and mimeapps.list.
inline constexpr std::string_view kDesktopEntryId = "quillhaven.desktop";
// Where the entry that travels with the program stands below its program folder.
inline constexpr std::string_view kDesktopEntryTemplate = "desktop/quillhaven.desktop";
inline constexpr std::string_view kFeedSchemeType = "x-scheme-handler/feed";
// The OPML type of shared-mime-info.
inline constexpr std::string_view kOpmlType = "text/x-opml+xml";

// --- mimeapps.list (XDG MIME Applications) -----------------------------------------------------

// The default application named for `mimeType` in the "[Default Applications]" section of a
// mimeapps.list text: the first desktop ID of its list. Empty when none is named.
std::string DefaultApplicationIn(std::string_view mimeApps, std::string_view mimeType);

// The text with `desktopId` as the one default for `mimeType`: an existing line of that type in
// "[Default Applications]" is replaced, else one is added at the section's end (the section is
// made when missing). Every other line, comment and section stays as it was.
std::string WithDefaultApplication(std::string_view mimeApps, std::string_view mimeType,
                                   std::string_view desktopId);

// The mimeapps.list files in the order the desktop consults them: the user's config folder, the
// system's config folders, then the applications folders of the user's and the system's data.
std::vector<std::filesystem::path> MimeAppsFiles();

// The default for `mimeType` as the first of `files` that names one sees it; empty for none.
std::string FindDefaultApplication(const std::vector<std::filesystem::path>& files,
                                   std::string_view mimeType);

// --- desktop entries --------------------------------------------------------------------------

// The program's path as the command of an Exec key: quoted where it holds a character the desktop
// entry rules reserve, with the inner quote, backquote, dollar and backslash escaped, a percent
// sign written "%%", and every backslash doubled again for the file's string escaping. A path with
// a percent sign is started through /bin/sh, as GLib would refuse it as the first word.
std::string ExecArgument(const std::filesystem::path& program);

// The entry that travels with the program made to start `program` itself: its Exec and TryExec
// name the program's absolute path. `withArgument` keeps the "%u" that receives a link or file;
// without it (the autostart entry) Exec starts the program alone and no types are claimed.
std::string PersonalDesktopEntry(std::string_view entryTemplate,
                                 const std::filesystem::path& program, bool withArgument);

// Whether an entry's Exec names `program` (the test for "this program is registered").
bool EntryStartsProgram(std::string_view entry, const std::filesystem::path& program);

// --- the user's registration --------------------------------------------------------------------

// The user's folders the registration writes: ~/.local/share/applications, ~/.config/mimeapps.list
// and ~/.config/autostart, found by the XDG rules.
struct XdgPlaces {
  std::filesystem::path applications;                // folder of the user's desktop entries
  std::filesystem::path mimeApps;                    // the user's mimeapps.list
  std::filesystem::path autostart;                   // folder of the session's autostart entries
  std::vector<std::filesystem::path> mimeAppsFiles;  // every mimeapps.list, in the desktop's order
  static XdgPlaces ForUser();
};

// Who handles `feed:` links and OPML files now.
struct HandlerState {
  bool feedOurs = false;          // our entry (naming this program) is the default for feed: links
  bool opmlOurs = false;          // the same for OPML files
  bool feedOtherDefault = false;  // another application is the default for feed: links
};
HandlerState ReadHandlerState(const XdgPlaces& places, const std::filesystem::path& program);

enum class Registration { kFeedAndOpml, kOpml };
// Writes our desktop entry (from the template in the program folder) to the user's applications
// folder and names it the default for feed: links and OPML files, or for OPML files only, in the
// user's mimeapps.list. Both files are replaced atomically; false when one could not be written.
[[nodiscard]] bool Register(const XdgPlaces& places, const std::filesystem::path& programFolder,
                            const std::filesystem::path& program, Registration what);

// The session's autostart entry for the program: written when `on`, removed when not. False when
// the entry could not be written or removed.
[[nodiscard]] bool ApplyAutostart(const XdgPlaces& places,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& program, bool on);

// --- when to register and when to ask --------------------------------------------------------

enum class ReaderRegistrationStep {
  kNothing,       // nothing to write
  kRegisterBoth,  // feed: links and OPML files, without asking
  kRegisterOpml,  // OPML files only, without asking
  kAsk,           // the default-reader question; on Yes feed: links (and OPML where not ours)
};

// The first start for the user registers the program as the handler without asking, unless
// another reader already handles feed: links: then it asks (where the user allows the question)
// instead of taking over silently.
ReaderRegistrationStep FirstStartRegistration(const HandlerState& state, bool askForDefaultApp);

// The default-reader check (once per run): asks when feed: links are not ours and the user allows
// the question; where they are ours, OPML files follow without asking.
ReaderRegistrationStep DefaultReaderCheck(const HandlerState& state, bool askForDefaultApp);

}  // namespace quillhaven
