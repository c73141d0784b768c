#pragma once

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

enum class NewWindow {
  kCancel,      // no window, nothing opens
  kOpen,        // the window opens (outside the pane)
  kOpenInPane,  // the remembered link opens in the pane instead; the window is cancelled
};

struct NewWindowRequest {
  bool blockPopUps = true;      // the setting BlockPopUps is 1
  bool navigateSameWnd = true;  // the setting NavigateSameWnd is 1
  // The page is still loading and the user did not ask for the window himself.
  bool pageLoading = false;
  std::string_view rememberedLink;
};

// The decision for a window a page asks for. Whenever the remembered link decided it (a script
// link that may open its window, a link opened in the pane), the pane forgets that link.
NewWindow DecideNewWindow(const NewWindowRequest& request);

// Whether the address is already in the list, compared without regard to ASCII letter case.
bool ContainsAddress(const std::vector<std::string>& addresses, std::string_view address);

// Puts a visit at the front of the parallel history lists (address and "%Y-%m-%d %H:%M" time).
void AddHistoryEntry(std::vector<std::string>& urls, std::vector<std::string>& times,
                     std::string address, std::string visitTime);

}  // namespace quillhaven
