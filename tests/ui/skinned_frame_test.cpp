// The skinned frame on a real display: frameless with our caption, corners and buttons, closed by
// its button, Escape and the keyboard, moved by its caption; and the colour dialog inside it.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "dialogs/colour_picker.h"
#include "dialogs/skinned_frame.h"
#include "modal_answer.h"

namespace quillhaven {
namespace {

using test::ModalAnswers;

// Checks the skinned dialog frame by what it draws and how it answers input: exact geometry, the
// window mask, pixels of a grabbed picture, and mouse and key events sent with QTest. The tests of
// the frame itself each work on a fresh ShownFrame, which has the window exposed and active before
// they send input. The colour dialog test instead calls PickColourInSkinnedFrame, which returns
// only with the outcome, so its answer is set up beforehand and clicks inside the open dialog.
// Changes to the window's state, place or size may arrive only through the event loop, so they are
// waited for, up to kWait milliseconds.
constexpr int kWait = 5000;

// A frame with one button as its content, shown and ready for input.
class ShownFrame {
 public:
  // Failures here are EXPECTs because GoogleTest's ASSERT macros return from the function, which a
  // constructor does not allow; a test therefore goes on even if the window never became active.
  explicit ShownFrame(Qt::WindowFlags extraFlags = {}) {
    m_frame.setWindowTitle("Ein Fenster");
    // Flags are added before the frame is shown, since setWindowFlags hides a window that is
    // already visible.
    if (extraFlags) {
      m_frame.setWindowFlags(m_frame.windowFlags() | extraFlags);
    }
    auto* layout = new QVBoxLayout(m_frame.Client());
    m_content = new QPushButton("Inhalt", m_frame.Client());
    layout->addWidget(m_content);
    m_frame.Client()->setMinimumSize(280, 120);
    // open() shows the dialog modally and returns at once; exec() would block here until the
    // dialog closed and the test could send it nothing.
    m_frame.open();
    m_frame.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_frame));
  }
  SkinnedFrame& Frame() { return m_frame; }
  QPushButton* Content() const { return m_content; }

 private:
  SkinnedFrame m_frame;
  // Owned by the frame's client widget through Qt's parent link, so it goes with m_frame and is
  // not deleted here.
  QPushButton* m_content = nullptr;
};

// White with some tolerance, so that slightly blended pixels of smoothed text still count: (235,
// 240, 250) passes, (230, 255, 255) does not.
bool IsWhite(QRgb pixel) {
  return qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230;
}

TEST(SkinnedFrameTest, TheFrameIsOursWithCaptionCornersAndOneCloseButton) {
  ShownFrame shown;
  SkinnedFrame& frame = shown.Frame();
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(frame.windowType(), Qt::Dialog);
  EXPECT_TRUE(frame.SkinLoaded());
  EXPECT_EQ(frame.windowTitle(), "Ein Fenster");

  // The content inside the frame's lines, below the caption.
  EXPECT_EQ(frame.Client()->geometry(), QRect(1, 20, frame.width() - 2, frame.height() - 21));

  // Close only, 1 px inside the caption band's right edge; its name for screen readers.
  QAbstractButton* close = frame.CaptionButton(CaptionButtonKind::kClose);
  ASSERT_NE(close, nullptr);
  // In a frame 300 wide the band ends 6 px before the right edge, at 294; the button starts at x
  // 279 and its last column is 292, which leaves column 293 free.
  EXPECT_EQ(close->geometry(), QRect(frame.width() - 6 - 1 - 14, 4, 14, 13));
  EXPECT_FALSE(close->accessibleName().isEmpty());
  EXPECT_EQ(frame.CaptionButton(CaptionButtonKind::kMinimise), nullptr);
  EXPECT_EQ(frame.CaptionButton(CaptionButtonKind::kMaximise), nullptr);

  // The rounded upper corners are cut out of the window; the lower ones stay square.
  const QRegion mask = frame.mask();
  const int right = frame.width() - 1;
  const int bottom = frame.height() - 1;
  // The cut narrows row by row: row 0 begins at x 4, row 1 at x 2, row 3 at x 1, and from row 4 on
  // the left edge is whole. The right corner is probed at fewer points.
  const struct {
    QPoint point;
    bool inside;
  } corners[] = {
      {{0, 0}, false},         {{3, 0}, false},        {{4, 0}, true},     {{1, 1}, false},
      {{2, 1}, true},          {{0, 3}, false},        {{1, 3}, true},     {{0, 4}, true},
      {{right, 0}, false},     {{right - 4, 0}, true}, {{right, 4}, true}, {{0, bottom}, true},
      {{right, bottom}, true},
  };
  for (const auto& corner : corners) {
    EXPECT_EQ(mask.contains(corner.point), corner.inside)
        << corner.point.x() << "," << corner.point.y();
  }

  // Dark blue in the caption whatever the palette; the title drawn in white; the frame's line
  // along the content.
  const QImage picture = frame.grab().toImage();
  const QRgb caption = picture.pixel(frame.width() / 2, 12);
  // Two conditions together mean dark blue: black or grey fails the first, as blue does not exceed
  // red there, and a light blue fails the second.
  EXPECT_GT(qBlue(caption), qRed(caption) + 40);
  EXPECT_LT(qRed(caption), 80);
  int whitePixels = 0;
  for (int y = 0; y < 20; ++y) {
    // Stops before the close button, so that nothing drawn on the button can pass for the title.
    for (int x = 20; x < close->x(); ++x) {
      whitePixels += IsWhite(picture.pixel(x, y)) ? 1 : 0;
    }
  }
  EXPECT_GT(whitePixels, 20);
  // Column 0 lies outside the client, which begins at x 1, so this pixel belongs to the frame's
  // own line. Only red and green are limited; blue may have any value.
  const QRgb leftLine = picture.pixel(0, frame.height() / 2);
  EXPECT_LT(qRed(leftLine) + qGreen(leftLine), 100);
}

