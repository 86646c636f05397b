/*
 * Filters what reaches the custom piece-size box. Typed characters go through Txt999_KeyPress,
 * which may swallow them. Text from the clipboard, the X11 selection, the context menu's Paste or
 * an input method is cut down by FilterSizeText before QLineEdit sees it. All other input falls
 * through to QLineEdit's own handling.
 */
#include "frontend/qt/size_text_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <memory>

#include "split/piece_size.h"

namespace vorpa {

SizeTextBox::SizeTextBox(const Form1& form, QWidget* parent) : QLineEdit(parent), form_(form) {
  setAcceptDrops(false);
}

// Inserts at the cursor only what FilterSizeText keeps for this box; when nothing survives, insert
// is not called at all.
void SizeTextBox::InsertFiltered(const QString& text) {
  const std::string kept = FilterSizeText(form_.Txt999, text.toStdString());
  if (!kept.empty()) insert(QString::fromStdString(kept));
}

void SizeTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    InsertFiltered(QApplication::clipboard()->text());
    return;
  }
  const QString text = event->text();
  // Control characters (below 0x20, such as Backspace) skip the filter and go straight to
  // QLineEdit. A non-ASCII character reaches Txt999_KeyPress as key 0, and any key still 0
  // afterwards is dropped.
  if (!text.isEmpty() && text.front().unicode() >= 0x20) {
    const char16_t code = text.front().unicode();
    int16_t key = code < 0x80 ? static_cast<int16_t>(code) : 0;
    Txt999_KeyPress(form_, key);
    if (key == 0) return;
  }
  QLineEdit::keyPressEvent(event);
}

void SizeTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // Keeps the pre-edit text, its attributes and the replacement range, but commits only the
  // filtered string, so composed input follows the same rule as typing.
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(
      QString::fromStdString(FilterSizeText(form_.Txt999, event->commitString().toStdString())),
      event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
}

void SizeTextBox::mouseReleaseEvent(QMouseEvent* event) {
  // The X11 selection pasted with the middle button.
  if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
    InsertFiltered(QApplication::clipboard()->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void SizeTextBox::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
    // Drops QLineEdit's own paste connection before adding the filtered one, so the raw clipboard
    // text is not inserted as well.
    paste->disconnect();
    connect(paste, &QAction::triggered, this,
            [this] { InsertFiltered(QApplication::clipboard()->text()); });
  }
  menu->exec(event->globalPos());
}

void SizeTextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After the click that gave the focus has placed the cursor; the cursor
  // goes to the start so that the beginning of a long text stays in view.
  QTimer::singleShot(0, this, [this] { setSelection(int(text().size()), -int(text().size())); });
}

}  // namespace vorpa
