#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "app/options/options_edit.h"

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

// One page of the options dialog: a thin view over the settings edit. Its controls carry the ids
// of the page's layout; each change is handed to the edit at once, and the controls a setting
// governs are enabled again after every change. Until the page has shown the settings its
// handlers do nothing.
class OptionsPageView : public QWidget {
  Q_OBJECT

 public:
  OptionsPageView(OptionsPage page, OptionsPageParts parts, QWidget* parent);
  OptionsPage Page() const { return m_page; }
  // The control with this id (label, button, group box or input), or nullptr.
  QWidget* Control(int id) const;
  // Enables each control as the settings stand.
  void UpdateEnabled();

 protected:
  OptionsEdit& Edit() const { return m_parts.edit; }
  const OptionsPageParts& Parts() const { return m_parts; }
  bool Filled() const { return m_filled; }
  void MarkFilled() { m_filled = true; }

  // Controls with their ids and German texts, kept for enabling and retexting.
  QGroupBox* AddGroup(QBoxLayout* into, int id);
  QLabel* AddLabel(QBoxLayout* into, int id);
  void AddCheck(QBoxLayout* into, int id);
  // Radio buttons of one setting side by side.
  void AddRadios(QBoxLayout* into, const std::vector<int>& ids);
  // A label above (or, `beside`, left of) a number edit.
  void AddNumber(QBoxLayout* into, int labelId, int id, bool beside = false);
  // A label and a text edit in one row.
  void AddTextEdit(QBoxLayout* into, int labelId, int id);
  QWidget* Remember(int id, QWidget* control);
  // A control's text in the active language, for what retexting does not reach (menu entries).
  QString PageText(int id) const;

 private:
  OptionsPage m_page;
  OptionsPageParts m_parts;
  std::map<int, QWidget*> m_controls;
  bool m_filled = false;
};

// The page for an entry, built and filled with the current settings.
OptionsPageView* MakeOptionsPage(OptionsPage page, const OptionsPageParts& parts, QWidget* parent);

}  // namespace quillhaven
