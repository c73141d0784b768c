// Renders an SVG picture into a square PNG of the given pixel size, for the icon theme that
// installation fills. A build-time tool: it paints on a QImage, so it needs no display.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace {

constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 4096;

int Fail(const std::string& message) {
  std::fprintf(stderr, "render_icon: %s\n", message.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    return Fail("usage: render_icon PICTURE.svg SIZE OUT.png");
  }
  bool numeric = false;
  const int size = QString::fromLocal8Bit(argv[2]).toInt(&numeric);
  if (!numeric || size < kSmallestSize || size > kLargestSize) {
    return Fail(std::string("not a pixel size: ") + argv[2]);
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    return Fail(std::string("cannot read the picture ") + argv[1]);
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  // Saving as ARGB32 keeps the transparency; the PNG writer turns it into RGBA.
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    return Fail(std::string("cannot write ") + argv[3]);
  }
  return EXIT_SUCCESS;
}
