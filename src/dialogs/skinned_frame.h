#pragma once

#include <vector>

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include "app/look/skinned_frame_layout.h"

class QAbstractButton;

namespace quillhaven {

class FrameButton;

// A dialog in a frame of our own instead of the window manager's: a fixed dark-blue skin with
// rounded upper corners (cut out of the window, so they show without a compositor), the window
// icon and title in the caption, and its close button; minimise and maximise buttons only when
// the window flags ask for them. Dragging the caption moves the window. Escape and the close
// button reject the dialog; the title is the window title, so screen readers name the window.
class SkinnedFrame : public QDialog {
  Q_OBJECT

 public:
  explicit SkinnedFrame(QWidget* parent = nullptr);
  ~SkinnedFrame() override;

  // Where the dialog's own widgets go: give it a layout. It fills the frame inside its lines.
  QWidget* Client() const { return m_client; }
  // Lets the mouse resize the window by its borders; by default it keeps the size of its content.
  void SetResizable(bool across, bool upDown);
  // The caption's button of that kind while the window shows; null when it has none.
  QAbstractButton* CaptionButton(CaptionButtonKind kind) const;
  // Whether the skin's pictures loaded; without them the frame is drawn in plain colours.
  bool SkinLoaded() const { return !m_skin.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  FrameRect WindowRect() const;
  FrameStyle Style() const;
  CaptionContents Contents() const;
  void LoadSkin();
  // Makes, moves and hides the caption buttons as the caption's layout says.
  void PlaceCaptionButtons();
  void CutCorners();
  void OnCaptionButton(CaptionButtonKind kind);
  void ToggleMaximised();
  void ShowCursorFor(FramePart part);

  QWidget* m_client = nullptr;
  QPixmap m_skin;
  CornerCuts m_cuts;
  QPixmap m_hoverPicture;
  QPixmap m_pressedPicture;
  std::vector<FrameButton*> m_buttons;
  bool m_resizableAcross = false;
  bool m_resizableUpDown = false;
  // A drag the frame carries out itself, where the window system does not offer to.
  FramePart m_dragPart = FramePart::kOutside;
  QPoint m_dragStart;
  QRect m_dragGeometry;
};

}  // namespace quillhaven
