#pragma once
// The two drawing primitives of the button face: a two-colour gradient over a
// rectangle and a Windows-style 3D edge around one, both in pixels.

#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

namespace lumabutton {

// An 8-bit channel as a 16-bit gradient channel: c × 65534 / 255, rounded, so
// that 255 becomes 0xFFFE (the face has always been filled that way).
quint16 GradientChannel16(int channel8);

struct GradientVertex {
  QPoint position;
  quint16 red = 0;
  quint16 green = 0;
  quint16 blue = 0;
};

enum class GradientMode { Horizontal = 0, Vertical = 1 };

// Fills the rectangle spanned by the two vertices: the edge on which a vertex
// lies (left or top for the smaller coordinate) takes its colour, blended
// linearly towards the other edge.
void GradientFill(QPainter& painter, const GradientVertex& a, const GradientVertex& b,
                  GradientMode mode);

// Edge kinds, as bits: one ring outside, one inside.
namespace edge {
inline constexpr int RaisedOuter = 1;
inline constexpr int SunkenOuter = 2;
inline constexpr int RaisedInner = 4;
inline constexpr int SunkenInner = 8;
inline constexpr int Raised = RaisedOuter | RaisedInner;
inline constexpr int Sunken = SunkenOuter | SunkenInner;
}  // namespace edge

// Draws the edge on all four sides of `rect` with the system colours of
// `palette`: the outer ring on the rectangle's border pixels, the inner ring
// one pixel in (or on the border when there is no outer ring). The bottom and
// right sides are drawn last and own the top-right and bottom-left corners.
void DrawEdge(QPainter& painter, const QRect& rect, int edgeKind, const QPalette& palette);

}  // namespace lumabutton
