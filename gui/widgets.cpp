#include "widgets.h"

#include <Qsci/qsciscintillabase.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <new>

#include "sequence.h"

// ---------------------------------------------------------------- TEdit --

TEdit::TEdit(QWidget* parent) : QSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setRange(vantrel::kMinValue, vantrel::kMaxValue);
  setSingleStep(1);
  setWrapping(false);
  setGroupSeparatorShown(false);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Plain digits whatever the user's locale: a group separator typed or
  // pasted is refused rather than read as part of the number.
  QLocale plain = QLocale::c();
  plain.setNumberOptions(QLocale::OmitGroupSeparator |
                         QLocale::RejectGroupSeparator);
  setLocale(plain);
}

std::int32_t TEdit::CommitText() {
  interpretText();
  // An emptied field stays empty after interpretText; show what is used.
  if (lineEdit()->text() != textFromValue(value())) {
    lineEdit()->setText(textFromValue(value()));
  }
  return value();
}

// --------------------------------------------------------------- TUpDown --

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* button : {up_, down_}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepUp();
    }
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepDown();
    }
  });
}

void TUpDown::Associate(TEdit* edit) { edit_ = edit; }

std::int32_t TUpDown::Position() {
  if (!edit_) {
    return 0;
  }
  return edit_->CommitText();
}

void TUpDown::SetPosition(std::int32_t value) {
  if (edit_) {
    edit_->setValue(value);
  }
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width();
  const int h = event->size().height();
  up_->setGeometry(0, 0, w, h / 2);
  down_->setGeometry(0, h / 2, w, h - h / 2);
}

// ----------------------------------------------------------------- TMemo --

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent) {
  setUtf8(true);
  setEolMode(QsciScintilla::EolWindows);
  setEolVisibility(false);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
  for (int margin = 0; margin < margins(); ++margin) {
    setMarginWidth(margin, 0);
    setMarginLineNumbers(margin, false);
    setMarginSensitivity(margin, false);
  }
  setFolding(QsciScintilla::NoFoldStyle);
  setBraceMatching(QsciScintilla::NoBraceMatch);
  setAutoIndent(false);
  setWrapMode(QsciScintilla::WrapWord);
  SendScintilla(SCI_SETHSCROLLBAR, 0L);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scintilla keeps a layout for every line by default, some 270 bytes a
  // line once wrapping has run over a long list; the caret line is enough.
  SendScintilla(SCI_SETLAYOUTCACHE, static_cast<long>(SC_CACHE_CARET));

  // Scintilla sizes its styles in points: 12 pt is 16 px at 96 dpi.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(12);
  setFont(font);
}

void TMemo::Clear() { SetBytes({}); }

void TMemo::BeginUpdate() {
  if (updateDepth_++ > 0) {
    return;
  }
  setUpdatesEnabled(false);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_NONE));
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
}

void TMemo::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) {
    return;
  }
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_SETMODEVENTMASK, static_cast<long>(SC_MODEVENTMASKALL));
  SendScintilla(SCI_SETWRAPMODE, static_cast<long>(SC_WRAP_WORD));
  SendScintilla(SCI_GOTOPOS, 0L);
  setUpdatesEnabled(true);
  viewport()->update();
}

void TMemo::AppendSequence(std::int32_t first, std::int32_t last) {
  const std::uint64_t lines = vantrel::SequenceCount(first, last);
  if (lines == 0) {
    return;
  }
  // Scintilla catches its own allocation failures and only records them.
  const auto check = [this] {
    if (SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
      SendScintilla(SCI_SETSTATUS, static_cast<long>(SC_STATUS_OK));
      throw std::bad_alloc();
    }
  };
  const auto bytes = lines * vantrel::kLineBytes +
                     static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
  SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes + 1));
  check();
  vantrel::GenerateSequence(
      first, last,
      [this, &check](std::string_view block) {
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(block.size()),
                      block.data());
        check();
        return true;
      },
      vantrel::kBlockLines);
}

void TMemo::SetBytes(std::string_view utf8) {
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                utf8.data());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