TEST(SkinnedFrameTest, MinimiseAndMaximiseShowOnlyWhenTheWindowHasThem) {
  ShownFrame shown(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  SkinnedFrame& frame = shown.Frame();
  QAbstractButton* close = frame.CaptionButton(CaptionButtonKind::kClose);
  QAbstractButton* maximise = frame.CaptionButton(CaptionButtonKind::kMaximise);
  QAbstractButton* minimise = frame.CaptionButton(CaptionButtonKind::kMinimise);
  ASSERT_NE(close, nullptr);
  ASSERT_NE(maximise, nullptr);
  ASSERT_NE(minimise, nullptr);
  // QRect::right() is the last column inside the rectangle, so + 1 gives the first one after it:
  // the buttons touch with neither gap nor overlap.
  EXPECT_EQ(maximise->geometry().right() + 1, close->x());
  EXPECT_EQ(minimise->geometry().right() + 1, maximise->x());
  EXPECT_EQ(frame.CaptionButton(CaptionButtonKind::kRestore), nullptr);

  // Maximised, the maximise button becomes the restore button in the same place, and back.
  const QRect place = maximise->geometry();
  QTest::mouseClick(maximise, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return frame.CaptionButton(CaptionButtonKind::kRestore) != nullptr; }, kWait));
  EXPECT_TRUE(frame.isMaximized());
  EXPECT_EQ(frame.CaptionButton(CaptionButtonKind::kMaximise), nullptr);
  QAbstractButton* restore = frame.CaptionButton(CaptionButtonKind::kRestore);
  EXPECT_EQ(restore->geometry().right() + 1, frame.CaptionButton(CaptionButtonKind::kClose)->x());
  QTest::mouseClick(restore, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return frame.CaptionButton(CaptionButtonKind::kMaximise) != nullptr; }, kWait));
  EXPECT_FALSE(frame.isMaximized());
  EXPECT_EQ(frame.CaptionButton(CaptionButtonKind::kMaximise)->geometry(), place);
}

