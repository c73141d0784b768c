// The desktop program on the real widgets: start-up on an empty folder, feeds and groups through
// the dialogs, labels and caption, deleting with its questions, marking, refreshing against a
// loopback server, and the hand-over between two processes.
#include <csignal>

#include "app/settings/settings_store_keys.h"
#include "app/startup/instance_address.h"
#include "desktop_fixture.h"

namespace quillhaven {
namespace {

using test::DesktopTest;
using test::FillAndOk;
using test::German;
using namespace std::chrono_literals;

// No configuration is written beforehand, so the group, the maximised window and the file all come
// from the program's own defaults.
TEST_F(DesktopTest, AFirstStartMakesTheDefaultGroupShowsMaximisedAndWritesTheConfiguration) {
  Start();
  EXPECT_TRUE(Window()->isMaximized());
  ASSERT_EQ(Root()->childCount(), 1);
  EXPECT_EQ(Root()->child(0)->text(0), "Meine Feeds");
  EXPECT_EQ(Root()->text(0), "RSS Feeds");
  EXPECT_EQ(TreeWidget()->currentItem(), Root());
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - RSS Feeds");
  Stop();
  // Read after Stop, so that what the program writes on its way out is in the file as well.
  const std::string config = test::ReadFile(m_data / kConfigFileName);
  EXPECT_NE(config.find("<Name>Meine Feeds</Name>"), std::string::npos) << config;
}

TEST_F(DesktopTest, GroupsAndFeedsComeThroughTheDialogsAndShowTheirCounts) {
  WriteConfiguration([](GroupList&) {});
  Start();
  {
    // The answers are queued before the command runs, because Run comes back only when its modal
    // dialogs are closed. AllUsed then shows that each expected dialog did open.
    test::ModalAnswers answers({FillAndOk({{1026, "Technik"}})});
    Run(kCmdNewGroup);
    EXPECT_TRUE(answers.AllUsed());
  }
  // One group is there before the dialog, so the new one is the second child, at index 1.
  ASSERT_EQ(Root()->childCount(), 2);
  QTreeWidgetItem* technik = Root()->child(1);
  EXPECT_EQ(technik->text(0), "Technik");
  EXPECT_NE(TreeWidget()->currentItem(), technik) << "a new group is not selected";

  Select(technik);
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - Technik");
  const QString link = ToQt(m_server.Url("/three.xml"));
  {
    // A missing title is refused first (what is no address is not searched for a title), then
    // the feed is added.
    test::ModalAnswers answers({FillAndOk({{1015, ""}, {1003, "no address"}}), test::PressOk(),
                                FillAndOk({{1015, "News"}, {1003, link}})});
    Run(kCmdNewFeed);
    EXPECT_TRUE(answers.AllUsed());
    // Three modal windows were answered but one text is expected: Seen lists the message, not the
    // two input dialogs.
    EXPECT_EQ(answers.Seen(), std::vector<QString>{German(kTextMsgFeedTitleMissing)});
  }
  ASSERT_EQ(technik->childCount(), 1);
  QTreeWidgetItem* news = technik->child(0);
  EXPECT_EQ(TreeWidget()->currentItem(), news);
  EXPECT_TRUE(technik->isExpanded());
  // The new feed is refreshed at once; its label follows from the worker thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return news->text(0) == "News (3)"; }, 10000))
      << news->text(0).toStdString();
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - News (3)");

  {
    // Only the title is filled in. The address and the count of 3 stay, which gives "World (3)".
    test::ModalAnswers answers({FillAndOk({{1015, "World"}})});
    Run(kCmdProperties);
    EXPECT_TRUE(answers.AllUsed());
  }
  EXPECT_EQ(news->text(0), "World (3)");
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - World (3)");
  // Properties works on the selected row, so the group has to be selected before its dialog is
  // asked for.
  Select(technik);
  {
    test::ModalAnswers answers({FillAndOk({{1026, "Wissen"}})});
    Run(kCmdProperties);
  }
  EXPECT_EQ(technik->text(0), "Wissen");
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - Wissen");
  Stop();
  const std::string config = test::ReadFile(m_data / kConfigFileName);
  EXPECT_NE(config.find("<Name>Wissen</Name>"), std::string::npos);
  EXPECT_NE(config.find("Title=\"World\""), std::string::npos);
}

// The title "3" with three unread items gives the label "3 (3)". Exchanging the old title inside
// that text could hit the count too, so the new label has to be built from "News" and 3.
TEST_F(DesktopTest, ARenamedFeedsLabelIsMadeAgainFromItsTitleAndCount) {
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G", {{"3", m_server.Url("/three.xml")}});
  });
  Start();
  QTreeWidgetItem* feed = Root()->child(0)->child(0);
  Select(feed);
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed->text(0) == "3 (3)"; }, 10000));
  {
    test::ModalAnswers answers({FillAndOk({{1015, "News"}})});
    Run(kCmdProperties);
    EXPECT_TRUE(answers.AllUsed());
  }
  // Reached from the root again instead of through feed, so the check looks at the row now in the
  // tree.
  EXPECT_EQ(Root()->child(0)->child(0)->text(0), "News (3)");
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - News (3)");
  EXPECT_TRUE(WaitForPage("Feed Vorschau : News")) << "the preview names the new title at once";
}

