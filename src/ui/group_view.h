#pragma once

#include <functional>

#include <QListWidget>

namespace quillhaven {

class SharedModel;

// The right-hand view of a selected group: its feeds as large icons; a click opens the feed.
class CViewGroup : public QListWidget {
  Q_OBJECT

 public:
  // `openFeed` is called with the clicked feed's position in the group.
  CViewGroup(SharedModel& model, std::function<void(int)> openFeed, QWidget* parent = nullptr);

  void Fill(int groupIndex);
  void ApplyGroupViewFont();

 private:
  SharedModel& m_model;
  std::function<void(int)> m_openFeed;
};

}  // namespace quillhaven
