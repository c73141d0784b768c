#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QWidget>

#include "app/options/option_controls.h"
#include "app/options/options_edit.h"
#include "app/options/options_ids.h"

class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QLabel;

namespace quillhaven {

class TextService;

// What the pages need from outside the settings edit.
struct OptionsPageParts {
  OptionsEdit& edit;
  const TextService& texts;
  // Plays a sound file once.
  std::function<void(const std::string& path)> playSound;
  // Lets the user pick a colour, starting from the given one; an invalid colour when cancelled.
  std::function<QColor(QWidget* parent, const QColor& initial, const QString& title)> pickColour;
  // Whether the desktop's own colours are dark: the dark scheme is offered first then.
  bool darkDesktop = false;
  // After the language changed, so that the dialog takes the new texts.
  std::function<void()> languageChanged;
};

template <OptionsPageId Id>
class OptionsPageOf;

// One page of the options dialog: a thin view over the settings edit. Its controls carry the ids
// of the page's layout; each change is handed to the edit at once, and the controls a setting
// governs are enabled again after every change. Until the page has shown the settings its
// handlers do nothing. The pages build themselves through OptionsPageOf, which takes their own
// ids only.
class OptionsPageView : public QWidget {
  Q_OBJECT

 public:
  OptionsPage Page() const { return m_page; }
  // The control with this id (label, button, group box or input), or nullptr; nullptr too for
  // an id of another page.
  QWidget* Control(OptionId id) const;
  // Enables each control as the settings stand.
  void UpdateEnabled();

 protected:
  OptionsPageView(OptionsPage page, OptionsPageParts parts, QWidget* parent);
  OptionsEdit& Edit() const { return m_parts.edit; }
  const OptionsPageParts& Parts() const { return m_parts; }
  bool Filled() const { return m_filled; }
  void MarkFilled() { m_filled = true; }

 private:
  template <OptionsPageId Id>
  friend class OptionsPageOf;

  // Controls with their ids and German texts, kept for enabling and retexting.
  QGroupBox* AddGroup(QBoxLayout* into, OptionId id);
  QLabel* AddLabel(QBoxLayout* into, OptionId id);
  void AddCheck(QBoxLayout* into, const OptionControl& control);
  // Radio buttons of one setting side by side.
  void AddRadios(QBoxLayout* into, const std::vector<const OptionControl*>& radios);
  // A label above (or, `beside`, left of) a number edit.
  void AddNumber(QBoxLayout* into, OptionId label, const OptionControl& control, bool beside);
  // A label and a text edit in one row.
  void AddTextEdit(QBoxLayout* into, OptionId label, const OptionControl& control);
  QWidget* Remember(OptionId id, QWidget* control);
  // The control's id and its German text.
  void Name(QObject* control, OptionId id) const;
  void Input(QWidget* control, OptionId id) const;
  // A control's text in the active language, for what retexting does not reach (menu entries).
  QString PageText(OptionId id) const;
  QString GermanText(OptionId id) const;

  OptionsPage m_page;
  OptionsPageParts m_parts;
  std::vector<std::pair<OptionId, QWidget*>> m_controls;
  bool m_filled = false;
};

// The builders of the page whose ids are `Id`: another page's id does not compile here, nor,
// where a control that holds a setting is wanted, an id that holds none.
template <OptionsPageId Id>
class OptionsPageOf : public OptionsPageView {
 protected:
  OptionsPageOf(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(PageOf(Id{}), parts, parent) {}

  QGroupBox* AddGroup(QBoxLayout* into, Id id) { return OptionsPageView::AddGroup(into, id); }
  QLabel* AddLabel(QBoxLayout* into, Id id) { return OptionsPageView::AddLabel(into, id); }
  void AddCheck(QBoxLayout* into, PageSetting<Id> check) {
    OptionsPageView::AddCheck(into, *check);
  }
  void AddRadios(QBoxLayout* into, std::initializer_list<PageSetting<Id>> radios) {
    std::vector<const OptionControl*> controls;
    for (const PageSetting<Id>& radio : radios) {
      controls.push_back(&*radio);
    }
    OptionsPageView::AddRadios(into, controls);
  }
  void AddNumber(QBoxLayout* into, Id label, PageSetting<Id> number, bool beside = false) {
    OptionsPageView::AddNumber(into, label, *number, beside);
  }
  void AddTextEdit(QBoxLayout* into, Id label, PageSetting<Id> text) {
    OptionsPageView::AddTextEdit(into, label, *text);
  }
  QWidget* Remember(Id id, QWidget* control) { return OptionsPageView::Remember(id, control); }
  void Name(QObject* control, Id id) const { OptionsPageView::Name(control, id); }
  QString PageText(Id id) const { return OptionsPageView::PageText(id); }
  QString GermanText(Id id) const { return OptionsPageView::GermanText(id); }
  static const OptionControl& Setting(PageSetting<Id> setting) { return *setting; }
  // An input (edit, list, picker) keeps its id as its object name.
  void Input(QWidget* control, Id id) const { OptionsPageView::Input(control, id); }
};

// The page for an entry, built and filled with the current settings.
OptionsPageView* MakeOptionsPage(OptionsPage page, const OptionsPageParts& parts, QWidget* parent);

}  // namespace quillhaven
