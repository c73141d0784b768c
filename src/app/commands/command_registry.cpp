/*
 * Keeps one handler per command number and runs it on request. CheckRegistry compares the
 * registered numbers with Commands() in both directions, so its answer counts only after the
 * owners have registered.
 */
#include "app/commands/command_registry.h"

#include "app/commands/command_table.h"

namespace quillhaven {

void CommandRegistry::Register(int command, Handler handler) {
  if (m_handlers.contains(command)) {
    // Tested before the assignment below, which creates the entry and would make a first
    // registration look like a second.
    m_registeredTwice.insert(command);
  }
  m_handlers[command] = std::move(handler);
}

bool CommandRegistry::Has(int command) const {
  return m_handlers.contains(command);
}

bool CommandRegistry::Run(int command) const {
  const auto found = m_handlers.find(command);
  // An empty std::function counts as no handler, since calling it would throw.
  if (found == m_handlers.end() || !found->second) {
    return false;
  }
  found->second();
  return true;
}

std::vector<int> CommandRegistry::Registered() const {
  std::vector<int> commands;
  for (const auto& [command, handler] : m_handlers) {
    commands.push_back(command);
  }
  return commands;
}

std::vector<int> CommandRegistry::RegisteredTwice() const {
  return {m_registeredTwice.begin(), m_registeredTwice.end()};
}

RegistryMismatch CheckRegistry(const CommandRegistry& registry) {
  RegistryMismatch mismatch;
  for (const Command& command : Commands()) {
    if (!registry.Has(command.id)) {
      mismatch.offeredWithoutHandler.push_back(command.id);
    }
  }
  // FindCommand does not search the edit commands, so a handler registered for one is listed as
  // unknown.
  for (const int command : registry.Registered()) {
    if (FindCommand(command) == nullptr) {
      mismatch.handledButUnknown.push_back(command);
    }
  }
  mismatch.handledTwice = registry.RegisteredTwice();
  return mismatch;
}

}  // namespace quillhaven
