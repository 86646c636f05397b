// The face: the surface's kept image, the gradient, the 3D edge, the places
// of the caption and the icon, and the pressed and restored looks.
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <optional>

#include "gradientbutton/face_paint.h"
#include "gradientbutton/icon_image.h"
#include "gradientbutton/lumb.h"

namespace lumabutton {
namespace {

// How far the caption and the icon move while the button is down.
constexpr int kPressShiftTwips = 20;
constexpr int kPressShiftPixels = vorpa::TwipsToPixels(kPressShiftTwips);

// Clear of the thick edge's two pixels.
constexpr int kFocusInsetPixels = 3;

}  // namespace

QRect lumb::InnerRect() const {
  return contentsRect();
}

// Drawing goes to the surface image, which keeps what was drawn across size
// changes (as far as it still fits) until it is cleared.
QImage& lumb::Surface() {
  const QSize size = InnerRect().size();
  if (surface_.size() != size) {
    QImage resized(size, QImage::Format_ARGB32_Premultiplied);
    resized.fill(Background());
    QPainter(&resized).drawImage(0, 0, surface_);
    surface_ = resized;
  }
  return surface_;
}

QColor lumb::Background() const {
  return backStyle_ == 0 ? QColor(Qt::transparent) : palette().color(QPalette::Button);
}

void lumb::Cls() {
  Surface().fill(Background());
  update();
}

void lumb::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (surfaceBorderStyle_ == 1) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  painter.drawImage(InnerRect().topLeft(), surface_);
  if (hasFocus()) DrawFocusMark(painter);
}

