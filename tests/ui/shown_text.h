#pragma once

#include <QString>
#include <QTextDocument>

namespace quillhaven::test {

// Whether Qt reads the text as markup, shown with that format.
inline bool ReadAsMarkup(const QString& text, Qt::TextFormat format) {
  return format == Qt::RichText || format == Qt::MarkdownText ||
         (format == Qt::AutoText && Qt::mightBeRichText(text));
}

// What a person sees of the text where Qt guesses (a tooltip). The markup is read without a
// layout, which is what would load its pictures.
inline QString Shown(const QString& text, Qt::TextFormat format = Qt::AutoText) {
  if (!ReadAsMarkup(text, format)) {
    return text;
  }
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

}  // namespace quillhaven::test