TEST_F(DesktopTest, FeedTitlesCannotTurnTheirRowsAround) {
  WriteConfiguration([this](GroupList& groups) {
    // U+202E makes the text after it run from right to left and U+2066 opens an isolated stretch.
    // Left in a label they would reorder what the user reads, so the rows and the caption are
    // expected without them.
    AddGroup(groups, "G\u202E", {{"\u202Eevil\u2066", m_server.Url("/three.xml")}});
  });
  Start();
  EXPECT_EQ(Root()->child(0)->text(0), "G");
  EXPECT_EQ(Root()->child(0)->child(0)->text(0), "evil");
  Select(Root()->child(0)->child(0));
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - evil");
}

TEST_F(DesktopTest, ANewFeedGoesToTheGroupChosenBeforeItsDialogWhateverHappensMeanwhile) {
  const std::string link = m_server.Url("/three.xml");
  WriteConfiguration([&](GroupList& groups) {
    AddGroup(groups, "Eins", {});
    AddGroup(groups, "Zwei", {});
  });
  Start();
  Select(Root()->child(1));
  {
    // While the dialog is open, a handed-over link or a restore moves the selection to the root.
    const auto fill = FillAndOk({{1015, "News"}, {1003, ToQt(link)}});
    // The wrapper moves the selection first and then fills in and confirms the dialog, so OK comes
    // at a moment when no group is selected any more.
    test::ModalAnswers answers({[&](QWidget* modal) {
      Select(Root());
      fill(modal);
    }});
    Run(kCmdNewFeed);
    EXPECT_TRUE(answers.AllUsed());
  }
  EXPECT_EQ(Root()->child(1)->childCount(), 1) << "the feed lands in \"Zwei\", not nowhere";
  // The tree and the settings are checked apart: a row under the right group would not prove that
  // the feed was stored there.
  EXPECT_EQ(Model().Locked()->settings.groups[1].FeedCount(), 1u);
}

