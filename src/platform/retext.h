#pragma once

#include <QString>

class QObject;
class QWidget;

namespace quillhaven {

class TextService;

// A control's id and German text, kept on the control so that a language file can replace the
// text by id and a return to German finds the original again.
void SetControlText(QObject* control, int controlId, const QString& germanText);
// The id given by SetControlText, or -1.
int ControlId(const QObject* control);

// The German text the table of window texts holds for a control of the dialog; empty for a
// control it does not hold.
QString GermanText(int dialogNumber, int controlId);
// SetControlText with the German text from that table, so that no window keeps a copy of its own.
void SetWindowText(QObject* control, int dialogNumber, int controlId);

// The language dialog number of a window or of a page inside one: the language file's section
// whose entries retext its controls.
void SetDialogNumber(QWidget* window, int dialogNumber);

// Gives the window (id 0: its caption) and every control below it that carries an id the text of
// its dialog number's section, or its German text where the language has none. Pages with a
// number of their own inside the window take theirs.
void RetextWindow(QWidget* window, const TextService& texts);

}  // namespace quillhaven
