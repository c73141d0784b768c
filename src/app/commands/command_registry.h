#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace quillhaven {

// What carries out each command of the table: the part that owns a command registers its handler
// (the tree, the article list, the browser pane, the reading, the subscription and OPML commands,
// the search and the window itself), and every surface (menus, toolbars, keys, context menus) runs
// commands through it.
class CommandRegistry {
 public:
  using Handler = std::function<void()>;

  // Registers the command's handler; a second one for the same command replaces the first, and
  // the check names that command: a command has one owner.
  void Register(int command, Handler handler);
  bool Has(int command) const;
  // Runs the command's handler; false when it has none.
  bool Run(int command) const;
  std::vector<int> Registered() const;
  // The commands whose handler was registered more than once, in ascending order.
  std::vector<int> RegisteredTwice() const;

 private:
  std::map<int, Handler> m_handlers;
  std::set<int> m_registeredTwice;
};

// Where the table and the registered handlers disagree.
struct RegistryMismatch {
  std::vector<int> offeredWithoutHandler;  // can be chosen, but choosing it would do nothing
  std::vector<int> handledButUnknown;      // a handler for a number the table does not hold
  std::vector<int> handledTwice;           // two owners: the one registered later is run
  bool Empty() const {
    return offeredWithoutHandler.empty() && handledButUnknown.empty() && handledTwice.empty();
  }
};
// Walks the main window's command table against the registry.
RegistryMismatch CheckRegistry(const CommandRegistry& registry);

}  // namespace quillhaven
