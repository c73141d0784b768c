/*
 * Builds the dialogs that name a new group and edit the name of an existing one. AddNameRow makes
 * the label and edit for both. On OK, TakeInput reads the edit and returns what CheckGroupDialog
 * says about the text: 0 for an accepted name, otherwise a message number. The name then stays in
 * the dialog object for the caller to fetch.
 */
#include "dialogs/group_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/subscriptions/dialog_checks.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

// The name's label and edit; the label's German text is the one of the dialog or page `dialog`.
QLineEdit* AddNameRow(QVBoxLayout* layout, QWidget* parent, int dialog, const QString& name) {
  QLabel* label = NewPlainLabel(parent);
  SetWindowText(label, dialog, kIdGroupNameLabel);
  auto* edit = new QLineEdit(name, parent);
  SetInputId(edit, kIdGroupNameEdit);
  // The buddy lets the label's mnemonic move the focus to the edit.
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  return edit;
}

}  // namespace

CDlgNewGroup::CDlgNewGroup(const TextService& texts, QWidget* parent)
    : InputDialog(texts, kDialogNewGroup, true, parent),
      m_nameEdit(AddNameRow(Content(), this, kDialogNewGroup, {})) {}

// m_name takes the typed text even when the check refuses it; the next OK overwrites it.
int CDlgNewGroup::TakeInput() {
  m_name = FromQt(m_nameEdit->text());
  return CheckGroupDialog(m_name);
}

CDlgEditGroup1::CDlgEditGroup1(const QString& name, QWidget* parent) : QWidget(parent) {
  SetWindowText(this, kDialogGroupGeneral, kCaptionControlId);
  SetDialogNumber(this, kDialogGroupGeneral);
  auto* layout = new QVBoxLayout(this);
  m_nameEdit = AddNameRow(layout, this, kDialogGroupGeneral, name);
  layout->addStretch();
}

std::string CDlgEditGroup1::name() const {
  return FromQt(m_nameEdit->text());
}

// m_tabs is declared before m_general, so it already exists when it becomes the page's parent.
CDlgEditGroup::CDlgEditGroup(const TextService& texts, const QString& name, QWidget* parent)
    : InputDialog(texts, kDialogGroupProperties, false, parent),
      m_tabs(MakeTabs(this)),
      m_general(new CDlgEditGroup1(name, m_tabs)),
      m_name(FromQt(name)) {
  AddTab(m_tabs, m_general, texts, kTextTabGroupGeneral);
  Content()->addWidget(m_tabs);
}

int CDlgEditGroup::TakeInput() {
  const std::string name = m_general->name();
  // A refused name returns before m_name is touched, so name() still gives the old one.
  if (const int message = CheckGroupDialog(name); message != 0) {
    return message;
  }
  m_name = name;
  return 0;
}

void CDlgEditGroup::OnOpen() {
  RetitleTabs(m_tabs, Texts());
}

}  // namespace quillhaven
