#include "dialogs/colour_picker.h"

#include <QColorDialog>
#include <QVBoxLayout>

#include "dialogs/skinned_frame.h"
#include "platform/icons.h"

namespace quillhaven {

std::optional<QColor> PickColourInSkinnedFrame(QWidget* parent, const QColor& initial,
                                               const QString& title) {
  SkinnedFrame frame(parent);
  frame.setWindowTitle(title);
  frame.setWindowIcon(ProgramIcon("quillhaven-16"));
  auto* layout = new QVBoxLayout(frame.Client());
  layout->setContentsMargins(0, 0, 0, 0);

  // The toolkit's own dialog as a part of ours: its OK and Cancel answer the frame.
  auto* picker = new QColorDialog(frame.Client());
  picker->setOption(QColorDialog::DontUseNativeDialog);
  picker->setWindowFlags(Qt::Widget);
  picker->setCurrentColor(initial.isValid() ? initial : QColor(Qt::white));
  layout->addWidget(picker);
  // Made a part, it was hidden; it shows with the frame.
  picker->setVisible(true);
  QObject::connect(picker, &QDialog::finished, &frame, &QDialog::done);

  if (frame.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return picker->selectedColor();
}

}  // namespace quillhaven
