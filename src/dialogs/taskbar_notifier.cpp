/*
 * Shows the pop-up whose course m_course decides. Announcements, timer ticks and mouse events go
 * to the course, which answers with steps; Follow carries them out on the timers and the window.
 * Painting reads the lines and their box back from the course. Where the platform calls for
 * desktop notifications, the constructor makes m_desktop and Announce sends the lines there,
 * leaving the course alone.
 */
#include "dialogs/taskbar_notifier.h"

#include <algorithm>

#include <utility>

#include <QDBusConnection>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/log.h"
#include "platform/desktop_notification.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

const QString kSkinPath = QStringLiteral(":/icons/popup-skin.svg");
const QString kLinesFace = QStringLiteral("Courier New");
constexpr int kLinesSizeTenths = 77;
const QColor kLinesColour(254, 254, 254);

// The product name in the title strip, between the feed symbol and the close box.
constexpr int kTitleLeft = 27;
constexpr int kTitleRight = 224;
constexpr int kTitleHeight = 24;
constexpr qreal kTitlePointSize = 9.0;
const QColor kTitleColour(242, 246, 250);
// A faint shadow under the near-white lines keeps them readable on the light body.
const QColor kLinesShadow(10, 40, 80, 110);
// The line that closes the skin off where the window cuts it.
const QColor kFrameColour(27, 38, 49);

// An SVG is drawn at the screen's ratio to stay sharp: a 200 by 100 picture at ratio 1.5 gets 300
// by 150 pixels and still measures 200 by 100 when painted. Other formats load at their own size.
// A null pixmap reports failure.
QPixmap LoadSkin(const QString& path, qreal pixelRatio) {
  if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) != 0) {
    return QPixmap(path);
  }
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) {
    return {};
  }
  const QSize size = renderer.defaultSize();
  QPixmap skin(size * pixelRatio);
  skin.setDevicePixelRatio(pixelRatio);
  skin.fill(Qt::transparent);
  QPainter painter(&skin);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return skin;
}

QRect ToQRect(const PopUpRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

WorkAreaCorner PrimaryWorkAreaCorner() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return {};
  }
  const QRect area = screen->availableGeometry();
  // Just outside the area, as the course counts edges.
  return {area.x() + area.width(), area.y() + area.height()};
}

}  // namespace

CTaskbarNotifier::CTaskbarNotifier(const TextService& texts, const Log& log, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
      m_texts(texts) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
  setFocusPolicy(Qt::NoFocus);
  // Moves must arrive without a button held, as resting the mouse on the pop-up is reported to the
  // course.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);

  if (!SetSkin(kSkinPath)) {
    log.WriteLog("Pop-up : the skin picture could not be loaded");
    // With no skin to cover the window, the palette's background is painted instead.
    setAutoFillBackground(true);
  }
  SetTextFont(kLinesFace, kLinesSizeTenths, kFontBold);
  SetTextColour(kLinesColour);
  m_titleFont = font();
  m_titleFont.setPointSizeF(kTitlePointSize);
  m_titleFont.setBold(true);

  for (const PopUpTimer timer : {PopUpTimer::kAppear, PopUpTimer::kStay, PopUpTimer::kDisappear}) {
    // Each timer reports under its own name. A QTimer repeats until stopped, so one start drives a
    // whole run of steps.
    connect(TimerFor(timer), &QTimer::timeout, this,
            [this, timer] { Follow(m_course.Tick(timer)); });
  }

  if (ChoosePopUpSurface(FromQt(QGuiApplication::platformName())) ==
      PopUpSurface::kDesktopNotification) {
    m_desktop = new DesktopNotification(log, QDBusConnection::sessionBus(), this);
    m_desktop->activated = [this] {
      // Looked up at the click, so the owner may set the callback after construction or not at
      // all.
      if (restoreRequested) {
        restoreRequested();
      }
    };
  }
}

CTaskbarNotifier::~CTaskbarNotifier() = default;

void CTaskbarNotifier::Announce(const std::string& line, int appearMs, int stayMs, int disappearMs,
                                int step) {
  if (m_desktop != nullptr) {
    // A notification has no rise or sink, so it gets the whole time: 500, 3000 and 500 ms make
    // 4000. The step has no use here.
    m_desktop->Announce(line, ToQt(m_texts.Text(kTextAppTitle)), appearMs + stayMs + disappearMs);
    return;
  }
  Follow(m_course.Announce(line, appearMs, stayMs, disappearMs, step, PrimaryWorkAreaCorner()));
}

void CTaskbarNotifier::HideNow() {
  Follow(m_course.Hide());
}

bool CTaskbarNotifier::SetSkin(const QString& path) {
  QPixmap skin = LoadSkin(path, devicePixelRatioF());
  // Compares the logical width, so a skin drawn with twice the pixels for a ratio of 2 still fits.
  // m_skin is replaced only after the check.
  if (skin.isNull() || skin.deviceIndependentSize().toSize().width() != m_course.Width()) {
    return false;
  }
  m_skin = std::move(skin);
  update();
  return true;
}

