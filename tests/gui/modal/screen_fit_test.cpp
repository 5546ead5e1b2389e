// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs the window opens, on the smallest screens they are made for:
// 800 x 600, and 1280 x 1024 at twice the scale (640 x 512 points). CTest
// runs this once per screen (VANTREL_TEST_SCREEN, the offscreen platform's
// screen file, QT_SCALE_FACTOR); alone it checks against whatever screen
// it gets.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/labels/paper_choice.h"
#include "gui/barcode/barcode_export_dialog.h"
#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_preview.h"
#include "gui/labels/label_printer.h"
#include "gui/modal/screen_fit.h"
#include "gui/modal/settings_columns.h"
#include "gui/verify/verify_dialog.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"

namespace {

// The custom sheet shows every field the paper has; a product sheet, a
// roll and the symbol's page fewer.
std::vector<std::string> PaperKeys() {
  return {"symbol", "roll", "custom", "Zweckform 3474"};
}

vantrel::PaperChoice PaperOf(const std::string& key) {
  return *vantrel::PaperFromKey(key, vantrel::test::Sheet3x10());
}

QRect Within(const QWidget& widget, const QWidget& ancestor) {
  return {widget.mapTo(&ancestor, QPoint(0, 0)), widget.size()};
}

// The window on the screen's free area, frame and all; its buttons whole
// inside it, never inside a scroll area, where they could be scrolled
// away.
void CheckFits(QDialog& dialog) {
  const QRect free = dialog.screen()->availableGeometry();
  qInfo("%s: %d x %d on %d x %d", qPrintable(dialog.windowTitle()),
        dialog.frameGeometry().width(), dialog.frameGeometry().height(),
        free.width(), free.height());
  QVERIFY2(free.contains(dialog.frameGeometry()),
           qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                          .arg(dialog.frameGeometry().width())
                          .arg(dialog.frameGeometry().height())
                          .arg(dialog.frameGeometry().x())
                          .arg(dialog.frameGeometry().y())));
  const auto boxes = dialog.findChildren<QDialogButtonBox*>();
  QVERIFY(!boxes.isEmpty());
  for (const QDialogButtonBox* box : boxes) {
    if (box->window() != &dialog) {
      continue;
    }
    QVERIFY(!box->buttons().isEmpty());
    for (const QAbstractButton* button : box->buttons()) {
      QVERIFY2(button->isVisible(), qPrintable(button->text()));
      QVERIFY2(dialog.rect().contains(Within(*button, dialog)),
               qPrintable(button->text()));
      for (const QWidget* up = button; up; up = up->parentWidget()) {
        QVERIFY2(!qobject_cast<const QScrollArea*>(up),
                 qPrintable(button->text()));
      }
    }
  }
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

