#include "frontend/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <iterator>

#include "core/catalogue.h"
#include "core/job_cancel.h"
#include "core/job_outcome.h"
#include "core/titles.h"
#include "core/work_list.h"
#include "frontend/qt/answering_waits.h"
#include "frontend/qt/help_page.h"
#include "frontend/qt/size_text_box.h"
#include "frontend/qt/window_buttons.h"
#include "join/join_dispatcher.h"
#include "platform/screen/twips.h"
#include "progressbar/progress_bar.h"
#include "split/corta_one.h"
#include "split/piece_size.h"
#include "split/split_jobs.h"

namespace vorpa {
namespace {

// The split options panel shows exactly over the main frame, and is parked
// below the window's lower edge otherwise.
constexpr int kFraMainTop = 120;
constexpr int kParkedOptionsTop = 7000;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QRect Twips(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* title, const QRect& geometry) {
  auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setGeometry(geometry);
  // Opaque, so that the split options panel hides the main frame it covers.
  frame->setAutoFillBackground(true);
  return frame;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text, const QRect& geometry) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

// The selector's entry of a language.
int LanguageIndex(const std::string& code) {
  const auto& languages = Languages();
  for (int index = 0; index < static_cast<int>(std::size(languages)); ++index) {
    if (code == languages[index].code) return index;
  }
  return 0;
}

// A small button in a frame's top right corner, inside the frame's line
// whatever the style draws it with.
void PlaceInCorner(QGroupBox* frame, QWidget* button) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect line =
      frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
  constexpr int kClearance = 2;
  button->move(line.right() - kClearance - button->width() + 1, line.top() + kClearance);
}

void Mirror(QCheckBox* box, const CheckBoxState& state) {
  box->setChecked(state.checked);
  box->setEnabled(state.enabled);
  box->setVisible(state.visible);
}

}  // namespace

MainWindow::MainWindow(Form1& form) : form_(form) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(QIcon(QStringLiteral(":/window/vorpapro.png")));
  // The design's small, narrow dialog font; the layout's sizes are made for it.
  QFont small = font();
  small.setPointSizeF(8);
  small.setStretch(QFont::SemiCondensed);
  setFont(small);
  Build();
  // The window sees every key first, so F1 works wherever the focus is.
  qApp->installEventFilter(this);
  Mirror();
}

QLabel* MainWindow::Label(QWidget* parent, const char* name, const char* text, int left, int top,
                          int width, Qt::Alignment alignment) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(Twips(left, top, width, 225));
  label->setAlignment(alignment);
  return label;
}

QWidget* MainWindow::Button(QWidget* parent, const char* name, int left, int top, int width,
                            int height, std::function<void()> onClick) {
  QWidget* button = CreateFormButton(parent, QString::fromLatin1(name), std::move(onClick));
  button->setGeometry(Twips(left, top, width, height));
  return button;
}

void MainWindow::Build() {
  auto* frame1 = Frame(this, "Frame1", "", Twips(50, 0, 5175, 5790));
  BuildMainFrame(frame1);
  BuildSizeFrame(frame1);

  checkPack_ = CheckBox(frame1, "CheckPack", "Compress", Twips(120, 1410, 1065, 225));
  checkSfx_ = CheckBox(frame1, "CheckSfx", "SFX-File", Twips(120, 1410, 1200, 225));
  checkDest_ = CheckBox(frame1, "CheckDest", "Destino = Origen", Twips(1365, 1410, 1590, 225));
  connect(checkPack_, &QCheckBox::toggled, this, [this](bool on) { form_.CheckPack.checked = on; });
  connect(checkSfx_, &QCheckBox::toggled, this, [this](bool on) { form_.CheckSfx.checked = on; });
  connect(checkDest_, &QCheckBox::toggled, this, [this](bool on) { form_.CheckDest.checked = on; });

  cboIdioma_ = new QComboBox(frame1);
  cboIdioma_->setObjectName(QStringLiteral("CboIdioma"));
  cboIdioma_->setGeometry(Twips(3255, 1365, 1800, 315));
  // A plain list: a typed name would be a language the program does not have.
  for (const Language& language : Languages())
    cboIdioma_->addItem(QString::fromLatin1(language.listName));
  connect(cboIdioma_, &QComboBox::activated, this, [this](int index) {
    form_.CboIdioma = cboIdioma_->itemText(index).toStdString();
    form_.CboIdioma_Click();
  });

  barra2_ = new ProgressBar(frame1);
  barra2_->setObjectName(QStringLiteral("barra2"));
  barra2_->move(TwipsToPixels(120), TwipsToPixels(1840));

  BuildOptionsPanel(frame1);
  BuildWorkListArea(frame1);
  ChainTabOrder();
}