// Goes down from a feed to a group to the root. Each level asks its own question, and what Delete
// removes follows from the selected row.
TEST_F(DesktopTest, DeletingAsksFirstAndOnlyYesDeletes) {
  const std::string link = m_server.Url("/three.xml");
  WriteConfiguration([&](GroupList& groups) {
    AddGroup(groups, "Eins", {{"A", link}, {"B", link}});
    AddGroup(groups, "Zwei", {{"C", link}});
  });
  Start();
  QTreeWidgetItem* eins = Root()->child(0);
  Select(eins->child(0));
  {
    test::ModalAnswers answers({test::PressNo()});
    Run(kCmdDelete);
    EXPECT_EQ(answers.Seen(), std::vector<QString>{German(kTextMsgDeleteFeed)});
  }
  // After No both feeds are still there; the same command answered with Yes then removes "A"
  // alone.
  EXPECT_EQ(eins->childCount(), 2);
  {
    test::ModalAnswers answers({test::PressYes()});
    Run(kCmdDelete);
  }
  ASSERT_EQ(eins->childCount(), 1);
  EXPECT_EQ(eins->child(0)->text(0), "B");
  // The selection moves up to the group the deleted feed was in, which also brings that group's
  // view up for the next checks.
  EXPECT_EQ(TreeWidget()->currentItem(), eins);
  auto* groupView = Window()->findChild<QListWidget*>();
  ASSERT_NE(groupView, nullptr);
  ASSERT_EQ(groupView->count(), 1) << "the deleted feed stays in the group's view";
  EXPECT_EQ(groupView->item(0)->text(), "B");
  Select(Root()->child(1));
  {
    // While the question is open, a restore from the tray rebuilds the tree: the group is
    // found again by its ID.
    const auto yes = test::PressYes();
    test::ModalAnswers answers({[&](QWidget* modal) {
      // The rebuild may replace the tree's items, so from here on rows are reached through Root()
      // and the earlier eins pointer is no longer used.
      Window()->Tree().RebuildTree();
      yes(modal);
    }});
    Run(kCmdDelete);
    EXPECT_EQ(answers.Seen(), std::vector<QString>{German(kTextMsgDeleteGroup)});
  }
  EXPECT_EQ(Root()->childCount(), 1);
  Select(Root());
  {
    // With the root selected the command covers every remaining group, here just "Eins".
    test::ModalAnswers answers({test::PressYes()});
    Run(kCmdDelete);
    EXPECT_EQ(answers.Seen(), std::vector<QString>{German(kTextMsgDeleteAllGroups)});
  }
  EXPECT_EQ(Root()->childCount(), 0);
  EXPECT_EQ(Model().Locked()->settings.groups.CountLiveGroups(), 0);
}

TEST_F(DesktopTest, RebuildingKeepsSelectionAndExpansion) {
  WriteConfiguration([&](GroupList& groups) {
    AddGroup(groups, "Offen", {{"A", "http://127.0.0.1:9/a"}, {"B", "http://127.0.0.1:9/b"}});
    // The false makes this group start collapsed, while "Offen" takes the default and starts
    // expanded. Having one of each shows that a rebuild restores the state and does not simply
    // open or close everything.
    AddGroup(groups, "Zu", {{"C", "http://127.0.0.1:9/c"}}, false);
  });
  Start();
  EXPECT_TRUE(Root()->child(0)->isExpanded());
  EXPECT_FALSE(Root()->child(1)->isExpanded());
  // The group view shows the group's feeds; a click on one opens it.
  Select(Root()->child(0));
  auto* groupView = Window()->findChild<QListWidget*>();
  ASSERT_NE(groupView, nullptr);
  ASSERT_EQ(groupView->count(), 2);
  EXPECT_EQ(groupView->item(1)->text(), "B");
  // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in the
  // viewport's coordinates, so the click has to go there and not to the list widget.
  QTest::mouseClick(groupView->viewport(), Qt::LeftButton, {},
                    groupView->visualItemRect(groupView->item(1)).center());
  ASSERT_NE(TreeWidget()->currentItem(), nullptr);
  EXPECT_EQ(TreeWidget()->currentItem()->text(0), "B");

  // "B" is the second feed, so a rebuild that fell back to the root or to a first row would be
  // noticed.
  Window()->Tree().RebuildTree();
  ASSERT_NE(TreeWidget()->currentItem(), nullptr);
  EXPECT_EQ(TreeWidget()->currentItem()->text(0), "B");
  EXPECT_TRUE(Root()->child(0)->isExpanded());
  EXPECT_FALSE(Root()->child(1)->isExpanded());
}

