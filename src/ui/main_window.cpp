/*
 * Builds the main window, joins its parts and carries what happens in one of them to the others.
 * The tree, the lists and the refresh call back into the window, which switches the stacked views
 * and has the feed controller open, save or leave a feed. Commands are numbers looked up in one
 * registry, which the window and its parts fill while the layout is built. The article list, the
 * list across feeds and saving share one feed controller, so positions are compared with it before
 * its feed is shown again. Exit needs its order: work is stopped, the state saved, the events
 * detached, and only then is the window closed.
 */
#include "ui/main_window.h"

#include <utility>
#include <variant>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/pages/article_pages.h"
#include "app/pages/browser_rules.h"
#include "app/pages/page_template.h"
#include "app/pages/welcome_page.h"
#include "app/reading/item_operations.h"
#include "app/reading/view_rules.h"
#include "app/refresh/failure_text.h"
#include "app/refresh/refresh.h"
#include "app/refresh/refresh_worker.h"
#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/startup/command_line.h"
#include "app/state/shared_model.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "app/update/update_check.h"
#include "base/overloaded.h"
#include "dialogs/system_tray.h"
#include "dialogs/taskbar_notifier.h"
#include "platform/desktop_open.h"
#include "platform/desktop_settings.h"
#include "platform/exit_signals.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/queued_refresh_events.h"
#include "platform/sound_output.h"
#include "platform/suspend_watch.h"
#include "platform/toolkit_texts.h"
#include "ui/about_box.h"
#include "ui/article_area.h"
#include "ui/article_presenter.h"
#include "ui/browser_addresses.h"
#include "ui/browser_pane.h"
#include "ui/command_actions.h"
#include "ui/edit_field_menus.h"
#include "ui/group_view.h"
#include "ui/item_list_panel.h"
#include "ui/keyboard_reading.h"
#include "ui/opml_commands.h"
#include "ui/reader_registration.h"
#include "ui/search_panel.h"
#include "ui/subscription_commands.h"
#include "ui/update_check_run.h"
#include "ui/web_addresses.h"
#include "ui/window_visibility.h"

namespace quillhaven {

namespace {

// The navigation bar's width when nothing was saved yet.
constexpr int kFirstDockWidth = 277;

}  // namespace

CMainFrame::CMainFrame(DesktopParts parts)
    : m_model(parts.model),
      m_openFeed(parts.model),
      m_texts(parts.texts),
      m_worker(parts.worker),
      m_scheduler(parts.scheduler),
      m_events(parts.events),
      m_protector(parts.protector) {
  setWindowIcon(ProgramIcon("quillhaven"));
  setMinimumSize(620, 460);
  m_registration = std::make_unique<ReaderRegistration>(
      m_model, m_texts, FromQt(QCoreApplication::applicationFilePath()));
  // Made before BuildLayout, which fills the tray menu and sets the tray's tooltip through it. The
  // reactions capture only the window and look up the parts when they run, because the tree and
  // the actions do not exist yet at this point.
  m_visibility = std::make_unique<WindowVisibility>(
      *this, m_events,
      WindowVisibility::Reactions{[this] { SaveState(); },
                                  [this] { m_registration->CheckOnce(this); },
                                  [this] { m_tree->RebuildTree(); },
                                  [this] {
                                    if (m_actions != nullptr) {
                                      m_actions->Update();
                                    }
                                  }});
  m_notifier = std::make_unique<CTaskbarNotifier>(m_texts, m_model.GetLog());
  m_notifier->restoreRequested = [this] { m_visibility->RestoreIfHidden(); };
  BuildLayout();
  // With no current row in the tree the label is empty, and the title is then the program's name
  // alone.
  SetCaptionLabel(FromQt(m_tree->Tree()->currentItem() != nullptr
                             ? m_tree->Tree()->currentItem()->text(0)
                             : QString()));
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SaveState(); });
  // Before a sleep the state is saved. The window stays as it is and so do its flags: a window
  // marked hidden while it shows would keep the status line silent after the wake-up.
  connect(new SuspendWatch(this), &SuspendWatch::AboutToSuspend, this, [this] { SaveState(); });
  // A logout without session management, `kill` or a closed terminal: the exit command's save.
  connect(new ExitSignals(this), &ExitSignals::Received, this, [this](int signalNumber) {
    m_model.GetLog().WriteLog("Exit : signal " + std::to_string(signalNumber));
    ExitProgram();
  });
  // Attached last: the events reach the progress bar, the lists and the tree, and those are null
  // until BuildLayout has run.
  m_events.Attach(*this, [this](const RefreshEvent& event) { Receive(event); });
}

