// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens, against screens of every kind.
#include <QtTest>

#include "gui/window/window_position.h"

class WindowPositionTest : public QObject {
  Q_OBJECT

 private slots:
  void fitsWithTheLeastMove_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    // The designed window, frame included (borders and title bar).
    const QRect designed(571, 194, 288, 438);
    QTest::newRow("fits: designed place kept")
        << designed << QRect(0, 0, 1920, 1040) << QPoint(571, 194);
    QTest::newRow("touches both far edges exactly")
        << designed << QRect(0, 0, 859, 632) << QPoint(571, 194);
    QTest::newRow("too far right only: x alone moves")
        << designed << QRect(0, 0, 800, 1040) << QPoint(512, 194);
    QTest::newRow("too low only: y alone moves")
        << designed << QRect(0, 0, 1920, 600) << QPoint(571, 162);
    // QT_SCALE_FACTOR=2 on 1280x1024 leaves 640x512 of logical pixels.
    QTest::newRow("scale 2 on 1280x1024")
        << designed << QRect(0, 0, 640, 512) << QPoint(352, 74);
    QTest::newRow("task bar at the bottom")
        << designed << QRect(0, 0, 800, 560) << QPoint(512, 122);
    QTest::newRow("panel on the left, screen fits the place")
        << designed << QRect(600, 0, 1320, 1080) << QPoint(600, 194);
    QTest::newRow("second screen to the right")
        << QRect(2500, 194, 288, 438) << QRect(1920, 0, 1280, 1024)
        << QPoint(2500, 194);
    QTest::newRow("second screen above, window past its top")
        << QRect(100, -1100, 288, 438) << QRect(0, -1024, 1280, 1000)
        << QPoint(100, -1024);
    QTest::newRow("screen smaller than the window: top-left kept on it")
        << designed << QRect(0, 0, 240, 320) << QPoint(0, 0);
    QTest::newRow("screen smaller, offset: its top-left")
        << designed << QRect(50, 30, 200, 200) << QPoint(50, 30);
  }
  void fitsWithTheLeastMove() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    const QPoint place = FitOnScreen(frame, available);
    QCOMPARE(place, expected);
    if (frame.width() <= available.width() &&
        frame.height() <= available.height()) {
      QVERIFY(available.contains(QRect(place, frame.size())));
    }
  }
};

QTEST_GUILESS_MAIN(WindowPositionTest)
#include "window_position_test.moc"
