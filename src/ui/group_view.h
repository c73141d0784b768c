#pragma once

#include <QListWidget>

#include "feeds/feed_key.h"

namespace quillhaven {

class SharedModel;

// The right-hand view of a selected group: its feeds as large icons; a click opens the feed.
class CViewGroup : public QListWidget {
  Q_OBJECT

 public:
  explicit CViewGroup(SharedModel& model, QWidget* parent = nullptr);

  void Fill(int groupIndex);
  void ApplyGroupViewFont();
  // A feed's count changed: while the view shows that feed's group, it shows the group anew.
  void FeedCountChanged(FeedKey feed);

 signals:
  // A feed was clicked; `position` is its place in the group.
  void FeedClicked(int position);

 private:
  SharedModel& m_model;
  // The group filled in last.
  int m_group = -1;
};

}  // namespace quillhaven
