#pragma once
// Form1 on screen: every control at its designed place (15 twips to the pixel),
// showing Form1's state and handing every click to Form1's handlers. The window
// keeps its own layout (sizes and places in twips) and whether a job is
// running; Form1 only says which state the window is in.

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "core/form1.h"
#include "frontend/qt/list_entry_sizes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace vorpa {

class ProgressBar;
class SizeTextBox;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Form1& form);

  // The start without arguments: compact, shown and centred, the custom size
  // selected with the focus in its box.
  void Start();
  // Shows Form1's state: size and place, panels, enabled flags, check marks,
  // texts and captions.
  void Mirror();
  // The bar shows percent, and the window repaints at once; false when the
  // bar showed it already and nothing was repainted.
  bool ShowPercent(int16_t percent);
  // What the bar shows now.
  int16_t BarPercent() const;
  // While a job runs its frames stay disabled and a close request waits.
  bool JobRunning() const { return jobDepth_ > 0; }
  // Escape or the Cancel button while a job runs: true once, for the host to
  // ask the user.
  bool TakeCancelWish() { return std::exchange(cancelWish_, false); }
  // The user said Yes: the running job stops at its next step.
  void StopJob() { stopping_ = JobRunning(); }
  bool JobStopping() const { return stopping_; }
  // The running job's item, speed and time left, on the bar's tooltip.
  void ShowProgressLine(const QString& line);

  // The window's outer size in twips: one width, and a height for the compact
  // state and one for the expanded state that shows the work list.
  static constexpr int kWindowWidth = 5370;
  static constexpr int kCompactHeight = 2985;
  static constexpr int kExpandedHeight = 6330;
  // Twips of the outer size that the window frame takes: the client area is
  // the outer size less this.
  static constexpr int kFrameWidthTwips = 90;
  static constexpr int kFrameHeightTwips = 375;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void BuildMainFrame(QWidget* frame1);
  void BuildSizeFrame(QWidget* frame1);
  void BuildOptionsPanel(QWidget* frame1);
  void BuildWorkListArea(QWidget* frame1);
  void ChainTabOrder();
  QWidget* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                  std::function<void()> onClick);
  QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop);
  void RunJob(const std::function<void()>& job);
  void MirrorList();
  // Drops of files and folders from a file manager onto the work list.
  bool ListEvent(QEvent* event);
  void ApplyCaption(const FormState::Caption& caption);
  void NameControls();
  // Centres the window on its screen, unless minimised.
  void Centre();
  int OuterHeight() const;
  void ShowHelp();

  Form1& form_;
  int jobDepth_ = 0;
  bool closeRequested_ = false;
  bool cancelWish_ = false;
  bool stopping_ = false;
  int shownHeight_ = 0;

  QGroupBox* fraMain_ = nullptr;
  QGroupBox* frmOpc_ = nullptr;
  QGroupBox* fraMas_ = nullptr;
  QWidget* fravarios_ = nullptr;
  QRadioButton* op138_ = nullptr;
  QRadioButton* op999_ = nullptr;
  SizeTextBox* txt999_ = nullptr;
  QLabel* lblsize_ = nullptr;
  QCheckBox* checkPack_ = nullptr;
  QCheckBox* checkSfx_ = nullptr;
  QCheckBox* checkDest_ = nullptr;
  QComboBox* cboIdioma_ = nullptr;
  QListWidget* lista1_ = nullptr;
  QWidget* goButton_ = nullptr;  // cortar_dos
  std::unique_ptr<ListEntrySizes> entrySizes_;
  QLabel* lblCuantos_ = nullptr;
  QLabel* lblSize_ = nullptr;
  ProgressBar* barra2_ = nullptr;
};

}  // namespace vorpa