TEST_F(DesktopTest, MarkingAGroupReadAsksAndRewritesItsStoreFiles) {
  const std::string link = m_server.Url("/three.xml");
  WriteConfiguration([&](GroupList& groups) { AddGroup(groups, "G", {{"News", link}}); });
  Start();
  QTreeWidgetItem* group = Root()->child(0);
  Select(group);
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return group->child(0)->text(0) == "News (3)"; }, 10000));
  // The label can change while the worker still has something to finish. Waiting for idle keeps
  // the refresh from running alongside the marking.
  ASSERT_TRUE(WaitForIdle());
  {
    test::ModalAnswers answers({test::PressYes()});
    Run(kCmdMarkRead);
    EXPECT_EQ(answers.Seen(), std::vector<QString>{German(kTextMsgMarkGroup)});
  }
  // Looked up again, as marking may have put new items in the tree.
  group = Root()->child(0);
  EXPECT_EQ(group->child(0)->text(0), "News");
  // The lock is held to the end of the test, because feed refers to data inside the locked model.
  const auto m = Model().Locked();
  const Feed& feed = m->settings.groups[0].Feeds[0];
  EXPECT_EQ(feed.Unread, 0u);
  CFeedContent stored;
  // Reads the feed's file from the disk, since the count of 0 in memory does not show that the
  // read marks were saved.
  ASSERT_EQ(ReadStoreFile(m_data / feed.FileName, stored, Model().GetLog()), 1);
  EXPECT_EQ(stored.CountUnread(), 0u);
}

TEST_F(DesktopTest, AFailingFeedShowsWhyAndRefreshIsGreyedWhileItRuns) {
  // Sends one space, then pauses for 200 ms, up to 300 bytes. The whole answer would take about 60
  // seconds, so the download is surely still running when the test closes the program.
  m_server.Handle("/slow.xml", [this](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/rss+xml", [this](std::size_t offset, httplib::DataSink& sink) {
          return offset < 300 && sink.write(" ", 1) && m_server.Pause(200ms);
        });
  });
  WriteConfiguration([&](GroupList& groups) {
    AddGroup(groups, "G", {{"Missing", m_server.Url("/missing.xml")}});
    AddGroup(groups, "S", {{"Slow", m_server.Url("/slow.xml")}});
  });
  Start();
  QTreeWidgetItem* missing = Root()->child(0)->child(0);
  Select(missing);
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return missing->toolTip(0).contains("404"); }, 10000))
      << missing->toolTip(0).toStdString();
  // The first refresh must be over, or the greyed command below could be due to it and not to the
  // slow feed.
  ASSERT_TRUE(WaitForIdle());

  Select(Root()->child(1)->child(0));
  Run(kCmdRefresh);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The enabled state is worked out again on each poll, so the test does not depend on when
        // the window would do so itself.
        Window()->Actions().Update();
        return !Window()->Actions().Action(kCmdRefresh)->isEnabled();
      },
      5000));
  // Closing while the server trickles does not wait for the download.
  const auto before = std::chrono::steady_clock::now();
  Stop();
  const auto took = std::chrono::steady_clock::now() - before;
  std::printf(
      "exit during a trickling download took %lld ms\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  // An exit that waited for the download would need most of its 60 seconds, so 10 seconds tells
  // the two apart even on a slow machine.
  EXPECT_LT(took, 10s) << "the exit hung on the download";
}

TEST_F(DesktopTest, BarsAndPaneStayWhereTheUserLeftThem) {
  WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); });
  Start();
  // The bar and the pane are found by their object names. Qt's saved window state uses the same
  // names, so renaming one would also lose its stored place.
  auto* toolbar = Window()->findChild<QToolBar*>("Toolbar");
  auto* dock = Window()->findChild<QDockWidget*>("Navigationsfenster");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(Window()->toolBarArea(toolbar), Qt::TopToolBarArea);
  EXPECT_EQ(Window()->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
  Window()->addToolBar(Qt::BottomToolBarArea, toolbar);
  Window()->addDockWidget(Qt::RightDockWidgetArea, dock);
  Stop();

  Start();
  // The second start has a new window, so the pointers from the first one must not be used any
  // longer.
  toolbar = Window()->findChild<QToolBar*>("Toolbar");
  dock = Window()->findChild<QDockWidget*>("Navigationsfenster");
  EXPECT_EQ(Window()->toolBarArea(toolbar), Qt::BottomToolBarArea);
  EXPECT_EQ(Window()->dockWidgetArea(dock), Qt::RightDockWidgetArea);
}

