#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/notify/popup_course.h"

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;

namespace quillhaven {

class DesktopNotification;
class Log;
class TextService;

// Text font style bits.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontUnderlined = 4;

// The pop-up that rises from the bottom-right corner of the primary screen's work area, lists
// one line per announced feed, waits and sinks away again. It never takes the focus. The course
// (sizes, timers, clicks) is PopUpCourse's; this window shows it and runs its timers. Where the
// window system cannot place it (Wayland), the lines go to a desktop notification instead.
// Lives on the UI thread.
class CTaskbarNotifier : public QWidget {
  Q_OBJECT

 public:
  // Styled as the program starts it: its own skin, the lines in bold "Courier New" 7.7 points
  // in near white.
  CTaskbarNotifier(const TextService& texts, const Log& log, QWidget* parent = nullptr);
  ~CTaskbarNotifier() override;

  // Adds a line and starts or prolongs the showing; nothing after the close box was clicked.
  void Announce(const std::string& line, int appearMs, int stayMs, int disappearMs, int step);
  // Stops at once and forgets the lines.
  void HideNow();

  // The skin's width is the pop-up's width; a picture that cannot be loaded or is not the
  // width the course uses leaves the skin as it was and reports false.
  [[nodiscard]] bool SetSkin(const QString& path);
  void SetTextFont(const QString& faceName, int tenthsOfPoint, int style);
  void SetTextColour(const QColor& colour);

  const PopUpCourse& Course() const { return m_course; }
  bool UsesDesktopNotification() const { return m_desktop != nullptr; }

  // The body was clicked: the owner brings the main window back when it is hidden in the tray.
  std::function<void()> restoreRequested;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Follow(const PopUpSteps& steps);
  void Place();
  QTimer* TimerFor(PopUpTimer timer);

  const TextService& m_texts;
  PopUpCourse m_course;
  QPixmap m_skin;
  QFont m_textFont;
  QFont m_titleFont;
  QColor m_textColour;
  QTimer m_appearTimer;
  QTimer m_stayTimer;
  QTimer m_disappearTimer;
  DesktopNotification* m_desktop = nullptr;
};

}  // namespace quillhaven
