#include "progressbar/progress_bar_accessible.h"

#include <QAccessibleWidget>

#include "gradientbutton/accessible_factory.h"
#include "progressbar/progress_bar.h"

namespace vorpa {
namespace {

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgressBarAccessible(ProgressBar* bar)
      : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QStringLiteral("%1%").arg(Bar()->Percent());
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return int(Bar()->Percent()); }
  // The job sets the value; a screen reader only reads it.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  const ProgressBar* Bar() const { return static_cast<const ProgressBar*>(object()); }
};

}  // namespace

void InstallProgressBarAccessibility() {
  lumabutton::InstallAccessibleFactory<ProgressBar, ProgressBarAccessible>();
}

void AnnouncePercent(ProgressBar* bar) {
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(bar, int(bar->Percent()));
  QAccessible::updateAccessibility(&event);
}

}  // namespace vorpa
