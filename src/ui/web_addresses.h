#pragma once

#include <string>

#include "app/commands/command_registry.h"
#include "app/pages/browser_rules.h"

class QWidget;

namespace quillhaven {

class CViewRight;
class NavigationTree;
class SharedModel;
class TextService;

// Where the web addresses the commands name open: the maker's pages and a feed's own site in the
// browser pane while a feed is shown, else in the system's browser; the feed validator in the pane.
class WebAddresses {
 public:
  struct Parts {
    // The warnings stand over it.
    QWidget& window;
    SharedModel& model;
    const TextService& texts;
    const NavigationTree& tree;
    CViewRight& browser;
  };
  explicit WebAddresses(Parts parts);

  // The feed's web site, the feed validator, the maker's site and the feed directory.
  void RegisterCommands(CommandRegistry& registry);
  // In the browser pane while the tree selects a feed, else in the system's browser; nothing when
  // an address of that origin may not be opened.
  void Open(const std::string& address, AddressOrigin origin);

 private:
  void OpenInSystemBrowser(const std::string& address);
  // The selected feed's link in the validator, in the pane.
  void ValidateSelectedFeed();

  Parts m_parts;
};

}  // namespace quillhaven
