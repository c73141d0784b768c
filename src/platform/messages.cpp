/*
 * Shows modal message boxes, all built by Show, which sets caption, text format and default
 * button. The overloads that take a text number look the text up and pass it on.
 */
#include "platform/messages.h"

#include <QMessageBox>

#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

// Messages carry feed titles, file names and what servers answered: always shown as plain text,
// never as markup.
QMessageBox::StandardButton Show(QWidget* parent, const TextService& texts, QMessageBox::Icon icon,
                                 const QString& message, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, ToQt(texts.Text(kTextAppTitle)), message, buttons, parent);
  // Left to itself, QMessageBox guesses the format and would render text that looks like HTML.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  // Blocks the caller until the box is closed, while a nested event loop keeps handling events;
  // other code of the program can run in between.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowWarning(QWidget* parent, const TextService& texts, const QString& message) {
  Show(parent, texts, QMessageBox::Warning, message, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const TextService& texts, int textNumber) {
  ShowWarning(parent, texts, ToQt(texts.Text(textNumber)));
}

bool AskYesNo(QWidget* parent, const TextService& texts, int textNumber) {
  return AskYesNo(parent, texts, ToQt(texts.Text(textNumber)));
}

bool AskYesNo(QWidget* parent, const TextService& texts, const QString& message) {
  // No is the default button, so a hasty Enter does not confirm. Escape or closing the window also
  // yields No, and the result is false.
  return Show(parent, texts, QMessageBox::Question, message, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::No) == QMessageBox::Yes;
}

void ShowInformation(QWidget* parent, const TextService& texts, int textNumber) {
  Show(parent, texts, QMessageBox::Information, ToQt(texts.Text(textNumber)), QMessageBox::Ok,
       QMessageBox::Ok);
}

}  // namespace quillhaven