// Covers a window destroyed without ExitProgram, since the attached handler captures this window.
// After a normal exit it is the second Detach, so detaching twice has to stay harmless.
CMainFrame::~CMainFrame() {
  m_events.Detach();
}

void CMainFrame::BuildLayout() {
  // Comes first because later steps bind menus, toolbars, keys and signals to it. Its state
  // callback can therefore be asked while the tree, the browser and the reading commands are still
  // null, which CurrentCommandState allows for.
  m_actions = new CommandActions(
      this, m_texts, [this](int command) { RunCommand(command); },
      [this] { return CurrentCommandState(); });

  auto* statusBar = new QStatusBar(this);
  m_status = NewPlainLabel(statusBar);
  m_progress = new QProgressBar(statusBar);
  m_progress->setMaximumWidth(180);
  m_progress->setTextVisible(false);
  // Stays hidden between refreshes; RefreshStarted shows it once its range is set.
  m_progress->hide();
  statusBar->addWidget(m_status, 1);
  statusBar->addPermanentWidget(m_progress);
  setStatusBar(statusBar);

  m_views = new QStackedWidget(this);
  // The welcome page needs no browser engine: a text browser shows it, links open outside, and
  // the right-click menu is swallowed.
  m_welcome = new QTextBrowser(m_views);
  // Otherwise the text browser would load a clicked address into itself. The signal anchorClicked
  // is emitted either way.
  m_welcome->setOpenLinks(false);
  connect(m_welcome, &QTextBrowser::anchorClicked, this,
          [](const QUrl& url) { HandToDesktop(url); });
  m_welcome->setContextMenuPolicy(Qt::NoContextMenu);
  m_welcome->setFrameShape(QFrame::NoFrame);
  // This view and the article list below are made without a parent; the stacked widgets they are
  // added to take ownership of them.
  m_groupView = new CViewGroup(m_model);
  m_list = new CViewRight1(m_model, m_texts, *this);
  m_itemList = new ItemListPanel(m_model, m_texts, m_openFeed, this);
  m_search = new SearchPanel(m_model, m_texts, *m_itemList, this);
  m_listArea = new QStackedWidget;
  m_listArea->addWidget(m_list);
  m_listArea->addWidget(m_itemList->View());
  // The items across feeds are rows of items like the list's, in its font.
  m_itemList->View()->setFont(m_list->font());
  m_browser =
      new CViewRight(m_model, m_texts, [this](const std::string& text) { SetStatusText(text); });
  m_articles = new CViewRightContainer(m_model, m_listArea, m_browser, m_views);
  m_presenter = std::make_unique<ArticlePresenter>(m_model, m_texts, *m_browser, *m_welcome);
  // The toolbar's first action is passed along; value(0) gives null instead of failing when the
  // toolbar has none.
  m_actions->FillBrowserToolbar(m_browser->Toolbar(), m_browser->Toolbar()->actions().value(0));
  connect(m_browser, &CViewRight::PageLoaded, m_actions, &CommandActions::Update);
  m_views->addWidget(m_welcome);
  m_views->addWidget(m_groupView);
  m_views->addWidget(m_articles);
  setCentralWidget(m_views);

  m_dock = new QDockWidget(this);
  // saveState and restoreState find docks and toolbars by object name. Changing this name, or the
  // toolbar's below, would make layouts that are already saved lose the bar's place.
  m_dock->setObjectName("Navigationsfenster");
  // Floating is left out of the features, so the pane can be moved between the dock areas or
  // closed but not pulled off as a window.
  m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  m_tree = new NavigationTree(m_model, m_texts, *this, m_dock);
  m_dock->setWidget(m_tree);
  addDockWidget(Qt::LeftDockWidgetArea, m_dock);
  m_opml = std::make_unique<OpmlCommands>(this, m_model, m_texts, *m_tree, statusBar);
  m_subscriptions = new SubscriptionCommands({*this, *this, m_model, m_texts, *m_tree}, this);
  m_web = std::make_unique<WebAddresses>(
      WebAddresses::Parts{*this, m_model, m_texts, *m_tree, *m_browser});
  // Must follow the web addresses, to which it is given a reference.
  m_updateCheck = new UpdateCheckCommand({*this, m_model, m_texts, *m_web}, this);

  setMenuBar(new QMenuBar(this));
  m_actions->FillMenuBar(menuBar());
  m_toolbar = addToolBar(QStringLiteral("Toolbar"));
  m_toolbar->setObjectName("Toolbar");
  m_toolbar->setIconSize(QSize(24, 24));
  m_actions->FillToolbar(m_toolbar);
  m_search->PlaceField(m_toolbar);
  m_actions->BindCheck(CheckSource::kToolbar, m_toolbar);
  m_actions->BindCheck(CheckSource::kNavigationBar, m_dock);
  m_actions->BindCheck(CheckSource::kStatusBar, statusBar);
  m_actions->BindFocusKeys(KeyFocus::kTree, m_tree->Tree());
  m_actions->BindFocusKeys(KeyFocus::kList, m_list);
  // Holds references to the tree, the list and the browser, so it is made after all three. The
  // callback ends the list across feeds only while that list is active.
  m_reading = new KeyboardReading({m_model, m_texts, *m_tree, *m_list, *m_browser,
                                   [this] {
                                     if (m_itemList->Active()) {
                                       m_itemList->End();
                                     }
                                   },
                                   [this](const std::string& text) { SetStatusText(text); }},
                                  this);
  for (QWidget* place : {static_cast<QWidget*>(m_tree->Tree()), static_cast<QWidget*>(m_list),
                         static_cast<QWidget*>(m_welcome), static_cast<QWidget*>(m_groupView)}) {
    m_actions->BindReadingKeys(place);
  }
  // The page is a reading place once the engine has made its view.
  connect(m_browser, &CViewRight::ViewMade, m_actions, &CommandActions::BindReadingKeys);
  QMenu* trayMenu = m_visibility->Tray().Menu();
  // Filled each time it is about to open instead of once here, so the entries are put in when the
  // user asks for them.
  connect(trayMenu, &QMenu::aboutToShow, this,
          [this, trayMenu] { m_actions->FillMenu(trayMenu, TrayMenu()); });
  // Installed on the application, the filter sees the events of every object on the UI thread,
  // including fields in dialogs opened later. The window owns it, and Qt drops a filter that is
  // destroyed.
  qApp->installEventFilter(new EditFieldMenus(m_texts, this));

  // What several parts want to know, each part listening itself.
  connect(m_tree, &NavigationTree::SelectionChanged, m_actions, &CommandActions::Update);
  connect(m_groupView, &CViewGroup::FeedClicked, m_tree,
          &NavigationTree::SelectFeedOfSelectedGroup);
  // Generic because the three senders have different types and signals. Each call makes two
  // connections, so a changed count reaches both the tree's label and the group view, whichever
  // part changed it.
  const auto followCounts = [this](const auto* sender, auto signal) {
    connect(sender, signal, m_tree, qOverload<FeedKey>(&NavigationTree::UpdateFeedLabel));
    connect(sender, signal, m_groupView, &CViewGroup::FeedCountChanged);
  };
  followCounts(this, &CMainFrame::FeedCountChanged);
  followCounts(m_list, &CViewRight1::FeedCountChanged);
  followCounts(m_itemList, &ItemListPanel::FeedCountChanged);
  connect(m_subscriptions, &SubscriptionCommands::ShownPageChanged, m_list,
          &CViewRight1::RedisplayPage);
  connect(m_itemList, &ItemListPanel::Shown, this, &CMainFrame::ShowItemList);
  connect(m_itemList, &ItemListPanel::ItemOpened, this, &CMainFrame::ListedItemOpened);
  // The window gives the article list its place back before the tree shows its feed again.
  connect(m_itemList, &ItemListPanel::Ended, this, &CMainFrame::ItemListEnded);
  // Qt calls directly connected slots in the order of connection, so this line has to stay below
  // the one above it.
  connect(m_itemList, &ItemListPanel::Ended, m_tree, &NavigationTree::ListingEnded);
  connect(m_search, &SearchPanel::StatusText, this,
          [this](const std::string& text) { SetStatusText(text); });

  // Each part carries out the commands it owns.
  RegisterCommands();
  m_tree->RegisterCommands(m_commands);
  m_subscriptions->RegisterCommands(m_commands);
  m_opml->RegisterCommands(m_commands);
  m_list->RegisterCommands(m_commands);
  m_reading->RegisterCommands(m_commands);
  m_browser->RegisterCommands(m_commands);
  m_search->RegisterCommands(m_commands);
  m_web->RegisterCommands(m_commands);
  m_updateCheck->RegisterCommands(m_commands);
  m_visibility->RegisterCommands(m_commands);
  // The bars offer no menu of bars of their own.
  setContextMenuPolicy(Qt::NoContextMenu);
  // Runs last because it sets texts on the actions, the dock, the tray, the pages and the lists,
  // all of which must exist by now.
  RetextAll();
}

