#include "dialogs/dialog_frame.h"

#include <vector>

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>

#include "app/texts/text_service.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

constexpr const char* kWindowIcon = "quillhaven-16";
constexpr int kBannerIconSize = 32;
constexpr const char* kTabTitleProperty = "quillhavenTabTitleNumber";

QFrame* MakeLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

QString InputName(int controlId) {
  return QStringLiteral("control%1").arg(controlId);
}

void SetInputId(QWidget* control, int controlId) {
  control->setObjectName(InputName(controlId));
}

InputDialog::InputDialog(const TextService& texts, int dialogNumber, bool withBanner,
                         QWidget* parent)
    : QDialog(parent), m_texts(texts) {
  setWindowIcon(ProgramIcon(kWindowIcon));
  SetWindowText(this, dialogNumber, kCaptionControlId);
  SetDialogNumber(this, dialogNumber);
  setSizeGripEnabled(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  if (withBanner) {
    // The banner band spans the whole width, so it lives outside the margins of the body.
    auto* banner = new QWidget(this);
    banner->setBackgroundRole(QPalette::Base);
    banner->setAutoFillBackground(true);
    auto* bannerLayout = new QHBoxLayout(banner);
    auto* icon = new QLabel(banner);
    icon->setPixmap(ProgramIcon(kWindowIcon).pixmap(kBannerIconSize, kBannerIconSize));
    icon->setFixedSize(kBannerIconSize, kBannerIconSize);
    m_bannerText = NewPlainLabel(banner, windowTitle());
    QFont bold = m_bannerText->font();
    bold.setBold(true);
    m_bannerText->setFont(bold);
    bannerLayout->addWidget(icon);
    bannerLayout->addWidget(m_bannerText, 1);
    outer->addWidget(banner);
    outer->addWidget(MakeLine(this));
  }

  auto* body = new QVBoxLayout;
  const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  body->setContentsMargins(margin, margin, margin, margin);
  body->setSpacing(kRowGap);
  outer->addLayout(body, 1);

  // Pages of a tab container take any height the user gives the window; plain rows of labels and
  // edits stay at the top.
  m_content = new QVBoxLayout;
  m_content->setSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
  body->addLayout(m_content, withBanner ? 0 : 1);
  if (withBanner) {
    body->addStretch(1);
    body->addWidget(MakeLine(this));
  }

  m_ok = new QPushButton(this);
  SetWindowText(m_ok, dialogNumber, kIdOk);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  SetWindowText(m_cancel, dialogNumber, kIdCancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  body->addLayout(buttons);

  connect(m_ok, &QPushButton::clicked, this, &InputDialog::OnOk);
  connect(m_cancel, &QPushButton::clicked, this, &InputDialog::reject);
}

void InputDialog::done(int result) {
  m_closing = true;
  QDialog::done(result);
  // The keyboard goes back to the window the dialog was opened from.
  if (QWidget* owner = parentWidget()) {
    owner->window()->activateWindow();
  }
}

void InputDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_opened || event->spontaneous()) {
    return;
  }
  m_opened = true;
  // Takes the keyboard also where no window manager hands it over (a dialog opened for a link
  // another program passed on).
  activateWindow();
  RetextWindow(this, m_texts);
  if (m_bannerText != nullptr) {
    m_bannerText->setText(windowTitle());
  }
  OnOpen();
  PutTheButtonsLastInTheTabOrder();
}

void InputDialog::PutTheButtonsLastInTheTabOrder() {
  // The buttons are made before the fields a dialog adds, so by creation they would come first:
  // the keyboard starts on the first field instead, and the tab order ends with OK and Cancel.
  std::vector<QWidget*> fields;
  for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
    if (next != m_ok && next != m_cancel && isAncestorOf(next) &&
        (next->focusPolicy() & Qt::TabFocus) != 0 && next->isVisibleTo(this) && next->isEnabled() &&
        next->focusProxy() == nullptr) {
      fields.push_back(next);
    }
  }
  QWidget* previous = nullptr;
  for (QWidget* field : fields) {
    if (previous != nullptr) {
      setTabOrder(previous, field);
    }
    previous = field;
  }
  if (previous != nullptr) {
    setTabOrder(previous, m_ok);
  }
  setTabOrder(m_ok, m_cancel);
  QWidget* focused = focusWidget();
  if (!fields.empty() && (focused == nullptr || focused == m_ok || focused == m_cancel)) {
    fields.front()->setFocus(Qt::TabFocusReason);
  }
}

void InputDialog::OnOk() {
  const int message = TakeInput();
  if (message != kInputPending) {
    Conclude(message);
  }
}

void InputDialog::Conclude(int message) {
  if (message != 0) {
    ShowWarning(this, m_texts, message);
    return;
  }
  accept();
}

QTabWidget* MakeTabs(QWidget* parent) {
  auto* tabs = new QTabWidget(parent);
  SetInputId(tabs, kIdTabs);
  return tabs;
}

void AddTab(QTabWidget* tabs, QWidget* page, const TextService& texts, int titleNumber) {
  page->setProperty(kTabTitleProperty, titleNumber);
  tabs->addTab(page, ToQt(texts.Text(titleNumber)));
}

void RetitleTabs(QTabWidget* tabs, const TextService& texts) {
  for (int index = 0; index < tabs->count(); ++index) {
    const QVariant number = tabs->widget(index)->property(kTabTitleProperty);
    if (number.isValid()) {
      tabs->setTabText(index, ToQt(texts.Text(number.toInt())));
    }
  }
}

}  // namespace quillhaven
