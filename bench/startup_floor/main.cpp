// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program does to start: one window with one label,
// titled as the product's, so that the start-up benchmark under Wine can
// tell Wine's and Qt's own cost from the product's.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Vantrel I2of5"));
  label.setWindowTitle(QStringLiteral("Vantrel I2of5"));
  label.resize(560, 400);
  label.show();
  return QApplication::exec();
}
