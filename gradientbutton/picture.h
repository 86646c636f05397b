#pragma once
// A picture property (the icon, the mouse icon): the encoded image as it was
// given (SVG or any raster format Qt reads) and, for one built into a program,
// the resource name it came from, so that saving names it again instead of
// copying its bytes.

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace lumabutton {

class Picture {
 public:
  Picture() = default;  // no picture

  // The picture of a Qt resource (":/..."); nothing when there is no such
  // resource or it holds no image.
  static std::optional<Picture> FromResource(const QString& name);
  // A picture of encoded bytes; nothing when they are no image.
  static std::optional<Picture> FromData(const QByteArray& data);

  bool isNull() const { return data_.isEmpty(); }
  const QString& resourceName() const { return resourceName_; }
  const QByteArray& data() const { return data_; }

  // The picture drawn at the given size (an empty pixmap for no picture). A
  // picture and its copies decode their bytes once and draw each size once:
  // a button lays out its icon again at every resize and hover.
  QPixmap Render(QSize size) const;

  bool operator==(const Picture& other) const {
    return resourceName_ == other.resourceName_ && data_ == other.data_;
  }

  // How many times this process has parsed an SVG picture.
  static int SvgParses();

 private:
  class Drawings;
  Picture(QString resourceName, QByteArray data, std::shared_ptr<Drawings> drawings);

  QString resourceName_;
  QByteArray data_;
  std::shared_ptr<Drawings> drawings_;
};

}  // namespace lumabutton
