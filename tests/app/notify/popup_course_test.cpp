// The pop-up's course without a window: its size, its timers and the user's clicks.
#include "app/notify/popup_course.h"

#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// Drives one PopUpCourse by hand, with constants in place of a real screen and clock. Announce,
// Tick, MouseRest, Release and Hide return the PopUpSteps a window would carry out, while the
// course keeps the state, height and lines that later calls build on. A full run is an
// announcement, appear ticks up to the full height, one stay tick, then disappear ticks back to 0.
// The expected heights follow 80 + 12 pixels a line, and the tick lengths follow from the height,
// the step and the times below.
constexpr WorkAreaCorner kArea{1600, 960};
constexpr int kAppearMs = 2000;
constexpr int kStayMs = 8000;
constexpr int kDisappearMs = 3000;
constexpr int kStep = 2;
// Far more ticks than any course here takes; a course that never ends fails instead of hanging.
constexpr int kTickLimit = 10000;

// A course and the steps the window was last told, announced with the refresh worker's times.
class PopUpCourseTest : public ::testing::Test {
 protected:
  PopUpSteps Announce(const std::string& line) {
    return m_course.Announce(line, kAppearMs, kStayMs, kDisappearMs, kStep, kArea);
  }
  void AnnounceLines(int count) {
    for (int i = 0; i < count; ++i) {
      (void)Announce("Feed " + std::to_string(i) + " : 1 neue Nachricht(en)");
    }
  }
  // Fires the running timer while it stays `timer`; returns how often it changed the height.
  int RunWhile(PopUpTimer timer) {
    int changes = 0;
    // The course switches timers by itself, so the loop ends on the tick that finishes the phase,
    // and m_last then holds the order for the next timer.
    for (int i = 0; i < kTickLimit && m_course.RunningTimer() == timer; ++i) {
      m_last = m_course.Tick(timer);
      changes += m_last.place ? 1 : 0;
    }
    EXPECT_NE(m_course.RunningTimer(), timer) << "the timer never stopped";
    return changes;
  }

  PopUpCourse m_course;
  // Keeps its earlier value when RunWhile finds another timer running and fires no tick.
  PopUpSteps m_last;  // of the last tick RunWhile fired
};

TEST_F(PopUpCourseTest, FiveLinesMakeOnePopUpOf140Pixels) {
  AnnounceLines(5);
  EXPECT_EQ(m_course.Lines().Count(), 5);
  // 80 + 5 × 12 = 140. The text area below keeps 10 pixels from both sides of the 250 and ends 25
  // above the bottom, at 115.
  EXPECT_EQ(m_course.FullHeight(), 140);
  EXPECT_EQ(m_course.Width(), 250);
  EXPECT_EQ(m_course.TextRect(), (PopUpRect{10, 40, 240, 115}));
}

TEST_F(PopUpCourseTest, TheThirtyThirdLinePushesTheOldestOut) {
  AnnounceLines(32);
  // 32 lines are the most the course keeps: 80 + 32 × 12 = 464.
  EXPECT_EQ(m_course.FullHeight(), 464);
  (void)Announce("the newest");
  const auto& lines = m_course.Lines().Lines();
  ASSERT_EQ(lines.size(), 32u);
  // "Feed 0" was dropped to make room, so the count and with it the full height stay as they were.
  EXPECT_EQ(lines.front(), "Feed 1 : 1 neue Nachricht(en)");
  EXPECT_EQ(lines.back(), "the newest");
  EXPECT_EQ(m_course.FullHeight(), 464);
  RunWhile(PopUpTimer::kAppear);
  EXPECT_EQ(m_course.CurrentHeight(), 464);
}

