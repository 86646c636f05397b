#pragma once
// A picture property (the icon, the mouse icon): the encoded image as it was
// given (SVG or any raster format Qt reads) and, for one built into a program,
// the resource name it came from, so that saving names it again instead of
// copying its bytes.

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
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

  // The picture drawn at the given size (an empty pixmap for no picture).
  QPixmap Render(QSize size) const;

  bool operator==(const Picture&) const = default;

 private:
  Picture(QString resourceName, QByteArray data);

  QString resourceName_;
  QByteArray data_;
};

}  // namespace lumabutton
