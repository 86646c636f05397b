// The pointer, the keys and the focus: hover, press, release, double click.
//
// The control holds a pointer "capture" from the moment the pointer comes onto
// it until it leaves: the first move over the button restores its raised look
// and lights the hover colours, and leaving paints the normal face again. Qt
// reports the leaving as a leave event, or, while a button is held (Qt's
// implicit grab), as moves outside the surface.
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "gradientbutton/lumb.h"

namespace lumabutton {
namespace {

qint16 ButtonCode(Qt::MouseButtons buttons) {
  qint16 code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

qint16 ShiftCode(Qt::KeyboardModifiers modifiers) {
  qint16 code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

float Twips(qreal pixels) {
  return static_cast<float>(pixels * kTwipsPerPixel);
}

// The desktop's key code of a Qt key: letters and digits are the same, the
// others come from this table; 0 for a key without one.
qint16 KeyCode(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<qint16>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<qint16>(0x70 + key - Qt::Key_F1);
  static constexpr std::pair<int, qint16> kCodes[] = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},        {Qt::Key_Return, 0x0D},
      {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},
      {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
      {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},
      {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
      {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},
      {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},
      {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91},
  };
  for (const auto& [qtKey, code] : kCodes) {
    if (qtKey == key) return code;
  }
  return 0;
}

bool IsPressKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

void lumb::HandleMouseMove(qint16 button, qint16 shift, float x, float y) {
  if (holdsCapture_) {
    if (x < 0 || x > Twips(width()) || y < 0 || y > Twips(height())) PointerLeft();
  } else {
    RestoreFace();
    holdsCapture_ = true;
    if (highlightOnHover_) {
      SetCaptionColour(highTextColor_);
      if (State != FaceState::High) {
        PaintFace(gradientStyle_, highColor1_, highColor2_);
        DrawRaisedBorder();
        State = FaceState::High;
      }
    }
  }
  emit MouseMove(button, shift, x, y);
}

void lumb::PointerLeft() {
  holdsCapture_ = false;
  if (!MouseIsDown) ClearRestored();
  PaintNormalFace();
  State = FaceState::Norm;
  SetCaptionColour(foreColor_);
}

void lumb::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position() - InnerRect().topLeft();
  HandleMouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), Twips(at.x()),
                  Twips(at.y()));
}

void lumb::leaveEvent(QEvent*) {
  if (!holdsCapture_) return;
  const QPointF at = mapFromGlobal(QCursor::pos()) - InnerRect().topLeft();
  PointerLeft();
  emit MouseMove(ButtonCode(QGuiApplication::mouseButtons()),
                 ShiftCode(QGuiApplication::keyboardModifiers()), Twips(at.x()), Twips(at.y()));
}

// Only the left button presses the face and clicks; the others raise their
// MouseDown and MouseUp and nothing else. The second press of a double click
// is left to the double-click event that follows it.
void lumb::mousePressEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  if (left && event->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return;
  const QPointF at = event->position() - InnerRect().topLeft();
  const QPointer<lumb> alive(this);
  emit MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), Twips(at.x()),
                 Twips(at.y()));
  if (!alive || !left) return;
  MouseIsDown = true;
  Refresh();
  PressFace(true);
}

void lumb::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF at = event->position() - InnerRect().topLeft();
  const QPointer<lumb> alive(this);
  emit MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), Twips(at.x()),
               Twips(at.y()));
  if (!alive || event->button() != Qt::LeftButton) return;
  RestoreFace();
  MouseIsDown = false;
}

void lumb::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  const QPointer<lumb> alive(this);
  emit DblClick();
  if (!alive) return;
  State = FaceState::Norm;
  RepaintState();
}

// The caption passes its pointer moves on with its own coordinates; pressing
// on it presses the button without MouseDown or MouseUp.
bool lumb::CaptionEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* move = static_cast<QMouseEvent*>(event);
      HandleMouseMove(ButtonCode(move->buttons()), ShiftCode(move->modifiers()),
                      Twips(move->position().x()), Twips(move->position().y()));
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() == Qt::LeftButton &&
          !press->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
        MouseIsDown = true;
        PressFace(true);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MouseIsDown = false;
        RestoreFace();
      }
      return true;
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

bool lumb::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1) return CaptionEvent(event);
  return QWidget::eventFilter(watched, event);
}

// Space and Enter press a focused button as the left mouse button pressed on
// its caption would: Click when the key goes down, the raised look back when
// it comes up. The keys also pass on as KeyDown, KeyPress and KeyUp.
void lumb::keyPressEvent(QKeyEvent* event) {
  const QPointer<lumb> alive(this);
  emit KeyDown(KeyCode(event->key()), ShiftCode(event->modifiers()));
  if (alive && event->text().size() == 1)
    emit KeyPress(static_cast<qint16>(event->text()[0].unicode()));
  if (!alive) return;
  if (!IsPressKey(event->key())) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (event->isAutoRepeat() || pressingKey_ != 0) return;
  pressingKey_ = event->key();
  MouseIsDown = true;
  PressFace(false);
}

void lumb::keyReleaseEvent(QKeyEvent* event) {
  const QPointer<lumb> alive(this);
  emit KeyUp(KeyCode(event->key()), ShiftCode(event->modifiers()));
  if (!alive) return;
  if (!IsPressKey(event->key())) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  if (!event->isAutoRepeat() && event->key() == pressingKey_) ReleaseKeyPress();
}

void lumb::ReleaseKeyPress() {
  pressingKey_ = 0;
  MouseIsDown = false;
  RestoreFace();
}

void lumb::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void lumb::focusOutEvent(QFocusEvent* event) {
  if (pressingKey_ != 0) ReleaseKeyPress();
  RepaintState();
  ClearRestored();
  QWidget::focusOutEvent(event);
}

void lumb::showEvent(QShowEvent*) {
  emit Show();
}

bool lumb::event(QEvent* event) {
  // Another window (a message box from a Click handler, say) took the input
  // and with it the pointer: the pointer has left as far as the button can
  // tell, and it shows its normal face rather than stay lit.
  if (event->type() == QEvent::WindowDeactivate && holdsCapture_) PointerLeft();
  return QWidget::event(event);
}

void lumb::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      // A disabled button takes no pointer: lit, it would stay lit until the
      // pointer came back after it was enabled again.
      if (!isEnabled() && holdsCapture_) PointerLeft();
      if (Enabled() != ownEnabled_) {
        ownEnabled_ = Enabled();
        emit PropertyChanged(QStringLiteral("Enabled"));
      }
      break;
    case QEvent::FontChange:
      // The caption (which has just taken the font) sizes itself to its text
      // where it stands.
      Label1->adjustSize();
      emit PropertyChanged(QStringLiteral("Font"));
      break;
    case QEvent::PaletteChange:
      SetCaptionColour(captionColour_);
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

}  // namespace lumabutton
