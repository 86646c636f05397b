/*
 * A widget that paints one pixmap at its top-left corner while mouse events pass through it to
 * whatever lies beneath.
 */
#include "gradientbutton/icon_image.h"

#include <QPainter>

namespace lumabutton {

IconImage::IconImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconImage::SetPixmap(const QPixmap& pixmap) {
  pixmap_ = pixmap;
  update();
}

void IconImage::paintEvent(QPaintEvent*) {
  QPainter(this).drawPixmap(0, 0, pixmap_);
}

}  // namespace lumabutton
