#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include <QMainWindow>

#include "app/pages/article_pages.h"
#include "app/pages/browser_rules.h"
#include "app/refresh/ui_hooks.h"
#include "ui/article_list.h"
#include "ui/navigation_tree.h"

class QDockWidget;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextBrowser;
class QToolBar;

namespace quillhaven {

class CommandActions;
class CViewGroup;
class CViewRight;
class PasswordProtector;
class QueuedUiHooks;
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
  QueuedUiHooks& hooks;
  const PasswordProtector& protector;
};

// The program's one top-level window: menu bar, toolbar, status bar, the navigation pane and the
// right-hand area; it carries out the commands and decides when the state is saved.
class CMainFrame : public QMainWindow, public UiHooks, public TreeHost, public ArticleHost {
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
  void RunCommand(int command);
  // Acts on an argument handed over by a second start.
  void HandleHandedOverArgument(const QString& argument);
  // Acts on the argument the program was started with.
  void HandleStartArgument(const QString& argument);

  NavigationTree& Tree() { return *m_tree; }
  CommandActions& Actions() { return *m_actions; }
  bool HiddenInTray() const { return m_hiddenInTray; }
  QString StatusText() const;
  void RetextAll();

  // UiHooks, called on the UI thread through the queued hooks.
  void SetStatusText(const std::string& text) override;
  void ShowOpenFeedAgain() override;
  void RefreshStarted(int feedCount) override;
  void FeedFinished(FeedKey feed, const std::string& title, const RefreshOutcome& outcome) override;
  void RefreshFinished(const RefreshSummary& summary) override;
  void RunningChanged(bool running) override;

  // TreeHost
  void ShowView(View view, int groupIndex) override;
  void SetCaptionLabel(const std::string& label) override;
  bool RequestRefresh(const RefreshRequest& request) override;
  bool IsHiddenInTray() const override { return m_hiddenInTray; }
  void SelectionChanged() override;
  void OpenContextMenu(const Menu& menu, const QPoint& globalPos) override;
  void ShowFeed(FeedPosition at, bool keep) override;
  void ShowFeedAgain(FeedPosition at) override;

  // ArticleHost
  void FeedCountChanged(FeedPosition at) override;
  void ShowArticle(FeedPosition at, unsigned itemId) override;
  void ShowPreview(FeedPosition at) override;
  void ShowBlankPage() override;

  CViewRight1& ArticleList() { return *m_list; }
  CViewRight& Browser() { return *m_browser; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  CommandState CurrentCommandState() const;
  void SetHiddenInTray(bool hidden);
  // Whether a tray icon can bring the window back; none exists yet, so hiding never happens.
  bool HasTrayIcon() const { return false; }
  void HideToTray();
  void RestoreFromTray();
  void Mark(bool read);
  // The maker's pages and the feed's own: in the browser pane while a feed is shown, else in
  // the system's browser.
  void OpenWebAddress(const std::string& address, AddressOrigin origin);
  void OpenInSystemBrowser(const std::string& address);
  void ShowWelcomePage();
  // What page building needs from the settings, read under the lock at this moment.
  PageContext PageSettings(PreviewSettings* preview, int* webDirectly, int* forceWeb) const;
  std::filesystem::path ConfigPath() const;

  SharedModel& m_model;
  TextService& m_texts;
  RefreshWorker& m_worker;
  Scheduler& m_scheduler;
  QueuedUiHooks& m_hooks;
  const PasswordProtector& m_protector;

  CommandActions* m_actions = nullptr;
  NavigationTree* m_tree = nullptr;
  QDockWidget* m_dock = nullptr;
  QToolBar* m_toolbar = nullptr;
  QStackedWidget* m_views = nullptr;
  QTextBrowser* m_welcome = nullptr;
  CViewGroup* m_groupView = nullptr;
  QWidget* m_articles = nullptr;
  CViewRight1* m_list = nullptr;
  CViewRight* m_browser = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
  std::string m_captionLabel;
  bool m_hiddenInTray = false;
  bool m_shown = false;
  bool m_exiting = false;
  // Set while a handed-over argument is acted on; another one meanwhile is ignored.
  bool m_handOverBusy = false;
  int m_shownGroup = -1;
  // While a refresh shows the open feed again: the FeedFinished that follows redraws its label.
  bool m_labelRedrawFollows = false;
};

}  // namespace quillhaven
