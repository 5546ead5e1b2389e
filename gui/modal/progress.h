// SPDX-License-Identifier: GPL-3.0-or-later
// How the window shows that an action runs: a busy cursor, and for a long
// action a progress box with "Cancelar".
#pragma once

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// A progress box, "<verb> X de Y números (n%)", that only comes up once
// the action has run for minimumDuration milliseconds.
//
// For as long as it lives, the input meant for the parent's window (keys,
// clicks, the wheel, drops) is dropped: nothing edits the list or starts a
// second action while one runs. The box is not modal for that: Qt drops a
// close request to a window a modal box blocks, and the user must be able
// to close the window during long work. Once it goes, the keyboard goes back
// to where it was, so that the window's own keys work again at once.
class ProgressBox {
 public:
  ProgressBox(QWidget* parent, QString verb, int minimumDuration = 500);
  ~ProgressBox();
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

  // Tells how far the action is, a few times a second rather than at every
  // call, and then runs the events (its Cancel among them) once it is up.
  // Returns false once the user has pressed "Cancelar".
  bool Report(std::uint64_t done, std::uint64_t total);
  bool Cancelled() const { return dialog_.wasCanceled(); }
  void SetText(const QString& text) { dialog_.setLabelText(text); }
  // As if the user had pressed "Cancelar".
  void Cancel() { dialog_.cancel(); }
  // Shows the box now, painted, for work known to be long before its first
  // report (done, total) can come.
  void ShowNow(std::uint64_t done, std::uint64_t total);
  // Shows the box now, painted, for one long step that can neither report
  // how far it is nor stop part-way: `text`, a busy bar, no "Cancelar".
  void ShowBusy(const QString& text);

  // The box of the long action running now, if any (the innermost, when one
  // action runs inside another): what a close of the window cancels.
  static ProgressBox* Running() { return running_; }

  // How tests stand in for the user at a long action's box, whatever the
  // speed of the machine or of the work: the next box of `verb` comes up at
  // its first report of work done (or of the end), not after its delay, or
  // at ShowNow or ShowBusy, and once up and painted it is
  // handed to `act` from inside the action, where a user meets it (to press
  // "Cancelar" or Escape, or to close the window). It serves once, and only
  // a box made after it was set; nullptr takes it back.
  using Answer = std::function<void(QProgressDialog&)>;
  static void SetNextShown(const QString& verb, Answer act);

 private:
  void SetProgress(std::uint64_t done, std::uint64_t total);
  // Shows the box now, painted, and hands it to a test's answer if it has
  // one.
  void ComeUp();

  std::unique_ptr<QObject> hold_;
  QProgressDialog dialog_;
  const QString verb_;
  const QLocale locale_;
  QElapsedTimer sinceShown_;
  ProgressBox* const outer_;
  const QPointer<QWidget> focus_;
  Answer answer_;
  static inline ProgressBox* running_ = nullptr;
};

// A busy cursor for as long as an action runs; it only shows when the
// action outlasts the next repaint, so short actions do not flicker.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};
