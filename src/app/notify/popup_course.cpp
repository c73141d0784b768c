/*
 * Moves the pop-up through hidden, appearing, waiting and disappearing as a state machine that
 * draws nothing and starts no timer itself. Events change the stored state, and the returned steps
 * tell the window what to carry out. Run sets the state and the running timer together, so the two
 * stay in agreement. New lines raise the full height, which sets both the climb's target and the
 * tick periods. Hide ends the course and clears what the next one must not inherit.
 */
#include "app/notify/popup_course.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace quillhaven {

namespace {

// The close box of the skin, client coordinates, edges included.
constexpr int kCloseBoxLeft = 229;
constexpr int kCloseBoxRight = 244;
constexpr int kCloseBoxTop = 5;
constexpr int kCloseBoxBottom = 18;

constexpr int kLinesInset = 10;
constexpr int kLinesTop = 40;
constexpr int kLinesBottomMargin = 25;

// A period of 0 would have the timer fire on every pass of the event loop.
constexpr int kShortestTickMs = 1;

// time ÷ (height ÷ step), each division rounding down; a height below one step counts as one
// tick rather than dividing by zero.
int TickMs(int timeMs, int height, int step) {
  // With one line the full height is 92; at step 5 that makes 18 ticks, so 500 ms gives a period
  // of 27 ms.
  const int ticks = height / step;
  return std::max(kShortestTickMs, ticks > 0 ? timeMs / ticks : timeMs);
}

}  // namespace

void AnnouncedLines::Add(std::string line) {
  m_lines.push_back(std::move(line));
  while (Count() > kPopUpMaxLines) {
    m_lines.pop_front();
  }
}

std::string AnnouncedLines::Joined() const {
  std::string joined;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    joined += (i > 0 ? "\n" : "") + m_lines[i];
  }
  return joined;
}

PopUpSurface ChoosePopUpSurface(std::string_view platformName) {
  return platformName.starts_with("wayland") ? PopUpSurface::kDesktopNotification
                                             : PopUpSurface::kOwnWindow;
}

int LineStretchPercent(int widestLinePixels, int boxPixels) {
  if (widestLinePixels <= boxPixels || widestLinePixels <= 0) {
    return 100;
  }
  // In a box of 230 pixels a 300-pixel line gives 76 percent; a 600-pixel one would give 38 and is
  // held at 50.
  return std::max(kNarrowestLineStretch, std::max(0, boxPixels) * 100 / widestLinePixels);
}

int PopUpCourse::FullHeight() const {
  return kPopUpLineHeight * m_lines.Count() + kPopUpFrameHeight;
}

PopUpRect PopUpCourse::TextRect() const {
  return {kLinesInset, kLinesTop, Width() - kLinesInset, FullHeight() - kLinesBottomMargin};
}

PopUpGeometry PopUpCourse::Geometry() const {
  // The bottom edge stays fixed while the height changes, so the window grows upwards and sinks
  // back.
  return {m_left, m_bottom - m_height, Width(), m_height};
}

bool PopUpCourse::InCloseBox(int x, int y) {
  return x >= kCloseBoxLeft && x <= kCloseBoxRight && y >= kCloseBoxTop && y <= kCloseBoxBottom;
}

void PopUpCourse::ComputeTicks() {
  // The appear period counts the current height on top of the full one, so a climb that starts
  // partly raised ticks faster than one from zero.
  m_appearTickMs = TickMs(m_appearMs, FullHeight() + m_height, m_step);
  m_disappearTickMs = TickMs(m_disappearMs, FullHeight(), m_step);
}

PopUpSteps PopUpCourse::Run(PopUpTimer timer, int periodMs) {
  m_running = timer;
  switch (timer) {
    case PopUpTimer::kAppear:
      m_state = PopUpState::kAppearing;
      break;
    case PopUpTimer::kStay:
      m_state = PopUpState::kWaiting;
      break;
    case PopUpTimer::kDisappear:
      m_state = PopUpState::kDisappearing;
      break;
    case PopUpTimer::kNone:
      m_state = PopUpState::kHidden;
      break;
  }
  PopUpSteps steps;
  steps.timers = TimerOrder{timer, periodMs};
  return steps;
}

