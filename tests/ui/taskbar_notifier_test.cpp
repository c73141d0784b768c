// The pop-up notifier on a real (virtual) screen: where it rises, how far, and what the user's
// clicks on it do.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include "app/texts/text_service.h"
#include "base/log.h"
#include "dialogs/taskbar_notifier.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// Drives one pop-up notifier through its timed course of appearing, waiting and sinking, and
// checks its window, the state its Course() reports and the requests to restore the main window.
// The fixture counts those requests through a callback. Tests that click or hover announce with
// the long stay and wait for the full height first, so the pop-up cannot sink under them. The last
// test only swaps skins and compares pictures.
constexpr int kAppearMs = 200;
constexpr int kStayMs = 300;
constexpr int kDisappearMs = 200;
// Long enough that the pop-up stays while a test clicks it.
constexpr int kLongStayMs = 600000;
constexpr int kStep = 2;
// Far more than the 700 ms a short course is given in all; qWaitFor returns as soon as its
// condition holds, so the limit costs time only on failure.
constexpr int kWaitLimitMs = 10000;

// Five lines go with the height of 140 the tests expect; another number of lines would need other
// heights and counts there.
const char* const kLines[] = {
    "heise online : 3 neue Nachricht(en)", "tagesschau.de : 12 neue Nachricht(en)",
    "Golem.de : 1 neue Nachricht(en)",     "Deutschlandfunk... : 4 neue Nachricht(en)",
    "LWN.net : 2 neue Nachricht(en)",
};

class TaskbarNotifierTest : public ::testing::Test {
 protected:
  TaskbarNotifierTest() : m_log(m_folder.Path()), m_notifier(m_texts, m_log) {
    m_notifier.restoreRequested = [this] { ++m_restoreRequests; };
  }

  void AnnounceAll(int stayMs) {
    for (const char* line : kLines) {
      m_notifier.Announce(line, kAppearMs, stayMs, kDisappearMs, kStep);
    }
  }
  // Grown to its full height and waiting.
  [[nodiscard]] bool WaitUntilWaiting() {
    // Both conditions count: the course must have reached its waiting state and the window must
    // really be on the screen.
    return QTest::qWaitFor(
        [&] {
          return m_notifier.isVisible() && m_notifier.Course().State() == PopUpState::kWaiting;
        },
        kWaitLimitMs);
  }
  static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The order of these members matters: the log is built from the folder's path and the notifier
  // from the texts and the log. Destruction runs the other way, so the notifier goes first and the
  // folder last.
  test::TempFolder m_folder;
  TextService m_texts;
  Log m_log;
  CTaskbarNotifier m_notifier;
  int m_restoreRequests = 0;
};

TEST_F(TaskbarNotifierTest, FiveAnnouncementsRiseAsOnePopUpFromTheCornerAndSinkAway) {
  ASSERT_FALSE(m_notifier.UsesDesktopNotification());
  AnnounceAll(kStayMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_notifier.isVisible(); }, kWaitLimitMs));
  EXPECT_EQ(m_notifier.width(), 250);
  EXPECT_EQ(m_notifier.geometry().right(), WorkArea().right());
  // The bottom edge is checked as soon as the window shows and again at full height: it stays on
  // the work area's edge while the top rises.
  EXPECT_EQ(m_notifier.geometry().bottom(), WorkArea().bottom());

  ASSERT_TRUE(QTest::qWaitFor([&] { return m_notifier.height() == 140; }, kWaitLimitMs));
  EXPECT_EQ(m_notifier.geometry().right(), WorkArea().right());
  EXPECT_EQ(m_notifier.geometry().bottom(), WorkArea().bottom());
  EXPECT_EQ(m_notifier.Course().Lines().Count(), 5);
  // Saves a picture only if the variable names a file, and does so before the pop-up sinks.
  if (const char* shot = std::getenv("QH_POPUP_SCREENSHOT")) {
    EXPECT_TRUE(m_notifier.grab().save(QString::fromLocal8Bit(shot)));
  }

  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notifier.isVisible(); }, kWaitLimitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_notifier.Course().State() == PopUpState::kHidden; },
                              kWaitLimitMs));
  // The lines are dropped with the pop-up, so a later one would not show them again.
  EXPECT_EQ(m_notifier.Course().Lines().Count(), 0);
  EXPECT_EQ(m_restoreRequests, 0);
}