TEST_F(PopUpCourseTest, OneLineGrowsWaitsAndShrinksAtTheWorkedPace) {
  const PopUpSteps first = Announce("Heise : 3 neue Nachricht(en)");
  EXPECT_TRUE(first.showWindow);
  EXPECT_TRUE(first.place);
  // One line makes 92 pixels, which is 92 ÷ 2 = 46 steps; 2000 ÷ 46 is 43.4, cut to 43 ms a tick.
  EXPECT_EQ(first.timers, (TimerOrder{PopUpTimer::kAppear, 43}));
  EXPECT_EQ(m_course.FullHeight(), 92);
  // The pop-up stands on the work area's bottom-right corner from its first tick.
  EXPECT_EQ(m_course.Geometry(), (PopUpGeometry{1350, 960, 250, 0}));

  EXPECT_EQ(RunWhile(PopUpTimer::kAppear), 46);
  // The bottom edge stays at 960 while the pop-up grows, so the top moves up by the height: 960 -
  // 92 = 868.
  EXPECT_EQ(m_course.Geometry(), (PopUpGeometry{1350, 868, 250, 92}));
  EXPECT_EQ(m_last.timers, (TimerOrder{PopUpTimer::kStay, 8000}));
  EXPECT_EQ(m_course.State(), PopUpState::kWaiting);

  const PopUpSteps stayOver = m_course.Tick(PopUpTimer::kStay);
  // The same 46 steps spread over the disappear time: 3000 ÷ 46 is 65.2, cut to 65.
  EXPECT_EQ(stayOver.timers, (TimerOrder{PopUpTimer::kDisappear, 65}));
  EXPECT_EQ(m_course.State(), PopUpState::kDisappearing);

  EXPECT_EQ(RunWhile(PopUpTimer::kDisappear), 46);
  EXPECT_EQ(m_course.State(), PopUpState::kHidden);
  EXPECT_EQ(m_course.CurrentHeight(), 0);
  // Sinking to 0 also forgets the lines, so the next announcement does not bring old ones back.
  EXPECT_EQ(m_course.Lines().Count(), 0);
}

TEST_F(PopUpCourseTest, AnAnnouncementWhileSinkingGrowsItAgainToTheNewHeight) {
  (void)Announce("one");
  RunWhile(PopUpTimer::kAppear);
  (void)m_course.Tick(PopUpTimer::kStay);
  for (int i = 0; i < 10; ++i) {
    (void)m_course.Tick(PopUpTimer::kDisappear);
  }
  // Ten ticks of 2 pixels take 20 off the 92.
  ASSERT_EQ(m_course.CurrentHeight(), 72);

  const PopUpSteps steps = Announce("two");
  // 2000 ÷ ((104 + 72) ÷ 2)
  EXPECT_EQ(steps.timers, (TimerOrder{PopUpTimer::kAppear, 22}));
  EXPECT_TRUE(steps.redraw);
  // The window is still on the screen while it sinks, so it needs new text but not to be shown
  // again.
  EXPECT_FALSE(steps.showWindow);
  EXPECT_EQ(m_course.State(), PopUpState::kAppearing);
  // A late tick of the stopped disappear timer changes nothing.
  EXPECT_FALSE(m_course.Tick(PopUpTimer::kDisappear).place);

  // Growth goes on from the height reached, not from 0: (104 - 72) ÷ 2 = 16 ticks.
  EXPECT_EQ(RunWhile(PopUpTimer::kAppear), 16);
  EXPECT_EQ(m_course.CurrentHeight(), 104);
  EXPECT_EQ(m_course.State(), PopUpState::kWaiting);
  EXPECT_EQ(m_course.Geometry().top, 960 - 104);
}

TEST_F(PopUpCourseTest, AnAnnouncementWhileGrowingKeepsTheRunningTimer) {
  (void)Announce("one");
  (void)m_course.Tick(PopUpTimer::kAppear);
  const PopUpSteps steps = Announce("two");
  // An absent order means the window leaves its timer alone. The pace stays the 43 ms worked out
  // for 92 pixels, and the growth merely runs longer, up to 104.
  EXPECT_FALSE(steps.timers.has_value());
  EXPECT_TRUE(steps.redraw);
  RunWhile(PopUpTimer::kAppear);
  EXPECT_EQ(m_course.CurrentHeight(), 104);
}

TEST_F(PopUpCourseTest, AnAnnouncementAtThirtyTwoLinesWaitsAfreshAfterOneTick) {
  AnnounceLines(32);
  RunWhile(PopUpTimer::kAppear);
  ASSERT_EQ(m_course.State(), PopUpState::kWaiting);
  // 2000 ÷ ((464 + 464) ÷ 2)
  EXPECT_EQ(Announce("one more").timers, (TimerOrder{PopUpTimer::kAppear, 4}));
  // The height is already 464 of 464, so the first tick finds nothing to grow and orders the full
  // stay time again.
  EXPECT_EQ(m_course.Tick(PopUpTimer::kAppear).timers, (TimerOrder{PopUpTimer::kStay, kStayMs}));
}