void CMainFrame::RetextAll() {
  UseToolkitTexts(m_texts, m_model.GetLog());
  m_actions->Retext();
  m_dock->setWindowTitle(ToQt(m_texts.Text(kTextNavigationBarCaption)));
  m_visibility->Tray().SetTooltip(ToQt(m_texts.Text(kTextAppTitle)));
  m_presenter->ShowWelcomePage();
  m_browser->RetextToolbar();
  m_list->RetextColumns();
  m_search->Retext();
  m_tree->RetextRoot();
  m_opml->Retext();
}

// The conditions are tried in order, so the bars' state is restored only after the geometry was
// accepted. False therefore does not mean that nothing was applied: with a good geometry and an
// empty state the window keeps its saved size, while the bars go to their first places.
bool CMainFrame::RestoreLayout() {
  const WindowLayout layout = DesktopSettings().Layout();
  const bool restored =
      !layout.geometry.empty() && restoreGeometry(QByteArray::fromStdString(layout.geometry)) &&
      !layout.state.empty() && restoreState(QByteArray::fromStdString(layout.state));
  // The main window's own state leaves the status bar out.
  statusBar()->setVisible(layout.statusBarShown);
  if (!restored) {
    // Both bars are in the window already; adding them again moves them to their default areas.
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    resizeDocks({m_dock}, {kFirstDockWidth}, Qt::Horizontal);
  }
  return restored;
}

