#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// What the browser pane decides without a display: which status texts it keeps as the link under
// the pointer, what becomes of a window a page asks for, and how a visited address enters the
// browser history.

// The link under the pointer as the pane keeps it from a status text: links to web pages and
// script links only. "https:" counts as a web link too, or every secure link would be lost.
std::string RememberedLink(std::string_view statusText);

// How long after the user's click or key press in the page a request of the page still counts as
// the user's: the engine reports a click a moment after it.
inline constexpr std::int64_t kUserActionMilliseconds = 2000;

// What tells a request the user made in a page (a click on a link, Return on it) from one the page
// makes by itself (a timer, a hover, a script as the page loads).
struct UserSign {
  // The engine says the user asked: a link clicked, a window opened from a click. It says so
  // also for a page's script that runs within moments of any click, or (for a navigation) on a
  // timer.
  bool engineSaysUser = false;
  // Since the user last pressed a key or a mouse button in the page; none when he never did.
  std::optional<std::int64_t> sinceInputMs;
};

// Whether the request is the user's own: the engine says so, and the user acted in the page just
// before. Only such a request may hand anything over to the desktop.
bool IsUsersRequest(const UserSign& sign);

enum class NewWindow {
  kCancel,      // no window, nothing opens
  kOpen,        // the window opens (outside the pane)
  kOpenInPane,  // the remembered link opens in the pane instead; the window is cancelled
  kDropped,     // the page asked by itself for what only the user may: nothing opens, and the
                // pane notes it in the log
};

struct NewWindowRequest {
  bool blockPopUps = true;      // the setting BlockPopUps is 1
  bool navigateSameWnd = true;  // the setting NavigateSameWnd is 1
  // The page is still loading and the user did not ask for the window himself.
  bool pageLoading = false;
  std::string_view rememberedLink;
  // The user asked for the window (see IsUsersRequest); a window outside the pane opens only then.
  bool usersRequest = false;
};

// The decision for a window a page asks for. Whenever the remembered link decided it (a script
// link that may open its window, a link opened in the pane), the pane forgets that link.
NewWindow DecideNewWindow(const NewWindowRequest& request);

// Where an address the pane is asked to open comes from.
enum class AddressOrigin {
  kOutside,  // a feed's or a web page's: item, comment, enclosure, channel and picture links
  kTyped,    // typed into the address box (or chosen from its list) by the user
  kProgram,  // the program's own pages: the maker's site, the validator, the start pages
};

// Whether the pane may open the address: outside and program addresses only when absolute http
// or https (the program's also "about:blank"); a typed address may name other schemes (file:
// included) but never javascript: or data:, which would run in or replace the shown page.
// `address` is what the pane would load: typed text already made a full address.
bool MayOpenAddress(std::string_view address, AddressOrigin origin);

// Whether an address may stand in the browser history: never a javascript: or data: address,
// which choosing it again would run.
bool MayKeepInHistory(std::string_view address);

// Drops the history entries that may not stand there, with their times.
void DropUnsafeHistory(std::vector<std::string>& urls, std::vector<std::string>& times);

// Whether an address may be handed to the desktop's handlers: http, https and mailto only, so a
// page cannot start whatever program the desktop has for another scheme.
bool MayHandToDesktop(std::string_view address);

// Whether "open in the external browser" may hand over the shown page: a web page, or a page the
// program made (handed over as a copy); nothing before the first page, and no local or script
// page.
bool MayOpenExternally(std::string_view currentAddress, std::string_view programScheme);

// What a page may do, by the scheme of its address.
struct PagePowers {
  bool script = false;
  bool localFiles = false;  // reach file: addresses from the page
  bool remote = false;      // load from the web (a generated page: its pictures only)
};
// Web pages run script, never with local files; the program's own pages (our scheme) run none
// and reach the web only for pictures, when the user lets them; a local file page runs nothing
// and reaches nothing; any other page (about:blank, an error page) gets no powers.
PagePowers PowersOfPage(std::string_view scheme, std::string_view programScheme,
                        bool remotePictures);

// Whether the address is already in the list, compared without regard to ASCII letter case.
bool ContainsAddress(const std::vector<std::string>& addresses, std::string_view address);

// Puts a visit at the front of the parallel history lists (address and "%Y-%m-%d %H:%M" time);
// false, and nothing added, for an address the history may not keep.
bool AddHistoryEntry(std::vector<std::string>& urls, std::vector<std::string>& times,
                     std::string address, std::string visitTime);

}  // namespace quillhaven
