// Time from a click on "Gerar sequência" to the painted list, and the
// memory the list then holds once the editor has settled (wrapping done),
// against QPlainTextEdit::setPlainText of the same text.
//
// Usage: window_bench memo|plaintext LINES
// Prints one line: "<mode> <lines> <seconds> <bytes per line once settled>
// <peak bytes per line>". Run each mode
// in its own process (bench/window_ratio.py does) so memory figures do not
// mix.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <string>

#include "main.h"
#include "sequence.h"

namespace {

double ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

// Lets idle work (Scintilla wraps long documents in the background) run
// until memory stops moving.
void Settle() {
  double last = -1;
  QElapsedTimer quiet;
  quiet.start();
  QElapsedTimer total;
  total.start();
  while (total.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
    const double now = ResidentBytes();
    if (now != last) {
      last = now;
      quiet.restart();
    } else if (quiet.elapsed() > 1500) {
      break;
    }
  }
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_bench memo|plaintext LINES\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int lines = std::atoi(argv[2]);
  QApplication app(argc, argv);
  SetUpApplication(app);
  TForm1 form;
  form.show();
  Settle();

  double seconds = 0;
  const double before = ResidentBytes();
  if (mode == "memo") {
    form.JvUpDown1->SetPosition(0);
    form.JvUpDown2->SetPosition(lines - 1);
    QElapsedTimer timer;
    timer.start();
    form.Button1->click();
    form.Memo1->viewport()->repaint();
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  } else {
    // The same text, handed over the way a Qt text box takes it.
    auto* edit = new QPlainTextEdit(&form);
    edit->setGeometry(form.Memo1->geometry());
    edit->setFont(form.Memo1->font());
    edit->show();
    form.Memo1->hide();
    QElapsedTimer timer;
    timer.start();
    const std::string text = vantrel::SequenceText(0, lines - 1);
    edit->setPlainText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    edit->viewport()->repaint();
    seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  }
  Settle();
  const double perLine = (ResidentBytes() - before) / lines;
  const double peakPerLine = (PeakBytes() - before) / lines;
  std::printf("%s %d %.4f %.1f %.1f\n", mode.c_str(), lines, seconds, perLine,
              peakPerLine);
  return 0;
}