TEST_F(DesktopTest, StartedMinimisedWithoutATrayIconTheWindowStillShows) {
  // The setting asks for a minimised start. With no tray icon to bring the window back, it is
  // expected on the screen all the same.
  WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); },
                     [](Settings& settings) { settings.ShowMinimze = 1; });
  for (int start = 0; start < 2; ++start) {  // without, then with a saved placement
    SCOPED_TRACE(start);
    Start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window()));
    EXPECT_FALSE(Window()->isMinimized());
    EXPECT_FALSE(Window()->HiddenInTray());
    Stop();
  }
}

TEST_F(DesktopTest, AFeedLinkAtStartAddsTheFeedToTheFirstGroupWithoutRefreshing) {
  WriteConfiguration([](GroupList& groups) {
    AddGroup(groups, "Erste", {});
    AddGroup(groups, "Zweite", {});
  });
  {
    // Queued before Start, because the feed's dialog already opens during start-up.
    test::ModalAnswers answers({FillAndOk({{1015, "Vom Start"}})});
    Start("\"FEED://127.0.0.1:9/start.xml\"");
    EXPECT_TRUE(answers.AllUsed());
  }
  ASSERT_EQ(Root()->child(0)->childCount(), 1);
  EXPECT_EQ(Root()->child(0)->child(0)->text(0), "Vom Start");
  EXPECT_EQ(TreeWidget()->currentItem(), Root()->child(0)->child(0));
  // A refresh would have been asked for by now: once the worker is idle, it would have failed
  // on the unreachable address and left its outcome.
  ASSERT_TRUE(WaitForIdle());
  const auto m = Model().Locked();
  EXPECT_EQ(m->settings.groups[0].Feeds[0].Link, "http://127.0.0.1:9/start.xml");
  // Outcomes are looked up by group, feed and address together, and a null result means that none
  // was recorded for this feed.
  EXPECT_EQ(m->outcomes.Find({m->settings.groups[0].GroupID, m->settings.groups[0].Feeds[0].ID},
                             "http://127.0.0.1:9/start.xml"),
            nullptr)
      << "no refresh is started";
}

// The installed program, started as its own process with this test's folders.
class TwoProcessTest : public DesktopTest {
 protected:
  // Starts from the test's own environment, so the display and library settings carry over, and
  // redirects just the data folder.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUILLHAVEN_DATA_DIR", ToQt(m_data.Path().string()));
    return environment;
  }
  // Returns without waiting for the start, so callers check waitForStarted themselves. An empty
  // scale factor leaves the inherited scaling as it is. Should a test end early, destroying the
  // QProcess kills a program that is still running.
  std::unique_ptr<QProcess> Launch(const QStringList& arguments,
                                   const QString& scaleFactor = QString()) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = Environment();
    if (!scaleFactor.isEmpty()) {
      environment.insert("QT_SCALE_FACTOR", scaleFactor);
    }
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(QH_DESKTOP_PROGRAM), arguments);
    return process;
  }
};

TEST_F(TwoProcessTest, ASecondStartHandsItsFeedLinkToTheFirstAndEnds) {
  WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); });
  // At 250 % the 1600 x 1000 screen is 640 x 400 in scaled pixels, below the smallest display
  // the program takes: the display check counts the panel's own pixels, so the first start runs.
  auto first = Launch({}, "2.5");
  ASSERT_TRUE(first->waitForStarted(10000));
  const std::filesystem::path log = m_data / "Quillhaven.log";
  // The first instance takes a hand-over once its socket exists.
  const std::filesystem::path socket =
      InstanceSocketFolder(::getuid()) / InstanceSocketName(::getuid(), m_data.Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 15000));
  auto second = Launch({"feed://127.0.0.1:9/hand-over.xml"});
  ASSERT_TRUE(second->waitForFinished(15000));
  // A second start that has handed over its link is a success, so it ends with 0 and not with an
  // error code.
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return std::filesystem::exists(log) &&
               test::ReadFile(log).find("http://127.0.0.1:9/hand-over.xml") != std::string::npos;
      },
      10000))
      << "the first instance did not take the link";
  // Taking the link must not end the first instance. It is killed afterwards because nothing that
  // it would do on exit is checked here.
  EXPECT_EQ(first->state(), QProcess::Running);
  first->kill();
  first->waitForFinished(10000);
}

