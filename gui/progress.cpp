// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress.h"

#include <QApplication>

#include <utility>

ProgressBox::ProgressBox(QWidget* parent, QString verb, int minimumDuration)
    : dialog_(parent), verb_(std::move(verb)) {
  dialog_.setObjectName(QStringLiteral("progress"));
  dialog_.setWindowTitle(QStringLiteral("Vantrel"));
  dialog_.setCancelButtonText(QStringLiteral("Cancelar"));
  dialog_.setRange(0, 1000);
  dialog_.setMinimumDuration(minimumDuration);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setWindowModality(Qt::WindowModal);
  sinceShown_.start();
}

bool ProgressBox::Report(std::uint64_t done, std::uint64_t total) {
  if (done == 0 || done == total || sinceShown_.elapsed() >= 100) {
    sinceShown_.restart();
    const double share =
        total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    dialog_.setLabelText(QStringLiteral("%1 %2 de %3 números (%4%)")
                             .arg(verb_, locale_.toString(qulonglong{done}),
                                  locale_.toString(qulonglong{total}))
                             .arg(static_cast<int>(share * 100)));
    dialog_.setValue(static_cast<int>(share * 1000));
  }
  return !dialog_.wasCanceled();
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
