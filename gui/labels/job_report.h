// SPDX-License-Identifier: GPL-3.0-or-later
// What became of a job once it left the program: a small window beside the
// main one that says what went where (the printer or the file, the pages,
// the labels) and, for a print the system tells about, follows the job to
// its end with a way to cancel it. It asks on a thread of its own, so the
// window never waits on the print service.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

#include "gui/modal/test_seam.h"

class QLabel;
class QPushButton;

// Opens a folder in the system's file manager; a test says which folder
// would have been opened.
class TOpenFolder : public TestSeam<TOpenFolder> {
 public:
  using Answer = std::function<void(const QString& folder)>;
  static void Open(const QString& folder);
};

class TJobReport : public QDialog {
  Q_OBJECT
 public:
  struct JobState {
    QString text;
    bool finished = false;
  };
  // How a print is followed. Both run off the window's thread and are
  // given no widget.
  struct Follow {
    std::function<JobState()> query;
    // Empty when the job was cancelled; else why not.
    std::function<QString()> cancel;
  };

  // A print that left the program: sent says what went where; with follow
  // the job's state is asked every second until it ends, and "Cancelar
  // impressão" cancels it; without, untold says where its state is seen.
  static TJobReport* ShowPrint(QWidget* parent, const QString& sent,
                               std::optional<Follow> follow,
                               const QString& untold = {});
  // A file written: written says what it holds and where; "Abrir pasta"
  // opens its folder.
  static TJobReport* ShowFile(QWidget* parent, const QString& written,
                              const QString& fileName);

  QString SentText() const;
  QString StateText() const;
  // Whether the job has reached a state it never leaves.
  bool Finished() const { return finished_; }

  static constexpr int kPollMs = 1000;

 private:
  explicit TJobReport(QWidget* parent);
  void Poll();
  void Cancel();
  void Show(const JobState& state);

  QLabel* sent_;
  QLabel* state_;
  QPushButton* cancel_ = nullptr;
  QTimer timer_;
  std::optional<Follow> follow_;
  bool asking_ = false;
  bool finished_ = false;
};