// Tab walks the controls as they are seen, top to bottom and left to right;
// the options panel stands where the main frame's buttons do. Hidden controls
// drop out of the walk by themselves.
void MainWindow::ChainTabOrder() {
  const char* const order[] = {"cortar",      "pegar",     "pack",      "Cortauno",  "cortafolder",
                               "cortavarios", "cierra",    "op138",     "op999",     "Txt999",
                               "CheckPack",   "CheckSfx",  "CheckDest", "CboIdioma", "Lista1",
                               "cortar_dos",  "morefiles", "moredirs",  "cancelar"};
  QWidget* previous = nullptr;
  for (const char* name : order) {
    QWidget* control = findChild<QWidget*>(QString::fromLatin1(name));
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

void MainWindow::BuildMainFrame(QWidget* frame1) {
  fraMain_ = Frame(frame1, "Fra_main", "", Twips(105, 120, 3100, 1170));
  Button(fraMain_, "cortar", 200, 232, 820, 600, [this] { cortar_Click(form_); });
  Button(fraMain_, "pegar", 1150, 225, 810, 600,
         [this] { RunJob([this] { pegar_Click(form_); }); });
  Button(fraMain_, "pack", 2100, 232, 820, 600, [this] { pack_Click(form_); });
  Label(fraMain_, "lblcortar", " Cortar", 200, 860, 820);
  Label(fraMain_, "lblpegar", " Pegar ", 1150, 860, 810);
  Label(fraMain_, "lblpack", " Pack", 2100, 860, 820);
}

void MainWindow::BuildSizeFrame(QWidget* frame1) {
  auto* fraSize = Frame(frame1, "FraSize", "Tamaño", Twips(3255, 120, 1800, 1170));
  op138_ = new QRadioButton(QStringLiteral(" 100 MB."), fraSize);
  op138_->setObjectName(QStringLiteral("op138"));
  op138_->setGeometry(Twips(210, 375, 1425, 255));
  op999_ = new QRadioButton(fraSize);
  op999_->setObjectName(QStringLiteral("op999"));
  op999_->setGeometry(Twips(210, 780, 225, 255));
  connect(op138_, &QRadioButton::clicked, this, [this] { op138_Click(form_); });
  connect(op999_, &QRadioButton::clicked, this, [this] {
    op999_Click(form_);
    txt999_->setFocus(Qt::OtherFocusReason);
  });

  txt999_ = new SizeTextBox(form_, fraSize);
  txt999_->setObjectName(QStringLiteral("Txt999"));
  txt999_->setGeometry(Twips(525, 750, 750, 285));
  connect(txt999_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.Txt999 = text.toStdString(); });
  lblsize_ = Label(fraSize, "lblsize", "MB.", 1365, 795, 400, Qt::AlignLeft | Qt::AlignTop);
}

void MainWindow::BuildOptionsPanel(QWidget* frame1) {
  frmOpc_ = Frame(frame1, "Frm_opc", "Cortar :", Twips(105, 7350, 3100, 1170));
  Button(frmOpc_, "Cortauno", 200, 250, 795, 645,
         [this] { RunJob([this] { Cortauno_Click(form_); }); });
  Button(frmOpc_, "cortafolder", 1100, 250, 795, 645,
         [this] { RunJob([this] { cortafolder_Click(form_); }); });
  Button(frmOpc_, "cortavarios", 2000, 250, 795, 645, [this] { cortavarios_Click(form_); });
  PlaceInCorner(frmOpc_,
                Button(frmOpc_, "cierra", 2835, 98, 255, 255, [this] { form_.cierra_Click(); }));
  Label(frmOpc_, "cortafile", "Archivo ", 200, 880, 795);
  Label(frmOpc_, "cortadir", "Carpeta", 1100, 880, 795);
  Label(frmOpc_, "cortamas", "Varios", 2000, 880, 795);
}

void MainWindow::BuildWorkListArea(QWidget* frame1) {
  fravarios_ = Frame(frame1, "Fravarios", "", Twips(75, 2475, 4950, 3195));
  lista1_ = new QListWidget(fravarios_);
  lista1_->setObjectName(QStringLiteral("Lista1"));
  lista1_->setGeometry(Twips(105, 210, 3570, 2010));
  lista1_->setToolTip(QStringLiteral(" Doble-Click = Delete "));
  entrySizes_ = std::make_unique<ListEntrySizes>(lista1_);
  // Drops are taken by the window's event filter, never by the list's own
  // item moving.
  lista1_->setAcceptDrops(true);
  lista1_->viewport()->setAcceptDrops(true);
  lista1_->viewport()->installEventFilter(this);
  connect(lista1_, &QListWidget::itemDoubleClicked, this,
          [this] { Lista1_DblClick(form_, lista1_->currentRow()); });

  auto* frame4 = Frame(fravarios_, "Frame4", "", Twips(105, 2235, 3585, 855));
  goButton_ = Button(frame4, "cortar_dos", 105, 195, 660, 600,
                     [this] { RunJob([this] { cortar_dos_Click(form_); }); });
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  Label(frame4, "lbl_num", "No de Archivos : ", 855, 210, 1500, left);
  lblCuantos_ = Label(frame4, "lbl_cuantos", " 0", 2385, 210, 1100, left);
  Label(frame4, "lbl_tam", "Tamaño :  ", 855, 525, 1500, left);
  lblSize_ = Label(frame4, "lbl_size", " 0", 2385, 525, 1100, left);

  fraMas_ = Frame(fravarios_, "Fra_mas", "", Twips(3780, 120, 1065, 2970));
  Button(fraMas_, "morefiles", 105, 150, 855, 645,
         [this] { RunJob([this] { morefiles_Click(form_); }); });
  Button(fraMas_, "moredirs", 105, 1080, 855, 645,
         [this] { RunJob([this] { moredirs_Click(form_); }); });
  // While a job runs, Cancel stops it (after a question) instead.
  Button(fraMas_, "cancelar", 105, 2010, 855, 645, [this] {
    if (JobRunning()) {
      cancelWish_ = true;
    } else {
      form_.cancelar_Click();
    }
  });
  Label(fraMas_, "lbl_morefiles", "+Files", 105, 810, 855);
  Label(fraMas_, "lbl_moredirs", "+Dirs", 105, 1740, 855);
  Label(fraMas_, "lbl_cancelar", "Cancelar", 105, 2670, 855);
}

void MainWindow::Start() {
  form_.WorkListShown = false;
  form_.WindowVisible = true;
  Mirror();
  op999_->setChecked(true);
  op999_Click(form_);
  txt999_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Mirror() {
  const int height = TwipsToPixels(OuterHeight() - kFrameHeightTwips);
  setFixedSize(TwipsToPixels(kWindowWidth - kFrameWidthTwips), height);
  if (height != shownHeight_) {
    shownHeight_ = height;
    Centre();
  }
  fraMain_->setEnabled(form_.FraMainEnabled);
  frmOpc_->setEnabled(form_.FrmOpcEnabled);
  // Until first shown the options panel stays at its designed place, out of
  // view like the parked one.
  if (form_.OptionsShown) {
    frmOpc_->move(frmOpc_->x(), TwipsToPixels(kFraMainTop));
  } else if (frmOpc_->y() == TwipsToPixels(kFraMainTop)) {
    frmOpc_->move(frmOpc_->x(), TwipsToPixels(kParkedOptionsTop));
  }
  // Parked, the options panel is out of sight but would still take the
  // keyboard; shown, it covers the main frame, whose buttons then must not.
  frmOpc_->setVisible(form_.OptionsShown);
  fraMain_->setVisible(!form_.OptionsShown);
  // A running list job turns its frame off, all but Cancel, which stops it.
  const bool onlyCancel = JobRunning() && !form_.FraMasEnabled;
  fraMas_->setEnabled(form_.FraMasEnabled || onlyCancel);
  for (const char* name : {"morefiles", "moredirs"}) {
    fraMas_->findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(!onlyCancel);
  }
  fravarios_->setVisible(form_.WorkListShown);

  op138_->setChecked(form_.op138);
  op999_->setChecked(form_.op999);
  if (txt999_->text().toStdString() != form_.Txt999) {
    txt999_->setText(Q(form_.Txt999));
    txt999_->setCursorPosition(0);  // a long text shows its beginning
  }
  txt999_->setEnabled(form_.Txt999Enabled);
  lblsize_->setText(Q(form_.lblsize));

  vorpa::Mirror(checkPack_, form_.CheckPack);
  vorpa::Mirror(checkSfx_, form_.CheckSfx);
  vorpa::Mirror(checkDest_, form_.CheckDest);
  cboIdioma_->setCurrentIndex(LanguageIndex(form_.LanguageCode));

  lista1_->setEnabled(form_.Lista1Enabled);
  MirrorList();
  lblCuantos_->setText(Q(form_.lbl_cuantos));
  lblSize_->setText(Q(form_.lbl_size));
  for (const FormState::Caption& caption : form_.Captions) ApplyCaption(caption);
  NameControls();

  if (form_.WindowMinimised && !isMinimized()) {
    showMinimized();
  } else if (isVisible() != form_.WindowVisible) {
    setVisible(form_.WindowVisible);
  }
}

void MainWindow::MirrorList() {
  const int shown = lista1_->count();
  const int listed = static_cast<int>(form_.Lista1.size());
  // A growing list only gains entries at its end: those are added, so that a
  // large gathering shows as it goes without refilling the view each time.
  const bool grown = shown <= listed &&
                     (shown == 0 || lista1_->item(shown - 1)->text() == Q(form_.Lista1[shown - 1]));
  if (grown && shown == listed) return;
  if (!grown) lista1_->clear();
  for (int k = lista1_->count(); k < listed; ++k) {
    auto* entry = new QListWidgetItem(Q(form_.Lista1[k]));
    entry->setSizeHint(entrySizes_->For(entry->text()));
    lista1_->addItem(entry);
  }
}

void MainWindow::ApplyCaption(const FormState::Caption& caption) {
  QWidget* control = findChild<QWidget*>(QString::fromLatin1(caption.control));
  const QString text = Q(caption.text);
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->setText(text);
  } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    frame->setTitle(text);
  }
}