TEST_F(TaskbarNotifierTest, TheCloseBoxHidesItForTheRestOfTheRun) {
  AnnounceAll(kLongStayMs);
  ASSERT_TRUE(WaitUntilWaiting());
  ASSERT_EQ(m_notifier.height(), 140);
  // The close box is near the upper right corner: x 236 of 250, y 11.
  QTest::mouseClick(&m_notifier, Qt::LeftButton, {}, QPoint(236, 11));
  EXPECT_FALSE(m_notifier.isVisible());
  EXPECT_TRUE(m_notifier.Course().Suppressed());
  EXPECT_EQ(m_restoreRequests, 0);

  m_notifier.Announce("later : 1 neue Nachricht(en)", kAppearMs, kStayMs, kDisappearMs, kStep);
  QCoreApplication::processEvents();
  EXPECT_FALSE(m_notifier.isVisible());
  EXPECT_EQ(m_notifier.Course().State(), PopUpState::kHidden);
  // With no timer running, nothing is left that could raise the pop-up later; one round of events
  // alone would not show that.
  EXPECT_EQ(m_notifier.Course().RunningTimer(), PopUpTimer::kNone);
  EXPECT_EQ(m_notifier.Course().Lines().Count(), 0);
}

TEST_F(TaskbarNotifierTest, AClickOnTheBodyAsksForTheMainWindowAndTheCourseGoesOn) {
  AnnounceAll(kLongStayMs);
  ASSERT_TRUE(WaitUntilWaiting());
  ASSERT_EQ(m_notifier.height(), 140);
  // Same point as the left click below, so only the button differs.
  QTest::mouseClick(&m_notifier, Qt::RightButton, {}, QPoint(120, 70));
  EXPECT_EQ(m_restoreRequests, 0) << "only the left button counts";
  QTest::mouseClick(&m_notifier, Qt::LeftButton, {}, QPoint(120, 70));
  EXPECT_EQ(m_restoreRequests, 1);
  EXPECT_TRUE(m_notifier.isVisible());
  EXPECT_FALSE(m_notifier.Course().Suppressed());
  EXPECT_EQ(m_notifier.Course().State(), PopUpState::kWaiting);
}

TEST_F(TaskbarNotifierTest, TheMouseOnItCountsAsResting) {
  AnnounceAll(kLongStayMs);
  ASSERT_TRUE(WaitUntilWaiting());
  ASSERT_FALSE(m_notifier.Course().Hovering());
  // The move may reach the notifier only through the event loop, hence the wait.
  QTest::mouseMove(&m_notifier, QPoint(120, 70));
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_notifier.Course().Hovering(); }, kWaitLimitMs));
  EXPECT_EQ(m_notifier.Course().State(), PopUpState::kWaiting);
}

TEST_F(TaskbarNotifierTest, ASkinThatCannotServeLeavesThePreviousOne) {
  // Well-formed, but only 100 wide where the pop-up is 250; the next file is cut off within its
  // first tag, and missing.png is never written.
  const auto narrow = m_folder / "narrow.svg";
  test::WriteFile(narrow,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"464\">"
                  "<rect width=\"100\" height=\"464\" fill=\"red\"/></svg>");
  const auto broken = m_folder / "broken.svg";
  test::WriteFile(broken, "<svg");
  const QImage before = m_notifier.grab().toImage();
  for (const auto& path : {narrow, broken, m_folder / "missing.png"}) {
    EXPECT_FALSE(m_notifier.SetSkin(QString::fromStdString(path.string()))) << path;
  }
  // Compared after all three refusals, so a skin half taken over by any of them would show.
  EXPECT_EQ(m_notifier.grab().toImage(), before);
  // A usable skin is still accepted, so the refusals above do not come from SetSkin failing every
  // time.
  EXPECT_TRUE(m_notifier.SetSkin(QStringLiteral(":/icons/popup-skin.svg")));
}

}  // namespace
}  // namespace quillhaven
