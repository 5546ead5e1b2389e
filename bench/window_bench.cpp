// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for in the window, in one process per measurement:
//
//   window_bench memo|plaintext LINES
//     "Gerar sequência" for LINES numbers (or QPlainTextEdit::setPlainText
//     of the same text): seconds from the click to the first paint, to the
//     last line painted after Ctrl+End pressed right then, and to the
//     process settling (no CPU for 0.5 s: work left for idle time counts);
//     then bytes per line once settled and at peak.
//     Prints "<mode> <lines> <paint> <last line> <settled> <bytes/line>
//     <peak bytes/line>".
//   window_bench type-top|type-end LINES
//     30 digits typed at the top or the end of a list of LINES, the window
//     maximised: seconds from the first key to the process settling, then
//     the same for 30 more. Prints "<mode> <lines> <s> <next s>".
//   window_bench type-wrap LINES
//     The same at the top of the list at its designed size, where the line
//     grows wider than the list and wraps. Prints
//     "type-wrap <lines> <s> <next s>".
//   window_bench regen-wrapped LINES
//     "Gerar sequência" of LINES over a list of LINES whose first and last
//     lines were made wider than the list: click to settled. Prints
//     "regen-wrapped <lines> <s>".
//   window_bench edit LINES
//     Ctrl+A, Delete, Ctrl+Z on a list of LINES, against its generation
//     (click to settled), both to the process settling. Prints "edit
//     <lines> <edit s> <generation s>".
//   window_bench replace|replace-drop LINES
//     "Gerar sequência" of LINES numbers over a list of LINES already
//     there: seconds from the click to the progress box painted, and to the
//     process settling with the new list on screen. replace keeps the old
//     list for undo where the build can; replace-drop gives the budget just
//     the room for the new list, so the old one is let go (the question
//     that says so is answered yes). Only uses what the window had before
//     the generation was undoable, so that an older build runs it too.
//     Prints "<mode> <lines> <box s> <settled s>".
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "core/sequence/sequence.h"
#include "gui/app/application.h"
#include "gui/modal/message_box.h"
#include "gui/window/list_budget.h"
#include "gui/window/main.h"

namespace {

using vantrel::bench::PlentyOfMemory;
using vantrel::bench::Seconds;
using vantrel::bench::Settle;

double ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

double PeakBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) {
      return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    }
  }
  return 0;
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {},
         const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void Generate(TForm1& form, int lines) {
  vantrel::bench::Generate(form, 0, lines - 1);
}

// Notes the first paint of a progress box on the clock.
class FirstBoxPaint : public QObject {
 public:
  explicit FirstBoxPaint(const QElapsedTimer& clock) : clock_(clock) {
    qApp->installEventFilter(this);
  }
  double Seconds() const { return seconds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (seconds_ < 0 && event->type() == QEvent::Paint &&
        qobject_cast<QProgressDialog*>(watched) != nullptr) {
      seconds_ = vantrel::bench::Seconds(clock_);
    }
    return false;
  }

 private:
  const QElapsedTimer& clock_;
  double seconds_ = -1;
};

