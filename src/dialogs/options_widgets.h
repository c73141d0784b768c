#pragma once

#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quillhaven {

// A number edit of the options pages: digits only, with up and down buttons. The buttons and
// the typing go to the owner, which stores the number and says what the edit must show; the
// spin buttons are left out where a number has no range to step in.
class NumberField : public QWidget {
  Q_OBJECT

 public:
  NumberField(bool withSpin, QWidget* parent);
  QLineEdit* Edit() const { return m_edit; }
  // Shows the text without reporting it as typed.
  void Show(const QString& text);
  // Shows the number that replaced the typing, selected.
  void ShowCorrected(const QString& text);

 signals:
  void Typed(const QString& text);
  void Stepped(int steps);

 private:
  QLineEdit* m_edit = nullptr;
};

// A font face list whose entries show a mark for outline fonts, the face's name, and a sample
// in that face.
class FontFaceList : public QComboBox {
  Q_OBJECT

 public:
  static constexpr const char* kSample = "abcdeABCDE";
  // Filled with the installed outline fonts.
  explicit FontFaceList(QWidget* parent);
};

// A button that shows a colour as its face.
class ColourButton : public QPushButton {
  Q_OBJECT

 public:
  explicit ColourButton(QWidget* parent);
  void SetColour(const QColor& colour);
  QColor Colour() const { return m_colour; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_colour;
};

}  // namespace quillhaven
