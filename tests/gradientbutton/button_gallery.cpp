// Draws the main window's buttons, and two captioned ones, in each of their
// looks (normal, under the pointer, pressed, with the keyboard focus,
// disabled) into one PNG file:
//   button_gallery OUTPUT.png
// The looks are made by real pointer events sent through the window.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/form1.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/window_host.h"
#include "gradientbutton/form_buttons.h"
#include "gradientbutton/lumb.h"
#include "tests/support/scripted_host.h"
#include "zipcomponent/zip_unzip.h"

namespace {

using lumabutton::lumb;

constexpr int kCell = 70;
constexpr int kLabelWidth = 70;
constexpr int kHeaderHeight = 18;

struct Look {
  const char* name;
  // Puts the button in the look, takes its picture, and undoes the look.
  std::function<QImage(QWindow*, lumb&)> take;
};

QPoint Inside(const lumb& button) {
  return button.pos() + QPoint(3, 3);
}
QPoint Away() {
  return QPoint(1, 1);
}

std::vector<Look> Looks() {
  return {
      {"normal", [](QWindow*, lumb& b) { return b.grab().toImage(); }},
      {"hover",
       [](QWindow* window, lumb& b) {
         QTest::mouseMove(window, Inside(b));
         QImage image = b.grab().toImage();
         QTest::mouseMove(window, Away());
         return image;
       }},
      {"pressed",
       [](QWindow* window, lumb& b) {
         QTest::mouseMove(window, Inside(b));
         QTest::mousePress(window, Qt::LeftButton, {}, Inside(b));
         QImage image = b.grab().toImage();
         QTest::mouseRelease(window, Qt::LeftButton, {}, Inside(b));
         QTest::mouseMove(window, Away());
         return image;
       }},
      {"focused",
       [](QWindow*, lumb& b) {
         b.setFocus(Qt::TabFocusReason);
         QImage image = b.grab().toImage();
         b.clearFocus();
         return image;
       }},
      {"disabled",
       [](QWindow*, lumb& b) {
         b.setEnabled(false);
         QImage image = b.grab().toImage();
         b.setEnabled(true);
         return image;
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    qWarning("usage: button_gallery OUTPUT.png");
    return 2;
  }
  QWidget host;
  host.resize(200, 120);
  host.setAutoFillBackground(true);
  // The buttons as the window makes and places them, each moved here, where a
  // press starts none of the window's jobs.
  vorpa::WindowHost windowHost;
  vorpa::testing::MemorySettings settings;
  vorpazip::ZipUnzip zip;
  vorpa::Form1 form(windowHost, settings, zip, vorpa::testing::TestForm::SysDir());
  vorpa::MainWindow window(form);
  std::vector<lumb*> buttons;
  QStringList titles;
  for (const lumabutton::SavedButton& saved : lumabutton::LoadFormButtons()) {
    auto* button = window.findChild<lumb*>(saved.name);
    button->setParent(&host);
    QObject::disconnect(button, &lumb::Click, nullptr, nullptr);
    button->move(20, 20);
    buttons.push_back(button);
    titles << saved.name;
  }
  auto* plain = new lumb(&host);  // a new control, as placed by a designer
  plain->move(20, 20);
  buttons.push_back(plain);
  titles << QStringLiteral("new");
  auto* captioned = new lumb(&host);
  captioned->resize(66, 30);
  captioned->move(20, 20);
  captioned->setCaption(QStringLiteral("Join"));
  (void)captioned->setGradientStyle(lumabutton::grHorizontal);
  captioned->setBorderStyle3D(lumabutton::ThickBorder);
  buttons.push_back(captioned);
  titles << QStringLiteral("thick");
  for (lumb* button : buttons) button->hide();
  host.show();
  if (!QTest::qWaitForWindowExposed(&host)) return 1;
  // The focus, and its mark, go only to a button of the active window.
  host.activateWindow();
  if (!QTest::qWaitForWindowActive(&host)) return 1;

  const std::vector<Look> looks = Looks();
  const int columns = static_cast<int>(buttons.size());
  std::vector<int> lefts{kLabelWidth};  // where each column starts, and the end
  for (lumb* button : buttons)
    lefts.push_back(lefts.back() + std::max(kCell, button->width() + 12));
  QImage gallery(lefts.back(), kHeaderHeight + static_cast<int>(looks.size()) * kCell,
                 QImage::Format_ARGB32_Premultiplied);
  gallery.fill(host.palette().color(QPalette::Window));
  QPainter painter(&gallery);
  QFont small = painter.font();
  small.setPixelSize(10);
  painter.setFont(small);
  for (int column = 0; column < columns; ++column) {
    const int width = lefts[column + 1] - lefts[column];
    painter.drawText(QRect(lefts[column], 0, width, kHeaderHeight), Qt::AlignCenter,
                     titles[column]);
    lumb& button = *buttons[column];
    button.show();
    for (int row = 0; row < static_cast<int>(looks.size()); ++row) {
      const QImage image = looks[row].take(host.windowHandle(), button);
      const QPoint cell(lefts[column], kHeaderHeight + row * kCell);
      painter.drawImage(cell + QPoint((width - image.width()) / 2, (kCell - image.height()) / 2),
                        image);
      if (column == 0) {
        painter.drawText(QRect(0, cell.y(), kLabelWidth, kCell), Qt::AlignCenter,
                         QString::fromLatin1(looks[row].name));
      }
    }
    button.hide();
  }
  painter.end();
  // Twice the size, pixel for pixel, so that the edges can be seen.
  return gallery.scaled(gallery.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 .save(QString::fromLocal8Bit(argv[1]))
             ? 0
             : 1;
}