TEST_F(PopUpCourseTest, RestingRestartsTheWaitOnceAndLiftsASinkingPopUp) {
  (void)Announce("one");
  RunWhile(PopUpTimer::kAppear);
  // Resting on a waiting pop-up starts its wait again, once until the mouse leaves.
  EXPECT_EQ(m_course.MouseRest().timers, (TimerOrder{PopUpTimer::kStay, kStayMs}));
  EXPECT_TRUE(m_course.Hovering());
  // Hovering is now set, and while it is, further rests order nothing; otherwise a still mouse
  // could hold the pop-up open for ever.
  EXPECT_FALSE(m_course.MouseRest().timers.has_value());
  // It then sinks although the mouse stays on it.
  (void)m_course.Tick(PopUpTimer::kStay);
  EXPECT_EQ(m_course.State(), PopUpState::kDisappearing);
  EXPECT_FALSE(m_course.MouseRest().timers.has_value());

  // After leaving, resting on the sinking pop-up grows it again.
  (void)m_course.Tick(PopUpTimer::kDisappear);
  m_course.MouseLeave();
  EXPECT_FALSE(m_course.Hovering());
  // One tick sank it from 92 to 90, so the pace is 2000 ÷ ((92 + 90) ÷ 2) = 2000 ÷ 91, cut to 21
  // ms.
  EXPECT_EQ(m_course.MouseRest().timers, (TimerOrder{PopUpTimer::kAppear, 2000 / 91}));
  EXPECT_EQ(m_course.State(), PopUpState::kAppearing);
}

TEST_F(PopUpCourseTest, RestingOnAHiddenPopUpDoesNothing) {
  EXPECT_FALSE(m_course.MouseRest().timers.has_value());
  // The rest is not remembered either, so it cannot use up the one restart of a pop-up that
  // appears later.
  EXPECT_FALSE(m_course.Hovering());
}

TEST_F(PopUpCourseTest, TheCloseBoxCoversItsEdgesAndNoMore) {
  // Points on both sides of each edge: the box closes for x from 229 to 244 and y from 5 to 18,
  // both ends included.
  const struct {
    int x;
    int y;
    bool closes;
  } cases[] = {
      {228, 10, false}, {229, 10, true},  {244, 10, true},  {245, 10, false},  {236, 4, false},
      {236, 5, true},   {236, 18, true},  {236, 19, false}, {229, 5, true},    {244, 18, true},
      {228, 4, false},  {245, 19, false}, {120, 60, false}, {236, 200, false},
  };
  for (const auto& c : cases) {
    // A new course for each point, because a hit suppresses the announcements that follow on the
    // same course.
    PopUpCourse course;
    (void)course.Announce("one", kAppearMs, kStayMs, kDisappearMs, kStep, kArea);
    // No tick has run and the height is still 0, so the hit must be judged by the point alone and
    // not by how far the pop-up has grown.
    const PopUpSteps steps = course.Release(c.x, c.y);
    EXPECT_EQ(steps.hideWindow, c.closes) << c.x << "," << c.y;
    // A release that misses the box counts as a click on the body, even at y = 200, below the full
    // height of 92.
    EXPECT_EQ(steps.restoreMainWindow, !c.closes) << c.x << "," << c.y;
    EXPECT_EQ(course.Suppressed(), c.closes) << c.x << "," << c.y;
  }
}

TEST_F(PopUpCourseTest, AfterTheCloseBoxNothingIsAnnounced) {
  AnnounceLines(3);
  const PopUpSteps closed = m_course.Release(236, 10);
  // kNone is an explicit order to stop the timer, unlike an absent order, which leaves it running.
  EXPECT_EQ(closed.timers, (TimerOrder{PopUpTimer::kNone, 0}));
  EXPECT_EQ(m_course.State(), PopUpState::kHidden);
  EXPECT_EQ(m_course.Lines().Count(), 0);

  const PopUpSteps later = Announce("later");
  EXPECT_FALSE(later.showWindow);
  EXPECT_FALSE(later.timers.has_value());
  // The line is not even stored, so nothing piles up while the course is suppressed.
  EXPECT_EQ(m_course.Lines().Count(), 0);
  EXPECT_EQ(m_course.State(), PopUpState::kHidden);
}

TEST_F(PopUpCourseTest, AClickOnTheBodyAsksForTheMainWindowAndKeepsTheCourse) {
  (void)Announce("one");
  const PopUpSteps steps = m_course.Release(100, 60);
  EXPECT_TRUE(steps.restoreMainWindow);
  EXPECT_FALSE(steps.timers.has_value());
  EXPECT_EQ(m_course.State(), PopUpState::kAppearing);
}