int Replace(TForm1& form, const std::string& mode, int lines) {
  QElapsedTimer timer;
  timer.start();
  Generate(form, lines);
  form.Memo1->viewport()->repaint();
  Settle(timer);
  if (mode == "replace-drop") {
    // Room for the new list alone: the old one cannot stay beside it.
    const std::uint64_t room =
        2 * static_cast<std::uint64_t>(lines) * ListBudget::kBytesPerLine;
    form.AvailableMemory = [room] {
      return std::optional<std::uint64_t>(room);
    };
    TMessageBox::SetNextAnswer(
        [](const TMessageBox::Shown&) { return QMessageBox::Yes; });
  }
  // Another range of the same size, so that the list does change.
  form.JvUpDown1->SetPosition(1);
  form.JvUpDown2->SetPosition(lines);
  timer.restart();
  const FirstBoxPaint box(timer);
  form.Button1->click();
  form.Memo1->viewport()->repaint();
  const double settled = Settle(timer);
  if (form.Memo1->Bytes().substr(0, vantrel::kLineBytes) !=
      vantrel::SequenceText(1, 1)) {
    std::fprintf(stderr, "the new list is not shown\n");
    return 1;
  }
  std::printf("%s %d %.4f %.4f\n", mode.c_str(), lines, box.Seconds(), settled);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: window_bench memo|plaintext|type-top|type-end|"
                 "type-wrap|regen-wrapped|edit|replace|replace-drop LINES\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int lines = std::atoi(argv[2]);
  QApplication app(argc, argv);
  SetUpApplication(app);
  TForm1 form;
  PlentyOfMemory(form);
  form.show();
  QElapsedTimer start;
  start.start();
  Settle(start);

  if (mode == "replace" || mode == "replace-drop") {
    return Replace(form, mode, lines);
  }
  if (mode == "type-top" || mode == "type-end" || mode == "type-wrap" ||
      mode == "edit" || mode == "regen-wrapped") {
    QElapsedTimer timer;
    timer.start();
    Generate(form, lines);
    form.Memo1->viewport()->repaint();
    const double generation = Settle(timer);
    form.Memo1->setFocus();
    if (mode == "edit") {
      timer.restart();
      Key(form.Memo1, Qt::Key_A, Qt::ControlModifier);
      Key(form.Memo1, Qt::Key_Delete);
      form.Memo1->viewport()->repaint();
      Key(form.Memo1, Qt::Key_Z, Qt::ControlModifier);
      form.Memo1->viewport()->repaint();
      const double edit = Settle(timer);
      if (form.Memo1->Bytes().size() !=
          static_cast<std::size_t>(lines) * vantrel::kLineBytes) {
        std::fprintf(stderr, "undo did not bring the list back\n");
        return 1;
      }
      std::printf("edit %d %.4f %.4f\n", lines, edit, generation);
      return 0;
    }
    const auto typeDigits = [&form] {
      for (int i = 0; i < 30; ++i) {
        const int digit = i % 10;
        Key(form.Memo1, Qt::Key_0 + digit, {}, QString::number(digit));
        QApplication::processEvents();
      }
      form.Memo1->viewport()->repaint();
    };
    if (mode == "regen-wrapped") {
      for (const auto end : {Qt::Key_Home, Qt::Key_End}) {
        Key(form.Memo1, end, Qt::ControlModifier);
        typeDigits();
      }
      Settle(timer);
      timer.restart();
      Generate(form, lines);
      form.Memo1->viewport()->repaint();
      std::printf("%s %d %.4f\n", mode.c_str(), lines, Settle(timer));
      return 0;
    }
    // type-top and type-end maximised, so that the 30 digits still fit one
    // row: the cost of a keystroke alone; type-wrap at the designed size,
    // where the line outgrows the list and wraps.
    if (mode != "type-wrap") {
      form.showMaximized();
    }
    Settle(timer);
    Key(form.Memo1, mode == "type-end" ? Qt::Key_End : Qt::Key_Home,
        Qt::ControlModifier);
    Settle(timer);
    timer.restart();
    typeDigits();
    const double first = Settle(timer);
    // The next 30, as the user goes on: what is paid once is paid now.
    timer.restart();
    typeDigits();
    std::printf("%s %d %.4f %.4f\n", mode.c_str(), lines, first, Settle(timer));
    return 0;
  }

  double paint = 0;
  double lastLine = 0;
  double settled = 0;
  const double before = ResidentBytes();
  QElapsedTimer timer;
  if (mode == "memo") {
    timer.start();
    Generate(form, lines);
    form.Memo1->viewport()->repaint();
    paint = Seconds(timer);
    Key(form.Memo1, Qt::Key_End, Qt::ControlModifier);
    form.Memo1->viewport()->repaint();
    const long shown =
        form.Memo1->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) +
        form.Memo1->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    if (form.Memo1->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                  static_cast<unsigned long>(lines - 1)) >
        shown) {
      std::fprintf(stderr, "the last line is not on screen\n");
      return 1;
    }
    lastLine = Seconds(timer);
  } else {
    // The same text, handed over the way a Qt text box takes it.
    auto* edit = new QPlainTextEdit(&form);
    edit->setGeometry(form.Memo1->geometry());
    edit->setFont(form.Memo1->font());
    edit->show();
    form.Memo1->hide();
    timer.start();
    const std::string text = vantrel::SequenceText(0, lines - 1);
    edit->setPlainText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    edit->viewport()->repaint();
    paint = Seconds(timer);
    Key(edit, Qt::Key_End, Qt::ControlModifier);
    edit->viewport()->repaint();
    if (!edit->textCursor().atEnd() ||
        !edit->viewport()->rect().contains(edit->cursorRect().center())) {
      std::fprintf(stderr, "the last line is not on screen\n");
      return 1;
    }
    lastLine = Seconds(timer);
  }
  settled = Settle(timer);
  const double perLine = (ResidentBytes() - before) / lines;
  const double peakPerLine = (PeakBytes() - before) / lines;
  std::printf("%s %d %.4f %.4f %.4f %.1f %.1f\n", mode.c_str(), lines, paint,
              lastLine, settled, perLine, peakPerLine);
  return 0;
}
