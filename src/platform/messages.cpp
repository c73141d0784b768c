#include "platform/messages.h"

#include <QMessageBox>

#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

QString Caption(const TextService& texts) {
  return ToQt(texts.Text(kTextAppTitle));
}

}  // namespace

void ShowWarning(QWidget* parent, const TextService& texts, const QString& message) {
  QMessageBox::warning(parent, Caption(texts), message, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const TextService& texts, int textNumber) {
  ShowWarning(parent, texts, ToQt(texts.Text(textNumber)));
}

bool AskYesNo(QWidget* parent, const TextService& texts, int textNumber) {
  return QMessageBox::question(parent, Caption(texts), ToQt(texts.Text(textNumber)),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace quillhaven
