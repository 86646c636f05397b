#pragma once
// The icon image on the button: its picture drawn at the image's size, the
// same whether the button is enabled or not, taking no mouse input.

#include <QPixmap>
#include <QWidget>

namespace lumabutton {

class IconImage : public QWidget {
 public:
  explicit IconImage(QWidget* parent);
  void SetPixmap(const QPixmap& pixmap);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap pixmap_;
};

}  // namespace lumabutton