// The web engine and the OpenGL it draws with come with the first web page: a start that shows
// none has neither in its process, nor an engine process beside it.
TEST_F(TwoProcessTest, AStartWithoutAWebPageLoadsNoWebEngine) {
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G", {{"Drei", m_server.Url("/three.xml")}});
  });
  auto program = Launch({});
  ASSERT_TRUE(program->waitForStarted(10000));
  const std::filesystem::path socket =
      InstanceSocketFolder(::getuid()) / InstanceSocketName(::getuid(), m_data.Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 15000));
  // Gives libraries that load shortly after the window shows time to appear before the process is
  // inspected.
  QTest::qWait(500);
  const std::string pid = std::to_string(program->processId());
  const std::string maps = test::ReadFile("/proc/" + pid + "/maps");
  // An empty text would let both searches below pass without having looked at anything.
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("libQt6WebEngineCore"), std::string::npos);
  // This is the name of Mesa's software OpenGL driver, which would be mapped once something draws
  // with OpenGL on a machine without a graphics card.
  EXPECT_EQ(maps.find("swrast_dri"), std::string::npos);
  std::error_code error;
  // With the error code a failure to open /proc does not throw.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string status = test::ReadFile(entry.path() / "status");
    // The tab before the number and the line end after it make the match exact: parent 123 does
    // not match a process whose parent is 1234.
    if (status.find("PPid:\t" + pid + "\n") != std::string::npos) {
      // The kernel cuts process names to 15 characters, so QtWebEngineProcess is listed as
      // QtWebEngineProc.
      EXPECT_EQ(status.find("QtWebEngineProc"), std::string::npos) << "an engine process runs";
    }
  }
  program->kill();
  program->waitForFinished(10000);
}

TEST_F(TwoProcessTest, TerminationSignalsEndTheProgramThroughItsExitSave) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    // The settings are shared by the three passes. Clearing them makes sure that the placement and
    // the flag found below were written in this pass.
    QSettings().clear();
    QSettings().sync();
    WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); });
    auto program = Launch({});
    ASSERT_TRUE(program->waitForStarted(10000));
    // Up once it listens for second starts, just after the window shows.
    const std::filesystem::path socket =
        InstanceSocketFolder(::getuid()) / InstanceSocketName(::getuid(), m_data.Path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 15000));
    ::kill(static_cast<pid_t>(program->processId()), signalNumber);
    ASSERT_TRUE(program->waitForFinished(15000)) << "still running after the signal";
    // A process that dies of the signal itself is reported as CrashExit. NormalExit with code 0
    // shows that the program caught it and left by its usual way.
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_NE(test::ReadFile(m_data / "Quillhaven.log")
                  .find("Exit : signal " + std::to_string(signalNumber)),
              std::string::npos);
    QSettings store;
    // Another process wrote the settings, so they are read in again before they are looked at.
    store.sync();
    EXPECT_TRUE(store.contains("MainWindow/Geometry")) << "the window's placement was not saved";
    EXPECT_TRUE(store.value(settings_store::kFirstStartDone).toBool())
        << "the first start for the user registered the link and file handlers";
  }
}

TEST_F(TwoProcessTest, AFolderInUseByTheCommandLineProgramIsReported) {
  WriteConfiguration([](GroupList&) {});
  // The test takes the folder's lock itself, playing the other program, and keeps the result in a
  // variable so that the folder counts as in use while the program starts.
  InstanceLock::Attempt held = InstanceLock::Acquire(m_data.Path(), false);
  ASSERT_EQ(held.outcome, InstanceLock::Outcome::Acquired);
  auto program = Launch({});
  ASSERT_TRUE(program->waitForStarted(10000));
  QString said;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Each read empties the pipe and may bring just part of the message, so the pieces are
        // joined; otherwise a path split over two reads would never be found.
        said += QString::fromLocal8Bit(program->readAllStandardError());
        return said.contains(ToQt(m_data.Path().string()));
      },
      15000));
  // The message has to name the program to look for as well as the folder.
  EXPECT_TRUE(said.contains("quillhaven-cli")) << said.toStdString();
  program->kill();
  program->waitForFinished(10000);
}

}  // namespace
}  // namespace quillhaven
