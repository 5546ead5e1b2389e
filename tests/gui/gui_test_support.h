// What the window's tests share: settings kept out of the user's own, and
// the real barcode readers on a Qt image.
#pragma once

#include <QImage>
#include <QSettings>
#include <QString>

#ifdef VANTREL_HAVE_READERS
#include "readers.h"
constexpr bool kHaveReaders = true;
#else
constexpr bool kHaveReaders = false;
#endif

// What both readers make of an image: the same 14 digits, or a note of
// what each one read.
inline QString ReadBoth(const QImage& image) {
#ifdef VANTREL_HAVE_READERS
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  vantrel::test::GrayImage plain;
  plain.width = gray.width();
  plain.height = gray.height();
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* row = gray.constScanLine(y);
    plain.pixels.insert(plain.pixels.end(), row, row + gray.width());
  }
  const auto zbar = QString::fromStdString(vantrel::test::ReadWithZbar(plain));
  const auto zxing =
      QString::fromStdString(vantrel::test::ReadWithZxing(plain));
  return zbar == zxing ? zbar
                       : QStringLiteral("zbar %1, ZXing %2").arg(zbar, zxing);
#else
  Q_UNUSED(image);
  return {};
#endif
}

// Settings the program writes during a test go to folder, never to the
// user's own.
inline void KeepSettingsIn(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