std::string_view TMemo::Bytes() const {
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
  if (length == 0) {
    return {};
  }
  const auto* text =
      static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return {text, length};
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  // A list has no use for tabs: Tab moves on to the next control, as in any
  // other text box of the window; Ctrl+Tab still types one.
  const auto key = event->key();
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
      !(event->modifiers() & Qt::ControlModifier)) {
    QWidget::focusNextPrevChild(key == Qt::Key_Tab &&
                                !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

long TMemo::Lines() const { return SendScintilla(SCI_GETLINECOUNT); }

// ------------------------------------------------------------ ListBudget --

std::uint64_t ListBudget::MaxLines(std::uint64_t availableBytes) {
  return std::min(availableBytes / 2 / kBytesPerLine, TMemo::kMaxLines);
}

// ----------------------------------------------------------- TSaveDialog --

namespace {

// Qt's own dialog reads a name with double quotes as a list of quoted names
// and would save `Pedido "urgente" 12` as urgente.txt. No name on the
// desktop this tool is made for may hold a double quote, so such a name is
// refused while the dialog is still open to correct it.
class NameCheckingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name && name->text().contains(QLatin1Char('"'))) {
      TMessageBox::Show(
          this, QMessageBox::Warning,
          QStringLiteral("O nome \"%1\" não serve: um nome de arquivo não "
                         "pode conter aspas (\").")
              .arg(name->text()),
          QMessageBox::Ok);
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

TSaveDialog::Answer& TSaveDialog::NextAnswer() {
  static Answer answer;
  return answer;
}

void TSaveDialog::SetNextAnswer(Answer answer) {
  NextAnswer() = std::move(answer);
}

QFileDialog* TSaveDialog::CreateDialog(QWidget* parent) const {
  auto* dialog = new NameCheckingFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(DefaultExt);
  // Entries carry their pattern twice: Qt hides the last bracket, so the
  // user reads the entry as written ("Arquivo txt (*.txt)", "Todos os
  // Arquivos").
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters(Filter);
  if (!Filter.isEmpty()) {
    dialog->selectNameFilter(Filter.first());
  }
  dialog->setSizeGripEnabled(true);
  dialog->selectFile(FileName);
  return dialog;
}

bool TSaveDialog::Execute(QWidget* parent) {
  if (Answer answer = std::exchange(NextAnswer(), nullptr)) {
    const QString chosen = answer(FileName);
    if (chosen.isEmpty()) {
      return false;
    }
    FileName = chosen;
    return true;
  }
  const std::unique_ptr<QFileDialog> dialog(CreateDialog(parent));
  if (dialog->exec() != QDialog::Accepted ||
      dialog->selectedFiles().size() != 1) {
    return false;
  }
  FileName = dialog->selectedFiles().first();
  return true;
}

// ---------------------------------------------------------- error report --

TMessageBox::Answer& TMessageBox::NextAnswer() {
  static Answer answer;
  return answer;
}

void TMessageBox::SetNextAnswer(Answer answer) {
  NextAnswer() = std::move(answer);
}

QMessageBox::StandardButton TMessageBox::Show(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton) {
  const Shown shown{icon, QStringLiteral("Vantrel"), text, buttons};
  if (Answer answer = std::exchange(NextAnswer(), nullptr)) {
    return answer(shown);
  }
  QMessageBox box(icon, shown.title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) {
    box.setDefaultButton(defaultButton);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowErrorReport(QWidget* parent, const QString& message) {
  const std::string text = vantrel::ErrorBoxText(message.toStdString());
  TMessageBox::Show(parent, QMessageBox::Critical, QString::fromStdString(text),
                    QMessageBox::Ok);
}

void RunGuarded(QWidget* parent, const std::function<void()>& action) {
  QString message;
  try {
    action();
    return;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  try {
    ShowErrorReport(parent, message);
  } catch (...) {
    // Nothing is left to tell the user with; the window must still live.
    qCritical("Vantrel: %s", qUtf8Printable(message));
  }
}

// ------------------------------------------------------------ BusyCursor --

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
