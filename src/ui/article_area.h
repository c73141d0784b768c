#pragma once

#include <QSplitter>

namespace quillhaven {

class SharedModel;

// The article list above the browser pane. The list keeps its share of the height when the
// window is resized; its height in pixels is kept in the settings (RightViewY).
class CViewRightContainer : public QSplitter {
  Q_OBJECT

 public:
  CViewRightContainer(SharedModel& model, QWidget* list, QWidget* browser,
                      QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  SharedModel& m_model;
  double m_share = -1;  // the list's part of the height; -1 until first sized
};

}  // namespace quillhaven