std::filesystem::path CMainFrame::ConfigPath() const {
  return m_model.GetFolders().data / kConfigFileName;
}

// The steps do not depend on each other's success: a feed that cannot be written is reported, and
// the configuration, the outcomes and the layout are still tried. The tree's expansion is stored
// before the settings are copied, so that whatever it puts into them is in the copy.
void CMainFrame::SaveState() {
  ReportSaved(m_openFeed.Save(SaveWhen::Always));
  m_tree->StoreExpansion();
  // A copy, so the files are written without keeping hold of the locked model.
  const Settings settings = m_model.Locked()->settings;
  const ConfigurationContext context{m_model.GetFolders().data, &m_protector};
  if (!SaveConfiguration(settings, ConfigPath(), context)) {
    ShowWarning(this, m_texts, kTextMsgConfigNotSaved);
  }
  if (!SaveLastOutcomes(m_model)) {
    // Only the warning marks of the next start are lost; the user need not be stopped for it.
    m_model.GetLog().WriteLog("Outcomes : the refresh outcomes could not be saved");
  }
  // While the window is in the tray the layout saved earlier is kept. The status bar is asked with
  // isHidden, its own flag, because isVisible would also be false whenever the window itself is
  // not showing.
  if (!HiddenInTray()) {
    DesktopSettings().SetLayout(
        {saveGeometry().toStdString(), saveState().toStdString(), !statusBar()->isHidden()});
  }
}