// The buttons show icons, with their words in labels beside them: a screen
// reader takes those words as the buttons' names.
void MainWindow::NameControls() {
  static constexpr std::pair<const char*, const char*> kLabelled[] = {
      {"cortar", "lblcortar"},        {"pegar", "lblpegar"},        {"pack", "lblpack"},
      {"Cortauno", "cortafile"},      {"cortafolder", "cortadir"},  {"cortavarios", "cortamas"},
      {"morefiles", "lbl_morefiles"}, {"moredirs", "lbl_moredirs"}, {"cancelar", "lbl_cancelar"},
  };
  for (const auto& [button, label] : kLabelled) {
    findChild<QWidget*>(QString::fromLatin1(button))
        ->setAccessibleName(findChild<QLabel*>(QString::fromLatin1(label))->text().trimmed());
  }
  const std::pair<const char*, int> kUnlabelled[] = {{"cierra", window_text::Close},
                                                     {"cortar_dos", window_text::Start},
                                                     {"barra2", window_text::Progress}};
  for (const auto& [control, text] : kUnlabelled) {
    findChild<QWidget*>(QString::fromLatin1(control))->setAccessibleName(Q(form_.WindowText(text)));
  }
}

void MainWindow::Centre() {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  if (form_.WindowMinimised) return;
  const int left = (PixelsToTwips(area.width()) - kWindowWidth) / 2;
  const int top = (PixelsToTwips(area.height()) - OuterHeight()) / 2;
  move(area.x() + TwipsToPixels(left), area.y() + TwipsToPixels(top));
}

