// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/main.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <utility>

#include "core/verify/missing_lines.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"
#include "gui/register/series_runs.h"
#include "gui/verify/verify_dialog.h"
#include "gui/window/generation.h"
#include "gui/window/program_icon.h"
#include "gui/window/save_actions.h"
#include "gui/window/window_accessible.h"
#include "gui/window/window_position.h"

namespace {

// Sizes are pixels at 96 dpi; Qt scales them for other densities.
constexpr int kClientWidth = 280;
constexpr int kClientHeight = 407;

QFont Face(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A button picture: the colour of the bottom-left pixel is see-through.
QIcon ButtonPicture(const QString& path) {
  QImage image(path);
  if (image.isNull()) {
    return {};
  }
  const QColor key = image.pixelColor(0, image.height() - 1);
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
  return QIcon(pixmap);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& picture) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(ButtonPicture(picture));
  button->setIconSize(QSize(32, 32));
  // Enter presses the focused button, as Space does and as it does on
  // Windows; outside a dialog Qt's buttons take only Space.
  button->setAutoDefault(true);
  return button;
}

template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vantrel I2of5"));
  setWindowIcon(ProgramIcon());
  setFont(Face("Tahoma", 11));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  CreateList();
  CreateFields();
  CreateButtons();
  CreateSaveDialog();
  CreateHeader();
  NameControls();
  PlaceControls();
  CreateActions();
  ConnectList();
  ConnectActions();

  setMinimumSize(kClientWidth, kClientHeight);
  resize(kClientWidth, kClientHeight);
  move(571, 194);
  LayOut();
  FormCreate();
}

TForm1::~TForm1() {
  // The controls outlive the window's own members while QWidget deletes
  // them, and the list may still report an edit made just before closing:
  // it must not reach a window half taken down.
  Memo1->disconnect(this);
  Marks->disconnect(this);
  // The series box, losing its focus as it goes, would offer a next number
  // to the first field of a window half taken down.
  delete series_;
  series_ = nullptr;
}

void TForm1::CreateList() {
  Memo1 = Named(new TMemo(this), "Memo1");
  Memo1->SetBytes("Memo1\r\n");
  // After the start-up text: that text is not marked until it is edited.
  Marks = new TLineMarks(Memo1);
}

void TForm1::CreateFields() {
  JvUpDown1 = Named(new TUpDown(this), "JvUpDown1");
  Edit1 = Named(new TEdit(this), "Edit1");
  JvUpDown1->Associate(Edit1);
  JvUpDown2 = Named(new TUpDown(this), "JvUpDown2");
  Edit2 = Named(new TEdit(this), "Edit2");
  JvUpDown2->Associate(Edit2);
  Edit1->setFont(Face("Tahoma", 19));
  Edit2->setFont(Face("Tahoma", 19));
}

void TForm1::CreateButtons() {
  BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Salvar como..."),
                       QStringLiteral(":/resources/save.bmp"));
  Button1 = MakeButton(this, "Button1", QStringLiteral("Gerar sequência"),
                       QStringLiteral(":/resources/generate.bmp"));
}

void TForm1::CreateSaveDialog() {
  JvSaveDialog1 = Named(new TSaveDialog(this), "JvSaveDialog1");
  JvSaveDialog1->DefaultExt = QStringLiteral("txt");
#ifdef Q_OS_WIN
  const QString everything = QStringLiteral("*.*");
#else
  // "*.*" only matches names with a dot outside Windows.
  const QString everything = QStringLiteral("*");
#endif
  JvSaveDialog1->Filter = {
      QStringLiteral("Arquivo txt (*.txt) (*.txt)"),
      QStringLiteral("Todos os Arquivos (%1)").arg(everything),
      QStringLiteral("Gráfica Zelvo (*.graf)"),
  };
}

void TForm1::CreateHeader() {
  bvl1 = Named(new QFrame(this), "bvl1");
  bvl1->setFrameShape(QFrame::HLine);
  bvl1->setFrameShadow(QFrame::Sunken);

  pnl1 = Named(new QFrame(this), "pnl1");
  pnl1->setFrameShape(QFrame::NoFrame);
  pnl1->setAutoFillBackground(true);
  QPalette white = pnl1->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnl1->setPalette(white);

  img1 = Named(new QLabel(pnl1), "img1");
  img1->setPixmap(ProgramIcon().pixmap(QSize(32, 32)));

  lbl2 = Named(new QLabel(QStringLiteral("Vantrel"), pnl1), "lbl2");
  lbl2->setFont(Face("Tahoma", 13, true));

  Label4 = Named(
      new QLabel(QStringLiteral("Formato I2of5 c/ Dígito verificador"), pnl1),
      "Label4");
  Label4->setFont(Face("Tahoma", 13));
}