// The scheduler is stopped before the worker is aborted, so it cannot ask for a new run in
// between. Saving comes after both.
void CMainFrame::ExitProgram() {
  m_updateCheck->Cancel();
  m_scheduler.Stop();
  m_worker.Abort();
  SaveState();
  // With an error code the removal does not throw. Usually there may be no such file, and a
  // failure here must not stop the exit.
  std::error_code ignored;
  std::filesystem::remove(TemporaryDownloadPath(m_model.GetFolders().data, 0), ignored);
  // Events still queued from the worker find no window from here on.
  m_events.Detach();
  // Set before close, because closeEvent reads it. Without it, an exit that came from a command or
  // a signal would be run a second time from there, or would merely hide the window when
  // MiniMizeOnX is 1. RunCommand reads it too, to leave the actions alone after an exit.
  m_exiting = true;
  close();
  // Closing this window need not end the event loop, for instance while another window is still
  // open, so the loop is told to quit as well.
  QApplication::quit();
}

// Only a close during the exit is accepted. Otherwise the event is ignored, and either the window
// is put away, when MiniMizeOnX is exactly 1, or ExitProgram takes over and ends the program
// itself.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_exiting) {
    event->accept();
    return;
  }
  const bool minimiseOnClose = m_model.Locked()->settings.MiniMizeOnX == 1;
  if (minimiseOnClose) {
    // Without a tray icon to come back from, closing minimises instead of hiding.
    event->ignore();
    m_visibility->ToggleHidden();
    return;
  }
  event->ignore();
  ExitProgram();
}

// The visibility part is null until the constructor has made it, and Qt can send change events
// earlier than that. The cast is valid only after the type test, since other change events are of
// other classes.
void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && m_visibility) {
    m_visibility->StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
  }
}

// The layout is restored before the window first appears, and the result is passed on so that the
// first show knows whether a saved place was found.
void CMainFrame::FirstShow(bool firstStart, bool startMinimised) {
  const bool placed = RestoreLayout();
  m_visibility->FirstShow(firstStart, placed, startMinimised);
}

void CMainFrame::BringToFront() {
  m_visibility->BringToFront();
}

bool CMainFrame::HiddenInTray() const {
  return m_visibility->HiddenInTray();
}

// Gathers the state afresh on each call from the parts themselves, so nothing here can go stale.
// Parts not built yet count as nothing selected and no page open.
CommandState CMainFrame::CurrentCommandState() const {
  CommandState state;
  state.selection =
      m_tree != nullptr ? m_tree->SelectionForCommands() : CommandState::Selection::kNothing;
  state.refreshRunning = m_worker.IsRunning();
  state.schedulerRunning = m_scheduler.IsRunning();
  state.hiddenInTray = HiddenInTray();
  // A feed selection can only have come from an existing tree, so the tree needs no second null
  // test here.
  if (state.selection == CommandState::Selection::kFeed) {
    state.openFeedHasSiteLink = !OpenFeedSiteLink(m_model, m_tree->SelectedIndices()).empty();
  }
  state.pageOpensExternally =
      m_browser != nullptr &&
      MayOpenExternally(FromQt(m_browser->CurrentAddress()), kBrowserScheme);
  if (m_reading != nullptr) {
    state.itemSelected = m_reading->ItemSelected();
    // Whether the item has a web page is asked only when a row is selected; with none the answer
    // is false.
    state.itemHasWebLink = state.itemSelected && m_reading->ItemHasWebPage();
  }
  return state;
}

void CMainFrame::OpenContextMenu(const Menu& menu, const QPoint& globalPos) {
  m_actions->PopUp(menu, globalPos, this);
}

void CMainFrame::ReportSaved(const OpenFeedSaved& saved) {
  if (saved.Failed()) {
    ShowWarning(this, m_texts, ToQt(FormatText(m_texts.Text(kTextMsgFeedNotSaved), {saved.title})));
  }
}

