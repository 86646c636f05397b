#pragma once
// lumb: a command button whose face is a two-colour gradient with a 3D edge, a
// caption and an optional icon. Under the pointer the face can switch to a
// second pair of colours and a second caption colour; pressed, the edge sinks
// and the caption and icon shift down and right.
//
// The control is a surface (the widget itself, which keeps the image drawn on
// it and shows it again on every repaint), the caption label `Label1` on it
// (sized to its text, transparent) and the icon image `Ico` (no mouse input).
// Sizes on the surface are pixels here; twips (15 to the pixel) only appear
// where the control talks to its container: mouse event coordinates.
//
// Properties with a Qt counterpart are used through it: `Enabled` is the
// widget's own enabled flag (disabling changes nothing of the look) and `Font`
// is the widget's font, which the caption follows; a control without a font
// of its own shows its container's (the ambient font).
//
// Events are Qt signals named as the control's events and raised synchronously
// inside the handling that causes them: a press raises MouseDown and then
// Click at once, before the button comes up.

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "gradientbutton/colours.h"
#include "gradientbutton/face_paint.h"
#include "gradientbutton/lumabutton_export.h"
#include "gradientbutton/picture.h"
#include "gradientbutton/property_bag.h"
#include "platform/screen/twips.h"

class QLabel;
class QPainter;

