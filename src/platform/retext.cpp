/*
 * Keeps each control's id and German text as dynamic properties on the object itself, and rewrites
 * the visible text by walking the object tree. SetControlText and SetDialogNumber leave the marks
 * that RetextWindow later reads, so a control without an id keeps its text. With no separate list
 * of controls, a destroyed one needs no unregistering.
 */
#include "platform/retext.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "app/texts/text_service.h"
#include "app/texts/window_texts.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

constexpr const char* kIdProperty = "quillhavenControlId";
constexpr const char* kGermanProperty = "quillhavenGermanText";
constexpr const char* kDialogProperty = "quillhavenDialogNumber";

// Labels, buttons and group boxes are widgets too, so the general QWidget branch must come last;
// tried earlier, it would set their window title and leave the visible text alone.
void SetText(QObject* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
    box->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(control); widget != nullptr) {
    widget->setWindowTitle(text);
  }
}

QString TextFor(const QObject* control, const TextService& texts, int dialogNumber) {
  if (const auto text = texts.WindowText(dialogNumber, ControlId(control))) {
    return ToQt(*text);
  }
  return control->property(kGermanProperty).toString();
}

// Retexts the object and its children with the section `dialogNumber`, handing a page with a
// number of its own over to that number.
void RetextBelow(QObject* object, const TextService& texts, int dialogNumber) {
  // The number is a by-value parameter: if a page numbered 20 sits in window 10, its children use
  // 20 while its next sibling gets 10 again.
  const QVariant own = object->property(kDialogProperty);
  if (own.isValid()) {
    dialogNumber = own.toInt();
  }
  if (ControlId(object) >= 0) {
    SetText(object, TextFor(object, texts, dialogNumber));
  }
  for (QObject* child : object->children()) {
    RetextBelow(child, texts, dialogNumber);
  }
}

}  // namespace

void SetControlText(QObject* control, int controlId, const QString& germanText) {
  control->setProperty(kIdProperty, controlId);
  control->setProperty(kGermanProperty, germanText);
  SetText(control, germanText);
}

int ControlId(const QObject* control) {
  const QVariant id = control->property(kIdProperty);
  return id.isValid() ? id.toInt() : -1;
}

QString GermanText(int dialogNumber, int controlId) {
  const std::optional<std::string_view> text = GermanWindowText(dialogNumber, controlId);
  return text ? ToQt(*text) : QString();
}

void SetWindowText(QObject* control, int dialogNumber, int controlId) {
  // An id missing from the table blanks the control but still marks it, so a language's entry can
  // fill it later.
  SetControlText(control, controlId, GermanText(dialogNumber, controlId));
}

void SetDialogNumber(QWidget* window, int dialogNumber) {
  window->setProperty(kDialogProperty, dialogNumber);
}

void RetextWindow(QWidget* window, const TextService& texts) {
  const QVariant number = window->property(kDialogProperty);
  if (!number.isValid()) {
    return;
  }
  RetextBelow(window, texts, number.toInt());
}

}  // namespace quillhaven
