#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QMainWindow>

#include "app/commands/command_registry.h"
#include "app/options/options_edit.h"
#include "app/pages/article_pages.h"
#include "app/pages/browser_rules.h"
#include "app/reading/feed_items_change.h"
#include "app/reading/item_operations.h"
#include "app/reading/open_feed_controller.h"
#include "app/refresh/refresh_events.h"
#include "ui/article_list.h"
#include "ui/navigation_tree.h"

class QDockWidget;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextBrowser;
class QToolBar;

namespace quillhaven {

class ArticlePresenter;
class CTaskbarNotifier;
class ItemListPanel;
class NotificationSound;
class OpmlCommands;
class SearchPanel;
class SubscriptionCommands;
class WebAddresses;
class ReaderRegistration;
class UpdateCheckCommand;
class WindowVisibility;
class CommandActions;
class KeyboardReading;
class CViewGroup;
class CViewRight;
class PasswordProtector;
class QueuedRefreshEvents;
class RefreshWorker;
class Scheduler;
class SharedModel;
class TextService;

// What the main window works with; owned by the application object.
struct DesktopParts {
  SharedModel& model;
  TextService& texts;
  RefreshWorker& worker;
  Scheduler& scheduler;
  QueuedRefreshEvents& events;
  const PasswordProtector& protector;
};

// The program's one top-level window: menu bar, toolbar, status bar, the navigation pane and the
// right-hand area. It builds the layout and wires its parts, each of which registers the commands
// it owns; it carries out the window's own commands and decides when the state is saved.
class CMainFrame : public QMainWindow, public TreeHost, public ArticleHost, public OptionsEffects {
  Q_OBJECT

 public:
  explicit CMainFrame(DesktopParts parts);
  ~CMainFrame() override;

  // Places the bars and the window as the user left them; false when nothing was saved.
  bool RestoreLayout();
  // Writes the open feed, the configuration and (unless hidden) the window layout. A
  // configuration that cannot be written is reported.
  void SaveState();
  // The exit command: stops the schedule and the refresh, saves, and closes.
  void ExitProgram();
  // The first show at start: maximised on a first start, minimised when the user starts the
  // program that way, else as the window was left.
  void FirstShow(bool firstStart, bool startMinimised);
  // Makes the window visible and active, restoring it from minimised.
  void BringToFront();
  // Runs the command's registered handler; one without is logged.
  void RunCommand(int command);
  // Which command runs what: every surface runs commands through it.
  const CommandRegistry& Registry() const { return m_commands; }
  // Acts on an argument handed over by a second start.
  void HandleHandedOverArgument(const QString& argument);
  // Acts on the argument the program was started with.
  void HandleStartArgument(const QString& argument);

  NavigationTree& Tree() { return *m_tree; }
  ReaderRegistration& Registration() { return *m_registration; }
  WindowVisibility& Visibility() { return *m_visibility; }
  CommandActions& Actions() { return *m_actions; }
  bool HiddenInTray() const;
  QString StatusText() const;
  void RetextAll();

  // Carries out the refresh's events, on the UI thread, as the queued events hand them over.
  void Receive(const RefreshEvent& event);
  // Plays the file once (the options' play button too).
  void PlaySoundFile(const std::string& soundFile);
  CTaskbarNotifier& Notifier() { return *m_notifier; }

  // TreeHost
  void ShowView(View view, int groupIndex) override;
  void SetCaptionLabel(const std::string& label) override;
  bool RequestRefresh(const RefreshRequest& request) override;
  bool IsHiddenInTray() const override { return HiddenInTray(); }
  void OpenContextMenu(const Menu& menu, const QPoint& globalPos) override;
  void ShowFeed(FeedPosition at, bool keep) override;
  void ShowFeedAgain(FeedPosition at) override;

  // ArticleHost
  void ShowArticle(FeedPosition at, unsigned itemId) override;
  void ShowPreview(FeedPosition at) override;
  void ShowBlankPage() override;
  void OpenItemMenu(const QPoint& globalPos) override;