TEST(SkinnedFrameTest, TheCloseButtonEscapeAndTheKeyboardCloseTheFrame) {
  const struct {
    std::string how;
    std::function<void(ShownFrame&)> close;
  } ways[] = {
      {"a click on the caption's close button",
       [](ShownFrame& shown) {
         QAbstractButton* close = shown.Frame().CaptionButton(CaptionButtonKind::kClose);
         ASSERT_NE(close, nullptr);
         QTest::mouseClick(close, Qt::LeftButton);
       }},
      {"Escape in the content",
       [](ShownFrame& shown) {
         shown.Content()->setFocus();
         QTest::keyClick(shown.Content(), Qt::Key_Escape);
       }},
      {"Tab to the close button and Space",
       [](ShownFrame& shown) {
         QAbstractButton* close = shown.Frame().CaptionButton(CaptionButtonKind::kClose);
         ASSERT_NE(close, nullptr);
         shown.Content()->setFocus();
         // The limit of five presses turns a tab order that misses the button into a failed
         // assertion instead of an endless loop. Each Tab goes to the widget that has the focus by
         // then, as the focus moves on with every press.
         for (int presses = 0; presses < 5 && !close->hasFocus(); ++presses) {
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }
         ASSERT_TRUE(close->hasFocus());
         QTest::keyClick(close, Qt::Key_Space);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // A new frame for each way, as the one before has been closed.
    ShownFrame shown;
    way.close(shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.Frame().isVisible(); }, kWait));
    EXPECT_EQ(shown.Frame().result(), QDialog::Rejected);
  }
}

TEST(SkinnedFrameTest, DraggingTheCaptionMovesTheWindow) {
  ShownFrame shown;
  SkinnedFrame& frame = shown.Frame();
  const QPoint before = frame.pos();
  // Row 10 is inside the 20 px caption, and x 40 is well left of the button at its right end.
  const QPoint grip(40, 10);
  QTest::mousePress(&frame, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&frame, grip + QPoint(30, 20));
  QTest::mouseRelease(&frame, Qt::LeftButton, {}, grip + QPoint(30, 20));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.pos() == before + QPoint(30, 20); }, kWait))
      << frame.pos().x() << "," << frame.pos().y();
  // A press on the content moves nothing.
  const QPoint after = frame.pos();
  // Client coordinates: (5, 5) here is (6, 25) in the frame, below the caption.
  QTest::mousePress(frame.Client(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(frame.Client(), QPoint(50, 50));
  QTest::mouseRelease(frame.Client(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(frame.pos(), after);
}

TEST(SkinnedFrameTest, AResizableFrameGrowsByItsCornerAndEdge) {
  ShownFrame shown;
  SkinnedFrame& frame = shown.Frame();
  frame.SetResizable(true, true);
  const QRect before = frame.geometry();
  // The lower right corner, 6 × 1 px.
  const QPoint corner(frame.width() - 3, frame.height() - 1);
  QTest::mousePress(&frame, Qt::LeftButton, {}, corner);
  QTest::mouseMove(&frame, corner + QPoint(30, 20));
  QTest::mouseRelease(&frame, Qt::LeftButton, {}, corner + QPoint(30, 20));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.size() == before.size() + QSize(30, 20); }, kWait))
      << frame.width() << "x" << frame.height();
  // Growing by the lower right corner must leave the upper left one where it was.
  EXPECT_EQ(frame.pos(), before.topLeft());
  // The left edge, moved in beyond the least width: held there, the right edge stays.
  const QRect grown = frame.geometry();
  const QPoint edge(2, frame.height() / 2);
  QTest::mousePress(&frame, Qt::LeftButton, {}, edge);
  // Moving the left edge right by the whole width would leave nothing of the frame, so the least
  // width has to stop it.
  QTest::mouseMove(&frame, edge + QPoint(frame.width(), 0));
  QTest::mouseRelease(&frame, Qt::LeftButton, {}, edge + QPoint(frame.width(), 0));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return frame.width() == frame.minimumSizeHint().width(); }, kWait))
      << frame.width();
  // A frame that kept its left side moving after reaching the least width would push its right
  // edge along, which this catches.
  EXPECT_EQ(frame.geometry().right(), grown.right());
}

// Returns the picker or null. It returns a value, so it can only use EXPECT, and callers must
// ASSERT the result before using it.
QColorDialog* ColourDialogIn(QWidget* modal) {
  auto* frame = qobject_cast<SkinnedFrame*>(modal);
  EXPECT_NE(frame, nullptr) << "the colour dialog is not in our frame";
  if (frame == nullptr) {
    return nullptr;
  }
  EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(frame->windowTitle(), "Farbe wählen");
  auto* picker = frame->findChild<QColorDialog*>();
  EXPECT_NE(picker, nullptr);
  // The picker has to be a child inside the frame, not a window of its own; the null test comes
  // first so that a missing picker fails without being dereferenced.
  EXPECT_TRUE(picker != nullptr && !picker->isWindow() && picker->isVisible());
  return picker;
}

