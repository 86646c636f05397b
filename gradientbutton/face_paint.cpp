/*
 * Paints the button face. GradientFill blends two vertex colours across the rectangle they span.
 * DrawEdge draws up to two one-pixel rings, an outer one chosen from kOuterRings and an inner one
 * from kInnerRings. Each ring takes its colours from system colour numbers, looked up in the
 * palette through ShownColour.
 */
#include "gradientbutton/face_paint.h"

#include <QColor>
#include <QLinearGradient>
#include <QSize>
#include <cmath>

#include "gradientbutton/colours.h"

namespace lumabutton {
namespace {

// Vertex channels are already 16-bit, so they go to QColor as RGBA64 with full opacity.
QColor VertexColour(const GradientVertex& vertex) {
  return QColor::fromRgba64(vertex.red, vertex.green, vertex.blue);
}

struct Ring {
  int bit;
  int topLeft;  // system colour numbers
  int bottomRight;
};

constexpr Ring kOuterRings[] = {
    {edge::RaisedOuter, syscolour::Light3D, syscolour::DarkShadow3D},
    {edge::SunkenOuter, syscolour::ButtonShadow, syscolour::ButtonHighlight},
};
constexpr Ring kInnerRings[] = {
    {edge::RaisedInner, syscolour::ButtonHighlight, syscolour::ButtonShadow},
    {edge::SunkenInner, syscolour::DarkShadow3D, syscolour::Light3D},
};

// Returns the first ring whose bit is set in edgeKind, so raised wins when both bits of one level
// are given; nullptr when neither is.
const Ring* Chosen(const Ring (&rings)[2], int edgeKind) {
  for (const Ring& ring : rings) {
    if (edgeKind & ring.bit) return &ring;
  }
  return nullptr;
}

void DrawRing(QPainter& painter, const QRect& rect, const Ring& ring, const QPalette& palette) {
  const QColor topLeft = ShownColour(SystemColour(ring.topLeft), palette);
  const QColor bottomRight = ShownColour(SystemColour(ring.bottomRight), palette);
  // Each side is a one-pixel fillRect. bottom() and right() are the last pixel row and column
  // inside rect: a 10×4 rect at (0,0) has right 9 and bottom 3.
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

}  // namespace

quint16 GradientChannel16(int channel8) {
  // Example: 128 × 65534 / 255 = 32895.498, which rounds to 32895; 0 stays 0.
  return static_cast<quint16>(std::lround(channel8 * 65534.0 / 255.0));
}

void GradientFill(QPainter& painter, const GradientVertex& a, const GradientVertex& b,
                  GradientMode mode) {
  const QRect area(
      QPoint(qMin(a.position.x(), b.position.x()), qMin(a.position.y(), b.position.y())),
      QSize(qAbs(a.position.x() - b.position.x()), qAbs(a.position.y() - b.position.y())));
  // Vertices that share an x or a y give a zero width or height, and nothing is drawn.
  if (area.isEmpty()) return;
  const bool horizontal = mode == GradientMode::Horizontal;
  // The vertex at the smaller coordinate along the gradient's direction gives colour 0; on a tie,
  // a does.
  const bool aFirst =
      horizontal ? a.position.x() <= b.position.x() : a.position.y() <= b.position.y();
  const GradientVertex& first = aFirst ? a : b;
  const GradientVertex& last = aFirst ? b : a;
  const QPointF start = area.topLeft();
  const QPointF end =
      horizontal ? start + QPointF(area.width(), 0) : start + QPointF(0, area.height());
  QLinearGradient gradient(start, end);
  gradient.setColorAt(0, VertexColour(first));
  gradient.setColorAt(1, VertexColour(last));
  painter.fillRect(area, gradient);
}

void DrawEdge(QPainter& painter, const QRect& rect, int edgeKind, const QPalette& palette) {
  QRect ring = rect;
  for (const Ring* chosen : {Chosen(kOuterRings, edgeKind), Chosen(kInnerRings, edgeKind)}) {
    // A level with no bit, or a rectangle already shrunk to nothing, draws no ring and does not
    // shrink the next one.
    if (chosen == nullptr || ring.width() < 1 || ring.height() < 1) continue;
    DrawRing(painter, ring, *chosen, palette);
    ring.adjust(1, 1, -1, -1);
  }
}

}  // namespace lumabutton