// Switches the right-hand area and leaves the open feed for every view but the articles. For the
// articles it only raises the view; the feed itself is opened by ShowFeed.
void CMainFrame::ShowView(View view, int groupIndex) {
  if (m_itemList->Active()) {
    // The tree shows something else now: the list across feeds ends without bringing back the
    // view before.
    m_itemList->Dismiss();
    m_listArea->setCurrentWidget(m_list);
    m_viewBeforeItemList = nullptr;
  }
  if (view != View::kArticles) {
    // The right-hand area shows no feed any more: the open feed is left.
    ReportSaved(m_openFeed.Leave());
    // The list is emptied along with the controller, so that it does not go on showing a feed that
    // was left.
    m_list->Show(OpenFeedShown{});
  }
  switch (view) {
    case View::kWelcome:
      m_views->setCurrentWidget(m_welcome);
      break;
    case View::kGroup:
      m_groupView->Fill(groupIndex);
      m_views->setCurrentWidget(m_groupView);
      break;
    case View::kArticles:
      m_views->setCurrentWidget(m_articles);
      break;
  }
}

void CMainFrame::SetCaptionLabel(const std::string& label) {
  setWindowTitle(label.empty() ? QStringLiteral("Quillhaven")
                               : QStringLiteral("Quillhaven - ") + ToQtLine(label));
}

// The actions are updated whether or not the run started, because their state is read from the
// worker and not from this result.
bool CMainFrame::RequestRefresh(const RefreshRequest& request) {
  const bool started = m_worker.Request(request);
  m_actions->Update();
  return started;
}

void CMainFrame::RegisterCommands() {
  const auto on = [this](int command, CommandRegistry::Handler handler) {
    m_commands.Register(command, std::move(handler));
  };
  // One command for both directions. The handler need not update the actions, since RunCommand
  // does so after every handler unless the program is exiting.
  on(kCmdScheduler, [this] {
    if (m_scheduler.IsRunning()) {
      m_scheduler.Stop();
    } else {
      m_scheduler.Start();
    }
  });
  on(kCmdExit, [this] { ExitProgram(); });
  on(kCmdToggleToolbar, [this] { ToggleBar(m_toolbar); });
  on(kCmdToggleNavigation, [this] { ToggleBar(m_dock); });
  on(kCmdToggleStatusBar, [this] { ToggleBar(statusBar()); });
  on(kCmdAbout, [this] { ShowAboutBox(this, m_texts); });
  on(kCmdOptions, [this] { ShowOptions(); });
}

void CMainFrame::ToggleBar(QWidget* bar) {
  // isHidden tells whether the bar itself was hidden, whatever the window's state. With the window
  // in the tray and the toolbar switched on, isHidden is false and the bar is switched off; a test
  // of isVisible would find it false and switch on a bar that is on already.
  bar->setVisible(bar->isHidden());
}

void CMainFrame::RunCommand(int command) {
  if (!m_commands.Run(command)) {
    m_model.GetLog().WriteLog("Command : none carries out " + std::to_string(command));
  }
  // The handler just run may have been the exit, after which the actions are no longer refreshed.
  if (!m_exiting) {
    m_actions->Update();
  }
}

QString CMainFrame::StatusText() const {
  return m_status->text();
}

// Text that arrives before the first show or while the window is in the tray is dropped, not kept
// for later; the line goes on showing the last text it accepted.
void CMainFrame::SetStatusText(const std::string& text) {
  if (m_visibility->WasShown() && !HiddenInTray()) {
    m_status->setText(ToQtLine(text));
  }
}

// Acts only when the list and the controller agree on the feed. They can differ, as the list
// across feeds works with the same controller and may have opened another one.
void CMainFrame::ShowOpenFeedAgain() {
  const FeedPosition at = m_list->Shown();
  if (at.NamesFeed() && m_openFeed.Position() == at) {
    m_list->ShowMerged(m_openFeed.ShowAgain(at));
  }
}