TEST_F(PopUpCourseTest, HideStopsEverythingAndForgetsTheLines) {
  AnnounceLines(2);
  RunWhile(PopUpTimer::kAppear);
  const PopUpSteps steps = m_course.Hide();
  EXPECT_TRUE(steps.hideWindow);
  EXPECT_EQ(steps.timers, (TimerOrder{PopUpTimer::kNone, 0}));
  EXPECT_EQ(m_course.CurrentHeight(), 0);
  EXPECT_EQ(m_course.Lines().Count(), 0);
  // This is what sets Hide apart from the close box: later announcements still come through.
  EXPECT_FALSE(m_course.Suppressed());
  // The next announcement starts afresh at the corner it finds then.
  const PopUpSteps again =
      m_course.Announce("again", kAppearMs, kStayMs, kDisappearMs, kStep, {800, 500});
  EXPECT_TRUE(again.showWindow);
  // The corner is taken from the area passed with the new announcement: 800 - 250 = 550, and the
  // top starts at 500.
  EXPECT_EQ(m_course.Geometry(), (PopUpGeometry{550, 500, 250, 0}));
}

TEST(PopUpTicks, OddInputsNeitherDivideByZeroNorStall) {
  // One line is 92 high, so a tick lasts time ÷ (92 ÷ step), with at least one step and at least 1
  // ms. A step of 500 gives 92 ÷ 500 = 0, is counted as one step and takes the whole 2000 ms.
  const struct {
    int appearMs;
    int disappearMs;
    int step;
    int appearTick;
    int disappearTick;
  } cases[] = {
      {2000, 3000, 2, 43, 65},
      {2000, 3000, 0, 21, 32},        // no step: one pixel a tick
      {2000, 3000, -4, 21, 32},       // likewise
      {2000, 3000, 500, 2000, 3000},  // a step beyond the height: one tick
      {0, 0, 2, 1, 1},                // no time: the shortest tick
      {-5, -5, 2, 1, 1},
  };
  for (const auto& c : cases) {
    PopUpCourse course;
    (void)course.Announce("one", c.appearMs, 100, c.disappearMs, c.step, kArea);
    EXPECT_EQ(course.AppearTickMs(), c.appearTick) << c.appearMs << " " << c.step;
    EXPECT_EQ(course.DisappearTickMs(), c.disappearTick) << c.disappearMs << " " << c.step;
    int ticks = 0;
    while (course.RunningTimer() == PopUpTimer::kAppear && ticks < kTickLimit) {
      (void)course.Tick(PopUpTimer::kAppear);
      ++ticks;
    }
    // The last tick adds no more than is missing, so a step of 500 also stops at exactly 92.
    EXPECT_EQ(course.CurrentHeight(), 92) << c.step;
  }
}

TEST(AnnouncedLinesText, JoinsTheLinesWithLineFeeds) {
  AnnouncedLines lines;
  EXPECT_EQ(lines.Joined(), "");
  lines.Add("a : 1 neue Nachricht(en)");
  // The line feed stands between lines and not after the last, so a single line comes back
  // unchanged.
  EXPECT_EQ(lines.Joined(), "a : 1 neue Nachricht(en)");
  lines.Add("b : 2 neue Nachricht(en)");
  EXPECT_EQ(lines.Joined(), "a : 1 neue Nachricht(en)\nb : 2 neue Nachricht(en)");
}

TEST(PopUpSurfaceChoice, WaylandGetsTheDesktopsNotifications) {
  // Both names beginning with "wayland" get the desktop's notifications; the others here, the
  // empty name included, get the program's own window.
  const struct {
    const char* platform;
    PopUpSurface expected;
  } cases[] = {
      {"wayland", PopUpSurface::kDesktopNotification},
      {"wayland-egl", PopUpSurface::kDesktopNotification},
      {"xcb", PopUpSurface::kOwnWindow},
      {"offscreen", PopUpSurface::kOwnWindow},
      {"", PopUpSurface::kOwnWindow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoosePopUpSurface(c.platform), c.expected) << c.platform;
  }
}

TEST(PopUpLines, AWideLineIsDrawnNarrowerDownToHalfItsWidth) {
  struct Case {
    int widest;
    int box;
    int stretch;
  };
  // The result is box × 100 ÷ widest, cut to a whole number and held between 50 and 100: 23000 ÷
  // 246 gives 93, while 23000 ÷ 1000 would give 23 and stops at 50. A width of 0 gives 100 instead
  // of dividing by it.
  const Case cases[] = {
      {200, 230, 100}, {230, 230, 100}, {246, 230, 93}, {460, 230, 50},
      {1000, 230, 50}, {0, 230, 100},   {50, 0, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineStretchPercent(c.widest, c.box), c.stretch) << c.widest << " in " << c.box;
  }
}

}  // namespace
}  // namespace quillhaven
