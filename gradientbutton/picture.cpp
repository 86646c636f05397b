#include "gradientbutton/picture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <utility>

namespace lumabutton {
namespace {

bool LooksLikeSvg(const QByteArray& data) {
  const QByteArray start = data.left(256).trimmed();
  return start.startsWith("<svg") || (start.startsWith("<?xml") && data.contains("<svg"));
}

bool IsImage(const QByteArray& data) {
  if (data.isEmpty()) return false;
  if (LooksLikeSvg(data)) return QSvgRenderer(data).isValid();
  return !QImage::fromData(data).isNull();
}

}  // namespace

Picture::Picture(QString resourceName, QByteArray data)
    : resourceName_(std::move(resourceName)), data_(std::move(data)) {}

std::optional<Picture> Picture::FromResource(const QString& name) {
  if (!name.startsWith(u":/")) return std::nullopt;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray data = file.readAll();
  if (!IsImage(data)) return std::nullopt;
  return Picture(name, std::move(data));
}

std::optional<Picture> Picture::FromData(const QByteArray& data) {
  if (!IsImage(data)) return std::nullopt;
  return Picture(QString(), data);
}

QPixmap Picture::Render(QSize size) const {
  if (isNull() || size.isEmpty()) return QPixmap();
  if (LooksLikeSvg(data_)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(data_).render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
  }
  return QPixmap::fromImage(
      QImage::fromData(data_).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace lumabutton
