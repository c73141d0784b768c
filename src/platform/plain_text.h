#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quillhaven {

// Qt guesses rich text from text that merely looks like markup and then loads the pictures it
// names, local paths included, on the UI thread (a title "<img src=/dev/zero>" ends the program).
// Every text that can come from outside (a feed, a page, a file, the command line, the network)
// reaches a label or a tooltip through these, never through Qt's guess.

// A label that shows its text as written, whatever it looks like.
QLabel* NewPlainLabel(QWidget* parent, const QString& text = {});

// A tooltip (of a widget, an action, a tree or list entry, a model's tooltip role) that shows
// `text` as written, its line breaks kept. Tooltips always guess, so text that looks like markup
// goes escaped into a paragraph of its own, which the guess takes for the rich text it is.
QString PlainToolTip(const QString& text);

}  // namespace quillhaven
