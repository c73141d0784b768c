/*
 * Provides the number edit, font list and colour swatch button of the options pages. The number
 * edit decides nothing itself: typing goes out through Typed and button presses through Stepped,
 * and the owner answers with Show or ShowCorrected. The font list fills itself once when built and
 * leaves the drawing of its popup entries to a delegate. The colour button keeps a single colour,
 * which SetColour stores and paintEvent draws over the normal button face.
 */
#include "dialogs/options_widgets.h"
#include "platform/plain_text.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillhaven {

namespace {

constexpr int kSpinButtonWidth = 16;
constexpr int kSampleHeight = 20;
constexpr int kMarkWidth = 15;
constexpr int kEntryGap = 6;

// Holding the button down repeats its clicks, and so the steps. As it takes no focus, a click
// leaves the caret in the edit; the ignored height lets two stacked buttons share one row.
QToolButton* SpinButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedWidth(kSpinButtonWidth);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  return button;
}

// Draws an entry as: the outline mark, the face's name in the list's font, then the sample in
// the face itself.
class FaceEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    const QString face = index.data(Qt::DisplayRole).toString();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect area = option.rect.adjusted(2, 0, -2, 0);
    const QRect mark(area.left(), area.center().y() - kMarkWidth / 2, kMarkWidth, kMarkWidth);
    QFont markFont = option.font;
    markFont.setBold(true);
    markFont.setPixelSize(kMarkWidth - 3);
    painter->setFont(markFont);
    // A one-pixel outline covers one pixel more than its rectangle each way, so 14 by 14 fills the
    // 15 by 15 mark.
    painter->drawRect(mark.adjusted(0, 0, -1, -1));
    painter->drawText(mark, Qt::AlignCenter, QStringLiteral("T"));
    area.setLeft(mark.right() + kEntryGap);
    painter->setFont(option.font);
    const int nameWidth = option.fontMetrics.horizontalAdvance(face);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, face);
    // For an entry starting at x 0 the mark covers 2 to 16, the name starts at 22, and a name 100
    // wide puts the sample at 134.
    area.setLeft(area.left() + nameWidth + kEntryGap * 2);
    QFont sample(face);
    sample.setPixelSize(kSampleHeight);
    painter->setFont(sample);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromLatin1(FontFaceList::kSample));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least 28 pixels, so that the 20-pixel sample fits even where the list's own font is
    // small.
    size.setHeight(std::max(size.height(), kSampleHeight + 8));
    return size;
  }
};

}  // namespace

NumberField::NumberField(bool withSpin, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_edit = new QLineEdit(this);
  // The pattern accepts an empty text and sets no length limit, so the receiver of Typed must cope
  // with both.
  m_edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
  m_edit->setMaximumWidth(90);
  row->addWidget(m_edit);
  setFocusProxy(m_edit);
  connect(m_edit, &QLineEdit::textEdited, this, &NumberField::Typed);
  if (withSpin) {
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    QToolButton* up = SpinButton(Qt::UpArrow, this);
    QToolButton* down = SpinButton(Qt::DownArrow, this);
    buttons->addWidget(up);
    buttons->addWidget(down);
    row->addLayout(buttons);
    // Only the direction goes out; the text stays as it is until the owner calls Show.
    connect(up, &QToolButton::clicked, this, [this] { emit Stepped(1); });
    connect(down, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
  }
  row->addStretch(1);
}

void NumberField::Show(const QString& text) {
  const QSignalBlocker quiet(m_edit);
  m_edit->setText(text);
}

void NumberField::ShowCorrected(const QString& text) {
  Show(text);
  // The next key replaces the correction instead of adding to it.
  m_edit->selectAll();
}

FontFaceList::FontFaceList(QWidget* parent) : QComboBox(parent) {
  for (const QString& family : QFontDatabase::families()) {
    // Outline fonts only: bitmap faces cannot draw the sample at every size.
    if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isPrivateFamily(family)) {
      addItem(family);
    }
  }
  setItemDelegate(new FaceEntryDelegate(this));
  view()->setMinimumWidth(360);
  setMaxVisibleItems(12);
  // The closed list is sized for 18 characters instead of the longest family name; the popup has
  // its own minimum width.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(18);
}

ColourButton::ColourButton(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(56, 26);
}

void ColourButton::SetColour(const QColor& colour) {
  m_colour = colour;
  setToolTip(PlainToolTip(colour.name()));
  setAccessibleDescription(colour.name());
  update();
}

void ColourButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  // At 56 by 26 the swatch is 43 by 13; its outline adds one pixel right and below, which leaves a
  // margin of 6 all round.
  const QRect swatch = rect().adjusted(6, 6, -7, -7);
  painter.fillRect(swatch, m_colour);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(swatch);
}

}  // namespace quillhaven