namespace lumabutton {

class IconImage;

enum GrdStyle : qint32 { grHorizontal = 1, grVertical = 2 };
enum AlignType : qint32 { alCenter = 0, alLeft = 1, alRight = 2, alTop = 3, alBottom = 4 };
enum IcoSize : qint32 { icSmall = 1, icLarge = 2, icCustom = 3, icStretch = 4 };
enum BorderStyles3D : qint32 { ThinBorder = 0, ThickBorder = 1 };

// Identity of the library and its class, as hosts refer to them.
inline constexpr const char* kTypeLibraryName = "lumaButton";
inline constexpr const char* kTypeLibraryVersion = "1.0";
inline constexpr const char* kTypeLibraryId = "{8C5CD221-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kProgId = "lumaButton.lumb";
inline constexpr const char* kClassId = "{8C5CD21B-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kInterfaceId = "{8C5CD21A-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kEventInterfaceId = "{8C5CD220-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kGrdStyleId = "{8C5CD21C-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kAlignTypeId = "{8C5CD21D-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kIcoSizeId = "{8C5CD21E-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kBorderStyles3DId = "{8C5CD21F-FD07-11D6-954C-000347A7F2E1}";
inline constexpr const char* kFileVersion = "1.07.0003";

using vorpa::kTwipsPerPixel;
// A new control's size.
inline constexpr int kDesignWidthTwips = 1830;
inline constexpr int kDesignHeightTwips = 645;

// Dispatch identifiers of the default interface and of the events.
namespace dispid {
inline constexpr qint32 ForeColor = 0x68030016;
inline constexpr qint32 Enabled = 0x68030015;
inline constexpr qint32 Font = 0x68030014;
inline constexpr qint32 Refresh = 0x60030017;
inline constexpr qint32 ToolTipText = 0x68030013;
inline constexpr qint32 HighColor1 = 0x68030012;
inline constexpr qint32 TranslateColor = 0x60030032;
inline constexpr qint32 UnRGB = 0x60030033;
inline constexpr qint32 HighlightOnHover = 0x68030011;
inline constexpr qint32 GradientStyle = 0x68030010;
inline constexpr qint32 HighColor2 = 0x6803000F;
inline constexpr qint32 Caption = 0x6803000E;
inline constexpr qint32 MouseIcon = 0x6803000D;
inline constexpr qint32 MousePointer = 0x6803000C;
inline constexpr qint32 HighTextColor = 0x6803000B;
inline constexpr qint32 BackColor1 = 0x6803000A;
inline constexpr qint32 BackColor2 = 0x68030009;
inline constexpr qint32 Gradient = 0x68030008;
inline constexpr qint32 IconSize = 0x68030007;
inline constexpr qint32 IconAlign = 0x68030006;
inline constexpr qint32 Icon = 0x68030005;
inline constexpr qint32 IconWidth = 0x68030004;
inline constexpr qint32 IconHeight = 0x68030003;
inline constexpr qint32 TextAlign = 0x68030002;
inline constexpr qint32 IcoDistFromEdge = 0x68030001;
inline constexpr qint32 BorderStyle3D = 0x68030000;
inline constexpr qint32 ClickEvent = 1;
inline constexpr qint32 DblClickEvent = 2;
inline constexpr qint32 MouseMoveEvent = 3;
inline constexpr qint32 MouseDownEvent = 4;
inline constexpr qint32 MouseUpEvent = 5;
inline constexpr qint32 KeyDownEvent = 6;
inline constexpr qint32 KeyPressEvent = 7;
inline constexpr qint32 KeyUpEvent = 8;
inline constexpr qint32 ResizeEvent = 9;
inline constexpr qint32 ShowEvent = 10;
}  // namespace dispid

// What a new control starts with, and what loading takes for a missing key.
namespace defaults {
inline constexpr Colour ForeColor = SystemColour(syscolour::ButtonText);
inline constexpr Colour HighColor1{0xFFC0C0};
inline constexpr Colour HighColor2{0xFF8080};
inline constexpr Colour HighTextColor{0xFFFFFF};
inline constexpr Colour BackColor1{0xE0E0E0};
inline constexpr Colour BackColor2{0x808080};
inline constexpr const char* Caption = "Command";
}  // namespace defaults

// An error a property write reports to its caller.
struct ControlError {
  qint32 number;
  QString description;
};
// The first application-defined error number.
inline constexpr qint32 kInvalidGradientStyleError = static_cast<qint32>(0x80040001u);

class LUMABUTTON_EXPORT lumb : public QWidget {
  Q_OBJECT

 public:
  explicit lumb(QWidget* parent = nullptr);
  ~lumb() override;

  // The caption's colour in the normal state.
  Colour ForeColor() const { return foreColor_; }
  void setForeColor(Colour value);
  // The control's own enabled flag (QWidget::setEnabled writes it).
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  // The caption's tooltip.
  QString ToolTipText() const;
  void setToolTipText(const QString& value);
  QString Caption() const;
  void setCaption(const QString& value);
  qint32 MousePointer() const { return mousePointer_; }
  void setMousePointer(qint32 value);
  const Picture& MouseIcon() const { return mouseIcon_; }
  void setMouseIcon(const Picture& value);

  // The hover look: face colours and caption colour under the pointer.
  Colour HighColor1() const { return highColor1_; }
  void setHighColor1(Colour value);
  Colour HighColor2() const { return highColor2_; }
  void setHighColor2(Colour value);
  Colour HighTextColor() const { return highTextColor_; }
  void setHighTextColor(Colour value);
  bool HighlightOnHover() const { return highlightOnHover_; }
  void setHighlightOnHover(bool value);

  // The normal face: BackColor1 at the left or top edge, BackColor2 at the
  // other; without Gradient the face shows the surface's own background.
  qint32 GradientStyle() const { return gradientStyle_; }
  // Styles other than grHorizontal and grVertical are refused (the style is
  // then grHorizontal).
  std::optional<ControlError> setGradientStyle(qint32 value);
  Colour BackColor1() const { return backColor1_; }
  void setBackColor1(Colour value);
  Colour BackColor2() const { return backColor2_; }
  void setBackColor2(Colour value);
  bool Gradient() const { return gradient_; }
  void setGradient(bool value);

  // The icon, its size (IcoSize; writing a width or height makes it icCustom),
  // its place (AlignType) and its distance from the edge, in pixels.
  const Picture& Icon() const { return icon_; }
  void setIcon(const Picture& value);
  qint32 IconSize() const { return iconSize_; }
  void setIconSize(qint32 value);
  qint32 IconAlign() const { return iconAlign_; }
  void setIconAlign(qint32 value);
  qint32 IconWidth() const { return iconWidth_; }
  void setIconWidth(qint32 value);
  qint32 IconHeight() const { return iconHeight_; }
  void setIconHeight(qint32 value);
  qint32 IcoDistFromEdge() const { return icoDistFromEdge_; }
  void setIcoDistFromEdge(qint32 value);
  // The caption's place (AlignType); it has no margin of its own.
  qint32 TextAlign() const { return textAlign_; }
  void setTextAlign(qint32 value);
  qint32 BorderStyle3D() const { return borderStyle3D_; }
  void setBorderStyle3D(qint32 value);

  // Shows the surface's image again.
  void Refresh();
  // The direct colour of a colour value (system colours from the palette), or
  // -1 when it has none. There are no palettes here: hPal is not used.
  qint32 TranslateColor(Colour oClr, qint32 hPal = 0) const;
  static qint32 UnRGB(qint32 ColorVal, qint32 Part) { return lumabutton::UnRGB(ColorVal, Part); }

  // Takes every saved setting from the bag (a missing one takes its default),
  // then lays out and paints the face as after a resize.
  void ReadProperties(const PropertyBag& bag);
  // Saves every setting that differs from its default.
  void WriteProperties(PropertyBag& bag) const;

 signals:
  void Click();
  void DblClick();
  // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X and Y
  // in twips from the surface's (or, over the caption, the caption's) corner.
  void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
  void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
  void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
  void KeyDown(qint16 KeyCode, qint16 Shift);
  void KeyPress(qint16 KeyAscii);
  void KeyUp(qint16 KeyCode, qint16 Shift);
  void Resize();
  void Show();
  // A property was written (the container's cue that the settings changed).
  void PropertyChanged(const QString& name);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class FaceState { Norm, High };

  // The surface.
  QRect InnerRect() const;
  QImage& Surface();
  QColor Background() const;
  void Cls();
  void PaintGradientH(Colour c1, Colour c2);
  void PaintGradientV(Colour c1, Colour c2);
  void PaintGradient(Colour c1, Colour c2, GradientMode mode);
  void PaintFace(qint32 style, Colour c1, Colour c2);
  // The face in BackColor1 and BackColor2 with the raised edge.
  void PaintNormalFace();
  void DrawRaisedBorder();
  void DrawSunkenBorder();
  void DrawBorder(int thinKind, int thickKind);
  // The keyboard focus, drawn over the face.
  void DrawFocusMark(QPainter& painter) const;
  void SetCaptionColour(Colour colour);

  // Layout and the pressed look.
  void LayoutCaption();
  void LayoutIcon();
  void LayoutFace();
  void ClearRestored() { restored_ = false; }
  void RestoreFace();
  void PressFace(bool byPointer);
  void RepaintState();
  void ResizeFace();
  void SetCaptionText(const QString& text);
  void SetCustomIconSide(qint32& side, qint32 value, const QString& name);
  void ApplyPointer();
  void ApplySurfaceBorder();

  // The pointer and the keys.
  void HandleMouseMove(qint16 button, qint16 shift, float x, float y);
  void PointerLeft();
  bool CaptionEvent(QEvent* event);
  void ReleaseKeyPress();

  QLabel* Label1;
  IconImage* Ico;
  QImage surface_;

  Colour foreColor_ = defaults::ForeColor;
  Colour captionColour_ = defaults::ForeColor;  // the caption label's text colour
  Colour highColor1_ = defaults::HighColor1;
  Colour highColor2_ = defaults::HighColor2;
  Colour highTextColor_ = defaults::HighTextColor;
  Colour backColor1_ = defaults::BackColor1;
  Colour backColor2_ = defaults::BackColor2;
  bool highlightOnHover_ = true;
  bool gradient_ = true;
  qint32 gradientStyle_ = grVertical;
  qint32 iconSize_ = icLarge;
  qint32 iconAlign_ = alCenter;
  qint32 iconWidth_ = 32;
  qint32 iconHeight_ = 32;
  qint32 textAlign_ = alCenter;
  qint32 icoDistFromEdge_ = 5;
  qint32 borderStyle3D_ = ThinBorder;
  qint32 mousePointer_ = 0;
  Picture mouseIcon_;
  Picture icon_;
  // The surface's own frame (0 none, 1 a single line) and background (0
  // transparent, 1 the palette's button colour).
  qint32 surfaceBorderStyle_ = 0;
  qint32 backStyle_ = 0;

  FaceState State = FaceState::Norm;
  bool MouseIsDown = false;
  bool restored_ = false;
  // Stands for the pointer capture: taken when the pointer comes onto the
  // button, given up when it leaves (or another window takes the input).
  bool holdsCapture_ = false;
  int pressingKey_ = 0;     // the key holding the button down, if any
  bool ownEnabled_ = true;  // as last announced
};

// A new control for its ProgID ("lumaButton.lumb", letter case ignored), owned
// by `parent` (or by the caller without one); nullptr for any other ProgID.
LUMABUTTON_EXPORT lumb* createControl(const QString& progId, QWidget* parent = nullptr);

}  // namespace lumabutton
