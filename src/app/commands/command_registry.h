#pragma once

#include <functional>
#include <map>
#include <vector>

namespace quillhaven {

// What carries out each command of the table: the window registers one handler per command it
// implements, and every surface (menus, toolbars, keys, context menus) runs commands through it.
class CommandRegistry {
 public:
  using Handler = std::function<void()>;

  // Registers the command's handler; a second one for the same command replaces the first.
  void Register(int command, Handler handler);
  bool Has(int command) const;
  // Runs the command's handler; false when it has none.
  bool Run(int command) const;
  std::vector<int> Registered() const;

 private:
  std::map<int, Handler> m_handlers;
};

// Where the table and the registered handlers disagree.
struct RegistryMismatch {
  std::vector<int> offeredWithoutHandler;  // can be chosen, but choosing it would do nothing
  std::vector<int> handledButUnknown;      // a handler for a number the table does not hold
  bool Empty() const { return offeredWithoutHandler.empty() && handledButUnknown.empty(); }
};
// Walks the main window's command table against the registry.
RegistryMismatch CheckRegistry(const CommandRegistry& registry);

}  // namespace quillhaven
