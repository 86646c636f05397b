#pragma once
// The longest stretch a widget went without a paint while it was watched:
// how long the window looked frozen.

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>

class PaintGaps : public QObject {
 public:
  explicit PaintGaps(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintGaps() override { widget_->removeEventFilter(this); }
  void Start() {
    longest_ = 0;
    since_.start();
  }
  // Milliseconds, up to now.
  qint64 Longest() const { return std::max(longest_, since_.elapsed()); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && since_.isValid()) {
      longest_ = std::max(longest_, since_.restart());
    }
    return false;
  }

 private:
  QWidget* widget_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};
