#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// The pop-up's skin is this wide; its full height of 464 is the height of the most lines.
inline constexpr int kPopUpWidth = 250;
inline constexpr int kPopUpMaxLines = 32;
inline constexpr int kPopUpLineHeight = 12;
// Title strip and margins around the lines.
inline constexpr int kPopUpFrameHeight = 80;

// The announced lines, oldest first; the oldest drop out beyond kPopUpMaxLines.
class AnnouncedLines {
 public:
  void Add(std::string line);
  void Clear() { m_lines.clear(); }
  int Count() const { return static_cast<int>(m_lines.size()); }
  const std::deque<std::string>& Lines() const { return m_lines; }
  // The lines one under the other, joined by line feeds.
  std::string Joined() const;

 private:
  std::deque<std::string> m_lines;
};

// Edges as the window system counts them: right and bottom lie just outside.
struct PopUpRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const PopUpRect&, const PopUpRect&) = default;
};

// Where and how large the window is: its top-left corner and its size.
struct PopUpGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PopUpGeometry&, const PopUpGeometry&) = default;
};

// The corner of the primary screen's work area the pop-up rises from.
struct WorkAreaCorner {
  int right = 0;  // just outside the area, as PopUpRect
  int bottom = 0;
};

enum class PopUpState { kHidden, kAppearing, kWaiting, kDisappearing };

// The window's three timers. At most one runs at any time; kNone stands for none.
enum class PopUpTimer { kNone, kAppear, kStay, kDisappear };

struct TimerOrder {
  PopUpTimer timer = PopUpTimer::kNone;  // kNone: only stop
  int periodMs = 0;
  friend bool operator==(const TimerOrder&, const TimerOrder&) = default;
};

// What the window does after an event of the course, in this order.
struct PopUpSteps {
  // When set: stop every timer, then start this one (also when it was running: a fresh period).
  std::optional<TimerOrder> timers;
  bool showWindow = false;  // show it without activating it
  bool hideWindow = false;
  bool place = false;              // move and size it to Geometry(), above all others
  bool redraw = false;             // the lines changed
  bool restoreMainWindow = false;  // the body was clicked: bring the main window back if hidden
};

// Whether the window system lets a program place its own windows; on Wayland it does not, so new
// items go to the desktop's notification service instead.
enum class PopUpSurface { kOwnWindow, kDesktopNotification };
PopUpSurface ChoosePopUpSurface(std::string_view platformName);

// How wide the lines are drawn, in percent of their width (100 is as the font has them): the
// widest line fits the text box, down to half its width, below which a line is cut instead.
inline constexpr int kNarrowestLineStretch = 50;
int LineStretchPercent(int widestLinePixels, int boxPixels);

// The pop-up without a display: its lines, its size and position, and the course it takes from
// appearing over waiting to disappearing. The window carries out the returned steps and calls
// Tick when its running timer fires. Used on the UI thread only.
class PopUpCourse {
 public:
  // Adds a line and starts or prolongs the showing; nothing once the user closed the pop-up.
  [[nodiscard]] PopUpSteps Announce(std::string line, int appearMs, int stayMs, int disappearMs,
                                    int step, WorkAreaCorner area);
  // The timer `fired` ran out; a timer that is no longer the running one is ignored.
  [[nodiscard]] PopUpSteps Tick(PopUpTimer fired);
  // The mouse rests on the pop-up; counts once until it leaves.
  [[nodiscard]] PopUpSteps MouseRest();
  void MouseLeave() { m_hovering = false; }
  // The left button was released at client coordinates x, y.
  [[nodiscard]] PopUpSteps Release(int x, int y);
  // Stops the course at once and forgets the lines.
  [[nodiscard]] PopUpSteps Hide();

  PopUpState State() const { return m_state; }
  PopUpTimer RunningTimer() const { return m_running; }
  const AnnouncedLines& Lines() const { return m_lines; }
  int Width() const { return kPopUpWidth; }
  int FullHeight() const;
  int CurrentHeight() const { return m_height; }
  PopUpRect TextRect() const;
  PopUpGeometry Geometry() const;
  int AppearTickMs() const { return m_appearTickMs; }
  int DisappearTickMs() const { return m_disappearTickMs; }
  bool Hovering() const { return m_hovering; }
  bool Suppressed() const { return m_suppressed; }

  static bool InCloseBox(int x, int y);

 private:
  void ComputeTicks();
  PopUpSteps Run(PopUpTimer timer, int periodMs);

  AnnouncedLines m_lines;
  PopUpState m_state = PopUpState::kHidden;
  PopUpTimer m_running = PopUpTimer::kNone;
  int m_step = 1;
  int m_appearMs = 0;
  int m_stayMs = 0;
  int m_disappearMs = 0;
  int m_appearTickMs = 0;
  int m_disappearTickMs = 0;
  int m_height = 0;
  int m_left = 0;
  int m_bottom = 0;
  bool m_hovering = false;
  bool m_suppressed = false;
};

}  // namespace quillhaven
