// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes, and the guard that turns a failed action
// into the error report so that no exception reaches Qt's event loop.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

#include "gui/modal/test_seam.h"

class QWidget;

// A box titled "Vantrel": the error report and the questions.
class TMessageBox : public TestSeam<TMessageBox> {
 public:
  struct Shown {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QString details;  // behind the box's "Show Details...", when not empty
  };
  // Gets the box as it would be shown; returns the button pressed.
  using Answer = std::function<QMessageBox::StandardButton(const Shown&)>;

  static QMessageBox::StandardButton Show(
      QWidget* parent, QMessageBox::Icon icon, const QString& text,
      QMessageBox::StandardButtons buttons,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
      const QString& details = {});
};

// Shows the application's error report: a modal box titled "Vantrel" with an
// error icon and an OK button, the message by the period rule; details, the
// system's reason for a failed write, as the box's detailed text.
void ShowErrorReport(QWidget* parent, const QString& message,
                     const QString& details = {});

// Runs one action so that no exception reaches Qt's event loop: a failure
// goes to the error report and the window carries on.
void RunGuarded(QWidget* parent, const std::function<void()>& action);
