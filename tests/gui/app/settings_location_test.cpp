// SPDX-License-Identifier: GPL-3.0-or-later
// The portable program keeps its settings in a file beside it, and only
// when the .zip's marker is there.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/app/settings_location.h"

// Both tests act on the process-wide default format of QSettings, which is not put back between
// them. Qt Test runs the slots in the order declared, so that order is part of the test.
class SettingsLocationTest : public QObject {
  Q_OBJECT

 private slots:
  // QSettings builds its file name from these two names, hence Vantrel/Vantrel.ini below.
  void initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  }

  // Runs first: afterwards the process's settings are portable.
  void withoutTheMarkerNothingChanges() {
    QTemporaryDir program;
    // A settings folder alone must not make the program portable.
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Vantrel")));
    const QSettings::Format before = QSettings::defaultFormat();
    QVERIFY(!KeepSettingsBesidePortableProgram(program.path()));
    QCOMPARE(QSettings::defaultFormat(), before);
    QVERIFY(!QSettings().fileName().startsWith(program.path()));
  }

  void withTheMarkerSettingsGoBesideTheProgram() {
    QTemporaryDir program;
    // Left empty: its presence is enough.
    QFile marker(QDir(program.path()).filePath(kPortableMarker));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(KeepSettingsBesidePortableProgram(program.path()));
    const QString file =
        QDir(program.path()).filePath(QStringLiteral("Vantrel/Vantrel.ini"));
    {
      // The inner block destroys the QSettings, which writes its pending values to disk before the
      // file is opened below.
      QSettings settings;
      QCOMPARE(settings.format(), QSettings::IniFormat);
      QCOMPARE(settings.fileName(), file);
      settings.setValue(QStringLiteral("folders/list"), program.path());
    }
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The part of the key before the slash becomes the section in the INI file.
    QVERIFY(written.readAll().contains("[folders]"));
  }
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "settings_location_test.moc"