  static TLabelExportDialog* Shown(const std::string& paper,
                                   LabelPurpose purpose) {
    LabelProposal proposal;
    proposal.paper = PaperOf(paper);
    LabelLines lines;
    lines.whole = 1000;
    lines.selected = 10;
    auto* dialog = new TLabelExportDialog(proposal, purpose, lines);
    dialog->show();
    return dialog;
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
    // The run is on the screen it was meant for: the platform took the
    // screen file, and the scale.
    const QString meant = qEnvironmentVariable("VANTREL_TEST_SCREEN");
    if (!meant.isEmpty()) {
      const QStringList sides = meant.split(QLatin1Char('x'));
      QCOMPARE(sides.size(), 2);
      const double scale =
          qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"))
              .toDouble();
      const QSize points(qRound(sides[0].toInt() / scale),
                         qRound(sides[1].toInt() / scale));
      QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), points);
    }
  }

  void labelDialogFitsEveryPaper_data() {
    QTest::addColumn<QByteArray>("paper");
    QTest::addColumn<LabelPurpose>("purpose");
    for (const std::string& key : PaperKeys()) {
      const QByteArray paper = QByteArray::fromStdString(key);
      QTest::addRow("export on %s", key.c_str())
          << paper << LabelPurpose::kExport;
      QTest::addRow("print on %s", key.c_str())
          << paper << LabelPurpose::kPrint;
    }
  }
  void labelDialogFitsEveryPaper() {
    QFETCH(QByteArray, paper);
    QFETCH(LabelPurpose, purpose);
    std::unique_ptr<TLabelExportDialog> dialog(
        Shown(paper.toStdString(), purpose));
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    CheckFits(*dialog);
    const auto* settings =
        dialog->findChild<TSettingsColumns*>(QStringLiteral("settings"));
    QVERIFY(settings);
    qInfo("settings %s", settings->SideBySide() ? "side by side" : "stacked");
    // A screen of 1280 points has the room for the two columns, and the
    // dialog is then far less tall.
    if (dialog->screen()->availableGeometry().width() >= 1280) {
      QVERIFY(settings->SideBySide());
    }
    // A dialog the screen did not cut shows all of its settings.
    if (dialog->height() < RoomOnScreen(*dialog).height()) {
      QVERIFY(!settings->verticalScrollBar()->isVisible());
    }
    // Where the screen has the room, nothing scrolls sideways.
    QVERIFY(!settings->horizontalScrollBar()->isVisible());
    // A screen of 1280 x 1024 has the room for all of it: nothing below
    // the fold, whatever the paper shows.
    const QRect free = dialog->screen()->availableGeometry();
    if (free.width() >= 1280 && free.height() >= 1000) {
      QVERIFY(!settings->verticalScrollBar()->isVisible());
      QVERIFY(dialog->height() < RoomOnScreen(*dialog).height());
    }
  }

  // Typing figures of a custom sheet, each keystroke a new width asked by
  // its field: the dialog keeps its size and its columns.
  void labelDialogKeepsItsLayoutWhileTyping() {
    std::unique_ptr<TLabelExportDialog> dialog(
        Shown("custom", LabelPurpose::kExport));
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const auto* settings =
        dialog->findChild<TSettingsColumns*>(QStringLiteral("settings"));
    const bool sideBySide = settings->SideBySide();
    const QSize size = dialog->size();
    for (const char* name : {"pageWidth", "pageHeight", "marginTop",
                             "marginLeft", "gapX", "gapY"}) {
      auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
      QVERIFY2(field, name);
      field->setFocus();
      field->selectAll();
      for (const QString& typed :
           {QStringLiteral("123456,789"), QStringLiteral("1"), QString()}) {
        field->selectAll();
        if (typed.isEmpty()) {
          QTest::keyClick(field, Qt::Key_Backspace);
        } else {
          QTest::keyClicks(field, typed);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QVERIFY2(settings->SideBySide() == sideBySide, name);
        QCOMPARE(dialog->size(), size);
      }
    }
    CheckFits(*dialog);
  }

  // Qt's print dialog with its options open: on the screen, "Imprimir"
  // and "Cancelar" in sight.
  void printDialogFitsWithItsOptions() {
#ifdef Q_OS_WIN
    QSKIP(
        "Windows' print dialog is the system's own, which Qt does not lay "
        "out");
#endif
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    FitPrintDialog(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* options = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text().contains(QStringLiteral(">>"))) {
        options = button;
      }
    }
    QVERIFY(options);
    options->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    CheckFits(dialog);
  }

  // Opened on a small paper, then the custom sheet chosen: the dialog keeps
  // its size, the settings scroll, the buttons stay where they were.
  void labelDialogKeepsItsButtonsWhenThePaperGrows() {
    std::unique_ptr<TLabelExportDialog> dialog(
        Shown("symbol", LabelPurpose::kExport));
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Paper()->setCurrentIndex(
        dialog->Paper()->findData(QStringLiteral("custom")));
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("marginTop"))
                ->isVisibleTo(dialog.get()));
    CheckFits(*dialog);
  }

  // Tab from the first field reaches every field and button the dialog
  // shows, in an order that goes down the symbol, then the paper and the
  // job, then the buttons; every field that takes the focus is in sight.
  void tabReachesEveryFieldInSight() {
    std::unique_ptr<TLabelExportDialog> dialog(
        Shown("custom", LabelPurpose::kExport));
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* settings =
        dialog->findChild<TSettingsColumns*>(QStringLiteral("settings"));
    QWidget* first = dialog->findChild<QWidget*>(QStringLiteral("module"));
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);

    // Radio buttons of one group are one stop, their choice made with the
    // arrow keys.
    QList<QWidget*> stops;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
      if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
          widget->isVisibleTo(dialog.get()) && widget->isEnabled() &&
          !widget->focusProxy() && !qobject_cast<QRadioButton*>(widget)) {
        stops << widget;
      }
    }
    QVERIFY(stops.size() > 15);
    QList<QWidget*> reached;
    for (int i = 0; i < 3 * stops.size(); ++i) {
      QWidget* now = QApplication::focusWidget();
      QVERIFY(now);
      if (reached.contains(now)) {
        break;  // round the chain once
      }
      reached << now;
      if (settings->widget()->isAncestorOf(now)) {
        QVERIFY2(settings->viewport()->rect().contains(
                     Within(*now, *settings->viewport())),
                 qPrintable(now->objectName()));
      }
      QTest::keyClick(now, Qt::Key_Tab);
    }
    for (QWidget* stop : stops) {
      QVERIFY2(reached.contains(stop),
               qPrintable(stop->objectName() + QLatin1Char(' ') +
                          stop->metaObject()->className()));
    }
    QVERIFY(reached.contains(
        dialog->findChild<QWidget*>(QStringLiteral("wholeList"))));
    // Down the symbol before the paper, the paper before the job's fields,
    // every field before OK.
    const auto at = [&](const char* name) {
      return reached.indexOf(
          dialog->findChild<QWidget*>(QString::fromLatin1(name)));
    };
    QVERIFY(at("module") < at("reduction"));
    QVERIFY(at("reduction") < at("paper"));
    QVERIFY(at("paper") < at("marginTop"));
    QVERIFY(at("marginTop") < at("copies"));
    QVERIFY(at("copies") < at("order"));
    QPushButton* ok =
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(at("order") < reached.indexOf(ok));
    // Back from the buttons: the last field comes into sight again.
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Backtab);
    QWidget* back = QApplication::focusWidget();
    QVERIFY(back != ok);
    if (settings->widget()->isAncestorOf(back)) {
      QVERIFY(settings->viewport()->rect().contains(
          Within(*back, *settings->viewport())));
    }
  }

  void otherDialogsFit() {
    TExportDialog barcode(vantrel::LabelStyle{});
    barcode.show();
    QVERIFY(QTest::qWaitForWindowExposed(&barcode));
    CheckFits(barcode);

    TVerifyDialog verify(0, 9999,
                         [] { return std::optional<std::uint64_t>{}; });
    verify.show();
    QVERIFY(QTest::qWaitForWindowExposed(&verify));
    CheckFits(verify);

    const std::string text = "0000\n0001\n0002\n";
    TLabelPreview preview(text, vantrel::test::GoodSettings(
                                    vantrel::LabelStyle{}, PaperOf("symbol")));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    CheckFits(preview);
  }

  // "Página inteira" from the first showing on: the page touches the room
  // the window gives it on one side, on a sheet as on a tall roll label,
  // rather than staying at the size of the area before it was laid out.
  void previewOpensWithThePageFitted_data() {
    QTest::addColumn<QByteArray>("paper");
    QTest::newRow("A4 sheet") << QByteArray("Zweckform 3474");
    QTest::newRow("symbol's page") << QByteArray("symbol");
  }
  void previewOpensWithThePageFitted() {
    QFETCH(QByteArray, paper);
    vantrel::LabelStyle narrow;
    narrow.moduleMm = 0.33;
    const std::string text = "0000\n0001\n0002\n";
    TLabelPreview preview(text, vantrel::test::GoodSettings(
                                    narrow, PaperOf(paper.toStdString())));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QWidget* room =
        preview.findChild<QScrollArea*>(QStringLiteral("pages"))->viewport();
    const QWidget* page = preview.findChild<QWidget*>(QStringLiteral("page"));
    qInfo("page %d x %d in %d x %d", page->width(), page->height(),
          room->width(), room->height());
    QVERIFY(room->rect().contains(Within(*page, *room)));
    constexpr int kNear = 12;
    QVERIFY(room->width() - page->width() <= kNear ||
            room->height() - page->height() <= kNear);
  }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
