#pragma once
// Txt999, the custom piece-size box: typed keys go through Txt999_KeyPress,
// text pasted by any means keeps only what typing could have entered, and the
// whole text is selected when the box gets the focus.

#include <QLineEdit>

#include "core/form1.h"

namespace vorpa {

class SizeTextBox : public QLineEdit {
  Q_OBJECT

 public:
  SizeTextBox(const Form1& form, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void InsertFiltered(const QString& text);

  const Form1& form_;
};

}  // namespace vorpa
