/*
 * Decodes a picture's bytes into a Drawings object that a Picture and its copies share through a
 * shared_ptr, so they share one cache of drawn sizes. The bytes are classed as SVG or raster by
 * looking at how they start. Render hands a size to Drawings::At, which returns a cached pixmap or
 * draws one and keeps it. SvgParses reports a process-wide counter that Decode raises.
 */
#include "gradientbutton/picture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <atomic>
#include <utility>
#include <vector>

namespace lumabutton {
namespace {

std::atomic<int> svgParses{0};

bool LooksLikeSvg(const QByteArray& data) {
  // Only the first 256 bytes, trimmed, are checked for a leading "<svg"; an XML declaration counts
  // only if "<svg" appears somewhere in the whole data.
  const QByteArray start = data.left(256).trimmed();
  return start.startsWith("<svg") || (start.startsWith("<?xml") && data.contains("<svg"));
}

}  // namespace

// The decoded picture and what has been drawn from it, shared by a picture's
// copies. A button draws its icon at one or two sizes; a few are kept.
class Picture::Drawings {
 public:
  // Nothing when the bytes are no image.
  static std::shared_ptr<Drawings> Decode(const QByteArray& data) {
    if (data.isEmpty()) return nullptr;
    auto drawings = std::make_shared<Drawings>();
    if (LooksLikeSvg(data)) {
      // Counted before the validity check, so an SVG that fails to parse still adds one.
      ++svgParses;
      drawings->svg_ = std::make_unique<QSvgRenderer>(data);
      if (!drawings->svg_->isValid()) return nullptr;
    } else {
      drawings->raster_ = QImage::fromData(data);
      if (drawings->raster_.isNull()) return nullptr;
    }
    return drawings;
  }

  QPixmap At(QSize size) {
    for (const auto& [drawnSize, pixmap] : drawn_) {
      if (drawnSize == size) return pixmap;
    }
    QPixmap pixmap = Draw(size);
    // Eviction is first in, first out: a hit does not reorder, so after sizes A, B, C, D a fifth
    // size E drops A even if A was just used.
    if (drawn_.size() == kKept) drawn_.erase(drawn_.begin());
    drawn_.emplace_back(size, pixmap);
    return pixmap;
  }

 private:
  static constexpr size_t kKept = 4;

  QPixmap Draw(QSize size) const {
    if (!svg_) {
      // The aspect ratio is ignored, so a 32×16 raster asked for at 24×24 is stretched to fill it.
      return QPixmap::fromImage(
          raster_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The fill leaves whatever the SVG does not cover transparent; the painter is ended before the
    // image is turned into a pixmap.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg_->render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
  }

  std::unique_ptr<QSvgRenderer> svg_;
  QImage raster_;
  std::vector<std::pair<QSize, QPixmap>> drawn_;
};

Picture::Picture(QString resourceName, QByteArray data, std::shared_ptr<Drawings> drawings)
    : resourceName_(std::move(resourceName)),
      data_(std::move(data)),
      drawings_(std::move(drawings)) {}

std::optional<Picture> Picture::FromResource(const QString& name) {
  // Only Qt resource names are accepted; a path on disk yields nothing.
  if (!name.startsWith(u":/")) return std::nullopt;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray data = file.readAll();
  std::shared_ptr<Drawings> drawings = Drawings::Decode(data);
  if (!drawings) return std::nullopt;
  return Picture(name, std::move(data), std::move(drawings));
}

std::optional<Picture> Picture::FromData(const QByteArray& data) {
  std::shared_ptr<Drawings> drawings = Drawings::Decode(data);
  if (!drawings) return std::nullopt;
  return Picture(QString(), data, std::move(drawings));
}

QPixmap Picture::Render(QSize size) const {
  // Returning here keeps a default Picture, whose drawings_ is null, from reaching At.
  if (isNull() || size.isEmpty()) return QPixmap();
  return drawings_->At(size);
}

int Picture::SvgParses() {
  return svgParses;
}

}  // namespace lumabutton
