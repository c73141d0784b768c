/*
 * Chooses where a web address opens: in the program's own browser pane while a feed is selected,
 * otherwise in the system browser. Addresses going through Open are first tested together with
 * their origin, where a feed's site link counts as coming from outside and the program's own texts
 * do not. The feed check goes straight to the pane.
 */
#include "ui/web_addresses.h"

#include <QUrl>

#include "app/commands/command_table.h"
#include "app/reading/view_rules.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/desktop_open.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/wait_cursor.h"
#include "ui/browser_pane.h"
#include "ui/navigation_tree.h"

namespace quillhaven {

WebAddresses::WebAddresses(Parts parts) : m_parts(parts) {}

void WebAddresses::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdFeedWebSite, [this] {
    Open(OpenFeedSiteLink(m_parts.model, m_parts.tree.SelectedIndices()), AddressOrigin::kOutside);
  });
  registry.Register(kCmdValidateFeed, [this] { ValidateSelectedFeed(); });
  registry.Register(
      kCmdOnline, [this] { Open(m_parts.texts.Text(kTextMakerWebSite), AddressOrigin::kProgram); });
  registry.Register(kCmdFeedDirectory, [this] {
    Open(m_parts.texts.Text(kTextFeedDirectoryUrl), AddressOrigin::kProgram);
  });
}

void WebAddresses::Open(const std::string& address, AddressOrigin origin) {
  if (!MayOpenAddress(address, origin)) {
    return;
  }
  if (m_parts.tree.SelectionForCommands() == CommandState::Selection::kFeed) {
    // The address box follows only when the pane took the address; a refusal does not fall back to
    // the system browser.
    if (m_parts.browser.OpenAddress(ToQt(address), origin)) {
      m_parts.browser.ShowAddress(ToQt(address), true);
    }
    return;
  }
  OpenInSystemBrowser(address);
}

void WebAddresses::OpenInSystemBrowser(const std::string& address) {
  bool opened = false;
  {
    // The inner block ends the wait cursor before the warning opens.
    const WaitCursor wait;
    // Strict parsing makes a malformed address an invalid QUrl, where Qt's default mode would try
    // to repair it.
    opened = HandToDesktop(QUrl(ToQt(address), QUrl::StrictMode));
  }
  if (!opened) {
    ShowWarning(&m_parts.window, m_parts.texts, kTextMsgCannotOpenAddress);
  }
}

void WebAddresses::ValidateSelectedFeed() {
  const FeedPosition at = m_parts.tree.SelectedIndices();
  std::string link;
  {
    // The link is copied so that the lock ends with this block, before the pane starts loading. No
    // feed at the position and a feed without a link both leave it empty, and nothing opens.
    const auto m = m_parts.model.Locked();
    if (const Feed* feed = FeedAt(m->settings.groups, at)) {
      link = feed->Link;
    }
  }
  if (!link.empty()) {
    // The address box keeps what it shows.
    const WaitCursor wait;
    m_parts.browser.OpenAddress(ToQt(m_parts.texts.Text(kTextFeedValidatorUrl) + link),
                                AddressOrigin::kProgram);
  }
}

}  // namespace quillhaven