void CTaskbarNotifier::SetTextFont(const QString& faceName, int tenthsOfPoint, int style) {
  QFont textFont(faceName);
  // Where the face is missing, the nearest fixed-pitch face stands in.
  textFont.setStyleHint(QFont::TypeWriter);
  // Tenths allow sizes such as 77 for 7.7 points. The style is a sum of bits: 5 is bold and
  // underlined.
  textFont.setPointSizeF(tenthsOfPoint / 10.0);
  textFont.setBold((style & kFontBold) != 0);
  textFont.setItalic((style & kFontItalic) != 0);
  textFont.setUnderline((style & kFontUnderlined) != 0);
  m_textFont = textFont;
  update();
}

void CTaskbarNotifier::SetTextColour(const QColor& colour) {
  m_textColour = colour;
  update();
}

QTimer* CTaskbarNotifier::TimerFor(PopUpTimer timer) {
  switch (timer) {
    case PopUpTimer::kAppear:
      return &m_appearTimer;
    case PopUpTimer::kStay:
      return &m_stayTimer;
    case PopUpTimer::kDisappear:
      return &m_disappearTimer;
    case PopUpTimer::kNone:
      break;
  }
  return nullptr;
}

// Carries out one answer of the course. Without a timers entry the running timer goes on; with
// one, all three stop before the named one starts, so at most one runs, and kNone leaves none. The
// owner's callback comes last, when the pop-up's own state is settled.
void CTaskbarNotifier::Follow(const PopUpSteps& steps) {
  if (steps.timers) {
    m_appearTimer.stop();
    m_stayTimer.stop();
    m_disappearTimer.stop();
    if (QTimer* timer = TimerFor(steps.timers->timer)) {
      timer->start(steps.timers->periodMs);
    }
  }
  if (steps.hideWindow) {
    hide();
  }
  if (steps.showWindow || steps.place) {
    Place();
  }
  if (steps.redraw) {
    update();
  }
  if (steps.restoreMainWindow && restoreRequested) {
    restoreRequested();
  }
}

void CTaskbarNotifier::Place() {
  const PopUpGeometry geometry = m_course.Geometry();
  // A window of no height does not exist for the window system: it shows from the first step.
  if (geometry.height <= 0) {
    hide();
    return;
  }
  setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
  // Called for each step of the course, so an already visible window is only moved and resized.
  if (!isVisible()) {
    show();
  }
  raise();
}

void CTaskbarNotifier::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_skin);
  painter.setPen(kFrameColour);
  // Drawn at the window's current last row, so the closing line follows the height as it changes.
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);

  // Drawn rather than part of the skin, so that the name follows the language.
  painter.setFont(m_titleFont);
  painter.setPen(kTitleColour);
  const QRect titleRect(kTitleLeft, 0, kTitleRight - kTitleLeft, kTitleHeight);
  const QString title =
      QFontMetrics(m_titleFont)
          .elidedText(ToQtLine(m_texts.Text(kTextAppTitle)), Qt::ElideRight, titleRect.width());
  painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);

  // One line every kPopUpLineHeight pixels, as the full height counts them; cut, not wrapped.
  const QRect textRect = ToQRect(m_course.TextRect());
  painter.setClipRect(textRect);
  // A line wider than the box is drawn narrower rather than cut, down to half its width.
  QFont font = m_textFont;
  int widest = 0;
  for (const auto& line : m_course.Lines().Lines()) {
    // All lines are measured before any is drawn, so that they share one stretch and look alike.
    widest = std::max(widest, QFontMetrics(font).horizontalAdvance(ToQtLine(line)));
  }
  if (const int stretch = LineStretchPercent(widest, textRect.width()); stretch != 100) {
    font.setStretch(stretch);
  }
  painter.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  int top = textRect.top();
  for (const auto& line : m_course.Lines().Lines()) {
    const QString shown = ToQtLine(line);
    // drawText at a point places the baseline, not the top: a line with its top at 30 and an
    // ascent of 9 is drawn at 39.
    const QPoint baseline(textRect.left(), top + ascent);
    // The shadow goes first, one pixel right and down, so the text covers it.
    painter.setPen(kLinesShadow);
    painter.drawText(baseline + QPoint(1, 1), shown);
    painter.setPen(m_textColour);
    painter.drawText(baseline, shown);
    top += kPopUpLineHeight;
  }
}

void CTaskbarNotifier::enterEvent(QEnterEvent* /*event*/) {
  Follow(m_course.MouseRest());
}

void CTaskbarNotifier::mouseMoveEvent(QMouseEvent* /*event*/) {
  Follow(m_course.MouseRest());
}

void CTaskbarNotifier::leaveEvent(QEvent* /*event*/) {
  // Only the course is told; timers and window stay as they are until its next steps.
  m_course.MouseLeave();
}

void CTaskbarNotifier::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QPoint at = event->position().toPoint();
  // The course decides by the position what was clicked.
  Follow(m_course.Release(at.x(), at.y()));
}

}  // namespace quillhaven
