// SPDX-License-Identifier: GPL-3.0-or-later
// The list export's dialog: the layouts it offers, the refusal, with the
// figures, of a symbol that does not fit its label, every decimal field
// and the job's fields typed key by key, and the count of labels and
// pages, copies and skipped places counted.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <map>
#include <string>

#include "core/labels/label_symbol.h"
#include "gui/barcode/decimal_field.h"
#include "gui/barcode/label_style_form.h"
#include "gui/labels/label_export_dialog.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"

class LabelExportDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

  static LabelProposal Proposed(vantrel::PaperChoice paper) {
    LabelProposal proposal;
    proposal.paper = paper;
    return proposal;
  }
  // Lines counted, with no text to preview.
  static LabelLines Counted(std::uint64_t whole, std::uint64_t selected) {
    LabelLines lines;
    lines.whole = whole;
    lines.selected = selected;
    return lines;
  }
  static vantrel::PaperChoice FirstSheet() {
    return vantrel::CustomSheet(vantrel::test::Sheet3x10());
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void cleanup() { TMessageBox::SetNextAnswer(nullptr); }

  void offersEveryPaper() {
    TLabelExportDialog dialog(Proposed(vantrel::SymbolPage()),
                              LabelPurpose::kExport, {});
    QComboBox* paper = dialog.Paper();
    QCOMPARE(paper->count(), static_cast<int>(vantrel::PaperEntries().size()));
    QCOMPARE(paper->itemText(2), QStringLiteral("Folha personalizada"));
    QVERIFY(paper->findText(QStringLiteral(
                "Zweckform 3474: A4, 3 x 8 etiquetas de 70 x 37 mm")) > 2);
    // Each item is its paper whatever its place: the proposed one shown,
    // and given back with the figures it keeps. The first three, and
    // products at the start, the middle and the end of the list.
    const auto entries = vantrel::PaperEntries();
    const std::size_t zweckform = static_cast<std::size_t>(
        paper->findData(QStringLiteral("Zweckform 3474")));
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
          zweckform, entries.size() - 1}) {
      const vantrel::PaperChoice proposed =
          *vantrel::PaperFromKey(entries[i].key, vantrel::RollLayout(90, 40));
      TLabelExportDialog shown(Proposed(proposed), LabelPurpose::kExport, {});
      const int at = shown.Paper()->currentIndex();
      QCOMPARE(shown.Paper()->itemText(at),
               QString::fromStdString(entries[i].name));
      QCOMPARE(shown.Paper()->currentText(),
               QString::fromStdString(entries[i].name));
      QCOMPARE(at, static_cast<int>(i));
      shown.findChild<TDecimalField*>(QStringLiteral("module"))
          ->setText(QStringLiteral("0.3"));
      shown.accept();
      QCOMPARE(shown.result(), int{QDialog::Accepted});
      QCOMPARE(vantrel::PaperKey(shown.Job()->settings.Paper()),
               entries[i].key);
      QCOMPARE(shown.Job()->settings.Paper().figures.pageWidthMm, 90.0);
    }
    // One label per page of the symbol's size: 72,25 mm for the defaults.
    QVERIFY2(dialog.FitText().contains(QStringLiteral("etiqueta de 72,25 x")),
             qPrintable(dialog.FitText()));
  }

  // A sheet is found by typing part of its line, any case, and chosen from
  // the list that shows; text that names no paper gives way to the chosen
  // paper when the field is left.
  void findsASheetByTyping() {
    const struct {
      const char* typed;
      const char* key;
    } cases[] = {
        {"l7160", "Avery L7160"},
        {"zweckform 3474", "Zweckform 3474"},
        {"3474: A4", "Zweckform 3474"},
        // Words in any order, a size in one word or three.
        {"70 x 37 zweckform", "Zweckform 3474"},
        // A size as measured, either way round, "," or ".": within half a
        // millimetre of the catalogue's 63,994 x 38,1.
        {"l7160 38 x 63,5", "Avery L7160"},
        {"zweckform 36.8 x 70.2", "Zweckform 3474"},
    };
    for (const auto& c : cases) {
      TLabelExportDialog dialog(Proposed(vantrel::SymbolPage()),
                                LabelPurpose::kExport, {});
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QComboBox* paper = dialog.Paper();
      paper->lineEdit()->setFocus();
      paper->lineEdit()->selectAll();
      QTest::keyClicks(paper->lineEdit(), QString::fromUtf8(c.typed));
      QCompleter* completer = paper->completer();
      // The lines that hold every word, the wanted one first.
      QVERIFY2(completer->model()->rowCount() >= 1, c.typed);
      QTRY_VERIFY(completer->popup()->isVisible());
      QTest::keyClick(completer->popup(), Qt::Key_Down);
      QTest::keyClick(completer->popup(), Qt::Key_Return);
      QCOMPARE(paper->currentData().toString(), QString::fromUtf8(c.key));
      dialog.findChild<TDecimalField*>(QStringLiteral("module"))
          ->setText(QStringLiteral("0.33"));
      dialog.accept();
      QCOMPARE(dialog.result(), int{QDialog::Accepted});
      QCOMPARE(vantrel::PaperKey(dialog.Job()->settings.Paper()),
               std::string(c.key));
    }
    TLabelExportDialog dialog(Proposed(vantrel::SymbolPage()),
                              LabelPurpose::kExport, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* paper = dialog.Paper();
    paper->lineEdit()->setFocus();
    paper->lineEdit()->selectAll();
    QTest::keyClicks(paper->lineEdit(), QStringLiteral("nada assim"));
    QCOMPARE(paper->completer()->model()->rowCount(), 0);
    QTest::keyClick(paper->lineEdit(), Qt::Key_Tab);
    QCOMPARE(paper->currentData().toString(), QStringLiteral("symbol"));
    QCOMPARE(paper->lineEdit()->text(), paper->itemText(0));
  }

  // The field's own example typed and Enter pressed with the one match
  // showing takes that sheet, and the dialog stays for it to be seen; with
  // several matches and none picked, Enter keeps the sheet chosen.
  void enterTakesTheOneMatchShown() {
    const struct {
      const char* typed;
      const char* key;
    } cases[] = {
        {"L7160", "Avery L7160"}, {"zweckform", "symbol"},  // many: none taken
    };
    for (const auto& c : cases) {
      TLabelExportDialog dialog(Proposed(vantrel::SymbolPage()),
                                LabelPurpose::kExport, {});
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QComboBox* paper = dialog.Paper();
      paper->lineEdit()->setFocus();
      paper->lineEdit()->selectAll();
      QTest::keyClicks(paper->lineEdit(), QString::fromUtf8(c.typed));
      QCompleter* completer = paper->completer();
      QTRY_VERIFY(completer->popup()->isVisible());
      QCOMPARE(completer->model()->rowCount() == 1,
               std::string(c.key) != "symbol");
      QTest::keyClick(completer->popup(), Qt::Key_Return);
      QCOMPARE(paper->currentData().toString(), QString::fromUtf8(c.key));
      QCOMPARE(paper->lineEdit()->text(),
               paper->itemText(paper->currentIndex()));
      QVERIFY(dialog.isVisible());
      QCOMPARE(dialog.result(), int{QDialog::Rejected});
    }
  }

  // The wheel over the paper list, a number field or the symbol's bearer
  // box that the user has not clicked changes nothing (it scrolls the
  // dialog); once one has the focus, the wheel is its own.
  void wheelChangesOnlyTheFieldInUse() {
    TLabelExportDialog dialog(Proposed(FirstSheet()), LabelPurpose::kExport,
                              Counted(100, 0));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))->setFocus();
    // Down for a list (the next item), up for a number (one more).
    const auto wheel = [](QWidget* widget) {
      const int delta = qobject_cast<QSpinBox*>(widget) ? 120 : -120;
      const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
      QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(widget, &event);
    };
    QComboBox* paper = dialog.Paper();
    const int sheet = paper->currentIndex();
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    auto* bearer = dialog.Form()->findChild<QComboBox*>();
    QVERIFY(bearer);
    bearer->setCurrentIndex(0);
    for (QWidget* over :
         {static_cast<QWidget*>(paper),
          static_cast<QWidget*>(paper->lineEdit()),
          static_cast<QWidget*>(copies), static_cast<QWidget*>(bearer)}) {
      wheel(over);
    }
    QCOMPARE(paper->currentIndex(), sheet);
    QCOMPARE(copies->value(), 1);
    QCOMPARE(bearer->currentIndex(), 0);
    QVERIFY(!paper->hasFocus() && !copies->hasFocus());
    copies->setFocus();
    wheel(copies);
    QCOMPARE(copies->value(), 2);
  }

  // The default symbol is 72,25 mm wide (144,5 modules); a 3-column A4
  // label 66,7 mm. Where a smaller module fits, the refusal says which and
  // the dialog offers it.
  void refusesASymbolThatDoesNotFit() {
    const struct {
      vantrel::PaperChoice paper;
      const char* width;
      const char* height;
      QString refusal;
      double offer;  // 0: none
    } cases[] = {
        {FirstSheet(), nullptr, nullptr,
         "O código (72,25 mm) não cabe na etiqueta (66,7 mm); cabe com o "
         "módulo estreito de até 0,46 mm.",
         0.46},
        {vantrel::RollPage(0, 0), "70", "40",
         "O código (72,25 mm) não cabe na etiqueta (70 mm); cabe com o módulo "
         "estreito de até 0,48 mm.",
         0.48},
        {vantrel::RollPage(0, 0), "80", "20.5",
         "O código (21,361 mm de altura) não cabe na etiqueta (20,5 mm de "
         "altura); cabe com o módulo estreito de até 0,26 mm.",
         0.26},  // the digits and their gap grow with the module
        {vantrel::RollPage(0, 0), "4", "40",
         "O tamanho da página (4 mm) está fora do intervalo de 5 a 5080 mm.",
         0},
        {vantrel::RollPage(0, 0), "8O", "40",
         "A largura da página: “8O” não é um número (use vírgula ou ponto "
         "para os decimais, como em 0,25 ou 0.25).",
         0},
    };
    for (const auto& c : cases) {
      TLabelExportDialog dialog(Proposed(c.paper), LabelPurpose::kExport, {});
      if (c.width) {
        dialog.findChild<TDecimalField*>(QStringLiteral("pageWidth"))
            ->setText(QString::fromUtf8(c.width));
        dialog.findChild<TDecimalField*>(QStringLiteral("pageHeight"))
            ->setText(QString::fromUtf8(c.height));
      }
      QCOMPARE(dialog.FitText(), c.refusal);  // said as it is typed
      auto* use = dialog.findChild<QPushButton*>(QStringLiteral("useModule"));
      QVERIFY(use);
      QCOMPARE(!use->isHidden(), c.offer > 0);
      BoxSeen box;
      AnswerNextBox(&box);
      dialog.accept();
      QCOMPARE(box.text, c.refusal);
      QVERIFY(dialog.result() != QDialog::Accepted);
      if (c.offer > 0) {
        // Taking the offer makes the job good.
        use->click();
        QVERIFY2(dialog.FitText().startsWith(QStringLiteral("Página de")),
                 qPrintable(dialog.FitText()));
        QVERIFY(use->isHidden());
        dialog.accept();
        QCOMPARE(dialog.result(), int{QDialog::Accepted});
        QCOMPARE(dialog.Job()->settings.Style().moduleMm, c.offer);
      }
    }
  }

  // A smaller module fits the preset; a custom sheet takes its figures.
  void acceptsWhatFits() {
    TLabelExportDialog dialog(Proposed(FirstSheet()), LabelPurpose::kPrint,
                              Counted(30, 3));
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0.4"));
    dialog.accept();
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QCOMPARE(dialog.Job()->settings.Layout(), vantrel::test::Sheet3x10());

    TLabelExportDialog custom(Proposed(vantrel::CustomSheet({})),
                              LabelPurpose::kExport, {});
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
    const vantrel::LabelLayout layout = custom.Job()->settings.Layout();
    QCOMPARE(layout.columns, 2);
    QCOMPARE(layout.rows, 4);
    QCOMPARE(layout.marginRightMm, 5.5);
    QCOMPARE(layout.marginTopMm, 10.25);
    QCOMPARE(layout.gapYMm, 1.5);
    QCOMPARE(layout.pageWidthMm, 210.0);
  }
  // Typed key by key into the shown dialog, as a person types: the states
  // on the way ("0" before "0,33", "" after a Backspace) are neither
  // refused nor overwritten, and the value is judged once the field is
  // left (Tab), then again by OK.
  void typedKeyByKey_data() {
    QTest::addColumn<QString>("paper");  // its key
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");  // what the export uses
    QTest::addColumn<QString>("refusal");
    const QString symbol = QStringLiteral("symbol");
    const QString page = QStringLiteral("roll");
    const QString custom = QStringLiteral("custom");
    const auto ok = [&](const char* row, const QString& paper,
                        const char* field, const char* keys, double value) {
      QTest::newRow(row) << paper << QString::fromLatin1(field)
                         << QString::fromLatin1(keys)
                         << QString::fromLatin1(keys) << value << QString();
    };
    ok("module 0,33", symbol, "module", "0,33", 0.33);
    ok("module 0.5", symbol, "module", "0.5", 0.5);
    ok("module 1,5", symbol, "module", "1,5", 1.5);
    ok("module 0,25 on a page", page, "module", "0,25", 0.25);
    ok("ratio 2,75", symbol, "ratio", "2,75", 2.75);
    ok("height 20,5 (2 is too low)", symbol, "height", "20,5", 20.5);
    ok("quiet zone 15 (1 is too few)", symbol, "quietZone", "15", 15);
    ok("bearer 0.8", symbol, "bearerWidth", "0.8", 0.8);
    ok("reduction 0,05", symbol, "reduction", "0,05", 0.05);
    ok("page width 100 (1 is too small)", page, "pageWidth", "100", 100);
    ok("page height ending in a mark", page, "pageHeight", "50.", 50);
    ok("left margin 5,5", custom, "marginLeft", "5,5", 5.5);
    ok("bottom margin 0,5", custom, "marginBottom", "0,5", 0.5);
    ok("column gap 2.25", custom, "gapX", "2.25", 2.25);
    ok("row gap 1,5", custom, "gapY", "1,5", 1.5);
    const auto refused = [&](const char* row, const QString& paper,
                             const char* field, const char* keys,
                             const char* shown, const char* refusal) {
      QTest::newRow(row) << paper << QString::fromLatin1(field)
                         << QString::fromLatin1(keys)
                         << QString::fromLatin1(shown) << 0.0
                         << QString::fromUtf8(refusal);
    };
    refused("module 5", symbol, "module", "5", "5",
            "O módulo estreito (5 mm) está fora do intervalo de 0,17 a 2 mm.");
    refused("module 0, left as it is", symbol, "module", "0,", "0,",
            "O módulo estreito (0 mm) está fora do intervalo de 0,17 a 2 mm.");
    refused("module emptied", symbol, "module", "0\b", "",
            "O módulo estreito: “” não é um número (use vírgula ou ponto "
            "para os decimais, como em 0,25 ou 0.25).");
    refused("ratio 3,5", symbol, "ratio", "3,5", "3,5",
            "A razão largo:estreito (3,5) está fora do intervalo de 2,25 a "
            "3.");
    refused("page width 4", page, "pageWidth", "4", "4",
            "O tamanho da página (4 mm) está fora do intervalo de 5 a 5080 "
            "mm.");
  }
  void typedKeyByKey() {
    QFETCH(QString, paper);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(double, value);
    QFETCH(QString, refusal);
    TLabelExportDialog dialog(
        Proposed(*vantrel::PaperFromKey(paper.toStdString())),
        LabelPurpose::kExport, {});
    // A box bearer, so that its field is in use; two columns, so that the
    // symbol fits the custom sheet's labels.
    dialog.findChild<QComboBox*>(QStringLiteral("bearer"))->setCurrentIndex(2);
    dialog.findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* typedInto = dialog.findChild<TDecimalField*>(field);
    QVERIFY(typedInto);
    typedInto->setFocus();
    typedInto->selectAll();
    QTest::keyClicks(typedInto, keys);
    QCOMPARE(typedInto->text(), shown);
    // Not judged while typing.
    // Warnings may show; refusals wait.
    QVERIFY2(dialog.Form()->Notes().isEmpty() ||
                 dialog.Form()->Notes().startsWith(QStringLiteral("Atenção")),
             qPrintable(dialog.Form()->Notes()));
    QVERIFY2(dialog.FitText().isEmpty() ||
                 dialog.FitText().startsWith(QStringLiteral("Página de")),
             qPrintable(dialog.FitText()));

    QTest::keyClick(typedInto, Qt::Key_Tab);
    QVERIFY(!typedInto->hasFocus());
    QCOMPARE(typedInto->text(), shown);
    BoxSeen box;
    AnswerNextBox(&box);
    if (!refusal.isEmpty()) {
      QCOMPARE(dialog.FitText(), refusal);  // said once the field is left
      dialog.accept();
      QCOMPARE(box.text, refusal);
      QVERIFY(dialog.result() != QDialog::Accepted);
      QCOMPARE(typedInto->text(), shown);  // nothing lost
      return;
    }
    dialog.accept();
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const LabelJob& job = *dialog.Job();
    const vantrel::LabelLayout& layout = job.settings.Layout();
    const std::map<QString, double> used = {
        {QStringLiteral("module"), job.settings.Style().moduleMm},
        {QStringLiteral("ratio"), job.settings.Style().wideRatio},
        {QStringLiteral("height"), job.settings.Style().barHeightMm},
        {QStringLiteral("quietZone"), job.settings.Style().quietZoneModules},
        {QStringLiteral("bearerWidth"), job.settings.Style().bearerMm},
        {QStringLiteral("reduction"), job.settings.Style().barReductionMm},
        {QStringLiteral("pageWidth"), layout.pageWidthMm},
        {QStringLiteral("pageHeight"), layout.pageHeightMm},
        {QStringLiteral("marginLeft"), layout.marginLeftMm},
        {QStringLiteral("marginBottom"), layout.marginBottomMm},
        {QStringLiteral("gapX"), layout.gapXMm},
        {QStringLiteral("gapY"), layout.gapYMm},
    };
    QCOMPARE(used.at(field), value);
  }

  // The job's fields typed key by key into the shown dialog on a 3 x 10
  // sheet: copies and the places to skip take every number on the way
  // ("2" before "25"), and a skip past the sheet is refused in words once
  // the field is left, then again by OK, with nothing lost.
  void jobTypedKeyByKey_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("refusal");
    const auto row = [](const char* name, const char* field, const char* keys,
                        int value, const char* refusal) {
      QTest::newRow(name) << QString::fromLatin1(field)
                          << QString::fromLatin1(keys) << value
                          << QString::fromUtf8(refusal);
    };
    row("copies 25", "copies", "25", 25, "");
    row("copies 1000", "copies", "1000", 1000, "");
    row("skip 5", "skip", "5", 5, "");
    row("skip 29, the sheet's last place", "skip", "29", 29, "");
    row("skip 30, past the sheet", "skip", "30", 30,
        "As etiquetas a pular (30) estão fora do intervalo de 0 a 29 (a "
        "folha tem 30 etiquetas).");
    row("skip 250, past the sheet", "skip", "250", 250,
        "As etiquetas a pular (250) estão fora do intervalo de 0 a 29 (a "
        "folha tem 30 etiquetas).");
  }
  void jobTypedKeyByKey() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(int, value);
    QFETCH(QString, refusal);
    TLabelExportDialog dialog(Proposed(FirstSheet()), LabelPurpose::kExport,
                              Counted(100, 0));
    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0,33"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* typedInto = dialog.findChild<QSpinBox*>(field);
    QVERIFY(typedInto);
    typedInto->setFocus();
    typedInto->selectAll();
    QTest::keyClicks(typedInto, keys);
    QCOMPARE(typedInto->text(), keys);
    QTest::keyClick(typedInto, Qt::Key_Tab);
    QCOMPARE(typedInto->value(), value);
    BoxSeen box;
    AnswerNextBox(&box);
    if (!refusal.isEmpty()) {
      QCOMPARE(dialog.FitText(), refusal);
      dialog.accept();
      QCOMPARE(box.text, refusal);
      QVERIFY(dialog.result() != QDialog::Accepted);
      QVERIFY(typedInto->hasFocus());  // where to put it right
      // No module mends a skip: none is offered.
      QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("useModule"))
                   ->isVisible());
      QCOMPARE(typedInto->value(), value);
      return;
    }
    dialog.accept();
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const vantrel::PlacementOptions& job =
        dialog.Job()->settings.Placement().Options();
    QCOMPARE(field == QLatin1String("copies") ? job.copies : job.skip, value);
  }

  // The job starts from what was proposed (the copies and order
  // remembered), and gives back the order chosen.
  void jobStartsFromTheProposalAndGivesBackTheOrder() {
    LabelProposal proposal = Proposed(FirstSheet());
    proposal.style.moduleMm = 0.33;
    proposal.placement.copies = 3;
    proposal.placement.order = vantrel::FillOrder::kColumns;
    TLabelExportDialog dialog(proposal, LabelPurpose::kPrint, Counted(10, 0));
    auto* order = dialog.findChild<QComboBox*>(QStringLiteral("order"));
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->value(), 3);
    QCOMPARE(order->currentText(), QStringLiteral("Coluna por coluna"));
    QCOMPARE(dialog.CountText(), QStringLiteral("30 etiquetas em 1 página"));
    order->setCurrentIndex(0);
    QCOMPARE(order->currentText(), QStringLiteral("Linha por linha"));
    dialog.accept();
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const vantrel::PlacementOptions& job =
        dialog.Job()->settings.Placement().Options();
    QCOMPARE(job.copies, 3);
    QCOMPARE(job.skip, 0);
    QVERIFY(job.order == vantrel::FillOrder::kRows);

    // One label a page: nothing to skip, no order to choose.
    TLabelExportDialog roll(Proposed(vantrel::SymbolPage()),
                            LabelPurpose::kPrint, Counted(10, 0));
    QVERIFY(!roll.findChild<QSpinBox*>(QStringLiteral("skip"))->isEnabled());
    QVERIFY(!roll.findChild<QComboBox*>(QStringLiteral("order"))->isEnabled());
  }

  // "Pilhas (cortar e empilhar)": its blocks and the cut marks go into the
  // job, the blocks only with that order, and the slug comes with the
  // piles; marks on a sheet without margins are refused, with no module
  // offered (none would mend it).
  void cutAndStackWithBlocksAndCutMarks() {
    LabelProposal proposal = Proposed(FirstSheet());
    proposal.style.moduleMm = 0.33;
    TLabelExportDialog dialog(proposal, LabelPurpose::kExport, Counted(61, 0));
    auto* order = dialog.findChild<QComboBox*>(QStringLiteral("order"));
    auto* blocks = dialog.findChild<QSpinBox*>(QStringLiteral("stackSheets"));
    auto* marks = dialog.findChild<QCheckBox*>(QStringLiteral("cropMarks"));
    QVERIFY(blocks && marks);
    QVERIFY(!blocks->isEnabled());
    order->setCurrentIndex(
        order->findData(static_cast<int>(vantrel::FillOrder::kStack)));
    QCOMPARE(order->currentText(),
             QStringLiteral("Pilhas (cortar e empilhar)"));
    QVERIFY(blocks->isEnabled());
    // The closed list is kept narrow for small screens, yet shows the
    // other orders whole.
    QStyleOptionComboBox option;
    option.initFrom(order);
    option.rect = QRect(QPoint(), order->sizeHint());
    const QRect field = order->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, order);
    QVERIFY(field.width() >= order->fontMetrics().horizontalAdvance(
                                 QStringLiteral("Coluna por coluna")));
    QCOMPARE(blocks->text(), QStringLiteral("Todas"));  // one block
    blocks->setValue(2);
    marks->setChecked(true);
    // The same count as rows: cut and stack fills the same sheets.
    QCOMPARE(dialog.CountText(), QStringLiteral("61 etiquetas em 3 páginas"));
    dialog.accept();
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const vantrel::LabelSettings& settings = dialog.Job()->settings;
    QVERIFY(settings.Placement().Options().order == vantrel::FillOrder::kStack);
    QCOMPARE(settings.Placement().Options().stackSheets, 2);
    QVERIFY(settings.Marks().cropMarks);
    QVERIFY(settings.Marks().slug);

    // Back to rows: no blocks, no slug.
    TLabelExportDialog rows(proposal, LabelPurpose::kExport, Counted(61, 0));
    rows.findChild<QSpinBox*>(QStringLiteral("stackSheets"))->setValue(2);
    rows.accept();
    QCOMPARE(rows.Job()->settings.Placement().Options().stackSheets, 0);
    QVERIFY(!rows.Job()->settings.Marks().slug);

    // A sheet with no margins has no room for the marks.
    LabelProposal bare = Proposed(vantrel::CustomSheet(vantrel::A4Sheet(2, 2)));
    TLabelExportDialog refused(bare, LabelPurpose::kExport, Counted(8, 0));
    auto* box = refused.findChild<QCheckBox*>(QStringLiteral("cropMarks"));
    box->setChecked(true);
    const QString refusal = QStringLiteral(
        "As marcas de corte precisam de 3 mm de margem em cada lado da "
        "folha, e a margem de cima tem 0 mm.");
    QCOMPARE(refused.FitText(), refusal);
    QVERIFY(refused.findChild<QPushButton*>(QStringLiteral("useModule"))
                ->isHidden());
    BoxSeen seen;
    AnswerNextBox(&seen);
    refused.accept();
    QCOMPARE(seen.text, refusal);
    QVERIFY(refused.result() != QDialog::Accepted);
  }

  // With lines selected the dialog starts on them; the count follows the
  // lines and the paper's labels per page.
  void countsLabelsAndPages() {
    TLabelExportDialog dialog(Proposed(FirstSheet()), LabelPurpose::kExport,
                              Counted(100, 33));
    auto* whole = dialog.findChild<QRadioButton*>(QStringLiteral("wholeList"));
    auto* selected =
        dialog.findChild<QRadioButton*>(QStringLiteral("selectedLines"));
    QVERIFY(selected->isChecked());
    QCOMPARE(dialog.CountText(), QStringLiteral("33 etiquetas em 2 páginas"));
    whole->setChecked(true);
    QCOMPARE(dialog.CountText(), QStringLiteral("100 etiquetas em 4 páginas"));
    dialog.Paper()->setCurrentIndex(
        dialog.Paper()->findData(QStringLiteral("symbol")));
    QCOMPARE(dialog.CountText(),
             QStringLiteral("100 etiquetas em 100 páginas"));
    dialog.Paper()->setCurrentIndex(
        dialog.Paper()->findData(QStringLiteral("custom")));
    dialog.findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(2);
    dialog.findChild<QSpinBox*>(QStringLiteral("rows"))->setValue(4);
    QCOMPARE(dialog.CountText(), QStringLiteral("100 etiquetas em 13 páginas"));
    // A size half typed does not change how many go on a page.
    dialog.findChild<TDecimalField*>(QStringLiteral("pageWidth"))->clear();
    QCOMPARE(dialog.CountText(), QStringLiteral("100 etiquetas em 13 páginas"));

    TLabelExportDialog one(Proposed(FirstSheet()), LabelPurpose::kPrint,
                           Counted(1, 0));
    QVERIFY(
        one.findChild<QRadioButton*>(QStringLiteral("wholeList"))->isChecked());
    QVERIFY(!one.findChild<QRadioButton*>(QStringLiteral("selectedLines"))
                 ->isEnabled());
    QCOMPARE(one.CountText(), QStringLiteral("1 etiqueta em 1 página"));

    TLabelExportDialog many(Proposed(FirstSheet()), LabelPurpose::kPrint,
                            Counted(1000000, 0));
    QCOMPARE(many.CountText(),
             QStringLiteral("1.000.000 etiquetas em 33.334 páginas"));

    // Copies and the skipped places count: 13 lines twice from the sixth
    // place is 26 labels over 31 places, 12 lines fill 29 of one page.
    TLabelExportDialog job(Proposed(FirstSheet()), LabelPurpose::kExport,
                           Counted(13, 12));
    job.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
    job.findChild<QSpinBox*>(QStringLiteral("skip"))->setValue(5);
    QCOMPARE(job.CountText(), QStringLiteral("24 etiquetas em 1 página"));
    job.findChild<QRadioButton*>(QStringLiteral("wholeList"))->setChecked(true);
    QCOMPARE(job.CountText(), QStringLiteral("26 etiquetas em 2 páginas"));
    job.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(1000);
    QCOMPARE(job.CountText(),
             QStringLiteral("13.000 etiquetas em 434 páginas"));

    // Past what one file every reader opens quickly holds, an export says
    // its files (250 000 sheets a file, 500 000 pages of one label); a
    // print is one job whatever its size.
    TLabelExportDialog large(Proposed(FirstSheet()), LabelPurpose::kExport,
                             Counted(8'000'000, 0));
    QCOMPARE(large.CountText(),
             QStringLiteral("8.000.000 etiquetas em 266.667 páginas, em 2 "
                            "arquivos"));
    large.Paper()->setCurrentIndex(
        large.Paper()->findData(QStringLiteral("symbol")));
    QCOMPARE(large.CountText(),
             QStringLiteral("8.000.000 etiquetas em 8.000.000 páginas, em 16 "
                            "arquivos"));
    TLabelExportDialog printed(Proposed(FirstSheet()), LabelPurpose::kPrint,
                               Counted(8'000'000, 0));
    QCOMPARE(printed.CountText(),
             QStringLiteral("8.000.000 etiquetas em 266.667 páginas"));
  }
};

QTEST_MAIN(LabelExportDialogTest)
#include "label_export_dialog_test.moc"
