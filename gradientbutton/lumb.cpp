// The control's properties, what writing each one does, and saving and
// loading them through a property bag.
#include "gradientbutton/lumb.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>

#include "gradientbutton/icon_image.h"
#include "gradientbutton/lumb_accessible.h"

namespace lumabutton {
namespace {

// The cursor of a mouse-pointer code; nothing for the default (0) and codes
// this platform has no cursor for.
std::optional<QCursor> PointerCursor(qint32 code, const Picture& mouseIcon) {
  // The table is indexed directly by the pointer code, so its order must follow the codes. Entry 0
  // is never read, because the range check below starts at 1.
  static constexpr Qt::CursorShape kShapes[] = {
      Qt::ArrowCursor,      // 0, unused
      Qt::ArrowCursor,      // 1 arrow
      Qt::CrossCursor,      // 2 cross
      Qt::IBeamCursor,      // 3 I-beam
      Qt::ArrowCursor,      // 4 icon
      Qt::SizeAllCursor,    // 5 size
      Qt::SizeBDiagCursor,  // 6 size NE-SW
      Qt::SizeVerCursor,    // 7 size N-S
      Qt::SizeFDiagCursor,  // 8 size NW-SE
      Qt::SizeHorCursor,    // 9 size W-E
      Qt::UpArrowCursor,    // 10 up arrow
      Qt::WaitCursor,       // 11 hourglass
      Qt::ForbiddenCursor,  // 12 no drop
      Qt::BusyCursor,       // 13 arrow and hourglass
      Qt::WhatsThisCursor,  // 14 arrow and question mark
      Qt::SizeAllCursor,    // 15 size all
  };
  constexpr qint32 kCustom = 99;
  // Code 99 with an icon set turns that icon, rendered at 32x32, into the cursor. Code 99 with no
  // icon falls to the range check: 99 is not below 16, so the result is no cursor.
  if (code == kCustom && !mouseIcon.isNull()) return QCursor(mouseIcon.Render(QSize(32, 32)));
  // Only codes 1 to 15 pick a shape. Code 0, negative codes and code 16 or above (16 < 16 fails)
  // give nothing.
  if (code >= 1 && code < static_cast<qint32>(std::size(kShapes))) return QCursor(kShapes[code]);
  return std::nullopt;
}

}  // namespace

// Label1 and Ico are children of the control, so Qt deletes them with it. Both are made in the
// initializer list so that the body can use them.
lumb::lumb(QWidget* parent) : QWidget(parent), Label1(new QLabel(this)), Ico(new IconImage(this)) {
  // Each construction calls this, and calls after the first change nothing.
  InstallLumbAccessibility();
  // The caption lies over the icon where the two meet.
  Label1->raise();
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setText(QString::fromLatin1(defaults::Caption));
  // Mouse tracking plus this filter send the label's moves through the control's eventFilter, so
  // the pointer over the caption still reaches the control.
  Label1->setMouseTracking(true);
  Label1->installEventFilter(this);
  // The label is sized to its text, and LayoutCaption places it from that size. This is why every
  // caption change sizes it again.
  Label1->adjustSize();
  Ico->setObjectName(QStringLiteral("Ico"));
  setMouseTracking(true);
  // StrongFocus lets both Tab and a click give the control focus, and focus is what paintEvent
  // checks before drawing the dotted mark.
  setFocusPolicy(Qt::StrongFocus);
  SetCaptionColour(defaults::ForeColor);
  // At 15 twips to the pixel, 1830 by 645 twips is 122 by 43 pixels.
  resize(vorpa::TwipsToPixels(kDesignWidthTwips), vorpa::TwipsToPixels(kDesignHeightTwips));
  LayoutFace();
  // LayoutFace drew the raised edge, but Cls then fills the surface with the background, so a new
  // control shows a plain surface until its face is painted again.
  Cls();
}

lumb::~lumb() = default;

// The caption takes the colour at once, even during a hover. foreColor_ keeps the normal colour so
// that RepaintState can bring it back.
void lumb::setForeColor(Colour value) {
  SetCaptionColour(value);
  foreColor_ = value;
  emit PropertyChanged(QStringLiteral("ForeColor"));
}

// The tooltip is stored on the caption label rather than on the control, so it shows when the
// pointer is over the caption.
QString lumb::ToolTipText() const {
  return Label1->toolTip();
}

void lumb::setToolTipText(const QString& value) {
  Label1->setToolTip(value);
  emit PropertyChanged(QStringLiteral("ToolTipText"));
}

QString lumb::Caption() const {
  return Label1->text();
}

// SetCaptionText lays out the face only when the text actually changes. LayoutCaption runs again
// here so that an unchanged text is still placed.
void lumb::setCaption(const QString& value) {
  SetCaptionText(value);
  LayoutCaption();
  emit PropertyChanged(QStringLiteral("Caption"));
}

void lumb::setMousePointer(qint32 value) {
  mousePointer_ = value;
  ApplyPointer();
  emit PropertyChanged(QStringLiteral("MousePointer"));
}

void lumb::setMouseIcon(const Picture& value) {
  mouseIcon_ = value;
  ApplyPointer();
  emit PropertyChanged(QStringLiteral("MouseIcon"));
}

// The cursor depends on both the pointer code and the icon, so writing either one comes back here.
void lumb::ApplyPointer() {
  const std::optional<QCursor> cursor = PointerCursor(mousePointer_, mouseIcon_);
  // Ico is left out because it takes no mouse input. The cursor shown over it is the surface's.
  for (QWidget* part : {static_cast<QWidget*>(this), static_cast<QWidget*>(Label1)}) {
    if (cursor) {
      part->setCursor(*cursor);
    } else {
      // With no cursor set, each widget shows its parent's cursor: the label shows the control's,
      // and the control shows its container's.
      part->unsetCursor();
    }
  }
}

// The hover colours are only stored here, with nothing repainted. RepaintState uses them the next
// time it paints the High state.
void lumb::setHighColor1(Colour value) {
  highColor1_ = value;
  emit PropertyChanged(QStringLiteral("HighColor1"));
}

void lumb::setHighColor2(Colour value) {
  highColor2_ = value;
  emit PropertyChanged(QStringLiteral("HighColor2"));
}

void lumb::setHighTextColor(Colour value) {
  highTextColor_ = value;
  emit PropertyChanged(QStringLiteral("HighTextColor"));
}

void lumb::setHighlightOnHover(bool value) {
  highlightOnHover_ = value;
  emit PropertyChanged(QStringLiteral("HighlightOnHover"));
}

// A refused value is stored first and then replaced with grHorizontal after the surface is
// cleared; no PropertyChanged is raised. For example, 3 leaves the style at 1, the face blank, and
// the error returned.
std::optional<ControlError> lumb::setGradientStyle(qint32 value) {
  gradientStyle_ = static_cast<qint16>(value);
  if (value != grHorizontal && value != grVertical) {
    Cls();
    gradientStyle_ = grHorizontal;
    return ControlError{kInvalidGradientStyleError, QStringLiteral("Invalid HighlightStyle Value")};
  }
  PaintNormalFace();
  emit PropertyChanged(QStringLiteral("GradientStyle"));
  return std::nullopt;
}

void lumb::setBackColor1(Colour value) {
  backColor1_ = value;
  PaintNormalFace();
  emit PropertyChanged(QStringLiteral("BackColor1"));
}

void lumb::setBackColor2(Colour value) {
  backColor2_ = value;
  PaintNormalFace();
  emit PropertyChanged(QStringLiteral("BackColor2"));
}

// Turning the gradient on paints the gradient alone, without the raised edge. Turning it off
// clears the surface to the background.
void lumb::setGradient(bool value) {
  gradient_ = value;
  if (gradient_) {
    PaintFace(gradientStyle_, backColor1_, backColor2_);
  } else {
    Cls();
  }
  emit PropertyChanged(QStringLiteral("Gradient"));
}

void lumb::setIcon(const Picture& value) {
  icon_ = value;
  LayoutIcon();
  emit PropertyChanged(QStringLiteral("Icon"));
}

// IconWidth and IconHeight are announced as well, because LayoutIcon overwrites them: 16 for
// icSmall, 32 for icLarge and the inner size for icStretch.
void lumb::setIconSize(qint32 value) {
  iconSize_ = value;
  LayoutIcon();
  emit PropertyChanged(QStringLiteral("IconSize"));
  emit PropertyChanged(QStringLiteral("IconHeight"));
  emit PropertyChanged(QStringLiteral("IconWidth"));
}

void lumb::setIconAlign(qint32 value) {
  iconAlign_ = value;
  LayoutIcon();
  emit PropertyChanged(QStringLiteral("IconAlign"));
}

void lumb::setIconWidth(qint32 value) {
  SetCustomIconSide(iconWidth_, value, QStringLiteral("IconWidth"));
}

void lumb::setIconHeight(qint32 value) {
  SetCustomIconSide(iconHeight_, value, QStringLiteral("IconHeight"));
}

// Writing either side switches the size to icCustom so that LayoutIcon keeps both stored sides.
// For example, icLarge followed by IconWidth 48 gives a 48x32 image.
void lumb::SetCustomIconSide(qint32& side, qint32 value, const QString& name) {
  side = value;
  iconSize_ = icCustom;
  LayoutIcon();
  emit PropertyChanged(name);
  emit PropertyChanged(QStringLiteral("IconSize"));
}

void lumb::setIcoDistFromEdge(qint32 value) {
  icoDistFromEdge_ = value;
  LayoutIcon();
  emit PropertyChanged(QStringLiteral("IcoDistFromEdge"));
}

void lumb::setTextAlign(qint32 value) {
  textAlign_ = value;
  LayoutCaption();
  emit PropertyChanged(QStringLiteral("TextAlign"));
}

void lumb::setBorderStyle3D(qint32 value) {
  borderStyle3D_ = value;
  // The whole face is repainted in its current state so that the edge takes its new thickness.
  RepaintState();
  emit PropertyChanged(QStringLiteral("BorderStyle3D"));
}

// This only schedules a repaint of the kept surface image; nothing is drawn into it.
void lumb::Refresh() {
  update();
}

qint32 lumb::TranslateColor(Colour oClr, qint32 hPal) const {
  Q_UNUSED(hPal);
  // System colours are resolved from the control's own palette.
  const std::optional<quint32> direct = OleTranslateColor(oClr, palette());
  return direct ? static_cast<qint32>(*direct) : -1;
}

namespace {

// The container's font, which a control without a font of its own shows.
QFont AmbientFont(const QWidget& control) {
  // Without a parent, the application font stands in for the container's font.
  return control.parentWidget() != nullptr ? control.parentWidget()->font() : QApplication::font();
}

}  // namespace

// Fields are assigned directly instead of through the setters, so no PropertyChanged is emitted
// and nothing repaints per key. ResizeFace at the end lays out and paints once.
void lumb::ReadProperties(const PropertyBag& bag) {
  SetCaptionColour(bag.ReadProperty<Colour>(u"ForeColor", defaults::ForeColor));
  foreColor_ = captionColour_;
  setEnabled(bag.ReadProperty<bool>(u"Enabled", true));
  const FontSpec ambient = FontSpec::Of(AmbientFont(*this));
  const FontSpec font = bag.ReadProperty<FontSpec>(u"Font", ambient);
  // A font equal to the ambient one is not set on the widget, so the control keeps following its
  // container. A bag with no Font key gives the ambient font, which compares equal, so QFont() is
  // set.
  setFont(font == ambient ? QFont() : font.ToFont());
  surfaceBorderStyle_ = bag.ReadProperty<qint32>(u"BorderStyle", 0);
  // A single-line frame makes the contents margins 1, which shrinks InnerRect before the layout
  // below.
  ApplySurfaceBorder();
  backStyle_ = bag.ReadProperty<qint32>(u"BackStyle", 0);
  Label1->setToolTip(bag.ReadProperty<QString>(u"ToolTipText", QString()));
  // When both keys are present, the Caption key read further down replaces this text.
  SetCaptionText(bag.ReadProperty<QString>(u"checkcaption", QStringLiteral("Test")));
  LayoutFace();
  highColor1_ = bag.ReadProperty<Colour>(u"HighColor1", defaults::HighColor1);
  highlightOnHover_ = bag.ReadProperty<bool>(u"HighlightOnHover", true);
  // The style is taken as stored. ResizeFace paints 0 as vertical, and any value other than 0, 1
  // or 2 paints no gradient.
  gradientStyle_ = static_cast<qint16>(bag.ReadProperty<qint32>(u"HighlightStyle", grVertical));
  highColor2_ = bag.ReadProperty<Colour>(u"HighColor2", defaults::HighColor2);
  SetCaptionText(bag.ReadProperty<QString>(u"Caption", QString::fromLatin1(defaults::Caption)));
  mouseIcon_ = bag.ReadProperty<Picture>(u"MouseIcon", Picture());
  mousePointer_ = bag.ReadProperty<qint32>(u"MousePointer", 0);
  // This runs only after both MouseIcon and MousePointer are read, since the cursor needs both.
  ApplyPointer();
  highTextColor_ = bag.ReadProperty<Colour>(u"HighTextColor", defaults::HighTextColor);
  backColor1_ = bag.ReadProperty<Colour>(u"BackColor1", defaults::BackColor1);
  backColor2_ = bag.ReadProperty<Colour>(u"BackColor2", defaults::BackColor2);
  gradient_ = bag.ReadProperty<bool>(u"Gradient", true);
  icon_ = bag.ReadProperty<Picture>(u"Icon", Picture());
  iconSize_ = bag.ReadProperty<qint32>(u"IconSize", icLarge);
  iconAlign_ = bag.ReadProperty<qint32>(u"IconAlign", alCenter);
  iconWidth_ = bag.ReadProperty<qint32>(u"IconWidth", 32);
  iconHeight_ = bag.ReadProperty<qint32>(u"IconHeight", 32);
  textAlign_ = bag.ReadProperty<qint32>(u"TextAlign", alCenter);
  icoDistFromEdge_ = bag.ReadProperty<qint32>(u"IcoDistFromEdge", 5);
  borderStyle3D_ = bag.ReadProperty<qint32>(u"BorderStyle3D", ThinBorder);
  ResizeFace();
}

// Each default here must match the one ReadProperties uses for the same key. Otherwise a setting
// left at its default would read back as something else.
void lumb::WriteProperties(PropertyBag& bag) const {
  // This saves captionColour_, the colour the caption actually shows; during a hover that is
  // HighTextColor rather than foreColor_.
  bag.WriteProperty<Colour>(u"ForeColor", captionColour_, defaults::ForeColor);
  bag.WriteProperty<bool>(u"Enabled", Enabled(), true);
  bag.WriteProperty<FontSpec>(u"Font", FontSpec::Of(font()), FontSpec::Of(AmbientFont(*this)));
  bag.WriteProperty<qint32>(u"BorderStyle", surfaceBorderStyle_, 0);
  bag.WriteProperty<qint32>(u"BackStyle", backStyle_, 0);
  bag.WriteProperty<QString>(u"ToolTipText", Label1->toolTip(), QString());
  // The caption text is saved under both checkcaption and Caption.
  bag.WriteProperty<QString>(u"checkcaption", Label1->text(), QStringLiteral("Test"));
  bag.WriteProperty<Colour>(u"HighColor1", highColor1_, defaults::HighColor1);
  bag.WriteProperty<bool>(u"HighlightOnHover", highlightOnHover_, true);
  bag.WriteProperty<qint32>(u"HighlightStyle", gradientStyle_, grVertical);
  bag.WriteProperty<Colour>(u"HighColor2", highColor2_, defaults::HighColor2);
  bag.WriteProperty<QString>(u"Caption", Label1->text(), QString::fromLatin1(defaults::Caption));
  bag.WriteProperty<Picture>(u"MouseIcon", mouseIcon_, Picture());
  bag.WriteProperty<qint32>(u"MousePointer", mousePointer_, 0);
  bag.WriteProperty<Colour>(u"HighTextColor", highTextColor_, defaults::HighTextColor);
  bag.WriteProperty<Colour>(u"BackColor1", backColor1_, defaults::BackColor1);
  bag.WriteProperty<Colour>(u"BackColor2", backColor2_, defaults::BackColor2);
  bag.WriteProperty<bool>(u"Gradient", gradient_, true);
  bag.WriteProperty<Picture>(u"Icon", icon_, Picture());
  bag.WriteProperty<qint32>(u"IconSize", iconSize_, icLarge);
  bag.WriteProperty<qint32>(u"IconAlign", iconAlign_, alCenter);
  // These hold what LayoutIcon last wrote, so icSmall saves 16 for both sides, since that differs
  // from 32.
  bag.WriteProperty<qint32>(u"IconWidth", iconWidth_, 32);
  bag.WriteProperty<qint32>(u"IconHeight", iconHeight_, 32);
  bag.WriteProperty<qint32>(u"TextAlign", textAlign_, alCenter);
  bag.WriteProperty<qint32>(u"IcoDistFromEdge", icoDistFromEdge_, 5);
  bag.WriteProperty<qint32>(u"BorderStyle3D", borderStyle3D_, ThinBorder);
}

lumb* createControl(const QString& progId, QWidget* parent) {
  // The comparison ignores letter case, so "LUMABUTTON.LUMB" also gives a control.
  if (progId.compare(QLatin1String(kProgId), Qt::CaseInsensitive) != 0) return nullptr;
  return new lumb(parent);
}

}  // namespace lumabutton
