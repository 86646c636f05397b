#pragma once
// ProgressBar ("VorpaPro.ProgressBar"): a row of LED cells in a blue frame with
// a mark at every quarter, a glossy fill that grows with the percentage and the
// value written in the middle; grey when disabled. The main window holds one,
// barra2. Colours are 0x00BBGGRR values.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace lumabutton {
class PropertyBag;
}

namespace vorpa {

class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProgId = "VorpaPro.ProgressBar";
  static constexpr uint32_t kDefaultForeColor = 0xFFFFC0;
  static constexpr uint32_t kDefaultShadowColor = 0x808080;
  static constexpr int32_t kDefaultSize = 3;
  // Shown in place of the value at 0 %.
  static constexpr const char* kWebAddress = "vorpa.example.org";

  explicit ProgressBar(QWidget* parent = nullptr);

  uint32_t ForeColor() const { return foreColor_; }
  void setForeColor(uint32_t color);
  int16_t Percent() const { return percent_; }
  // Clamped to 0..100; raises Change when enabled and the value differs.
  void setPercent(int value);
  uint32_t ShadowColor() const { return shadowColor_; }
  void setShadowColor(uint32_t color);
  bool ShowPercent() const { return showPercent_; }
  void setShowPercent(bool show);
  bool ShowShadow() const { return showShadow_; }
  void setShowShadow(bool show);
  // The bar has 8 × (Size + 1) cells; its width follows.
  int32_t Size() const { return size_; }
  void setSize(int32_t size);

  // Pixels per percent of the fill.
  float Unit() const { return unit_; }

  // The seven saved properties; a missing one takes its default, and a saved
  // Percent is taken as it is.
  void ReadProperties(const lumabutton::PropertyBag& bag);
  // Saves what differs from the defaults.
  void WriteProperties(lumabutton::PropertyBag& bag) const;

 signals:
  void Change();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ApplyEnabled();
  void BuildFrame();
  void Redraw();
  void DrawGreyed();
  void DrawText(bool shadow);
  // A property write redraws, then lets the window around repaint and handle
  // input, so a job that reports progress keeps its window alive.
  void Yield();

  const QImage picBar_;
  QImage background_;
  QImage surface_;
  uint32_t foreColor_ = kDefaultForeColor;
  uint32_t shadowColor_ = kDefaultShadowColor;
  int16_t percent_ = 0;
  bool showPercent_ = true;
  bool showShadow_ = true;
  int32_t size_ = kDefaultSize;
  float unit_ = 0;
  bool blockEnabledChange_ = false;
};

}  // namespace vorpa