// With keep set, a feed that both the list and the controller already have is shown again without
// being opened anew. In every other case Open replaces the controller's feed, and a failure to
// save the one before is reported before the list changes.
void CMainFrame::ShowFeed(FeedPosition at, bool keep) {
  if (keep && m_list->Shown() == at && m_openFeed.Position() == at) {
    m_list->ShowAgain(m_openFeed.ShowAgain(at));
    return;
  }
  const OpenFeedShown shown = m_openFeed.Open(at);
  ReportSaved(shown.previous);
  if (shown.storeFileUnreadable) {
    // The list shows the feed empty; the file itself was kept aside for the user to look at.
    m_model.GetLog().WriteLog("Load : store file of \"" + shown.title +
                              "\" unreadable, kept aside");
  }
  m_list->Show(shown);
}

void CMainFrame::RedisplayPage() {
  m_list->RedisplayPage();
}

// The selection is dropped before the preview is made. ShowPreview may still select the first row
// afterwards, if the presenter asks for it.
void CMainFrame::ShowFeedAgain(FeedPosition at) {
  m_list->DeselectAll();
  ShowPreview(at);
}

void CMainFrame::ShowArticle(FeedPosition at, unsigned itemId) {
  m_presenter->ShowArticle(at, itemId);
}

void CMainFrame::ShowPreview(FeedPosition at) {
  if (m_presenter->ShowPreview(at) == PreviewAction::kSelectFirstRow) {
    m_list->SelectRow(0);
  }
}

void CMainFrame::ShowBlankPage() {
  m_presenter->ShowBlank();
}

void CMainFrame::OpenItemMenu(const QPoint& globalPos) {
  m_actions->PopUp(ArticleListMenu(), globalPos, this,
                   [this](QWidget* parent) { return m_list->ColumnMenu(parent); });
}

void CMainFrame::RefreshStarted(int feedCount) {
  // A progress bar with the range 0 to 0 shows an endless busy animation, so a run over 0 feeds
  // gets the range 0 to 1 instead.
  m_progress->setRange(0, std::max(1, feedCount));
  m_progress->setValue(0);
  m_progress->show();
}

void CMainFrame::FeedFinished(FeedKey feed, const RefreshOutcome& outcome) {
  // Counted before the tray test, so the bar is right if the window comes back during a run. The
  // value stops at the maximum: with 3 feeds it goes 1, 2, 3, and a further event leaves it at
  // min(3, 4) = 3.
  m_progress->setValue(std::min(m_progress->maximum(), m_progress->value() + 1));
  if (HiddenInTray()) {
    return;
  }
  emit FeedCountChanged(feed);
  // The event carries a key, and the feed's position is looked up now because the groups may have
  // changed during the run. A feed no longer found names no position and is passed over. With a
  // row selected the page belongs to that item and is left alone.
  const FeedPosition at = PositionOf(m_model.Locked()->settings.groups, feed);
  // The preview on screen says why the feed failed, or no longer; new items showed it anew.
  if (at.NamesFeed() && outcome.newItems == 0 && m_list->Shown() == at &&
      m_views->currentWidget() == m_articles && m_list->SelectedRows().empty()) {
    ShowPreview(at);
  }
}

void CMainFrame::RefreshFinished(const RefreshSummary& summary) {
  m_progress->hide();
  // New items may match what is searched; the refresh left their indexing to this moment.
  m_search->AfterRefresh(summary.newItems > 0);
}

void CMainFrame::ShowItemList() {
  // Remembered before anything is switched. Coming from a group, this holds the group view, and
  // ItemListEnded raises it again unless another feed was opened meanwhile.
  m_viewBeforeItemList = m_views->currentWidget();
  m_listArea->setCurrentWidget(m_itemList->View());
  if (m_viewBeforeItemList != m_articles) {
    // The pane below showed some earlier feed's page.
    m_presenter->ShowBlank();
    m_views->setCurrentWidget(m_articles);
  }
}

// A failed save of the feed opened before is reported first, even when the new one could not be
// opened. If the feed opened but the item was not found, the page stays as it is and only the
// actions are updated.
void CMainFrame::ListedItemOpened(const OpenedItem& opened, unsigned itemId) {
  ReportSaved(opened.previous);
  if (!opened.at.NamesFeed()) {
    return;
  }
  if (opened.found) {
    m_presenter->ShowArticle(opened.at, itemId);
  }
  m_actions->Update();
}

