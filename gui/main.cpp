#include "main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "safe_file_writer.h"
#include "sequence.h"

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
  return button;
}

}  // namespace

QIcon ProgramIcon() {
  static const QIcon icon(QStringLiteral(":/resources/vantrel.ico"));
  return icon;
}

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

  Memo1 = new TMemo(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->SetBytes("Memo1\r\n");
  // After the start-up text: that text is not marked until it is edited.
  Marks = new TLineMarks(Memo1);

  JvUpDown1 = new TUpDown(this);
  JvUpDown1->setObjectName(QStringLiteral("JvUpDown1"));
  Edit1 = new TEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  JvUpDown1->Associate(Edit1);

  JvUpDown2 = new TUpDown(this);
  JvUpDown2->setObjectName(QStringLiteral("JvUpDown2"));
  Edit2 = new TEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  JvUpDown2->Associate(Edit2);

  BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Salvar como..."),
                       QStringLiteral(":/resources/save.bmp"));

  JvSaveDialog1 = new TSaveDialog(this);
  JvSaveDialog1->setObjectName(QStringLiteral("JvSaveDialog1"));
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

  Button1 = MakeButton(this, "Button1", QStringLiteral("Gerar sequência"),
                       QStringLiteral(":/resources/generate.bmp"));

  bvl1 = new QFrame(this);
  bvl1->setObjectName(QStringLiteral("bvl1"));
  bvl1->setFrameShape(QFrame::HLine);
  bvl1->setFrameShadow(QFrame::Sunken);

  pnl1 = new QFrame(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setFrameShape(QFrame::NoFrame);
  pnl1->setAutoFillBackground(true);
  QPalette white = pnl1->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnl1->setPalette(white);

  img1 = new QLabel(pnl1);
  img1->setObjectName(QStringLiteral("img1"));
  img1->setPixmap(ProgramIcon().pixmap(QSize(32, 32)));

  lbl2 = new QLabel(QStringLiteral("Vantrel"), pnl1);
  lbl2->setObjectName(QStringLiteral("lbl2"));
  lbl2->setFont(Face("Tahoma", 13, true));

  Label4 =
      new QLabel(QStringLiteral("Formato I2of5 c/ Dígito verificador"), pnl1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setFont(Face("Tahoma", 13));

  Edit1->setFont(Face("Tahoma", 19));
  Edit2->setFont(Face("Tahoma", 19));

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

  previewCount_ = new QTimer(this);
  previewCount_->setSingleShot(true);
  previewCount_->setInterval(150);
  connect(previewCount_, &QTimer::timeout, this, [this] {
    if (Preview && Preview->isVisible()) {
      Preview->SetInvalidCount(Marks->MarkedCount());
    }
  });
  connect(Memo1, &TMemo::PreviewRequested, this, &TForm1::ShowPreview);
  connect(Memo1, &TMemo::NextInvalidRequested, this, &TForm1::GoToNextInvalid);
  connect(Memo1, &QsciScintilla::cursorPositionChanged, this,
          &TForm1::UpdatePreviewLine);
  connect(Marks, &TLineMarks::MarksChanged, this, [this] {
    UpdatePreviewLine();
    if (Preview && Preview->isVisible()) {
      previewCount_->start();
    }
  });

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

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
}

void TForm1::FormCreate() {
  JvUpDown1->SetPosition(1234567);
  JvUpDown2->SetPosition(1234599);
  // The numbers are what a user changes first.
  Edit1->setFocus();
}

namespace {

// A window-modal progress box for a long action: it only comes up once the
// action has run half a second.
void SetUpProgress(QProgressDialog& progress) {
  progress.setObjectName(QStringLiteral("progress"));
  progress.setWindowTitle(QStringLiteral("Vantrel"));
  progress.setCancelButtonText(QStringLiteral("Cancelar"));
  progress.setRange(0, 1000);
  progress.setMinimumDuration(500);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setWindowModality(Qt::WindowModal);
}

// Tells a long action's progress in its box, "<verb> X de Y números (n%)",
// a few times a second rather than per block. Returns false once the user
// has pressed "Cancelar".
class ProgressReport {
 public:
  ProgressReport(QProgressDialog& progress, QString verb)
      : progress_(progress), verb_(std::move(verb)) {
    sinceShown_.start();
  }

  bool operator()(std::uint64_t done, std::uint64_t total) {
    if (done == 0 || done == total || sinceShown_.elapsed() >= 100) {
      sinceShown_.restart();
      const double share =
          total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
      progress_.setLabelText(QStringLiteral("%1 %2 de %3 números (%4%)")
                                 .arg(verb_, locale_.toString(qulonglong{done}),
                                      locale_.toString(qulonglong{total}))
                                 .arg(static_cast<int>(share * 100)));
      progress_.setValue(static_cast<int>(share * 1000));
    }
    return !progress_.wasCanceled();
  }

 private:
  QProgressDialog& progress_;
  const QString verb_;
  const QLocale locale_;
  QElapsedTimer sinceShown_;
};

}  // namespace

void TForm1::Button1Click() {
  if (acting_) {
    return;
  }
  const QScopedValueRollback<bool> acting(acting_, true);
  RunGuarded(this, [this] {
    // Read before anything changes: a range the list cannot hold leaves the
    // list exactly as it was.
    const std::int32_t first = JvUpDown1->Position();
    const std::int32_t last = JvUpDown2->Position();
    const std::uint64_t lines = vantrel::SequenceCount(first, last);
    if (lines > ListCapacity()) {
      OfferStraightToFile(first, last, TooLongForTheList(first, last, lines));
      return;
    }
    bool outOfMemory = false;
    {
      BusyCursor busy;
      try {
        FillList(first, last, lines);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      }
    }
    if (outOfMemory) {
      const QLocale locale;
      OfferStraightToFile(
          first, last,
          QStringLiteral("A memória acabou ao montar a lista de %1 números "
                         "(de %2 a %3); a lista foi esvaziada.")
              .arg(locale.toString(qulonglong{lines}))
              .arg(first)
              .arg(last));
    }
  });
}

bool TForm1::FillList(std::int32_t first, std::int32_t last,
                      std::uint64_t lines) {
  const MemoUpdate update(Memo1);
  Memo1->Clear();
  // Generated lines are valid by construction: nothing to mark.
  Marks->ListGenerated();
  QProgressDialog progress(this);
  SetUpProgress(progress);
  progress.setValue(0);
  // Updates come between two blocks of the list; the box runs the events
  // (its Cancel) once it is up.
  ProgressReport report(progress, QStringLiteral("Gerando"));
  bool done = false;
  try {
    done = Memo1->AppendSequence(
        first, last, [&](std::uint64_t added) { return report(added, lines); });
  } catch (const std::bad_alloc&) {
    // Give the memory back before anything else is asked of it.
    Memo1->Clear();
    throw;
  }
  if (!done) {
    // Never a part of the list that could pass for all of it.
    Memo1->Clear();
  }
  return done;
}

std::uint64_t TForm1::ListCapacity() const {
  const std::optional<std::uint64_t> available =
      AvailableMemory ? AvailableMemory() : std::nullopt;
  const std::uint64_t editor = Memo1->MaxBytes() / vantrel::kLineBytes;
  return available ? ListBudget::MaxLines(*available, editor) : editor;
}

QString TForm1::TooLongForTheList(std::int32_t first, std::int32_t last,
                                  std::uint64_t lines) const {
  const QLocale locale;
  const std::uint64_t capacity = ListCapacity();
  const bool editorBound = capacity == Memo1->MaxBytes() / vantrel::kLineBytes;
  return QStringLiteral(
             "O intervalo de %1 a %2 tem %3 números, mas a lista "
             "comporta no máximo %4 %5.")
      .arg(first)
      .arg(last)
      .arg(locale.toString(qulonglong{lines}),
           locale.toString(qulonglong{capacity}),
           editorBound ? QStringLiteral("no editor de texto")
                       : QStringLiteral("com a memória livre deste "
                                        "computador"));
}

void TForm1::OfferStraightToFile(std::int32_t first, std::int32_t last,
                                 const QString& why) {
  const auto answer = TMessageBox::Show(
      this, QMessageBox::Question,
      why + QStringLiteral("\n\nDeseja salvar a sequência direto em um "
                           "arquivo?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) {
    SaveStraightToFile(first, last);
  }
}

bool TForm1::AskFileName(std::int32_t first, std::int32_t last) {
  JvSaveDialog1->FileName =
      QString::fromStdString(vantrel::SuggestedFileName(first, last));
  return JvSaveDialog1->Execute(this);
}

void TForm1::SaveStraightToFile(std::int32_t first, std::int32_t last) {
  if (!AskFileName(first, last)) {
    return;
  }
  vantrel::SafeFileWriter writer(JvSaveDialog1->FileName.toStdString());

  QProgressDialog progress(this);
  SetUpProgress(progress);
  progress.setMinimumDuration(300);
  ProgressReport report(progress, QStringLiteral("Gravando"));
  const bool done = vantrel::WriteSequenceRange(
      writer, first, last, [&](std::uint64_t written, std::uint64_t total) {
        const bool going = report(written, total);
        // The window stays responsive and the cancel button live.
        QCoreApplication::processEvents();
        return going && !progress.wasCanceled();
      });
  if (!done) {
    return;  // the writer drops its new file; any earlier file is untouched
  }
  progress.setLabelText(QStringLiteral("Concluindo a gravação no disco..."));
  QCoreApplication::processEvents();
  writer.Commit();
}

void TForm1::BitBtn1Click() {
  if (acting_) {
    return;
  }
  const QScopedValueRollback<bool> acting(acting_, true);
  RunGuarded(this, [this] {
    if (!AskFileName(JvUpDown1->Position(), JvUpDown2->Position())) {
      return;
    }
    BusyCursor busy;
    vantrel::WriteSequenceFile(JvSaveDialog1->FileName.toStdString(),
                               Memo1->Bytes());
  });
}

void TForm1::ShowPreview() {
  if (!Preview) {
    Preview = new TBarcodePreview(this);
  }
  Preview->show();
  Preview->raise();
  UpdatePreviewLine();
  Preview->SetInvalidCount(Marks->MarkedCount());
}

void TForm1::UpdatePreviewLine() {
  if (!Preview || !Preview->isVisible()) {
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

void TForm1::LayOut() {
  const int grow = width() - kClientWidth;
  const int rise = height() - kClientHeight;
  pnl1->setGeometry(0, 0, width(), 49);
  bvl1->setGeometry(0, 49, width(), 2);
  Memo1->setGeometry(16, 152, 249 + grow, 193 + rise);
  BitBtn1->setGeometry(16, 352 + rise, 249, 41);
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

namespace {

// QScintilla's Portuguese catalogue leaves out its own context menu, so the
// few entries of that menu are translated here.
class EditorMenuTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source,
                    const char* /*disambiguation*/, int /*n*/) const override {
    if (qstrcmp(context, "QsciScintilla") != 0) {
      return {};
    }
    static const struct {
      const char* english;
      const char* portuguese;
    } entries[] = {
        {"&Undo", "&Desfazer"},
        {"&Redo", "&Refazer"},
        {"Cu&t", "Recor&tar"},
        {"&Copy", "&Copiar"},
        {"&Paste", "Co&lar"},
        {"Delete", "Excluir"},
        {"Select All", "Selecionar tudo"},
    };
    for (const auto& entry : entries) {
      if (qstrcmp(source, entry.english) == 0) {
        return QString::fromUtf8(entry.portuguese);
      }
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

void LoadTranslation(QApplication& app, const QString& name) {
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (translator->load(name, folder)) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
  QApplication::setWindowIcon(ProgramIcon());

  // The words the user reads are Brazilian Portuguese, whatever the
  // machine's language: Qt's own dialogs and the editor's menu included.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  LoadTranslation(app, QStringLiteral("qtbase_pt_BR"));
  LoadTranslation(app, QStringLiteral("qscintilla_pt_br"));
  QApplication::installTranslator(new EditorMenuTranslator(&app));

#ifndef Q_OS_WIN
  // Tahoma is not a free face; Wine's metric-compatible one stands in.
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf",
                             "/usr/share/wine/fonts/tahomabd.ttf"}) {
      QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
  }
#endif
}

int RunVantrel(int& argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM")) {
    std::fputs(
        "vantrel: no display to show the window on (DISPLAY and "
        "WAYLAND_DISPLAY are unset).\n",
        stderr);
    return 1;
  }
#endif
#ifdef SIGPIPE
  // Saving to a FIFO whose reader went away is a write error, not a reason
  // to end the program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  QApplication app(argc, argv);
  SetUpApplication(app);
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
