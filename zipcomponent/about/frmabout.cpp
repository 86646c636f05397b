#include "zipcomponent/about/frmabout.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace vorpazip {
namespace {

// Form geometry is kept in twips; 15 twips make one pixel.
constexpr int Px(int twips) {
  return twips / 15;
}

class FrmAbout : public QDialog {
 public:
  FrmAbout() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
    setFixedSize(Px(3810), Px(2115));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Norvane's"), this);
    label->setGeometry(Px(1575), Px(420), Px(2115), Px(330));
    QFont font(QStringLiteral("Bookman Old Style"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #00FF00; background: transparent;"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      move(screen->geometry().center() - rect().center());
    }
    QTimer::singleShot(3000, this, &QDialog::accept);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The picture: a zipper running down the left of the box.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 96, 0));
    gradient.setColorAt(1, QColor(0, 32, 0));
    painter.fillRect(QRect(Px(300), Px(150), Px(600), height() - Px(300)), gradient);
    painter.setPen(QColor(0, 255, 0));
    for (int y = Px(200); y < height() - Px(200); y += 8) {
      painter.drawLine(Px(480), y, Px(600), y);
      painter.drawLine(Px(600), y + 4, Px(720), y + 4);
    }
  }
};

}  // namespace

void ShowAboutBox() {
  FrmAbout box;
  box.exec();
}

}  // namespace vorpazip
