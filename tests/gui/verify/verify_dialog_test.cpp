// SPDX-License-Identifier: GPL-3.0-or-later
// "Conferir leituras...": the report of a pasted or read log, and the
// reprint list it puts into the window's list as one undoable step.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

#include "core/sequence/sequence.h"
#include "gui/verify/verify_dialog.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"

namespace {

// `vantrel-seq 0 999 | sed -e 500d -e 10p`, with LF line ends.
QString ScannedWithALossAndARepeat() {
  std::string log;
  for (std::int32_t v = 0; v <= 999; ++v) {
    if (v != 499) {
      log += vantrel::SequenceLine(v) + "\n";
    }
    if (v == 9) {
      log += vantrel::SequenceLine(v) + "\n";
    }
  }
  return QString::fromStdString(log);
}

const QString kReport = QStringLiteral(
    "faltando: 499\n"
    "colado:11: 00000000000097 repetido (lido antes na linha 10)\n"
    "lidos 1000, faltando 1, repetidos 1, fora da faixa 0, inválidos 0");

// 16 GiB, far above the 184 MB that the largest range asks for, so the memory check never decides
// the outcome. The 64-bit operand matters: a shift by 34 does not fit a 32-bit int.
std::optional<std::uint64_t> PlentyOfMemory() { return std::uint64_t{1} << 34; }

}  // namespace

