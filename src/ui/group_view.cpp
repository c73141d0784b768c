/*
 * Shows the feeds of one group as a grid of large icons, read from the shared model. Fill
 * remembers the group and rebuilds the entries from scratch, and FeedCountChanged uses the
 * remembered group to decide whether to fill again.
 */
#include "ui/group_view.h"

#include "app/reading/view_rules.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"

namespace quillhaven {

CViewGroup::CViewGroup(SharedModel& model, QWidget* parent) : QListWidget(parent), m_model(model) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(48, 48));
  setGridSize(QSize(128, 96));
  setWordWrap(true);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  // Fill adds one entry per feed in the group's order, so an entry's row is the feed's position in
  // the group.
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit FeedClicked(row(item)); });
  ApplyGroupViewFont();
}

void CViewGroup::Fill(int groupIndex) {
  m_group = groupIndex;
  clear();
  // Held to the end of the method, since `group` points into the locked settings. An index without
  // a live group leaves the view empty.
  const auto m = m_model.Locked();
  const CFeedGroup* group = LiveGroupAt(m->settings.groups, groupIndex);
  if (group == nullptr) {
    return;
  }
  // Loaded at the first fill and reused by later ones.
  static const QIcon closed = ProgramIcon("folder-closed-48");
  static const QIcon withPage = ProgramIcon("folder-page-48");
  for (const Feed& feed : group->Feeds) {
    auto* entry =
        new QListWidgetItem(feed.Unread > 0 ? withPage : closed, ToQtLine(feed.Title), this);
    entry->setToolTip(PlainToolTip(ToQtLine(feed.Link)));
  }
}

void CViewGroup::FeedCountChanged(FeedKey feed) {
  // Hidden: another view of the right-hand area is shown, and Fill comes before it shows again.
  if (isHidden() || m_group < 0) {
    return;
  }
  // The temporary from Locked() is gone once the condition is evaluated, so Fill takes its own
  // access without this one still being held.
  if (PositionOf(m_model.Locked()->settings.groups, feed).group == m_group) {
    Fill(m_group);
  }
}

void CViewGroup::ApplyGroupViewFont() {
  const auto m = m_model.Locked();
  QFont font(ToQt(m->settings.ListFont));
  font.setPixelSize(ListFontPixelSize(m->settings.ListSize));
  setFont(font);
}

}  // namespace quillhaven