bool MainWindow::ShowPercent(int16_t percent) {
  if (percent == barra2_->Percent()) return false;
  barra2_->setPercent(percent);
  repaint();
  return true;
}

int MainWindow::OuterHeight() const {
  return form_.WorkListShown ? kExpandedHeight : kCompactHeight;
}

int16_t MainWindow::BarPercent() const {
  return barra2_->Percent();
}

void MainWindow::ShowProgressLine(const QString& line) {
  barra2_->setToolTip(line);
}

void MainWindow::RunJob(const std::function<void()>& job) {
  // The list job waits for the end of whatever runs: started while a drop is
  // still being gathered it would take half the list, and the rest would
  // stay behind for the next job.
  goButton_->setEnabled(false);
  if (jobDepth_++ == 0) cancelWish_ = stopping_ = false;
  const AnsweringWaits answering;
  // An answer that ends a command-line run at once (no name for the pieces)
  // only cancels the job here: the window comes back as it was, list and all.
  // A job the user stopped does the same, so that it can be run again.
  const FormState before = form_;
  try {
    job();
  } catch (const EndAtOnce&) {
    static_cast<FormState&>(form_) = before;
    Mirror();
  } catch (const JobCancelled& cancelled) {
    static_cast<FormState&>(form_) = before;
    barra2_->setPercent(0);
    Mirror();
    TellJobCancelled(form_.Jobs(), cancelled);
  }
  --jobDepth_;
  if (jobDepth_ > 0) return;
  goButton_->setEnabled(true);
  cancelWish_ = stopping_ = false;
  barra2_->setToolTip(QString());
  // However the job ended (done, refused, failed, cancelled), the bar goes
  // back to rest: left full, it would claim a success that may not be.
  if (barra2_->Percent() != 0) barra2_->setPercent(0);
  Mirror();
  // A close asked for while the job ran is carried out now that it is over.
  if (closeRequested_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (JobRunning()) {
    closeRequested_ = true;
    // The job cannot stop halfway: the title says the close is not forgotten.
    setWindowTitle(QString::fromLatin1(kWindowTitle) + QStringLiteral(" - ") +
                   Q(form_.WindowText(window_text::ClosesAfterJob)));
    event->ignore();
    return;
  }
  closeRequested_ = false;
  form_.Form_Unload();
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lista1_->viewport()) return ListEvent(event);
  if (watched == lista1_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    Lista1_DblClick(form_, lista1_->currentRow());
    return true;
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this) {
      ShowHelp();
      return true;
    }
  }
  // Escape on the window while a job runs asks to stop it.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && JobRunning()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this) {
      cancelWish_ = true;
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The list only names the dropped files: the drop is always taken as a copy,
// even when the file manager proposes a move (Shift held), which would tell
// it that the files were taken away and may be deleted at their source.
bool TakeAsCopy(QDropEvent* drop) {
  if (!drop->mimeData()->hasUrls() || !(drop->possibleActions() & Qt::CopyAction)) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  return true;
}

}  // namespace

bool MainWindow::ListEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      return TakeAsCopy(static_cast<QDropEvent*>(event));
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!TakeAsCopy(drop)) return false;
      std::vector<std::string> paths;
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      }
      // The file manager waits for the drop to end: the gathering runs after.
      QTimer::singleShot(
          0, this, [this, paths] { RunJob([this, &paths] { Lista1_OLEDragDrop(form_, paths); }); });
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::ShowHelp() {
  OpenHelpPage(form_);
}

}  // namespace vorpa
