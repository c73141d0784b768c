#include "platform/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "platform/qt_text.h"

namespace quillhaven {

namespace {

QString IconPath(std::string_view name) {
  return ":/icons/" + ToQt(name) + ".svg";
}

}  // namespace

QIcon ProgramIcon(std::string_view name) {
  // Made once per name and shared: a tree of many feeds asks for the same picture per node, and a
  // fresh icon costs a look at the resources and an engine of its own each time.
  static QHash<QString, QIcon> cache;
  const QString key = ToQt(name);
  if (const auto found = cache.constFind(key); found != cache.constEnd()) {
    return *found;
  }
  QIcon icon;
  if (!name.empty() && QFile::exists(IconPath(name))) {
    icon = QIcon(IconPath(name));
  }
  cache.insert(key, icon);
  return icon;
}

QIcon IconWithWarning(std::string_view name) {
  // Lives until the program ends and has no lock, so calls must come from one thread, the UI
  // thread that pixmaps belong to.
  static QHash<QString, QIcon> cache;
  const QString key = ToQt(name);
  if (const auto found = cache.constFind(key); found != cache.constEnd()) {
    return *found;
  }
  const QIcon base = ProgramIcon(name);
  const QIcon emblem = ProgramIcon("warning-emblem");
  QIcon combined;
  // Drawn per size and scale, so the emblem stays sharp wherever the icon is shown.
  for (const int size : {16, 24, 32}) {
    for (const qreal scale : {1.0, 2.0}) {
      QPixmap pixmap(static_cast<int>(size * scale), static_cast<int>(size * scale));
      // Set before painting, so the painter counts in logical pixels and the same coordinates
      // serve both scales.
      pixmap.setDevicePixelRatio(scale);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      base.paint(&painter, 0, 0, size, size);
      // At size 16 the emblem is 10 wide and starts at 6, which leaves it flush with the lower
      // right corner.
      const int emblemSize = size * 5 / 8;
      emblem.paint(&painter, size - emblemSize, size - emblemSize, emblemSize, emblemSize);
      painter.end();
      combined.addPixmap(pixmap);
    }
  }
  cache.insert(key, combined);
  return combined;
}

}  // namespace quillhaven
