/*
 * Draws a dialog's caption, border and cut corners itself and handles moving, resizing and
 * maximising, which a frameless window would otherwise lack. The skin is read once, on
 * construction; layout and hit testing are worked out anew from the current size and state each
 * time. Resizing, showing and state changes place the caption buttons again and renew the window
 * mask, while painting only draws. A press on the caption or border hands the drag to the window
 * system or, failing that, starts one here, which the move and release handlers carry on.
 */
#include "dialogs/skinned_frame.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGlobal>

#include "platform/icons.h"
#include "platform/plain_text.h"

namespace quillhaven {

namespace {

// Drawn when the skin's pictures are missing, so the window still has a caption and an edge.
const QColor kPlainCaption(0x1B, 0x3A, 0x63);
const QColor kPlainLine(0x0C, 0x1F, 0x38);
// Used over the skin and over the plain caption alike, independent of the palette.
const QColor kCaptionText(Qt::white);

// Goes by width and height because a FrameRect's right and bottom lie just past its last pixel,
// whereas QRect::right() is the last pixel itself.
QRect ToQRect(const FrameRect& rect) {
  return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// A rectangle of a picture in its device pixels.
QRectF InPicture(const FrameRect& rect, qreal ratio) {
  return {rect.left * ratio, rect.top * ratio, rect.Width() * ratio, rect.Height() * ratio};
}

// The size is in device-independent pixels: 20 by 20 at a ratio of 2 asks for 40 by 40 device
// pixels. The icon may deliver less or nothing, so the result needs a check where its size
// matters.
QPixmap Picture(const char* name, int width, int height, qreal ratio) {
  return ProgramIcon(name).pixmap(QSize(width, height), ratio);
}

const char* GlyphName(CaptionButtonKind kind) {
  switch (kind) {
    case CaptionButtonKind::kClose:
      return "frame-close";
    case CaptionButtonKind::kMaximise:
      return "frame-maximise";
    case CaptionButtonKind::kRestore:
      return "frame-restore";
    case CaptionButtonKind::kMinimise:
      return "frame-minimise";
  }
  return "frame-close";
}

// The toolkit's own names for a window's buttons, which its translations already carry.
QString ButtonName(CaptionButtonKind kind) {
  switch (kind) {
    case CaptionButtonKind::kClose:
      return QCoreApplication::translate("QMdiSubWindow", "Close");
    case CaptionButtonKind::kMaximise:
      return QCoreApplication::translate("QMdiSubWindow", "Maximize");
    case CaptionButtonKind::kRestore:
      return QCoreApplication::translate("QMdiSubWindow", "Restore");
    case CaptionButtonKind::kMinimise:
      return QCoreApplication::translate("QMdiSubWindow", "Minimize");
  }
  return {};
}

// Parts that are no border, such as the caption, give no edges; mousePressEvent sends the caption
// to a system move before it would ask here.
Qt::Edges EdgesOf(FramePart part) {
  switch (part) {
    case FramePart::kLeft:
      return Qt::LeftEdge;
    case FramePart::kRight:
      return Qt::RightEdge;
    case FramePart::kTop:
      return Qt::TopEdge;
    case FramePart::kBottom:
      return Qt::BottomEdge;
    case FramePart::kTopLeft:
      return Qt::TopEdge | Qt::LeftEdge;
    case FramePart::kTopRight:
      return Qt::TopEdge | Qt::RightEdge;
    case FramePart::kBottomLeft:
      return Qt::BottomEdge | Qt::LeftEdge;
    case FramePart::kBottomRight:
      return Qt::BottomEdge | Qt::RightEdge;
    default:
      return {};
  }
}

std::optional<Qt::CursorShape> ResizeCursor(FramePart part) {
  switch (part) {
    case FramePart::kLeft:
    case FramePart::kRight:
      return Qt::SizeHorCursor;
    case FramePart::kTop:
    case FramePart::kBottom:
      return Qt::SizeVerCursor;
    case FramePart::kTopLeft:
    case FramePart::kBottomRight:
      return Qt::SizeFDiagCursor;
    case FramePart::kTopRight:
    case FramePart::kBottomLeft:
      return Qt::SizeBDiagCursor;
    default:
      return std::nullopt;
  }
}

}  // namespace

// One of the caption's buttons: its glyph over the hover or pressed picture. Reached by Tab and
// pressed by Space like any button.
class FrameButton : public QAbstractButton {
 public:
  // The hover attribute makes Qt repaint the button as the pointer enters and leaves, which the
  // hover picture in paintEvent depends on. Tab focus alone means that a click does not take the
  // focus from the dialog's content.
  FrameButton(QPixmap hover, QPixmap pressed, QWidget* parent)
      : QAbstractButton(parent), m_hover(std::move(hover)), m_pressed(std::move(pressed)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kCaptionButtonWidth, kCaptionButtonHeight);
  }

