/*
 * Stacks the article list above the browser pane and splits each new height by a remembered share,
 * which dragging the handle changes.
 */
#include "ui/article_area.h"

#include <QResizeEvent>

#include "app/reading/view_rules.h"
#include "app/state/shared_model.h"

namespace quillhaven {

CViewRightContainer::CViewRightContainer(SharedModel& model, QWidget* list, QWidget* browser,
                                         QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_model(model) {
  addWidget(list);
  addWidget(browser);
  setChildrenCollapsible(false);
  connect(this, &QSplitter::splitterMoved, this, [this] {
    const int total = sizes().value(0) + sizes().value(1);
    // Heights 150 and 450 give a share of 0.25; a total of 0 would divide by zero.
    if (total > 0) {
      m_share = static_cast<double>(sizes().value(0)) / total;
      m_model.Locked()->settings.RightViewY = sizes().value(0);
    }
  });
}

void CViewRightContainer::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  const int height = event->size().height() - handleWidth();
  if (height <= 0) {
    return;
  }
  // The saved pixels matter only at the first sizing; afterwards the share leads, so shrinking and
  // enlarging restores the same proportion.
  if (m_share < 0) {
    m_share = ListShare(m_model.Locked()->settings.RightViewY, height);
  }
  const int top = ListHeightForShare(height, m_share);
  setSizes({top, height - top});
  m_model.Locked()->settings.RightViewY = top;
}

}  // namespace quillhaven