// Some slots build a TVerifyDialog directly to check its report; the others go through the main
// window to check what reaches the list. Each slot gets a new window from init(), while the
// settings folder serves the whole run.
class VerifyDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<TForm1> form_;

  // Runs the window's action with the dialog driven by `drive`.
  void Verify(const std::function<bool(TVerifyDialog&)>& drive) {
    // The answer has to be in place before the trigger, which runs the dialog to its end. That is
    // why callers may capture locals by reference and read them right after this call. `drive`
    // returns true to accept the reprint and false to close without it.
    TVerifyDialog::SetNextAnswer(drive);
    QAction* action =
        form_->findChild<QAction*>(QStringLiteral("verifyScansAction"));
    QVERIFY(action);
    action->trigger();
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void init() {
    form_ = std::make_unique<TForm1>();
    // Replaces the real memory query, so the results do not depend on how much memory the test
    // machine has free.
    form_->AvailableMemory = PlentyOfMemory;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    // A failed check leaves its slot early, but cleanup() still runs. Clearing the three answers
    // here keeps an unused one, and the locals it captured, from reaching the next slot.
    TSaveDialog::SetNextAnswer(nullptr);
    TVerifyDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    form_.reset();
  }

  void reportsAPastedLog() {
    TVerifyDialog dialog(0, 999, PlentyOfMemory);
    QVERIFY(!dialog.GenerateButton()->isEnabled());
    dialog.Pasted()->setPlainText(ScannedWithALossAndARepeat());
    dialog.CheckPastedButton()->click();
    QCOMPARE(dialog.ReportText(), kReport);
    QVERIFY(dialog.GenerateButton()->isEnabled());

    // A clean log: nothing to reprint.
    dialog.Pasted()->setPlainText(
        QString::fromStdString(vantrel::SequenceText(0, 999)));
    // Same dialog, second check: the new report must replace the old one, and the button enabled
    // by the first check must go back to disabled.
    dialog.CheckPastedButton()->click();
    QCOMPARE(dialog.ReportText(),
             QStringLiteral("lidos 1000, faltando 0, repetidos 0, fora da "
                            "faixa 0, inválidos 0"));
    QVERIFY(!dialog.GenerateButton()->isEnabled());
  }

  void reportsALogFileAndWhatCannotBeRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("leitor.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((vantrel::SequenceText(5, 9) + "abc\r\n").c_str());
    file.close();
    // The range goes one past the file's last number, which makes 10 the missing one.
    TVerifyDialog dialog(5, 10, PlentyOfMemory);
    dialog.CheckFile(path);
    QCOMPARE(dialog.ReportText(),
             QStringLiteral("faltando: 10\n"
                            "leitor.txt:6: \"abc\" inválido: não é dígito na "
                            "posição 1\n"
                            "lidos 6, faltando 1, repetidos 0, fora da faixa "
                            "0, inválidos 1"));
    // Reusing the dialog shows that a failed read leaves nothing of the earlier check behind: no
    // result, and no reprint to generate.
    dialog.CheckFile(dir.filePath(QStringLiteral("nenhum.txt")));
    QVERIFY2(dialog.ReportText().startsWith(
                 QStringLiteral("Não foi possível ler nenhum.txt: ")),
             qPrintable(dialog.ReportText()));
    QVERIFY(!dialog.Result());
    QVERIFY(!dialog.GenerateButton()->isEnabled());
  }

  void saysWhenTheRangeDoesNotFitInMemory() {
    // 50 MiB is offered against the 184 MB needed. Nothing is pasted, so the refusal can only come
    // from the size of the range.
    TVerifyDialog dialog(0, vantrel::kMaxValue, [] {
      return std::optional<std::uint64_t>(50u << 20);
    });
    dialog.CheckPastedButton()->click();
    QVERIFY2(dialog.ReportText().startsWith(QStringLiteral(
                 "Conferir de 0 a 999999999 precisa de 184 MB de memória")),
             qPrintable(dialog.ReportText()));
    QVERIFY(!dialog.Result());
  }

  void showsTheFirstLinesOfEachKindAndCountsTheRest() {
    std::string log;
    for (int i = 0; i < 150; ++i) {
      log += "x\n";
    }
    TVerifyDialog dialog(0, 999, PlentyOfMemory);
    dialog.Pasted()->setPlainText(QString::fromStdString(log));
    dialog.CheckPastedButton()->click();
    const QStringList lines = dialog.ReportText().split(QLatin1Char('\n'));
    // Neighbouring missing numbers are joined into one run with its count, unlike the lone
    // "faltando: 499" of kReport.
    QCOMPARE(lines.first(), QStringLiteral("faltando: 0 a 999 (1000)"));
    QCOMPARE(lines.count(QStringLiteral(
                 "colado:100: \"x\" inválido: não é dígito na posição 1")),
             1);
    QVERIFY(!dialog.ReportText().contains(QStringLiteral("colado:101:")));
    QCOMPARE(lines.at(lines.size() - 2),
             QStringLiteral("... e mais 50 inválidos"));
    QCOMPARE(lines.last(),
             QStringLiteral("lidos 150, faltando 1000, repetidos 0, fora da "
                            "faixa 0, inválidos 150"));
  }

  // A camera's log of fields: the dialog says which column holds the codes,
  // and reads it once it is chosen, from a file in UTF-16 as well.
  void readsTheColumnChosenAndSaysWhichToChoose() {
    std::string log;
    // Values 5 to 9 have one digit, so each also completes the seconds, as in 10:00:05. The code
    // is the second of three fields.
    for (std::int32_t v = 5; v <= 9; ++v) {
      log += "2026-12-15 10:00:0" + std::to_string(v) + ";" +
             vantrel::SequenceLine(v) + ";A\r\n";
    }
    TVerifyDialog dialog(5, 9, PlentyOfMemory);
    QSpinBox* column = dialog.Column();
    QCOMPARE(column->accessibleName(), QStringLiteral("Coluna do código"));
    // 0 stands for the whole line and is shown as words; real columns count from 1.
    QCOMPARE(column->value(), 0);
    QCOMPARE(column->text(), QStringLiteral("a linha toda"));
    bool labelled = false;
    for (const QLabel* each : dialog.findChildren<QLabel*>()) {
      labelled = labelled || each->buddy() == column;
    }
    QVERIFY(labelled);

    dialog.Pasted()->setPlainText(QString::fromStdString(log));
    dialog.CheckPastedButton()->click();
    // Only the end is compared, because the lines about missing and invalid numbers come before
    // this advice.
    QVERIFY2(dialog.ReportText().endsWith(QStringLiteral(
                 "Atenção: nenhuma linha é um código, mas 5 linhas têm um na "
                 "coluna 2 (campos separados por ';', ',' ou tabulação). "
                 "Escolha 2 em \"Coluna do código\" e confira de novo.")),
             qPrintable(dialog.ReportText()));

    column->setValue(2);
    dialog.CheckPastedButton()->click();
    QCOMPARE(dialog.ReportText(),
             QStringLiteral("lidos 5, faltando 0, repetidos 0, fora da faixa "
                            "0, inválidos 0"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("camera.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString text = QString::fromStdString(log);
    // FF FE is the byte order mark of little-endian UTF-16. It holds no zero byte, so the overload
    // without a length writes it whole. The text below has a zero in every ASCII character and
    // needs its length: two bytes per QChar.
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char*>(text.utf16()),
               text.size() * 2);  // little endian on every test machine
    file.close();
    // Column 2 is still chosen from the pasted check, and applies to the file too.
    dialog.CheckFile(path);
    QCOMPARE(dialog.ReportText(),
             QStringLiteral("lidos 5, faltando 0, repetidos 0, fora da faixa "
                            "0, inválidos 0"));
  }

  // The window's range goes to the dialog, and the reprint into the list as
  // one step: undo brings the list back.
  void putsTheMissingNumbersIntoTheListAsOneStep() {
    form_->JvUpDown1->SetPosition(0);
    form_->JvUpDown2->SetPosition(999);
    form_->Button1->click();
    // A copy, not a view of the editor's bytes: the list is replaced below, and undo must bring
    // back exactly this text.
    const std::string generated(form_->Memo1->Bytes());
    QCOMPARE(generated, vantrel::SequenceText(0, 999));

    QString shownRange;
    Verify([&](TVerifyDialog& dialog) {
      shownRange = dialog.findChild<QLabel*>(QStringLiteral("range"))->text();
      dialog.Pasted()->setPlainText(ScannedWithALossAndARepeat());
      dialog.CheckPastedButton()->click();
      return true;
    });
    QVERIFY2(shownRange.startsWith(QStringLiteral("Números de 0 a 999")),
             qPrintable(shownRange));
    QCOMPARE(std::string(form_->Memo1->Bytes()),
             vantrel::SequenceText(499, 499));
    // A single undo must restore all 1000 lines; if clearing and filling were separate steps, it
    // would stop at an empty list.
    form_->Memo1->undo();
    QCOMPARE(std::string(form_->Memo1->Bytes()), generated);
    form_->Memo1->redo();
    QCOMPARE(std::string(form_->Memo1->Bytes()),
             vantrel::SequenceText(499, 499));
  }

  // "Salvar como..." offers the reprint its own name, after the run it
  // came from even once the fields say another; a list put in whole after
  // it (undo, a generation) is named by the fields again.
  void theReprintIsOfferedItsOwnName() {
    form_->JvUpDown1->SetPosition(0);
    form_->JvUpDown2->SetPosition(999);
    form_->Button1->click();
    Verify([&](TVerifyDialog& dialog) {
      dialog.Pasted()->setPlainText(ScannedWithALossAndARepeat());
      dialog.CheckPastedButton()->click();
      return true;
    });
    // Captures the proposed name and then cancels with an empty answer, so asking never writes a
    // file.
    const auto offered = [this] {
      QString name;
      TSaveDialog::SetNextAnswer([&name](const QString& proposed) {
        name = proposed;
        return QString();  // cancelled
      });
      form_->BitBtn1->click();
      return name;
    };
    QCOMPARE(offered(), QStringLiteral("Faltantes-000-a-999"));
    form_->JvUpDown1->SetPosition(5);
    form_->JvUpDown2->SetPosition(12);
    // The fields now say 5 to 12, yet the name keeps the range that was checked.
    QCOMPARE(offered(), QStringLiteral("Faltantes-000-a-999"));
    form_->Memo1->undo();
    QCOMPARE(offered(), QStringLiteral("Dados-005-a-012"));

    Verify([&](TVerifyDialog& dialog) {
      // Only 5 was read out of 5 to 12, so 6 to 12 become the reprint.
      dialog.Pasted()->setPlainText(QStringLiteral("00000000000055\n"));
      dialog.CheckPastedButton()->click();
      return true;
    });
    QCOMPARE(offered(), QStringLiteral("Faltantes-005-a-012"));
    form_->Button1->click();
    QCOMPARE(offered(), QStringLiteral("Dados-005-a-012"));
  }

  void closingOrACleanLogLeavesTheListAlone() {
    form_->JvUpDown1->SetPosition(5);
    form_->JvUpDown2->SetPosition(12);
    form_->Button1->click();
    const std::string generated(form_->Memo1->Bytes());
    // Closed after a check that found gaps.
    Verify([](TVerifyDialog& dialog) {
      dialog.Pasted()->setPlainText(QStringLiteral("00000000000055\n"));
      dialog.CheckPastedButton()->click();
      return false;
    });
    QCOMPARE(std::string(form_->Memo1->Bytes()), generated);
    // Nothing missing: nothing to put in.
    Verify([](TVerifyDialog& dialog) {
      dialog.Pasted()->setPlainText(
          QString::fromStdString(vantrel::SequenceText(5, 12)));
      dialog.CheckPastedButton()->click();
      // Accepting is deliberate here: with nothing missing, even a true answer must leave the list
      // unchanged.
      return true;
    });
    QCOMPARE(std::string(form_->Memo1->Bytes()), generated);
  }

  // Tab goes on from the two text boxes as from any field: the tabs of a
  // log come pasted, never typed. A pasted one stays.
  void tabLeavesTheTextBoxes() {
    TVerifyDialog dialog(0, 999, PlentyOfMemory);
    dialog.show();
    // Keyboard focus only moves inside an active window, so the Tab presses have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Pasted()->setPlainText(QStringLiteral("2026-12-15\t00000000000050"));
    auto* report = dialog.findChild<QPlainTextEdit*>(QStringLiteral("report"));
    for (QPlainTextEdit* box : {dialog.Pasted(), report}) {
      box->setFocus(Qt::TabFocusReason);
      QTRY_COMPARE(QApplication::focusWidget(), box);
      QTest::keyClick(box, Qt::Key_Tab);
      QVERIFY2(QApplication::focusWidget() != box,
               qPrintable(box->objectName()));
    }
    // The text holds just its pasted tab: the key press moved the focus and typed nothing.
    QCOMPARE(dialog.Pasted()->toPlainText(),
             QStringLiteral("2026-12-15\t00000000000050"));
    QCOMPARE(report->toPlainText(), QString());
  }

  void theListsMenuLeadsToIt() {
    // The window's action, which the list's menu shows.
    const std::unique_ptr<QMenu> menu(form_->Memo1->CreateContextMenu());
    auto* entry =
        form_->findChild<QAction*>(QStringLiteral("verifyScansAction"));
    QVERIFY(entry);
    QVERIFY(menu->actions().contains(entry));
    QCOMPARE(entry->text(), QStringLiteral("Conferir leituras..."));
    bool shown = false;
    TVerifyDialog::SetNextAnswer([&](TVerifyDialog&) {
      shown = true;
      return false;
    });
    entry->trigger();
    QVERIFY(shown);
  }
};

// Supplies main(), which runs the private slots as tests. The moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(VerifyDialogTest)
#include "verify_dialog_test.moc"
