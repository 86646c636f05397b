#include "progressbar/progress_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gradientbutton/colours.h"
#include "gradientbutton/property_bag.h"
#include "progressbar/progress_bar_accessible.h"

namespace vorpa {
namespace {

// Columns of the skin picture.
constexpr int kFillColumn = 0;
constexpr int kFillRows = 12;
constexpr int kLeftCap = 1;
constexpr int kCell = 6;
constexpr int kCellWidth = 9;
constexpr int kSeparator = 15;
constexpr int kMark = 16;
constexpr int kRightCap = 21;
constexpr int kCapWidth = 5;
// Beyond this the bar would outgrow any screen; larger sizes draw as this one.
constexpr int32_t kLargestSize = 1000;

QFont TextFont() {
  // Times New Roman where it is installed, the closest serif bold elsewhere.
  QFont font(QStringLiteral("Times New Roman"));
  font.setStyleHint(QFont::Serif);
  font.setBold(true);
  font.setPointSizeF(11.25);
  return font;
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QWidget(parent),
      picBar_(QImage(QStringLiteral(":/progressbar/progress_bar_skin.png"))
                  .convertToFormat(QImage::Format_RGB32)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  InstallProgressBarAccessibility();
  BuildFrame();
}

void ProgressBar::setForeColor(uint32_t color) {
  foreColor_ = color;
  Redraw();
  Yield();
}

void ProgressBar::setPercent(int value) {
  const int16_t previous = percent_;
  percent_ = static_cast<int16_t>(std::clamp(value, 0, 100));
  Redraw();
  if (percent_ != previous) AnnouncePercent(this);
  if (isEnabled() && percent_ != previous) emit Change();
  Yield();
}

void ProgressBar::setShadowColor(uint32_t color) {
  shadowColor_ = color;
  Redraw();
  Yield();
}

void ProgressBar::setShowPercent(bool show) {
  showPercent_ = show;
  Redraw();
  Yield();
}

void ProgressBar::setShowShadow(bool show) {
  showShadow_ = show;
  Redraw();
  Yield();
}

void ProgressBar::setSize(int32_t size) {
  size_ = size;
  BuildFrame();
  Yield();
}

void ProgressBar::ReadProperties(const lumabutton::PropertyBag& bag) {
  using lumabutton::Colour;
  // Enabled goes to the widget's own flag without drawing: ApplyEnabled below
  // draws once, with every property in place.
  blockEnabledChange_ = true;
  setEnabled(bag.ReadProperty<bool>(u"Enabled", true));
  blockEnabledChange_ = false;
  foreColor_ = bag.ReadProperty<Colour>(u"ForeColor", Colour{kDefaultForeColor}).value;
  percent_ = static_cast<int16_t>(bag.ReadProperty<qint32>(u"Percent", 0));
  shadowColor_ = bag.ReadProperty<Colour>(u"ShadowColor", Colour{kDefaultShadowColor}).value;
  showPercent_ = bag.ReadProperty<bool>(u"ShowPercent", true);
  showShadow_ = bag.ReadProperty<bool>(u"ShowShadow", true);
  size_ = bag.ReadProperty<qint32>(u"Size", kDefaultSize);
  ApplyEnabled();
}

void ProgressBar::WriteProperties(lumabutton::PropertyBag& bag) const {
  using lumabutton::Colour;
  bag.WriteProperty<bool>(u"Enabled", isEnabled(), true);
  bag.WriteProperty<Colour>(u"ForeColor", Colour{foreColor_}, Colour{kDefaultForeColor});
  bag.WriteProperty<qint32>(u"Percent", percent_, 0);
  bag.WriteProperty<Colour>(u"ShadowColor", Colour{shadowColor_}, Colour{kDefaultShadowColor});
  bag.WriteProperty<bool>(u"ShowPercent", showPercent_, true);
  bag.WriteProperty<bool>(u"ShowShadow", showShadow_, true);
  bag.WriteProperty<qint32>(u"Size", size_, kDefaultSize);
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
}

void ProgressBar::resizeEvent(QResizeEvent*) {
  // The frame is drawn for one size: a resize that does not change it (Qt
  // repeats them for hidden widgets) keeps the picture as it is.
  if (surface_.size() != size()) BuildFrame();
}

void ProgressBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !blockEnabledChange_) ApplyEnabled();
  QWidget::changeEvent(event);
}

void ProgressBar::ApplyEnabled() {
  if (isEnabled()) {
    BuildFrame();
  } else {
    DrawGreyed();
  }
}

void ProgressBar::BuildFrame() {
  const int groups = 2 * (std::clamp(size_, 0, kLargestSize) + 1);
  const int cells = 4 * groups;
  const QSize wanted(10 * cells + 9, picBar_.height());
  if (size() != wanted) setFixedSize(wanted);
  unit_ = float(width() - 6) / 100.0f;

  QImage frame(size(), QImage::Format_RGB32);
  frame.fill(Qt::black);
  QPainter painter(&frame);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const int h = picBar_.height();
  painter.drawImage(0, 0, picBar_, kLeftCap, 0, kCapWidth, h);
  int x = kCapWidth;
  for (int k = 1; k <= cells; ++k) {
    painter.drawImage(x, 0, picBar_, kCell, 0, kCellWidth, h);
    painter.drawImage(x + kCellWidth, 0, picBar_, kSeparator, 0, 1, h);
    x += 10;
    // Centred on the separator before the cell just drawn.
    if (k % groups == 1 && k > groups) painter.drawImage(x - 13, 0, picBar_, kMark, 0, 5, h);
  }
  painter.drawImage(x - 1, 0, picBar_, kRightCap, 0, kCapWidth, h);
  painter.end();
  background_ = frame;
  surface_ = frame;
  // A disabled bar stays grey whatever its size.
  if (isEnabled()) {
    Redraw();
  } else {
    DrawGreyed();
  }
}

void ProgressBar::Redraw() {
  if (!isEnabled()) return;
  surface_ = background_;
  if (percent_ != 0) {
    QPainter painter(&surface_);
    const int top = int(std::nearbyint((height() - kFillRows) / 2.0));
    const int fill = int(std::nearbyint(float(percent_) * unit_));
    painter.drawImage(QRect(3, top, fill, kFillRows), picBar_, QRect(kFillColumn, 0, 1, kFillRows));
  }
  if (showPercent_) {
    if (showShadow_) DrawText(true);
    DrawText(false);
  }
  update();
}

void ProgressBar::DrawGreyed() {
  background_ = surface_;
  for (int y = 0; y < surface_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
    for (int x = 0; x < surface_.width(); ++x) {
      const int grey = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) + 1) / 3;
      line[x] = qRgb(grey, grey, grey);
    }
  }
  update();
}

void ProgressBar::DrawText(bool shadow) {
  const QString text = percent_ != 0 ? QString::number(percent_) + QLatin1Char('%')
                                     : QString::fromLatin1(kWebAddress);
  QPainter painter(&surface_);
  const QFont font = TextFont();
  painter.setFont(font);
  const QFontMetrics metrics(font, &surface_);
  int x = (width() - metrics.horizontalAdvance(text)) / 2;
  int y = (height() - metrics.height()) / 2;
  if (shadow) {
    ++x;
    ++y;
  }
  painter.setPen(lumabutton::DirectColour(shadow ? shadowColor_ : foreColor_));
  painter.drawText(x, y + metrics.ascent(), text);
}

void ProgressBar::Yield() {
  QCoreApplication::processEvents();
}

}  // namespace vorpa
