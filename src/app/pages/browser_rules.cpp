/*
 * Decides for the browser pane what may be opened, remembered or handed to the desktop, from the
 * arguments alone and with no state kept between calls. Address checks first normalise the text
 * and then judge its scheme, so they see what a browser would read. Outside addresses must match a
 * short list of allowed schemes, while typed and history addresses are only barred from script and
 * data schemes.
 */
#include "app/pages/browser_rules.h"

#include <algorithm>
#include <utility>

#include "app/pages/web_links.h"
#include "base/text.h"

namespace quillhaven {

namespace {

// The scheme a browser reads in the normalised address; empty for a relative one.
std::string SchemeOf(std::string_view normalised) {
  return UrlScheme(normalised).value_or("");
}

bool IsWebAddress(std::string_view address) {
  // Expects a normalised address. For "http" the length must exceed 4 + 3, so at least one
  // character has to follow the "://".
  const std::string scheme = SchemeOf(address);
  // "http:" alone or "http:x" names no host: only "scheme://host..." is an absolute web address.
  return (scheme == "http" || scheme == "https") && address.size() > scheme.size() + 3 &&
         address.substr(scheme.size(), 3) == "://";
}

}  // namespace

bool MayOpenAddress(std::string_view address, AddressOrigin origin) {
  const std::string normalised = NormalisedUrl(address);
  // Must come before the switch: an empty address has no scheme, and the typed case, which only
  // bars certain schemes, would accept it.
  if (normalised.empty()) {
    return false;
  }
  switch (origin) {
    case AddressOrigin::kOutside:
      return IsWebAddress(normalised);
    case AddressOrigin::kProgram:
      return IsWebAddress(normalised) || EqualsIgnoringAsciiCase(normalised, "about:blank");
    case AddressOrigin::kTyped:
      return MayKeepInHistory(normalised);
  }
  return false;
}

bool MayKeepInHistory(std::string_view address) {
  const std::string scheme = SchemeOf(NormalisedUrl(address));
  return scheme != "javascript" && scheme != "data" && scheme != "vbscript";
}

void DropUnsafeHistory(std::vector<std::string>& urls, std::vector<std::string>& times) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    if (!MayKeepInHistory(urls[i])) {
      continue;
    }
    // Kept entries slide down over dropped ones: if the second of three goes, the third moves to
    // index 1 with its time and both lists shrink to two. An entry already in place is skipped,
    // since moving a string onto itself may lose its text.
    if (kept != i) {
      urls[kept] = std::move(urls[i]);
      if (i < times.size()) {
        times[kept] = std::move(times[i]);
      }
    }
    ++kept;
  }
  urls.resize(kept);
  times.resize(std::min(times.size(), kept));
}

bool MayHandToDesktop(std::string_view address) {
  const std::string normalised = NormalisedUrl(address);
  return IsWebAddress(normalised) || SchemeOf(normalised) == "mailto";
}

bool MayOpenExternally(std::string_view currentAddress, std::string_view programScheme) {
  // Without the test for an empty programScheme, an address with no scheme would match it and pass
  // as the program's own page.
  return MayOpenAddress(currentAddress, AddressOrigin::kOutside) ||
         (!programScheme.empty() &&
          SchemeOf(NormalisedUrl(currentAddress)) == AsciiLower(programScheme));
}

PagePowers PowersOfPage(std::string_view scheme, std::string_view programScheme,
                        bool remotePictures) {
  const std::string lower = AsciiLower(scheme);
  if (lower == "http" || lower == "https") {
    return {true, false, true};
  }
  if (lower == AsciiLower(programScheme)) {
    return {false, false, remotePictures};
  }
  return {};
}

std::string RememberedLink(std::string_view statusText) {
  if (StartsWithIgnoringAsciiCase(statusText, "Shortcut to")) {
    return {};
  }
  if (!StartsWithIgnoringAsciiCase(statusText, "http:") &&
      !StartsWithIgnoringAsciiCase(statusText, "https:") &&
      !StartsWithIgnoringAsciiCase(statusText, "javascript")) {
    return {};
  }
  return std::string(statusText);
}

bool IsUsersRequest(const UserSign& sign) {
  // Both ends count: 0 and 2000 ms pass, 2001 and negative times do not. The optional is tested
  // before it is read.
  return sign.engineSaysUser && sign.sinceInputMs && *sign.sinceInputMs >= 0 &&
         *sign.sinceInputMs <= kUserActionMilliseconds;
}

NewWindow DecideNewWindow(const NewWindowRequest& request) {
  // A window outside the pane is the desktop's browser: only the user may send a page there.
  const NewWindow outside = request.usersRequest ? NewWindow::kOpen : NewWindow::kDropped;
  // Stands first so that neither a remembered link nor the window setting can get a pop-up past
  // the block while the page loads.
  if (request.blockPopUps && request.pageLoading) {
    return NewWindow::kCancel;
  }
  if (!request.navigateSameWnd) {
    return outside;
  }
  if (request.rememberedLink.empty()) {
    return NewWindow::kCancel;
  }
  if (StartsWithIgnoringAsciiCase(request.rememberedLink, "javascript")) {
    return outside;
  }
  return NewWindow::kOpenInPane;
}

bool ContainsAddress(const std::vector<std::string>& addresses, std::string_view address) {
  return std::any_of(addresses.begin(), addresses.end(), [&](const std::string& entry) {
    return EqualsIgnoringAsciiCase(entry, address);
  });
}

bool AddHistoryEntry(std::vector<std::string>& urls, std::vector<std::string>& times,
                     std::string address, std::string visitTime) {
  if (!MayKeepInHistory(address)) {
    return false;
  }
  // Both lists grow at the front together, which keeps each time at its address's index. Repeated
  // addresses are not looked for here.
  urls.insert(urls.begin(), std::move(address));
  times.insert(times.begin(), std::move(visitTime));
  return true;
}

}  // namespace quillhaven
