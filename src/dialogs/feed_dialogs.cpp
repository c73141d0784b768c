#include "dialogs/feed_dialogs.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/desktop/link_prefill.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

const QString kNewFeedCaption = QStringLiteral("Neuen RSS Feed angeben");
const QString kPropertiesCaption = QStringLiteral("Einstellungen");
const QString kGeneralPageCaption = QStringLiteral("Allgemein");
const QString kAuthenticationPageCaption = QStringLiteral("Authentifizierung");
const QString kTitleLabel =
    QStringLiteral("Bitte geben Sie den Anzeigenamen für den RSS Feed an :");
const QString kLinkLabel = QStringLiteral("Bitte geben Sie den Pfad (URL) zu dem RSS Feed an :");
const QString kGroupChoiceLabel =
    QStringLiteral("Bitte wählen Sie in welche Gruppe der Feed hinzugefügt werden soll :");
const QString kUseAuthenticationText = QStringLiteral("HTTP Authentifizierung verwenden");
const QString kUserLabel = QStringLiteral("Bitte geben Sie den Benutzernamen an :");
const QString kPassLabel = QStringLiteral("Bitte geben Sie das Passwort an :");

// A label over its control, both with their ids.
QLabel* AddLabel(QVBoxLayout* layout, QWidget* parent, int labelId, const QString& germanText) {
  auto* label = new QLabel(parent);
  SetControlText(label, labelId, germanText);
  layout->addWidget(label);
  return label;
}

QLineEdit* AddEdit(QVBoxLayout* layout, QWidget* parent, QLabel* label, int editId,
                   const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  SetInputId(edit, editId);
  label->setBuddy(edit);
  layout->addWidget(edit);
  return edit;
}

