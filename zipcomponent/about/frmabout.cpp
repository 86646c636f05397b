#include "zipcomponent/about/frmabout.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/screen/twips.h"

namespace vorpazip {
namespace {

// The form's geometry is kept in twips.
using vorpa::TwipsToPixels;

class FrmAbout : public QDialog {
 public:
  FrmAbout() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
    setFixedSize(TwipsToPixels(3810), TwipsToPixels(2115));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Norvane's"), this);
    label->setGeometry(TwipsToPixels(1575), TwipsToPixels(420), TwipsToPixels(2115),
                       TwipsToPixels(330));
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
    painter.fillRect(QRect(TwipsToPixels(300), TwipsToPixels(150), TwipsToPixels(600),
                           height() - TwipsToPixels(300)),
                     gradient);
    painter.setPen(QColor(0, 255, 0));
    for (int y = TwipsToPixels(200); y < height() - TwipsToPixels(200); y += 8) {
      painter.drawLine(TwipsToPixels(480), y, TwipsToPixels(600), y);
      painter.drawLine(TwipsToPixels(600), y + 4, TwipsToPixels(720), y + 4);
    }
  }
};

}  // namespace

void ShowAboutBox() {
  FrmAbout box;
  box.exec();
}

}  // namespace vorpazip