  CaptionButtonKind Kind() const { return m_kind; }
  void SetKind(CaptionButtonKind kind) {
    // A new button already has the kind kClose but no glyph yet, so comparing the kind alone would
    // leave a close button without picture, name and tool tip.
    if (kind == m_kind && !m_glyph.isNull()) {
      return;
    }
    m_kind = kind;
    m_glyph = Picture(GlyphName(kind), kFrameGlyphSize, kFrameGlyphSize, devicePixelRatioF());
    setAccessibleName(ButtonName(kind));
    setToolTip(PlainToolTip(ButtonName(kind)));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Pressed wins over hover, and keyboard focus borrows the hover picture to stay visible.
    // Without a skin both pictures are null and only the glyph is drawn.
    if (isDown()) {
      painter.drawPixmap(rect(), m_pressed);
    } else if (underMouse() || hasFocus()) {
      painter.drawPixmap(rect(), m_hover);
    }
    // The glyph is larger than the button: centred, its empty margin falls outside.
    painter.drawPixmap((width() - kFrameGlyphSize) / 2, (height() - kFrameGlyphSize) / 2, m_glyph);
  }

 private:
  QPixmap m_hover;
  QPixmap m_pressed;
  QPixmap m_glyph;
  CaptionButtonKind m_kind = CaptionButtonKind::kClose;
};

SkinnedFrame::SkinnedFrame(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Without tracking, moves would arrive only while a button is held, and the resize cursor could
  // not follow the pointer along the border.
  setMouseTracking(true);
  LoadSkin();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kFrameClientLeft, kFrameClientTop, kFrameClientRight,
                             kFrameClientBottom);
  layout->setSpacing(0);
  // The window keeps to the size its content asks for until SetResizable allows otherwise.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  m_client = new QWidget(this);
  layout->addWidget(m_client);
}

// The buttons, the layout and the client widget are children of the frame, so Qt deletes them;
// m_buttons owns nothing.
SkinnedFrame::~SkinnedFrame() = default;

