#pragma once

#include <optional>

#include <QColor>
#include <QString>

class QWidget;

namespace quillhaven {

// The toolkit's colour dialog in our skinned frame, starting at `initial` (white when that is no
// colour), with `title` in the caption. The colour chosen with OK; none when the dialog was
// cancelled, closed by its caption button or by Escape.
[[nodiscard]] std::optional<QColor> PickColourInSkinnedFrame(QWidget* parent, const QColor& initial,
                                                             const QString& title);

}  // namespace quillhaven