  // OptionsEffects: what the options change in the running program.
  bool SchedulerRunning() const override;
  void StartScheduler() override;
  void StopScheduler() override;
  void ApplyAutostart() override;
  void LanguageSwitched(const std::string& fileName) override;
  void ApplyTreeFont() override;
  void ApplyListFonts() override;
  void ApplyBrowserFont() override;
  void ApplyColours(Rgb background, Rgb effect) override;
  void FeedsCleaned(const FeedsChanged& changed) override;
  void HistoryPruned() override;
  DesktopChoices ReadDesktopChoices() const override;
  void StoreDesktopChoices(const DesktopChoices& choices) override;

  // The options command: the dialog over the settings edit, run modally.
  void ShowOptions();
  // The shown feed's page, made again as it is chosen now.
  void RedisplayPage();

  CViewRight1& ArticleList() { return *m_list; }
  SearchPanel& Search() { return *m_search; }
  ItemListPanel& ItemList() { return *m_itemList; }
  CViewRight& Browser() { return *m_browser; }

 signals:
  // A refresh finished a feed: its count, warning emblem and tooltip follow what the core wrote.
  void FeedCountChanged(FeedKey feed);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  // The window's own commands: the bars, the schedule, the options, the about box and exit.
  void RegisterCommands();
  // The list across feeds takes the article list's place, and gives it back.
  void ShowItemList();
  void ItemListEnded(bool otherFeedOpened);
  void ListedItemOpened(const OpenedItem& opened, unsigned itemId);
  // A bar's visibility: the View menu's commands.
  static void ToggleBar(QWidget* bar);
  CommandState CurrentCommandState() const;
  // What the refresh's events do here.
  void SetStatusText(const std::string& text);
  void ShowOpenFeedAgain();
  void RefreshStarted(int feedCount);
  void FeedFinished(FeedKey feed, const RefreshOutcome& outcome);
  void RefreshFinished(const RefreshSummary& summary);
  void RunningChanged(bool running);
  std::filesystem::path ConfigPath() const;
  // Says when the open feed's store file could not be written, naming the feed.
  void ReportSaved(const OpenFeedSaved& saved);

  SharedModel& m_model;
  OpenFeedController m_openFeed;
  TextService& m_texts;
  RefreshWorker& m_worker;
  Scheduler& m_scheduler;
  QueuedRefreshEvents& m_events;
  const PasswordProtector& m_protector;

  CommandRegistry m_commands;
  CommandActions* m_actions = nullptr;
  KeyboardReading* m_reading = nullptr;
  NavigationTree* m_tree = nullptr;
  QDockWidget* m_dock = nullptr;
  QToolBar* m_toolbar = nullptr;
  QStackedWidget* m_views = nullptr;
  QTextBrowser* m_welcome = nullptr;
  std::unique_ptr<ArticlePresenter> m_presenter;
  std::unique_ptr<ReaderRegistration> m_registration;
  std::unique_ptr<OpmlCommands> m_opml;
  SubscriptionCommands* m_subscriptions = nullptr;
  std::unique_ptr<WebAddresses> m_web;
  UpdateCheckCommand* m_updateCheck = nullptr;
  // The pop-up is a window of its own: it rises while the main window is hidden.
  std::unique_ptr<CTaskbarNotifier> m_notifier;
  std::unique_ptr<NotificationSound> m_sound;
  std::unique_ptr<WindowVisibility> m_visibility;
  CViewGroup* m_groupView = nullptr;
  QWidget* m_articles = nullptr;
  CViewRight1* m_list = nullptr;
  // The article list, or the list across feeds in its place.
  QStackedWidget* m_listArea = nullptr;
  ItemListPanel* m_itemList = nullptr;
  SearchPanel* m_search = nullptr;
  // The right-hand view shown when the list across feeds came.
  QWidget* m_viewBeforeItemList = nullptr;
  CViewRight* m_browser = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
  bool m_exiting = false;
  // Set while a handed-over argument is acted on; another one meanwhile is ignored.
  bool m_handOverBusy = false;
};

}  // namespace quillhaven