void SkinnedFrame::SetResizable(bool across, bool upDown) {
  m_resizableAcross = across;
  m_resizableUpDown = upDown;
  if (across || upDown) {
    // Only as small as the content allows; the fixed size set so far is lifted.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // Comes after the change of constraint: under SetFixedSize the layout would set the maximum
    // again the next time it is activated.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  }
}

QAbstractButton* SkinnedFrame::CaptionButton(CaptionButtonKind kind) const {
  for (FrameButton* button : m_buttons) {
    // Spare buttons are hidden but keep their last kind, so the kind alone could find one that is
    // out of use. Before the window is shown nothing is visible and the result is nullptr.
    if (button->isVisible() && button->Kind() == kind) {
      return button;
    }
  }
  return nullptr;
}

void SkinnedFrame::LoadSkin() {
  const qreal ratio = devicePixelRatioF();
  const QSize skinSize(kFrameSkinWidth, kFrameSkinHeight);
  QPixmap skin = Picture("frame-skin", kFrameSkinWidth, kFrameSkinHeight, ratio);
  // On failure nothing has been stored yet: the skin, the cuts and the button pictures all stay
  // empty together, and paintEvent takes its plain branch.
  if (skin.isNull() || skin.deviceIndependentSize().toSize() != skinSize) {
    qWarning("The frame's skin picture could not be loaded; the frame is drawn in plain colours");
    return;
  }
  // The corners are cut where the skin is clear at its own size, the window's pixels.
  const QImage alpha = Picture("frame-skin", kFrameSkinWidth, kFrameSkinHeight, 1.0)
                           .toImage()
                           .convertToFormat(QImage::Format_Alpha8);
  std::vector<std::uint8_t> values;
  values.reserve(static_cast<std::size_t>(kFrameSkinWidth) * kFrameSkinHeight);
  // Copied row by row because QImage pads its lines to four bytes: a row 10 pixels wide takes 12
  // bytes, and copying the whole block would shift each following row by two.
  for (int y = 0; y < alpha.height(); ++y) {
    const uchar* line = alpha.constScanLine(y);
    values.insert(values.end(), line, line + alpha.width());
  }
  m_cuts = CutsFromAlpha(values, kFrameSkinWidth, kFrameSkinHeight, kFrameSkinEdges);
  m_skin = std::move(skin);
  m_hoverPicture = Picture("frame-button-hover", kCaptionButtonWidth, kCaptionButtonHeight, ratio);
  m_pressedPicture =
      Picture("frame-button-pressed", kCaptionButtonWidth, kCaptionButtonHeight, ratio);
}

FrameRect SkinnedFrame::WindowRect() const {
  return {0, 0, width(), height()};
}

FrameStyle SkinnedFrame::Style() const {
  return {m_resizableAcross, m_resizableUpDown, isMaximized()};
}

// Read afresh from the window's flags, state and icon, so painting, button placing and double
// clicks work from the same facts.
CaptionContents SkinnedFrame::Contents() const {
  CaptionContents contents;
  contents.hasMinimiseBox = windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
  contents.hasMaximiseBox = windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
  contents.maximised = isMaximized();
  if (!windowIcon().isNull()) {
    contents.iconWidth = kFrameGlyphSize;
    contents.iconHeight = kFrameGlyphSize;
  }
  return contents;
}

// Buttons are reused by position and never deleted. If three were shown and the layout now places
// two, the first two take the new kinds and places and the third is hidden.
void SkinnedFrame::PlaceCaptionButtons() {
  const CaptionLayout caption = LayOutCaption(WindowRect(), Contents());
  std::size_t next = 0;
  for (const PlacedCaptionButton& placed : caption.buttons) {
    if (next == m_buttons.size()) {
      // Made when the window first shows, so they come after its content in the tab order.
      auto* button = new FrameButton(m_hoverPicture, m_pressedPicture, this);
      // The kind is asked for at the click, not captured, because the same button turns from
      // maximise to restore when the window's state changes.
      connect(button, &QAbstractButton::clicked, this,
              [this, button] { OnCaptionButton(button->Kind()); });
      m_buttons.push_back(button);
    }
    FrameButton* button = m_buttons[next++];
    button->SetKind(placed.kind);
    button->move(placed.rect.left, placed.rect.top);
    button->show();
  }
  for (; next < m_buttons.size(); ++next) {
    m_buttons[next]->hide();
  }
}

void SkinnedFrame::CutCorners() {
  QRegion visible;
  for (const FrameRect& rect : VisibleRects(WindowRect(), m_cuts, isMaximized())) {
    visible += ToQRect(rect);
  }
  setMask(visible);
}

void SkinnedFrame::OnCaptionButton(CaptionButtonKind kind) {
  switch (kind) {
    case CaptionButtonKind::kClose:
      // Closing a visible QDialog this way ends in reject(), as Escape does.
      close();
      return;
    case CaptionButtonKind::kMaximise:
    case CaptionButtonKind::kRestore:
      ToggleMaximised();
      return;
    case CaptionButtonKind::kMinimise:
      showMinimized();
      return;
  }
}

// Only asks for the new state. The button's glyph and the corners follow when the state change
// reaches changeEvent.
void SkinnedFrame::ToggleMaximised() {
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
}

void SkinnedFrame::ShowCursorFor(FramePart part) {
  if (const auto shape = ResizeCursor(part)) {
    setCursor(*shape);
  } else {
    unsetCursor();
  }
}

void SkinnedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const FrameRect window = WindowRect();
  if (SkinLoaded()) {
    // Edges and middles repeat one row or column, so the plain (nearest) stretch is exact.
    const qreal ratio = m_skin.devicePixelRatio();
    for (const NinePartPiece& piece :
         NinePartPieces(kFrameSkinWidth, kFrameSkinHeight, kFrameSkinEdges, window)) {
      // The target is in window coordinates, but the source must be in the pixmap's device pixels:
      // at a ratio of 2 a source left of 10 becomes 20.
      painter.drawPixmap(QRectF(ToQRect(piece.target)), m_skin, InPicture(piece.source, ratio));
    }
  } else {
    painter.fillRect(0, 0, width(), kFrameCaptionBottom, kPlainCaption);
    painter.setPen(kPlainLine);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

  // The same inputs as in PlaceCaptionButtons, so the icon and title keep clear of the buttons
  // placed there.
  const CaptionLayout caption = LayOutCaption(window, Contents());
  if (caption.icon) {
    windowIcon().paint(&painter, ToQRect(*caption.icon));
  }
  if (caption.text) {
    const QRect textRect = ToQRect(*caption.text);
    QFont captionFont = font();
    // Set before measuring: bold text is usually wider, and eliding by the normal font could let
    // the title run past its rectangle.
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(kCaptionText);
    const QString shown =
        QFontMetrics(captionFont).elidedText(windowTitle(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
}

void SkinnedFrame::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceCaptionButtons();
  // The mask does not grow with the window; with the old one still set, the newly gained area
  // would stay clipped.
  CutCorners();
}

void SkinnedFrame::showEvent(QShowEvent* event) {
  // Flags and icon may have changed since the last resize, so both steps run again before the
  // window appears.
  PlaceCaptionButtons();
  CutCorners();
  QDialog::showEvent(event);
}

void SkinnedFrame::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  switch (event->type()) {
    case QEvent::WindowStateChange:
      PlaceCaptionButtons();
      CutCorners();
      update();
      break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
      // Title and icon are painted and not widgets, so a repaint is enough; paintEvent lays the
      // caption out again.
      update();
      break;
    default:
      break;
  }
}

void SkinnedFrame::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const FramePart part = HitTest(WindowRect(), Style(), at.x(), at.y());
  if (event->button() != Qt::LeftButton || part == FramePart::kClient ||
      part == FramePart::kOutside) {
    QDialog::mousePressEvent(event);
    return;
  }
  event->accept();
  // The window system moves and resizes best, where it offers to. It starts from the pointer's
  // place on the screen as the window's handle works it out; where the handle's idea of the
  // window's place is stale (seen under Openbox just after a dialog showed), the window would
  // jump, so the frame carries out the drag itself.
  QWindow* handle = windowHandle();
  // If the handle places the pointer at (150, 110) while the event says (150, 140), its idea of
  // the window is 30 pixels off and the system drag is not tried.
  const bool handleKnowsThePlace =
      handle != nullptr && handle->mapToGlobal(event->position()) == event->globalPosition();
  if (handleKnowsThePlace &&
      (part == FramePart::kCaption ? handle->startSystemMove()
                                   : handle->startSystemResize(EdgesOf(part)))) {
    return;
  }
  // Any value other than kOutside marks a drag in progress. The checks above keep kOutside and
  // kClient from getting here.
  m_dragPart = part;
  m_dragStart = event->globalPosition().toPoint();
  m_dragGeometry = geometry();
}

void SkinnedFrame::mouseMoveEvent(QMouseEvent* event) {
  // A move without the left button counts as hovering even if a drag's release never arrived.
  if (m_dragPart == FramePart::kOutside || !event->buttons().testFlag(Qt::LeftButton)) {
    const QPoint at = event->position().toPoint();
    ShowCursorFor(HitTest(WindowRect(), Style(), at.x(), at.y()));
    QDialog::mouseMoveEvent(event);
    return;
  }
  event->accept();
  // Measured in screen coordinates, since local ones shift as the window moves, and from the press
  // instead of the last move, so steps lost at the minimum size do not add up. From (500, 300) to
  // (530, 310) gives (30, 10), applied to the geometry saved at the press.
  const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
  const QRect& g = m_dragGeometry;
  // Takes the larger of the layout's minimum and an explicitly set one, separately for width and
  // height.
  const QSize least = minimumSizeHint().expandedTo(minimumSize());
  const FrameRect dragged =
      DraggedRect(m_dragPart, {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                  delta.x(), delta.y(), least.width(), least.height());
  if (m_dragPart == FramePart::kCaption) {
    // A caption drag only moves, leaving the window's size to the layout.
    move(dragged.left, dragged.top);
  } else {
    setGeometry(ToQRect(dragged));
  }
}

void SkinnedFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_dragPart != FramePart::kOutside) {
    m_dragPart = FramePart::kOutside;
    event->accept();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

void SkinnedFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Without a maximise box the dialog must not be maximised by a double click either.
  if (event->button() == Qt::LeftButton && Contents().hasMaximiseBox &&
      HitTest(WindowRect(), Style(), at.x(), at.y()) == FramePart::kCaption) {
    event->accept();
    ToggleMaximised();
    return;
  }
  // Qt's default passes a double click on to mousePressEvent, so a quick second press on the
  // border can still start a resize.
  QDialog::mouseDoubleClickEvent(event);
}

}  // namespace quillhaven