void CMainFrame::ItemListEnded(bool otherFeedOpened) {
  m_listArea->setCurrentWidget(m_list);
  // Taken and cleared in one step, so a remembered view is used once at most. After ShowView has
  // dismissed the list it is null already, and only the article list is put back.
  QWidget* before = std::exchange(m_viewBeforeItemList, nullptr);
  // Otherwise the tree shows what it names again.
  if (!otherFeedOpened && before != nullptr) {
    m_views->setCurrentWidget(before);
  }
}

// Hides the bar as RefreshFinished does, so it goes when the worker stops, whichever of the two
// events comes.
void CMainFrame::RunningChanged(bool running) {
  if (!running) {
    m_progress->hide();
  }
  m_actions->Update();
}

void CMainFrame::HandleHandedOverArgument(const QString& argument) {
  const ClassifiedArgument classified = ClassifyArgument(FromQt(argument));
  m_model.GetLog().WriteLog("Instance : handed over \"" + classified.value + "\"");
  // An action below that runs an event loop of its own, as a modal dialog does, can let a second
  // argument in before the first is done. That one is logged and then dropped, not queued.
  if (m_handOverBusy) {
    return;
  }
  m_handOverBusy = true;
  switch (classified.kind) {
    case ArgumentKind::FeedLink:
      BringToFront();
      m_subscriptions->AddFeedFromLink(classified.value);
      break;
    case ArgumentKind::OpmlFile:
      BringToFront();
      m_opml->ImportChosenFile(classified.value);
      break;
    case ArgumentKind::None:
      // Starting the program again shows the running one, also where no tray icon exists.
      BringToFront();
      break;
    case ArgumentKind::Other:
      break;
  }
  m_handOverBusy = false;
}

// Links and OPML files go through other entry points than an argument handed over later. For the
// remaining kinds nothing is done, as showing the window at start is FirstShow's task.
void CMainFrame::HandleStartArgument(const QString& argument) {
  const ClassifiedArgument classified = ClassifyArgument(FromQt(argument));
  if (classified.kind == ArgumentKind::FeedLink) {
    BringToFront();
    m_subscriptions->AddFeedAtStart(classified.value);
  } else if (classified.kind == ArgumentKind::OpmlFile) {
    BringToFront();
    m_opml->ImportFile(classified.value);
  }
}

// The variant picks its handler by type, and an exact match wins over the generic lambda at the
// end. A new kind of event without a handler of its own still compiles and is silently ignored.
void CMainFrame::Receive(const RefreshEvent& event) {
  std::visit(
      Overloaded{
          [this](const refresh_event::StatusText& status) { SetStatusText(status.text); },
          [this](const refresh_event::OpenFeedMerged&) { ShowOpenFeedAgain(); },
          [this](const refresh_event::RunStarted& started) { RefreshStarted(started.feedCount); },
          [this](const refresh_event::FeedFinished& finished) {
            FeedFinished(finished.feed, finished.outcome);
          },
          [this](const refresh_event::RunFinished& finished) { RefreshFinished(finished.summary); },
          [this](const refresh_event::RunningChanged& changed) { RunningChanged(changed.running); },
          [this](const refresh_event::TrayNewItems&) { m_visibility->ShowNewItemsInTray(); },
          [this](const refresh_event::Announcement& a) {
            m_notifier->Announce(a.line, a.appearMs, a.stayMs, a.disappearMs, a.step);
          },
          [this](const refresh_event::NewItemsSound&) {
            // Read when the event arrives, so a sound file chosen during the refresh is the one
            // played.
            PlaySoundFile(m_model.Locked()->settings.SoundFile);
          },
          // The progress bar counts finished feeds; the feed being fetched shows in the status
          // line already.
          [](const auto&) {}},
      event);
}

// The output is kept after the first call, so later sounds use the same one.
void CMainFrame::PlaySoundFile(const std::string& soundFile) {
  // The audio output is made on the first sound: a program that never sounds never loads it.
  if (!m_sound) {
    m_sound = std::make_unique<NotificationSound>(m_model.GetLog());
  }
  // What went wrong with the file or the output is in the log already.
  static_cast<void>(m_sound->Play(soundFile));
}

}  // namespace quillhaven
