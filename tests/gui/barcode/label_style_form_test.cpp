// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol's settings as typed: "," and "." both a decimal mark, a value
// out of range told with its figures and nothing changed, warnings that do
// not refuse, and the "ITF-14 logística" preset.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/barcode/barcode_export_dialog.h"
#include "gui/barcode/barcode_settings.h"
#include "gui/barcode/decimal_field.h"
#include "gui/barcode/label_style_form.h"
#include "tests/gui/gui_test_support.h"

class LabelStyleFormTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void cleanup() { TMessageBox::SetNextAnswer(nullptr); }

  void typedModule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("module");  // 0: refused
    QTest::addColumn<QString>("refusal");
    const QString notANumber = QStringLiteral(
        "O módulo estreito: “%1” não é um número (use vírgula ou ponto para "
        "os decimais, como em 0,25 ou 0.25).");
    QTest::newRow("point") << "0.25" << 0.25 << QString();
    QTest::newRow("comma") << "0,25" << 0.25 << QString();
    QTest::newRow("point, one place") << "1.5" << 1.5 << QString();
    QTest::newRow("comma, spaces and unit") << " 1,5 mm" << 1.5 << QString();
    QTest::newRow("whole") << "2" << 2.0 << QString();
    QTest::newRow("lowest") << "0,17" << 0.17 << QString();
    QTest::newRow("below the lowest")
        << "0,1" << 0.0
        << "O módulo estreito (0,1 mm) está fora do intervalo de 0,17 a 2 mm.";
    QTest::newRow("5") << "5" << 0.0
                       << "O módulo estreito (5 mm) está fora do intervalo de "
                          "0,17 a 2 mm.";
    QTest::newRow("99") << "99" << 0.0
                        << "O módulo estreito (99 mm) está fora do intervalo "
                           "de 0,17 a 2 mm.";
    QTest::newRow("two marks")
        << "1.000,5" << 0.0 << notANumber.arg(QStringLiteral("1.000,5"));
    QTest::newRow("empty") << "" << 0.0 << notANumber.arg(QString());
    QTest::newRow("negative")
        << "-0,5" << 0.0 << notANumber.arg(QStringLiteral("-0,5"));
    QTest::newRow("exponent")
        << "5e-1" << 0.0 << notANumber.arg(QStringLiteral("5e-1"));
  }
  // OK with the module typed: taken exactly, or refused with the figures
  // while the dialog stays open with what was typed.
  void typedModule() {
    QFETCH(QString, typed);
    QFETCH(double, module);
    QFETCH(QString, refusal);
    TExportDialog dialog{vantrel::LabelStyle()};
    auto* field = dialog.findChild<TDecimalField*>(QStringLiteral("module"));
    QVERIFY(field);
    dialog.show();
    field->setText(typed);
    BoxSeen box;
    AnswerNextBox(&box);
    dialog.accept();
    if (module > 0) {
      QVERIFY(!box.seen);
      QCOMPARE(dialog.result(), int{QDialog::Accepted});
      QCOMPARE(dialog.Style().moduleMm, module);
      return;
    }
    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, refusal);
    QVERIFY(dialog.isVisible());
    QCOMPARE(field->text(), typed);  // no silent revert
    QCOMPARE(dialog.Style(), vantrel::LabelStyle());
    QVERIFY(field->hasFocus() || !QApplication::activeWindow());
  }

  // The symbol dialog's module typed key by key: the states on the way
  // ("0", "0,") stay as typed and unjudged until the field is left.
  void moduleTypedKeyByKey() {
    const struct {
      const char* keys;
      double module;  // 0: refused when left
    } cases[] = {{"0,33", 0.33}, {"0.5", 0.5}, {"1,5", 1.5}, {"0,", 0}};
    for (const auto& c : cases) {
      TExportDialog dialog{vantrel::LabelStyle()};
      auto* field = dialog.findChild<TDecimalField*>(QStringLiteral("module"));
      dialog.show();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, QString::fromLatin1(c.keys));
      QCOMPARE(field->text(), QString::fromLatin1(c.keys));
      // Warnings may show; refusals wait.
      QVERIFY2(dialog.Form()->Notes().isEmpty() ||
                   dialog.Form()->Notes().startsWith(QStringLiteral("Atenção")),
               qPrintable(dialog.Form()->Notes()));
      QTest::keyClick(field, Qt::Key_Tab);
      QCOMPARE(field->text(), QString::fromLatin1(c.keys));
      if (c.module == 0) {
        QCOMPARE(dialog.Form()->Notes(),
                 QStringLiteral("O módulo estreito (0 mm) está fora do "
                                "intervalo de 0,17 a 2 mm."));
        continue;
      }
      dialog.accept();
      QCOMPARE(dialog.result(), int{QDialog::Accepted});
      QCOMPARE(dialog.Style().moduleMm, c.module);
    }
  }

  // Every other field takes both marks and names itself when refused.
  void otherFieldsAndTheirRefusals() {
    const struct {
      const char* field;
      QString typed;
      QString refusal;
    } cases[] = {
        {"ratio", "3.5",
         "A razão largo:estreito (3,5) está fora do intervalo de 2,25 a 3."},
        {"height", "2,5",
         "A altura das barras (2,5 mm) está fora do intervalo de 3 a 300 mm."},
        {"quietZone", "9.5",
         "A zona de silêncio (9,5 módulos) está fora do intervalo de 10 a 50 "
         "módulos."},
        {"bearerWidth", "12",
         "A espessura das barras de proteção (12 mm) está fora do intervalo "
         "de 0,2 a 10 mm."},
        {"reduction", "0,3",
         "A redução das barras (0,3 mm) está fora do intervalo de 0 a 0,25 mm "
         "(metade do módulo estreito)."},
        {"printerDpi", "99",
         "A resolução da impressora (99 dpi) está fora do intervalo de 100 a "
         "2400 dpi."},
        {"printerDpi", "300,5",
         "A resolução da impressora: “300,5” não é um número inteiro de "
         "pontos por polegada (deixe vazio para nenhuma)."},
    };
    for (const auto& c : cases) {
      TExportDialog dialog{vantrel::LabelStyle()};
      dialog.findChild<TDecimalField*>(QString::fromLatin1(c.field))
          ->setText(c.typed);
      BoxSeen box;
      AnswerNextBox(&box);
      dialog.accept();
      QCOMPARE(box.text, c.refusal);
      QVERIFY(dialog.result() != QDialog::Accepted);
    }
    TExportDialog dialog{vantrel::LabelStyle()};
    const auto set = [&](const char* name, const char* text) {
      dialog.findChild<TDecimalField*>(QString::fromLatin1(name))
          ->setText(QString::fromLatin1(text));
    };
    set("ratio", "2.75");
    set("height", "20,5");
    set("quietZone", "15");
    set("bearerWidth", "0.8");
    set("reduction", "0,05");
    set("printerDpi", "203");
    dialog.findChild<QComboBox*>(QStringLiteral("bearer"))->setCurrentIndex(2);
    dialog.findChild<QCheckBox*>(QStringLiteral("digits"))->setChecked(false);
    dialog.accept();
    vantrel::LabelStyle expected;
    expected.wideRatio = 2.75;
    expected.barHeightMm = 20.5;
    expected.quietZoneModules = 15;
    expected.bearer = vantrel::Bearer::kBox;
    expected.bearerMm = 0.8;
    expected.barReductionMm = 0.05;
    expected.digits = false;
    expected.printerDpi = 203;
    QCOMPARE(dialog.Style(), expected);
  }

  // The printer's resolution: empty for none, the widths it makes told as
  // a note, and remembered with the rest of the style.
  void printerDpiIsNotedAndRemembered() {
    TExportDialog dialog{vantrel::LabelStyle()};
    auto* field =
        dialog.findChild<TDecimalField*>(QStringLiteral("printerDpi"));
    QVERIFY(field);
    QCOMPARE(field->text(), QString());
    field->setText(QStringLiteral("300"));
    QCOMPARE(dialog.Form()->Notes(),
             QStringLiteral("Atenção: A 300 dpi, o módulo estreito fica com 6 "
                            "pontos (0,508 mm) e o largo com 15 (razão 2,5)."));
    dialog.accept();
    QCOMPARE(dialog.Style().printerDpi, 300);

    vantrel::LabelStyle style;
    style.printerDpi = 203;
    SaveBarcodeStyle(style);
    QCOMPARE(LoadBarcodeStyle(), style);
    TExportDialog shown{LoadBarcodeStyle()};
    QCOMPARE(
        shown.findChild<TDecimalField*>(QStringLiteral("printerDpi"))->text(),
        QStringLiteral("203"));
    // A stored resolution out of its limits: the defaults, as for any
    // damaged setting.
    QSettings().setValue(barcode_settings::kPrinterDpi, 50);
    QCOMPARE(LoadBarcodeStyle(), vantrel::LabelStyle());
    QSettings().clear();
  }

  // Below the logistics minimum on an ITF-14, or bars low for the
  // symbol's width: said in the dialog, and the style is still taken. The
  // logistics minimum is not said of a symbol that is no ITF-14.
  void warningsDoNotRefuse() {
    TExportDialog dialog{vantrel::LabelStyle()};
    TLabelStyleForm* form = dialog.Form();
    QCOMPARE(form->Notes(), QString());
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0.33"));
    QCOMPARE(form->Notes(), QString());
    dialog.findChild<QCheckBox*>(QStringLiteral("itf14"))->setChecked(true);
    QCOMPARE(form->Notes(),
             QStringLiteral("Atenção: O módulo estreito (0,33 mm) está abaixo "
                            "de 0,495 mm, o mínimo do ITF-14 na logística."));
    dialog.findChild<TDecimalField*>(QStringLiteral("height"))
        ->setText(QStringLiteral("5"));
    QVERIFY2(form->Notes().contains(QStringLiteral(
                 "Atenção: O módulo estreito (0,33 mm) está abaixo de 0,495 "
                 "mm, o mínimo do ITF-14 na logística.")),
             qPrintable(form->Notes()));
    QVERIFY2(form->Notes().contains(
                 QStringLiteral("A altura das barras (5 mm) está abaixo de 15 "
                                "% da largura do código")),
             qPrintable(form->Notes()));
    BoxSeen box;
    AnswerNextBox(&box);
    dialog.accept();
    QVERIFY(!box.seen);
    QCOMPARE(dialog.Style().moduleMm, 0.33);
    // Out of range: the line says so as it is typed.
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("5"));
    QCOMPARE(form->Notes(),
             QStringLiteral("O módulo estreito (5 mm) está fora do intervalo "
                            "de 0,17 a 2 mm."));
  }

  void itf14PresetFillsTheFields() {
    TExportDialog dialog{vantrel::LabelStyle()};
    QTest::mouseClick(
        dialog.findChild<QPushButton*>(QStringLiteral("itf14Preset")),
        Qt::LeftButton);
    QCOMPARE(dialog.findChild<TDecimalField*>(QStringLiteral("height"))->text(),
             QStringLiteral("31,75"));
    QCOMPARE(
        dialog.findChild<TDecimalField*>(QStringLiteral("bearerWidth"))->text(),
        QStringLiteral("4,83"));
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("itf14"))->isChecked());
    dialog.accept();
    QCOMPARE(dialog.Style(), vantrel::Itf14LogisticsStyle());
    QCOMPARE(dialog.Form()->Notes(), QString());
    // The preset's module made smaller: now the minimum is said.
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0,4"));
    QCOMPARE(dialog.Form()->Notes(),
             QStringLiteral("Atenção: O módulo estreito (0,4 mm) está abaixo "
                            "de 0,495 mm, o mínimo do ITF-14 na logística."));
  }
};

QTEST_MAIN(LabelStyleFormTest)
#include "label_style_form_test.moc"
