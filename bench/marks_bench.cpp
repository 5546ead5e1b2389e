// SPDX-License-Identifier: GPL-3.0-or-later
// What marking invalid lines costs the user: a paste of 100,000 lines, one
// in ten invalid, into a generated list of 1,000,000 lines, and the
// generation of that list, each with marking on or off. The time runs from
// the action until the marks are set and the process is idle again.
//
// Usage: marks_bench paste|fill on|off
// Prints one line: "<what> <on|off> <seconds>". bench/marks_ratio.py runs
// each case in its own process and compares.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "core/sequence/sequence.h"
#include "gui/app/application.h"
#include "gui/window/main.h"

namespace {

constexpr int kListLines = 1000000;
constexpr int kPastedLines = 100000;

using vantrel::bench::Generate;
using vantrel::bench::Settle;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: marks_bench paste|fill on|off\n");
    return 2;
  }
  const std::string what = argv[1];
  const bool on = std::string(argv[2]) == "on";
  QApplication app(argc, argv);
  SetUpApplication(app);
  TForm1 form;
  vantrel::bench::PlentyOfMemory(form);
  form.show();
  QElapsedTimer timer;
  timer.start();
  Settle(timer);
  form.Marks->SetEnabled(on);

  double seconds = 0;
  if (what == "fill") {
    timer.restart();
    Generate(form, 0, kListLines - 1);
    form.Memo1->viewport()->repaint();
    seconds = Settle(timer);
  } else {
    Generate(form, 0, kListLines - 1);
    Settle(timer);
    // Every tenth line loses its check digit.
    std::string text =
        vantrel::SequenceText(5000000, 5000000 + kPastedLines - 1);
    for (std::size_t line = 0; line < kPastedLines; line += 10) {
      text[line * vantrel::kLineBytes + 13] ^= 1;
    }
    QApplication::clipboard()->setText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    form.Memo1->setCursorPosition(kListLines / 2, 0);
    Settle(timer);
    timer.restart();
    form.Memo1->paste();
    form.Memo1->viewport()->repaint();
    seconds = Settle(timer);
    if (on && form.Marks->MarkedCount() != kPastedLines / 10) {
      std::fprintf(stderr, "marks_bench: %ld lines marked, expected %d\n",
                   form.Marks->MarkedCount(), kPastedLines / 10);
      return 1;
    }
  }
  std::printf("%s %s %.4f\n", what.c_str(), on ? "on" : "off", seconds);
  return 0;
}
