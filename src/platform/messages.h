#pragma once

#include <QString>

class QWidget;

namespace quillhaven {

class TextService;

// The program's message boxes: a warning with an OK button, and Yes/No questions in which every
// answer but Yes cancels. Captioned with the program's title.
void ShowWarning(QWidget* parent, const TextService& texts, const QString& message);
void ShowWarning(QWidget* parent, const TextService& texts, int textNumber);
bool AskYesNo(QWidget* parent, const TextService& texts, int textNumber);
bool AskYesNo(QWidget* parent, const TextService& texts, const QString& message);
// A message that reports and warns of nothing, with an OK button.
void ShowInformation(QWidget* parent, const TextService& texts, int textNumber);

}  // namespace quillhaven