// A dotted rectangle just inside the edge, in the caption's colour, which the
// face's colours are chosen to carry; it is painted over the kept image, never
// into it, so that it goes with the focus.
void lumb::DrawFocusMark(QPainter& painter) const {
  const QRect mark = InnerRect().adjusted(kFocusInsetPixels, kFocusInsetPixels,
                                          -kFocusInsetPixels - 1, -kFocusInsetPixels - 1);
  if (mark.width() < 2 || mark.height() < 2) return;
  painter.setPen(QPen(Label1->palette().color(QPalette::WindowText), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(mark);
}

void lumb::ApplySurfaceBorder() {
  const int frame = surfaceBorderStyle_ == 1 ? 1 : 0;
  setContentsMargins(frame, frame, frame, frame);
}

void lumb::PaintGradientH(Colour c1, Colour c2) {
  PaintGradient(c1, c2, GradientMode::Horizontal);
}

void lumb::PaintGradientV(Colour c1, Colour c2) {
  PaintGradient(c1, c2, GradientMode::Vertical);
}

void lumb::PaintGradient(Colour c1, Colour c2, GradientMode mode) {
  Cls();
  if (!gradient_) return;
  auto vertex = [this](QPoint position, Colour colour) {
    const qint32 direct = TranslateColor(colour);
    return GradientVertex{position, GradientChannel16(UnRGB(direct, 0)),
                          GradientChannel16(UnRGB(direct, 1)), GradientChannel16(UnRGB(direct, 2))};
  };
  const QSize inner = InnerRect().size();
  const GradientVertex first = vertex(QPoint(0, 0), c1);
  const GradientVertex second = vertex(QPoint(inner.width(), inner.height()), c2);
  QPainter painter(&Surface());
  GradientFill(painter, second, first, mode);
  painter.end();
  update();
}

void lumb::PaintNormalFace() {
  Cls();
  PaintFace(gradientStyle_, backColor1_, backColor2_);
  DrawRaisedBorder();
}

void lumb::PaintFace(qint32 style, Colour c1, Colour c2) {
  if (style == grHorizontal) {
    PaintGradientH(c1, c2);
  } else if (style == grVertical) {
    PaintGradientV(c1, c2);
  }
}

void lumb::DrawRaisedBorder() {
  DrawBorder(edge::RaisedInner, edge::Raised);
}

void lumb::DrawSunkenBorder() {
  DrawBorder(edge::SunkenOuter, edge::Sunken);
}

void lumb::DrawBorder(int thinKind, int thickKind) {
  QImage& surface = Surface();
  QPainter painter(&surface);
  DrawEdge(painter, surface.rect(), borderStyle3D_ == ThinBorder ? thinKind : thickKind, palette());
  painter.end();
  update();
}

void lumb::SetCaptionColour(Colour colour) {
  captionColour_ = colour;
  // The same colour in every group: a disabled button looks like an enabled one.
  QPalette captionPalette = Label1->palette();
  const QColor shown = ShownColour(colour, palette());
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    captionPalette.setColor(group, QPalette::WindowText, shown);
  }
  Label1->setPalette(captionPalette);
}

void lumb::SetCaptionText(const QString& text) {
  if (Label1->text() == text) return;
  Label1->setText(text);
  Label1->adjustSize();
  LayoutFace();
}

namespace {

// Where an item of the given size goes on the surface for an AlignType, kept
// `margin` pixels from the edge it is aligned to; nothing for any other value.
std::optional<QPoint> AlignedPlace(qint32 align, QSize inner, QSize item, int margin) {
  const int centredLeft = (inner.width() - item.width()) / 2;
  const int centredTop = (inner.height() - item.height()) / 2;
  switch (align) {
    case alCenter:
      return QPoint(centredLeft, centredTop);
    case alLeft:
      return QPoint(margin, centredTop);
    case alRight:
      return QPoint(inner.width() - item.width() - margin, centredTop);
    case alTop:
      return QPoint(centredLeft, margin);
    case alBottom:
      return QPoint(centredLeft, inner.height() - item.height() - margin);
    default:
      return std::nullopt;
  }
}

}  // namespace

// The caption has no margin of its own.
void lumb::LayoutCaption() {
  const std::optional<QPoint> place =
      AlignedPlace(textAlign_, InnerRect().size(), Label1->size(), 0);
  if (place) Label1->move(InnerRect().topLeft() + *place);
}

void lumb::LayoutIcon() {
  const QSize inner = InnerRect().size();
  QSize image;
  switch (iconSize_) {
    case icSmall:
      iconWidth_ = iconHeight_ = 16;
      image = QSize(16, 16);
      break;
    case icLarge:
      iconWidth_ = iconHeight_ = 32;
      image = QSize(32, 32);
      break;
    case icCustom:
      image = QSize(iconWidth_, iconHeight_);
      break;
    case icStretch:
      image = inner;
      iconWidth_ = inner.width();
      iconHeight_ = inner.height();
      emit PropertyChanged(QStringLiteral("IconWidth"));
      emit PropertyChanged(QStringLiteral("IconHeight"));
      break;
    default:
      break;
  }
  image = image.expandedTo(QSize(0, 0));
  Ico->resize(image);
  Ico->SetPixmap(icon_.Render(image));
  const std::optional<QPoint> place = AlignedPlace(iconAlign_, inner, image, icoDistFromEdge_);
  if (place) Ico->move(InnerRect().topLeft() + *place);
}

void lumb::LayoutFace() {
  LayoutCaption();
  LayoutIcon();
  DrawRaisedBorder();
  ClearRestored();
}

void lumb::RestoreFace() {
  if (restored_) return;
  DrawRaisedBorder();
  LayoutFace();
  restored_ = true;
}

// The press: the edge sinks and the content shifts; the gradient stays. Click
// is raised here, while the button is still down. A press from the keyboard
// has no pointer, so it skips the pointer step.
void lumb::PressFace(bool byPointer) {
  const QPoint shift(kPressShiftPixels, kPressShiftPixels);
  Ico->move(Ico->pos() + shift);
  Label1->move(Label1->pos() + shift);
  DrawSunkenBorder();
  const QPointer<lumb> alive(this);
  emit Click();
  if (!alive) return;  // the handler closed the window that held the button
  if (MouseIsDown) ClearRestored();
  State = FaceState::Norm;
  if (byPointer) HandleMouseMove(0, 0, 0, 0);
  ClearRestored();
}

void lumb::RepaintState() {
  if (State == FaceState::Norm) {
    PaintNormalFace();
    SetCaptionColour(foreColor_);
  } else {
    Cls();
    PaintFace(gradientStyle_, highColor1_, highColor2_);
    DrawRaisedBorder();
    SetCaptionColour(highTextColor_);
  }
  update();
}

// Also the end of loading. The state and the caption colour stay as they are,
// so a resize during a hover shows the normal face until the pointer comes
// back; an unset style (0) paints as vertical here only.
void lumb::ResizeFace() {
  LayoutIcon();
  LayoutFace();
  Cls();
  PaintFace(gradientStyle_ == 0 ? grVertical : gradientStyle_, backColor1_, backColor2_);
  emit Resize();
  DrawRaisedBorder();
}

void lumb::resizeEvent(QResizeEvent*) {
  ResizeFace();
}

}  // namespace lumabutton
