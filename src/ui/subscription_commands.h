#pragma once

#include <string>

#include <QObject>

#include "app/commands/command_registry.h"
#include "feeds/feed_key.h"

class QWidget;

namespace quillhaven {

class NavigationTree;
class OptionsEffects;
class SharedModel;
class TextService;

// Creating, editing and deleting feeds and groups: the commands ask in their dialogs, change the
// group list through the core, and have the tree show the change. A feed link handed over by a
// second start or given at start is subscribed here too.
class SubscriptionCommands : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    // The assistant stands over the window; its language choice takes effect there.
    QWidget& window;
    OptionsEffects& effects;
    SharedModel& model;
    TextService& texts;
    // Shows the changes; its selection names what the commands act on. The dialogs stand over it.
    NavigationTree& tree;
  };
  SubscriptionCommands(Parts parts, QObject* parent);

  // New feed, new group, properties, delete and the feed assistant.
  void RegisterCommands(CommandRegistry& registry);

  void NewFeed();
  void NewGroup();
  void EditProperties();
  void DeleteSelected();
  void RunAssistant();
  // A feed: link handed over by a second start: the new-feed dialog with the group to choose.
  void AddFeedFromLink(const std::string& link);
  // A feed: link given at start: the plain new-feed dialog, the feed goes to the first group.
  void AddFeedAtStart(const std::string& link);

 signals:
  // What the shown feed's page says changed (its title): the page is made again.
  void ShownPageChanged();

 private:
  // Adds the feed to the group, shows its node selected and, with `refresh`, asks for its refresh.
  void AddAndShowFeed(int groupIndex, const std::string& title, const std::string& link,
                      bool refresh);
  // The default group when no group is left, shown in the tree.
  void EnsureAGroup();
  void EditFeed(FeedPosition at);
  void EditGroup(int groupIndex);

  Parts m_parts;
};

}  // namespace quillhaven