PopUpSteps PopUpCourse::Announce(std::string line, int appearMs, int stayMs, int disappearMs,
                                 int step, WorkAreaCorner area) {
  // Set by a click in the close box and cleared by no method here, so later announcements change
  // nothing.
  if (m_suppressed) {
    return {};
  }
  // A step below one pixel would never reach the full height.
  m_step = std::max(1, step);
  m_lines.Add(std::move(line));
  m_appearMs = std::max(0, appearMs);
  m_stayMs = std::max(0, stayMs);
  m_disappearMs = std::max(0, disappearMs);
  ComputeTicks();

  const PopUpState before = m_state;
  if (before == PopUpState::kAppearing) {
    // The running appear timer carries on, now up to the new full height.
    PopUpSteps steps;
    steps.redraw = true;
    return steps;
  }
  // From waiting or disappearing, the climb resumes at the present height instead of starting at
  // zero.
  PopUpSteps steps = Run(PopUpTimer::kAppear, m_appearTickMs);
  steps.redraw = true;
  // The corner is taken only when the pop-up was hidden; a line added while it shows does not move
  // it to another place.
  if (before == PopUpState::kHidden) {
    m_left = area.right - Width();
    m_bottom = area.bottom;
    steps.showWindow = true;
    steps.place = true;
  }
  return steps;
}

PopUpSteps PopUpCourse::Tick(PopUpTimer fired) {
  // A tick already queued when its timer was replaced must not move the new phase along.
  if (fired == PopUpTimer::kNone || fired != m_running) {
    return {};
  }
  PopUpSteps steps;
  switch (fired) {
    case PopUpTimer::kAppear:
      // The full height is asked for afresh at each tick, so a line added during the climb extends
      // it by 12 pixels.
      if (m_height >= FullHeight()) {
        return Run(PopUpTimer::kStay, m_stayMs);
      }
      m_height = std::min(FullHeight(), m_height + m_step);
      steps.place = true;
      return steps;
    case PopUpTimer::kStay:
      return Run(PopUpTimer::kDisappear, m_disappearTickMs);
    case PopUpTimer::kDisappear:
      if (m_height <= 0) {
        return Hide();
      }
      m_height = std::max(0, m_height - m_step);
      steps.place = true;
      return steps;
    case PopUpTimer::kNone:
      break;
  }
  return steps;
}

PopUpSteps PopUpCourse::MouseRest() {
  if (m_hovering || m_state == PopUpState::kHidden) {
    return {};
  }
  // Set in the appearing state too, so a mouse already resting there does not restart the stay
  // later unless it leaves first.
  m_hovering = true;
  ComputeTicks();
  switch (m_state) {
    case PopUpState::kWaiting:
      return Run(PopUpTimer::kStay, m_stayMs);
    case PopUpState::kDisappearing:
      // Reverses the descent: the window climbs again from the height it had sunk to, then waits a
      // full stay.
      return Run(PopUpTimer::kAppear, m_appearTickMs);
    case PopUpState::kAppearing:
    case PopUpState::kHidden:
      break;
  }
  return {};
}

PopUpSteps PopUpCourse::Release(int x, int y) {
  if (m_state == PopUpState::kHidden) {
    return {};
  }
  if (InCloseBox(x, y)) {
    m_suppressed = true;
    return Hide();
  }
  PopUpSteps steps;
  steps.restoreMainWindow = true;
  return steps;
}

PopUpSteps PopUpCourse::Hide() {
  // The order with kNone still reaches the window and makes it stop its timers.
  PopUpSteps steps = Run(PopUpTimer::kNone, 0);
  m_height = 0;
  m_hovering = false;
  m_lines.Clear();
  steps.hideWindow = true;
  return steps;
}

}  // namespace quillhaven
