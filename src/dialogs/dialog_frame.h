#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace quillhaven {

class TextService;

// Control ids the feed and group dialogs share. A language file retexts controls by id.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdTabs = 1019;

// The room between one labelled input and the next, in pixels.
inline constexpr int kRowGap = 10;

// What TakeInput returns while its check goes on without blocking: the dialog stays open and
// says nothing until the check calls Conclude.
inline constexpr int kInputPending = -1;

// Input controls (edits, lists, the tab container) keep their control id too, as their object
// name, so that a caller or test finds them by id; they carry no text a language file could
// replace, so they stay out of retexting.
QString InputName(int controlId);
void SetInputId(QWidget* control, int controlId);

// The frame of the feed and group dialogs: the program icon, the caption (id 0), the language
// dialog number, an optional banner on top, the caller's controls, and OK (default) and
// Abbrechen below. Caption and buttons take their German texts from the table of window texts
// under the dialog number. OK runs the dialog's check; a failed check shows its message and keeps
// the dialog open with the input in place. The dialog is retexted from the active language when it
// opens.
class InputDialog : public QDialog {
  Q_OBJECT

 public:
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

  void done(int result) override;

 protected:
  InputDialog(const TextService& texts, int dialogNumber, bool withBanner, QWidget* parent);

  // Where the dialog's own controls go.
  QVBoxLayout* Content() const { return m_content; }
  const TextService& Texts() const { return m_texts; }
  // Whether the dialog was answered (OK, Abbrechen, Escape): it is on its way out.
  bool IsClosing() const { return m_closing; }

  // Takes the input over from the controls and checks it: 0 when the dialog may close, else the
  // number of the one message to show, or kInputPending for a check that concludes later.
  virtual int TakeInput() = 0;
  // Ends a check: closes the dialog for 0, else shows the message and keeps the input.
  void Conclude(int message);
  // When the dialog opens, after it was retexted.
  virtual void OnOpen() {}

  void showEvent(QShowEvent* event) override;

 private:
  void PutTheButtonsLastInTheTabOrder();
  void OnOk();

  const TextService& m_texts;
  QLabel* m_bannerText = nullptr;
  QVBoxLayout* m_content = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_opened = false;
  bool m_closing = false;
};

// A tab container (id 1019) of pages, each titled by a text number; the titles follow the
// active language when RetitleTabs runs.
QTabWidget* MakeTabs(QWidget* parent);
void AddTab(QTabWidget* tabs, QWidget* page, const TextService& texts, int titleNumber);
void RetitleTabs(QTabWidget* tabs, const TextService& texts);

}  // namespace quillhaven