void TForm1::NameControls() {
  AnnounceAsWindow(staticMetaObject);
  const auto name = [](QWidget* control, const QString& accessibleName,
                       const QString& description = {}) {
    control->setAccessibleName(accessibleName);
    control->setAccessibleDescription(description);
  };
  const QString range = QStringLiteral("de 0 a 999999999");
  name(Memo1, QStringLiteral("Lista da sequência"),
       QStringLiteral("Um número por linha, com o dígito verificador; a "
                      "lista pode ser editada antes de salvar."));
  const struct {
    TEdit* edit;
    TUpDown* upDown;
    QString field;
    QString what;
  } fields[] = {
      {Edit1, JvUpDown1, QStringLiteral("primeiro número"),
       QStringLiteral("O primeiro número da sequência, %1.").arg(range)},
      {Edit2, JvUpDown2, QStringLiteral("último número"),
       QStringLiteral("O último número da sequência, %1.").arg(range)},
  };
  for (const auto& field : fields) {
    QString title = field.field;
    title[0] = title[0].toUpper();
    name(field.edit, title, field.what);
    name(field.upDown, QStringLiteral("Setas do ") + field.field);
    name(field.upDown->UpButton(), QStringLiteral("Aumentar ") + field.field,
         QStringLiteral("Soma 1 ao ") + field.field + QLatin1Char('.'));
    name(field.upDown->DownButton(), QStringLiteral("Diminuir ") + field.field,
         QStringLiteral("Subtrai 1 do ") + field.field + QLatin1Char('.'));
  }
  name(Button1, Button1->text(),
       QStringLiteral("Põe na lista os números do primeiro ao último, "
                      "cada um com o seu dígito verificador."));
  name(BitBtn1, BitBtn1->text(),
       QStringLiteral("Grava a lista num arquivo de texto."));
  name(pnl1, QStringLiteral("Cabeçalho"));
  name(img1, QStringLiteral("Ícone do Vantrel"));
}

void TForm1::PlaceControls() {
  // Fixed places; LayOut() handles the ones that follow the window's size.
  img1->setGeometry(12, 8, 32, 32);
  lbl2->move(56, 8);
  lbl2->adjustSize();
  Label4->move(55, 26);
  Label4->adjustSize();
  Edit1->setGeometry(16, 64, 98, 31);
  JvUpDown1->setGeometry(114, 64, 16, 31);
  Edit2->setGeometry(150, 64, 98, 31);
  JvUpDown2->setGeometry(248, 64, 16, 31);
  Button1->setGeometry(16, 104, 249, 41);

  setTabOrder(Memo1, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, BitBtn1);
  setTabOrder(BitBtn1, Button1);
}

void TForm1::CreateActions() {
  actions_ = AddWindowActions(this);
  // Its row stands in the header strip in place of the sub-heading, and
  // only while a series is used.
  series_ = new SeriesRuns(this, {pnl1, Label4, Memo1, [this](std::int32_t n) {
                                    JvUpDown1->SetPosition(n);
                                  }});
  Memo1->SetMenuActions(actions_.All() + series_->Actions());
}

void TForm1::ConnectList() {
  previewCount_ = new QTimer(this);
  previewCount_->setSingleShot(true);
  previewCount_->setInterval(150);
  connect(previewCount_, &QTimer::timeout, this, [this] {
    if (Preview && Preview->isVisible() && !Memo1->Updating()) {
      Preview->SetInvalidCount(Marks->MarkedCount());
    }
  });
  // Undo and redo of a long generation show a whole list again in one
  // step of the editor: seconds for tens of millions of lines.
  Memo1->SetLongSwap(
      [this](std::uint64_t lines, const std::function<void()>& work) {
        {
          BusyCursor busy;
          ProgressBox progress(this, QString());
          progress.ShowBusy(
              lines == 1 ? QStringLiteral("Mostrando a lista de 1 linha...")
                         : QStringLiteral("Mostrando a lista de %1 linhas...")
                               .arg(QLocale().toString(qulonglong{lines})));
          work();
        }
        // A close asked for while the box was up.
        CloseIfAsked();
      });
  connect(Memo1, &TMemo::EditRefused, this, &TForm1::TellEditRefused);
  connect(Memo1, &TMemo::NulsLeftOut, this, &TForm1::TellNulsLeftOut);
  connect(Memo1, &QsciScintilla::cursorPositionChanged, this,
          &TForm1::UpdatePreviewLine);
  const auto followList = [this] {
    UpdatePreviewLine();
    if (Preview && Preview->isVisible()) {
      previewCount_->start();
    }
  };
  connect(Marks, &TLineMarks::MarksChanged, this, followList);
  // A list that comes in whole may leave the caret where it was (line 1,
  // column 1) and so move nothing: the preview is told when it is there.
  connect(Memo1, &TMemo::UpdateEnded, this, followList);
  connect(Memo1, &TMemo::DocumentSwapped, this, [this] { reprintOf_.reset(); });
}

