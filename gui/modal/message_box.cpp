// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/message_box.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <string>

#include "core/platform/errors.h"

QMessageBox::StandardButton TMessageBox::Show(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const QString& details) {
  const Shown shown{icon, QStringLiteral("Vantrel"), text, buttons, details};
  if (const Answer answer = TakeNextAnswer()) {
    return answer(shown);
  }
  // Closing, the box hands the activation to its parent's window, which
  // need not be where the keyboard was: a question asked over a progress
  // box would leave Escape and "Cancelar" out of the keyboard's reach.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  QMessageBox box(icon, shown.title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) {
    box.setDefaultButton(defaultButton);
  }
  if (!details.isEmpty()) {
    box.setDetailedText(details);
  }
  const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
  if (focus && focus->isVisible()) {
    focus->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
  }
  return answer;
}

void ShowErrorReport(QWidget* parent, const QString& message,
                     const QString& details) {
  const std::string text = vantrel::ErrorBoxText(message.toStdString());
  TMessageBox::Show(parent, QMessageBox::Critical, QString::fromStdString(text),
                    QMessageBox::Ok, QMessageBox::NoButton, details);
}

void RunGuarded(QWidget* parent, const std::function<void()>& action) {
  QString message;
  QString details;
  try {
    action();
    return;
  } catch (const vantrel::StreamWriteError& e) {
    message = QString::fromUtf8(e.what());
    details = QString::fromStdString(e.Reason());
  } catch (const std::exception& e) {
    message = QString::fromStdString(vantrel::FailureMessage(e));
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  try {
    ShowErrorReport(parent, message, details);
  } catch (...) {
    // Nothing is left to tell the user with; the window must still live.
    qCritical("Vantrel: %s", qUtf8Printable(message));
  }
}