// The answer, then the window closed if the answer failed to, so a failure never hangs the test.
ModalAnswers::Answer ClosingAfter(ModalAnswers::Answer answer) {
  // A failed ASSERT inside the answer returns from the answer alone, so the check after it still
  // runs. The modal widget must still exist when the answer returns.
  return [answer = std::move(answer)](QWidget* modal) {
    answer(modal);
    if (modal->isVisible()) {
      ADD_FAILURE() << "the answer left the dialog open";
      modal->close();
    }
  };
}

// Null if the picker has no button box or the box lacks that button; callers assert on it.
QAbstractButton* PickerButton(QColorDialog* picker, QDialogButtonBox::StandardButton which) {
  auto* box = picker->findChild<QDialogButtonBox*>();
  return box != nullptr ? box->button(which) : nullptr;
}

TEST(SkinnedFrameTest, TheColourDialogGivesTheColourChosenAndNothingWhenNotAnswered) {
  const QColor initial(0x20, 0x40, 0x60);
  const struct {
    std::string how;
    ModalAnswers::Answer answer;
    std::optional<QColor> expected;
  } cases[] = {
      {"typed into its HTML field, then OK",
       [initial](QWidget* modal) {
         QColorDialog* picker = ColourDialogIn(modal);
         ASSERT_NE(picker, nullptr);
         EXPECT_EQ(picker->currentColor(), initial);
         QLineEdit* html = nullptr;
         // The HTML field is recognised by its text, which begins with '#'.
         for (auto* edit : picker->findChildren<QLineEdit*>()) {
           if (edit->text().startsWith('#')) {
             html = edit;
           }
         }
         ASSERT_NE(html, nullptr);
         QTest::mouseClick(html, Qt::LeftButton);
         // Selects the old value so that the typed one replaces it instead of being added to it.
         QTest::keyClick(html, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(html, "#3366cc");
         QAbstractButton* ok = PickerButton(picker, QDialogButtonBox::Ok);
         ASSERT_NE(ok, nullptr);
         QTest::mouseClick(ok, Qt::LeftButton);
       },
       QColor(0x33, 0x66, 0xCC)},
      {"Cancel",
       [](QWidget* modal) {
         QColorDialog* picker = ColourDialogIn(modal);
         ASSERT_NE(picker, nullptr);
         // Changes the colour first, so the empty result shows that Cancel drops a choice already
         // made.
         picker->setCurrentColor(Qt::red);
         QAbstractButton* cancel = PickerButton(picker, QDialogButtonBox::Cancel);
         ASSERT_NE(cancel, nullptr);
         QTest::mouseClick(cancel, Qt::LeftButton);
       },
       std::nullopt},
      {"the caption's close button",
       [](QWidget* modal) {
         ASSERT_NE(ColourDialogIn(modal), nullptr);
         auto* frame = qobject_cast<SkinnedFrame*>(modal);
         QAbstractButton* close = frame->CaptionButton(CaptionButtonKind::kClose);
         ASSERT_NE(close, nullptr);
         QTest::mouseClick(close, Qt::LeftButton);
       },
       std::nullopt},
      {"Escape",
       [](QWidget* modal) {
         ASSERT_NE(ColourDialogIn(modal), nullptr);
         QWidget* focused = QApplication::focusWidget();
         // Sent to the focused widget as a real key press would be, or to the frame when nothing
         // has the focus.
         QTest::keyClick(focused != nullptr ? focused : modal, Qt::Key_Escape);
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Must exist before the call below, which does not return until the dialog has been answered.
    ModalAnswers answers({ClosingAfter(c.answer)});
    const std::optional<QColor> chosen =
        PickColourInSkinnedFrame(nullptr, initial, QString::fromUtf8("Farbe wählen"));
    EXPECT_TRUE(answers.AllUsed());
    // An empty optional equals only another empty one, so giving back the initial colour after
    // Cancel would fail here.
    EXPECT_EQ(chosen, c.expected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace quillhaven