void TForm1::ConnectActions() {
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // Edit2 drops its own notes when it changes; this one is about both.
  connect(Edit1, &QSpinBox::valueChanged, this, [this] {
    if (!rangeNote_.isEmpty() && Edit2->toolTip() == rangeNote_) {
      Edit2->setToolTip({});
    }
  });
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(actions_.preview, &QAction::triggered, this, &TForm1::ShowPreview);
  connect(actions_.nextInvalid, &QAction::triggered, this,
          &TForm1::GoToNextInvalid);
  connect(actions_.exportLabels, &QAction::triggered, this,
          &TForm1::ExportLabels);
  connect(actions_.printLabels, &QAction::triggered, this,
          &TForm1::PrintLabels);
  connect(actions_.verifyScans, &QAction::triggered, this,
          &TForm1::VerifyScans);
}

void TForm1::FormCreate() {
  JvUpDown1->SetPosition(1234567);
  JvUpDown2->SetPosition(1234599);
  // The numbers are what a user changes first.
  Edit1->setFocus();
}

void TForm1::Button1Click() {
  if (acting_) {
    return;
  }
  {
    const QScopedValueRollback<bool> acting(acting_, true);
    RunGuarded(this, [this] {
      // Read before anything changes: a range the list cannot hold leaves
      // the list exactly as it was.
      const std::int32_t first = JvUpDown1->Position();
      const std::int32_t last = JvUpDown2->Position();
      ListGeneration generation(this, *Memo1, *Marks, AvailableMemory);
      if (const std::optional<QString> why = generation.Run(first, last)) {
        SaveActions(this, *JvSaveDialog1, series_->Recorder())
            .OfferStraightToFile(first, last, *why);
      } else if (last < first) {
        // The empty list is what was asked for, and stays; a save would
        // then empty a file, so the user hears of it before, without a box
        // to dismiss.
        rangeNote_ = QStringLiteral(
                         "O último número (%1) está abaixo do primeiro "
                         "(%2): a lista gerada ficou vazia, e salvá-la "
                         "grava um arquivo vazio.")
                         .arg(last)
                         .arg(first);
        Edit2->ShowNote(rangeNote_);
      }
    });
  }
  CloseIfAsked();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (ProgressBox::Running() == nullptr) {
    QWidget::closeEvent(event);
    return;
  }
  event->ignore();
  if (closeAfterWork_) {
    return;
  }
  const auto answer = TMessageBox::Show(
      this, QMessageBox::Question, QStringLiteral("Cancelar e fechar?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // The work may have ended while the question was up.
  if (answer == QMessageBox::Yes) {
    closeAfterWork_ = true;
    if (ProgressBox* running = ProgressBox::Running()) {
      running->Cancel();
    }
  }
}

void TForm1::CloseIfAsked() {
  if (std::exchange(closeAfterWork_, false)) {
    // From the event loop, once the action has unwound.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TForm1::BitBtn1Click() {
  if (acting_) {
    return;
  }
  const QScopedValueRollback<bool> acting(acting_, true);
  RunGuarded(this, [this] {
    SaveActions save(this, *JvSaveDialog1, series_->Recorder());
    if (reprintOf_) {
      // Named after the run it reprints, whatever the fields say now.
      save.SaveList(reprintOf_->first, reprintOf_->second,
                    vantrel::ListKind::kMissing, *Memo1);
    } else {
      save.SaveList(JvUpDown1->Position(), JvUpDown2->Position(),
                    vantrel::ListKind::kRun, *Memo1);
    }
  });
}

void TForm1::TellEditRefused(std::uint64_t maxBytes) {
  RunGuarded(this, [this, maxBytes] {
    TMessageBox::Show(
        this, QMessageBox::Warning,
        QStringLiteral("O texto não foi inserido: a lista ficaria maior que o "
                       "limite de %1 bytes do editor. A lista ficou como "
                       "estava.")
            .arg(QLocale().toString(qulonglong{maxBytes})),
        QMessageBox::Ok);
  });
}

void TForm1::TellNulsLeftOut(qsizetype count) {
  RunGuarded(this, [this, count] {
    TMessageBox::Show(
        this, QMessageBox::Warning,
        count == 1
            ? QStringLiteral("1 caractere nulo (U+0000) do texto colado não "
                             "cabe na lista e foi deixado de fora; o resto "
                             "do texto foi colado.")
            : QStringLiteral("%1 caracteres nulos (U+0000) do texto colado "
                             "não cabem na lista e foram deixados de fora; "
                             "o resto do texto foi colado.")
                  .arg(QLocale().toString(qlonglong{count})),
        QMessageBox::Ok);
  });
}

void TForm1::ShowPreview() {
  if (!Preview) {
    Preview = new TBarcodePreview(this);
    connect(Preview, &TBarcodePreview::ExportListRequested, this,
            &TForm1::ExportLabels);
    connect(Preview, &TBarcodePreview::PrintListRequested, this,
            &TForm1::PrintLabels);
  }
  Preview->show();
  Preview->raise();
  UpdatePreviewLine();
  Preview->SetInvalidCount(Marks->MarkedCount());
}

void TForm1::UpdatePreviewLine() {
  // Half a list, while the list still shows the one before it.
  if (!Preview || !Preview->isVisible() || Memo1->Updating()) {
    return;
  }
  int line = 0;
  int index = 0;
  Memo1->getCursorPosition(&line, &index);
  Preview->ShowLine(Memo1->text(line), line + 1L);
}

void TForm1::GoToNextInvalid() {
  int line = 0;
  int index = 0;
  Memo1->getCursorPosition(&line, &index);
  const long next = Marks->NextMarked(line);
  if (next < 0) {
    if (Preview && Preview->isVisible()) {
      Preview->ShowNoInvalidLine();
    }
    return;
  }
  Memo1->setCursorPosition(static_cast<int>(next), 0);
  Memo1->ensureLineVisible(static_cast<int>(next));
}

void TForm1::VerifyScans() {
  if (acting_) {
    return;
  }
  {
    const QScopedValueRollback<bool> acting(acting_, true);
    RunGuarded(this, [this] {
      const std::int32_t first = JvUpDown1->Position();
      const std::int32_t last = JvUpDown2->Position();
      std::optional<VerifySeries> series;
      if (const auto span = series_->Span()) {
        series = VerifySeries{series_->Series(), *span};
      }
      const std::unique_ptr<vantrel::ScanVerifier> checked =
          TVerifyDialog::Execute(this, first, last, AvailableMemory, series);
      if (!checked) {
        return;
      }
      // The reprint goes in as "Gerar sequência" puts a list in: one step
      // of the undo chain, within what the list can hold.
      vantrel::MissingLines missing(*checked);
      ListGeneration generation(this, *Memo1, *Marks, AvailableMemory);
      if (const std::optional<QString> why = generation.RunMissing(missing)) {
        TMessageBox::Show(this, QMessageBox::Warning, *why, QMessageBox::Ok,
                          QMessageBox::Ok);
      } else if (generation.Filled()) {
        reprintOf_.emplace(first, last);
      }
    });
  }
  CloseIfAsked();
}

void TForm1::ExportLabels() { RunLabelAction(ExportListLabels); }

void TForm1::PrintLabels() { RunLabelAction(PrintListLabels); }

void TForm1::RunLabelAction(void (*action)(QWidget*, const ListSpan&,
                                           const std::optional<ListSpan>&,
                                           RunRecorder*)) {
  if (acting_) {
    return;
  }
  const QScopedValueRollback<bool> acting(acting_, true);
  const bool readOnly = Memo1->isReadOnly();
  Memo1->setReadOnly(true);
  RunGuarded(this, [&] {
    action(this, WholeList(*Memo1), SelectedLines(*Memo1), series_->Recorder());
  });
  Memo1->setReadOnly(readOnly);
  CloseIfAsked();
}

void TForm1::LayOut() {
  const int grow = width() - kClientWidth;
  const int rise = height() - kClientHeight;
  pnl1->setGeometry(0, 0, width(), 49);
  bvl1->setGeometry(0, 49, width(), 2);
  Memo1->setGeometry(16, 152, 249 + grow, 193 + rise);
  BitBtn1->setGeometry(16, 352 + rise, 249, 41);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (std::exchange(placed_, true)) {
    return;
  }
  FitOnItsScreen();
  // Some window managers tell the frame's size only once the window is
  // mapped: look again when they have.
  QTimer::singleShot(0, this, &TForm1::FitOnItsScreen);
}

void TForm1::FitOnItsScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    return;
  }
  const QRect frame = frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) {
    screen = this->screen();
  }
  if (!screen) {
    return;
  }
  const QPoint place = FitOnScreen(frame, screen->availableGeometry());
  if (place != frame.topLeft()) {
    move(place);
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A single fixed border: dragging does not resize the window, but
  // maximising does. Qt cannot ask every window manager for that mix, so a
  // drag is undone here.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      event->size() != QSize(kClientWidth, kClientHeight)) {
    resize(kClientWidth, kClientHeight);
    return;
  }
  LayOut();
}
