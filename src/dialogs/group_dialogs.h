#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "dialogs/dialog_frame.h"

class QLineEdit;
class QTabWidget;

namespace quillhaven {

class TextService;

// Control ids of the group dialogs.
inline constexpr int kIdGroupNameLabel = 1003;
inline constexpr int kIdGroupNameEdit = 1026;

// The name of a new group. name() is what was typed when OK closed the dialog.
class CDlgNewGroup : public InputDialog {
  Q_OBJECT

 public:
  explicit CDlgNewGroup(const TextService& texts, QWidget* parent = nullptr);

  std::string name() const { return m_name; }

 protected:
  int TakeInput() override;

 private:
  QLineEdit* m_nameEdit;
  std::string m_name;
};

// Page "Allgemein" of the group properties: the name.
class CDlgEditGroup1 : public QWidget {
  Q_OBJECT

 public:
  explicit CDlgEditGroup1(const QString& name, QWidget* parent = nullptr);

  std::string name() const;

 private:
  QLineEdit* m_nameEdit;
};

// The properties of an existing group on one tab. Group names may repeat.
class CDlgEditGroup : public InputDialog {
  Q_OBJECT

 public:
  CDlgEditGroup(const TextService& texts, const QString& name, QWidget* parent = nullptr);

  // The new name, taken over at OK; the old one until then.
  std::string name() const { return m_name; }

 protected:
  int TakeInput() override;
  void OnOpen() override;

 private:
  QTabWidget* m_tabs;
  CDlgEditGroup1* m_general;
  std::string m_name;
};

}  // namespace quillhaven
