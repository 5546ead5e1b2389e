// SPDX-License-Identifier: GPL-3.0-or-later
// The list export's paper: the layouts it offers and the refusal, with the
// figures, of a symbol that does not fit its label.
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "core/labels/label_symbol.h"
#include "gui/barcode/decimal_field.h"
#include "gui/labels/label_export_dialog.h"
#include "tests/gui/gui_test_support.h"

class LabelExportDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

  static LabelJob Proposed(vantrel::PaperChoice paper) {
    LabelJob job;
    job.paper = paper;
    return job;
  }
  static vantrel::PaperChoice FirstSheet() {
    return *vantrel::SheetFromId("a4:3x10");
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void cleanup() { TMessageBox::SetNextAnswer(nullptr); }

  void offersEveryPaper() {
    TLabelExportDialog dialog(Proposed(vantrel::SymbolPage()),
                              LabelPurpose::kExport, false);
    QComboBox* paper = dialog.Paper();
    QCOMPARE(paper->count(), static_cast<int>(vantrel::PaperEntries().size()));
    QCOMPARE(paper->itemText(2), QStringLiteral("A4 3 x 10, 66,7 x 25,4 mm"));
    // Each item is its paper whatever its place: the proposed one shown,
    // and given back with the figures it keeps.
    const auto entries = vantrel::PaperEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const vantrel::PaperChoice proposed =
          *vantrel::PaperFromKey(entries[i].key, vantrel::RollLayout(90, 40));
      TLabelExportDialog shown(Proposed(proposed), LabelPurpose::kExport,
                               false);
      const int at = shown.Paper()->currentIndex();
      QCOMPARE(
          shown.Paper()->itemText(at),
          QString::fromUtf8(entries[i].name.data(),
                            static_cast<qsizetype>(entries[i].name.size())));
      QCOMPARE(at, static_cast<int>(i));
      shown.findChild<TDecimalField*>(QStringLiteral("module"))
          ->setText(QStringLiteral("0.3"));
      shown.accept();
      QCOMPARE(shown.result(), int{QDialog::Accepted});
      QCOMPARE(vantrel::PaperKey(shown.Job().paper), entries[i].key);
      QCOMPARE(shown.Job().paper.figures.pageWidthMm, 90.0);
    }
    // One label per page of the symbol's size: 72,25 mm for the defaults.
    QVERIFY2(dialog.FitText().contains(QStringLiteral("etiqueta de 72,25 x")),
             qPrintable(dialog.FitText()));
  }

  // The default symbol is 72,25 mm wide; a 3-column A4 label 66,7 mm.
  void refusesASymbolThatDoesNotFit() {
    const struct {
      vantrel::PaperChoice paper;
      const char* width;
      const char* height;
      QString refusal;
    } cases[] = {
        {FirstSheet(), nullptr, nullptr,
         "O código (72,25 mm) não cabe na etiqueta (66,7 mm)."},
        {vantrel::RollPage(0, 0), "70", "40",
         "O código (72,25 mm) não cabe na etiqueta (70 mm)."},
        {vantrel::RollPage(0, 0), "80", "20.5",
         "O código (21,361 mm de altura) não cabe na etiqueta (20,5 mm de "
         "altura)."},
        {vantrel::RollPage(0, 0), "4", "40",
         "O tamanho da página (4 mm) está fora do intervalo de 5 a 5080 mm."},
        {vantrel::RollPage(0, 0), "8O", "40",
         "A largura da página: “8O” não é um número (use vírgula ou ponto "
         "para os decimais, como em 0,25 ou 0.25)."},
    };
    for (const auto& c : cases) {
      TLabelExportDialog dialog(Proposed(c.paper), LabelPurpose::kExport,
                                false);
      if (c.width) {
        dialog.findChild<TDecimalField*>(QStringLiteral("pageWidth"))
            ->setText(QString::fromUtf8(c.width));
        dialog.findChild<TDecimalField*>(QStringLiteral("pageHeight"))
            ->setText(QString::fromUtf8(c.height));
      }
      QCOMPARE(dialog.FitText(), c.refusal);  // said as it is typed
      BoxSeen box;
      AnswerNextBox(&box);
      dialog.accept();
      QCOMPARE(box.text, c.refusal);
      QVERIFY(dialog.result() != QDialog::Accepted);
    }
  }

  // A smaller module fits the preset; a custom sheet takes its figures.
  void acceptsWhatFits() {
    TLabelExportDialog dialog(Proposed(FirstSheet()), LabelPurpose::kPrint,
                              true);
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0.4"));
    dialog.accept();
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QCOMPARE(dialog.Job().Layout(), vantrel::A4Sheet(3, 10));

    TLabelExportDialog custom(Proposed(vantrel::CustomSheet({})),
                              LabelPurpose::kExport, false);
    const auto set = [&](const char* name, const char* text) {
      custom.findChild<TDecimalField*>(QString::fromLatin1(name))
          ->setText(QString::fromLatin1(text));
    };
    custom.findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(2);
    custom.findChild<QSpinBox*>(QStringLiteral("rows"))->setValue(4);
    set("marginLeft", "5");
    set("marginRight", "5,5");
    set("marginTop", "10.25");
    set("marginBottom", "10");
    set("gapX", "2");
    set("gapY", "1,5");
    custom.accept();
    QCOMPARE(custom.result(), int{QDialog::Accepted});
    const vantrel::LabelLayout layout = custom.Job().Layout();
    QCOMPARE(layout.columns, 2);
    QCOMPARE(layout.rows, 4);
    QCOMPARE(layout.marginRightMm, 5.5);
    QCOMPARE(layout.marginTopMm, 10.25);
    QCOMPARE(layout.gapYMm, 1.5);
    QCOMPARE(layout.pageWidthMm, 210.0);
  }
};

QTEST_MAIN(LabelExportDialogTest)
#include "label_export_dialog_test.moc"