// A page of a tab container: its own caption (id 0) and language dialog number.
QVBoxLayout* SetUpPage(QWidget* page, int dialogNumber, const QString& germanCaption) {
  SetControlText(page, kCaptionControlId, germanCaption);
  SetDialogNumber(page, dialogNumber);
  return new QVBoxLayout(page);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// New feed

CDlgNewFeed::CDlgNewFeed(const TextService& texts, const GroupList& groups, int targetGroup,
                         QString presetLink, QWidget* parent)
    : CDlgNewFeed(texts, std::move(presetLink), parent) {
  m_groups = groups;
  m_targetGroup = targetGroup;
}

CDlgNewFeed::CDlgNewFeed(const TextService& texts, QString presetLink, QWidget* parent)
    : InputDialog(texts, kDialogNewFeed, kNewFeedCaption, true, parent),
      m_link(FromQt(presetLink)) {
  QVBoxLayout* content = Content();
  m_titleEdit = AddEdit(content, this, AddLabel(content, this, kIdFeedTitleLabel, kTitleLabel),
                        kIdFeedTitleEdit, {});
  content->addSpacing(kRowGap);
  m_linkEdit = AddEdit(content, this, AddLabel(content, this, kIdFeedLinkLabel, kLinkLabel),
                       kIdFeedLinkEdit, {});
}

int CDlgNewFeed::CheckFeed(FeedDialogInput input) const {
  input.targetGroup = m_targetGroup;
  return CheckFeedDialog(input, m_groups);
}

int CDlgNewFeed::TakeInput() {
  m_title = FromQt(m_titleEdit->text());
  m_link = FromQt(m_linkEdit->text());
  return CheckFeed({m_title, m_link, -1, -1});
}

void CDlgNewFeed::OnOpen() {
  m_titleEdit->setText(ToQt(m_title));
  FillLink();
}

void CDlgNewFeed::changeEvent(QEvent* event) {
  InputDialog::changeEvent(event);
  // An answered dialog's values are final: the window loses the activation while it hides, and
  // that must not put the clipboard's link into them.
  if (event->type() == QEvent::ActivationChange && !IsClosing()) {
    FillLink();
  }
}

void CDlgNewFeed::FillLink() {
  const QString clipboard = QApplication::clipboard()->text();
  const std::string clipboardText = FromQt(clipboard);
  m_link = PrefillLink(
      clipboard.isEmpty() ? std::nullopt : std::optional<std::string_view>(clipboardText), m_link);
  m_linkEdit->setText(ToQt(m_link));
}

// ---------------------------------------------------------------------------------------------
// New feed with group choice

CDlgNewFeedGroupSel::CDlgNewFeedGroupSel(const TextService& texts, SharedModel& model,
                                         QString presetLink, QWidget* parent)
    : CDlgNewFeed(texts, std::move(presetLink), parent), m_model(model) {
  QVBoxLayout* content = Content();
  content->addSpacing(kRowGap);
  QLabel* label = AddLabel(content, this, kIdGroupChoiceLabel, kGroupChoiceLabel);
  m_groupList = new QComboBox(this);
  SetInputId(m_groupList, kIdGroupChoiceList);
  label->setBuddy(m_groupList);
  content->addWidget(m_groupList);
  for (const GroupChoice& choice : LiveGroupChoices(model)) {
    m_groupList->addItem(ToQt(choice.name), choice.groupId);
  }
  m_groupList->setCurrentIndex(0);
}

int CDlgNewFeedGroupSel::TakeInput() {
  m_chosenGroupId = m_groupList->currentData().toInt();
  return CDlgNewFeed::TakeInput();
}

int CDlgNewFeedGroupSel::CheckFeed(FeedDialogInput input) const {
  // The list shows IDs; the check wants the group's current index.
  const auto m = m_model.Locked();
  input.targetGroup = m->settings.groups.FindGroupById(m_chosenGroupId);
  return CheckFeedDialog(input, m->settings.groups);
}

// ---------------------------------------------------------------------------------------------
// Feed properties

CDlgEditFeed1::CDlgEditFeed1(const FeedProperties& in, QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = SetUpPage(this, kDialogFeedGeneral, kGeneralPageCaption);
  m_titleEdit = AddEdit(layout, this, AddLabel(layout, this, kIdFeedTitleLabel, kTitleLabel),
                        kIdFeedTitleEdit, ToQt(in.Title));
  layout->addSpacing(kRowGap);
  m_linkEdit = AddEdit(layout, this, AddLabel(layout, this, kIdFeedLinkLabel, kLinkLabel),
                       kIdFeedLinkEdit, ToQt(in.Link));
  layout->addStretch();
}

std::string CDlgEditFeed1::title() const {
  return FromQt(m_titleEdit->text());
}

std::string CDlgEditFeed1::link() const {
  return FromQt(m_linkEdit->text());
}

CDlgEditFeed2::CDlgEditFeed2(const FeedProperties& in, QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = SetUpPage(this, kDialogFeedAuthentication, kAuthenticationPageCaption);
  m_useAuthentication = new QCheckBox(this);
  SetControlText(m_useAuthentication, kIdUseAuthentication, kUseAuthenticationText);
  layout->addWidget(m_useAuthentication);
  layout->addSpacing(kRowGap);
  m_userLabel = AddLabel(layout, this, kIdUserLabel, kUserLabel);
  m_userEdit = AddEdit(layout, this, m_userLabel, kIdUserEdit, ToQt(in.User));
  layout->addSpacing(kRowGap);
  m_passLabel = AddLabel(layout, this, kIdPasswordLabel, kPassLabel);
  m_passEdit = AddEdit(layout, this, m_passLabel, kIdPasswordEdit, ToQt(in.Pass));
  m_passEdit->setEchoMode(QLineEdit::Password);
  layout->addStretch();

  m_useAuthentication->setChecked(in.Auth != 0);
  EnableCredentials(in.Auth != 0);
  connect(m_useAuthentication, &QCheckBox::toggled, this, &CDlgEditFeed2::EnableCredentials);
}

void CDlgEditFeed2::EnableCredentials(bool enabled) {
  for (QWidget* control : {static_cast<QWidget*>(m_userLabel), static_cast<QWidget*>(m_userEdit),
                           static_cast<QWidget*>(m_passLabel), static_cast<QWidget*>(m_passEdit)}) {
    control->setEnabled(enabled);
  }
}

int CDlgEditFeed2::auth() const {
  return m_useAuthentication->isChecked() ? 1 : 0;
}

std::string CDlgEditFeed2::user() const {
  return FromQt(m_userEdit->text());
}

std::string CDlgEditFeed2::pass() const {
  return FromQt(m_passEdit->text());
}

CDlgEditFeed::CDlgEditFeed(const TextService& texts, const GroupList& groups, int groupIndex,
                           int feedIndex, const FeedProperties& in, QWidget* parent)
    : InputDialog(texts, kDialogFeedProperties, kPropertiesCaption, false, parent),
      m_groups(groups),
      m_groupIndex(groupIndex),
      m_feedIndex(feedIndex),
      m_tabs(MakeTabs(this)),
      m_general(new CDlgEditFeed1(in, m_tabs)),
      m_authentication(new CDlgEditFeed2(in, m_tabs)),
      m_properties(in) {
  AddTab(m_tabs, m_general, texts, kTextTabFeedGeneral);
  AddTab(m_tabs, m_authentication, texts, kTextTabFeedAuthentication);
  Content()->addWidget(m_tabs);
}

int CDlgEditFeed::TakeInput() {
  const FeedDialogInput input{m_general->title(), m_general->link(), m_groupIndex, m_feedIndex};
  if (const int message = CheckFeedDialog(input, m_groups); message != 0) {
    return message;
  }
  m_properties = {input.title, input.link, m_authentication->user(), m_authentication->pass(),
                  m_authentication->auth()};
  return 0;
}

void CDlgEditFeed::OnOpen() {
  RetitleTabs(m_tabs, Texts());
}

}  // namespace quillhaven
