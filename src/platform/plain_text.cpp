#include "platform/plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace quillhaven {

QLabel* NewPlainLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) {
    // Shown as written already, by the same guess; so a screen reader, which reads a tooltip
    // as the widget's description, meets no markup either.
    return text;
  }
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

}  // namespace quillhaven
