/*
 * Decides, without keeping any state, which status text counts as a link and what a requested
 * window becomes; the caller carries the remembered link from the first decision to the second.
 */
#include "app/browser_rules.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace quillhaven {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string RememberedLink(std::string_view statusText) {
  if (StartsWithNoCase(statusText, "Shortcut to")) {
    return {};
  }
  if (!StartsWithNoCase(statusText, "http:") && !StartsWithNoCase(statusText, "https:") &&
      !StartsWithNoCase(statusText, "javascript")) {
    return {};
  }
  return std::string(statusText);
}

NewWindow DecideNewWindow(const NewWindowRequest& request) {
  if (request.blockPopUps && request.pageLoading) {
    return NewWindow::kCancel;
  }
  if (!request.navigateSameWnd) {
    return NewWindow::kOpen;
  }
  if (request.rememberedLink.empty()) {
    return NewWindow::kCancel;
  }
  if (StartsWithNoCase(request.rememberedLink, "javascript")) {
    return NewWindow::kOpen;
  }
  return NewWindow::kOpenInPane;
}

bool ContainsAddress(const std::vector<std::string>& addresses, std::string_view address) {
  return std::any_of(addresses.begin(), addresses.end(), [&](const std::string& entry) {
    return EqualsIgnoringAsciiCase(entry, address);
  });
}

void AddHistoryEntry(std::vector<std::string>& urls, std::vector<std::string>& times,
                     std::string address, std::string visitTime) {
  // Both inserts go to the front, so index i stays the same visit in both lists. Duplicates are
  // not looked for here.
  urls.insert(urls.begin(), std::move(address));
  times.insert(times.begin(), std::move(visitTime));
}

}  // namespace quillhaven
