// SPDX-License-Identifier: GPL-3.0-or-later
// The window's series: its row fed from the register and its next number
// offered; "Salvar como...", "Exportar lista..." and "Imprimir..." recorded
// as runs, numbers given out before asked about, a register that cannot be
// used refused before anything is written; and, without a series, no
// register at all.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/labels/label_style.h"
#include "core/register/register.h"
#include "core/register/run_text.h"
#include "core/register/sqlite_store.h"
#include "core/sequence/sequence.h"
#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_printer.h"
#include "gui/register/history_dialog.h"
#include "gui/register/register_setting.h"
#include "gui/register/series_box.h"
#include "gui/register/series_runs.h"
#include "gui/verify/verify_dialog.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"

namespace {

using vantrel::LabelStyle;
using vantrel::NumberRange;
using vantrel::RunKind;
using vantrel::RunOutcome;
using vantrel::RunRecord;

QByteArray Lines(std::int32_t first, std::int32_t last) {
  return QByteArray::fromStdString(vantrel::SequenceText(first, last));
}

// The label job the export dialog hands out: a roll, one label a page.
LabelJob RollJob(const QString& file, int copies = 1) {
  LabelStyle style;
  style.moduleMm = 0.33;
  style.wideRatio = 2.25;
  style.barHeightMm = 12;
  vantrel::PlacementOptions placement;
  placement.copies = copies;
  return LabelJob{
      vantrel::test::GoodSettings(style, vantrel::RollPage(80, 30), placement),
      false, file};
}

std::optional<std::uint64_t> PlentyOfMemory() { return std::uint64_t{1} << 34; }

}  // namespace

class SeriesRunsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TForm1> form_;

  QString Path(const QString& name) const { return dir_->filePath(name); }
  // The register the environment names, in a folder nothing else makes.
  QString RegisterFile() const {
    return Path(QStringLiteral("dados/registro.sqlite"));
  }

  vantrel::Register OpenRegister() const {
    return vantrel::Register(vantrel::SqliteStore::Open(
        RegisterFile().toStdString(), vantrel::RegisterOpen::kTake));
  }
  // An earlier run, done.
  void Record(const std::string& series, NumberRange numbers,
              const std::string& destination) const {
    vantrel::Register reg = OpenRegister();
    vantrel::TakeRequest request;
    request.series = series;
    request.numbers = {numbers};
    request.info.destination = destination;
    const vantrel::TakeResult taken = reg.Take(request);
    QVERIFY(taken.run);
    reg.Finish(*taken.run, RunOutcome::kDone);
  }
  std::vector<RunRecord> History() const {
    return OpenRegister().History(std::nullopt);
  }

  TSeriesBox* Box() const { return form_->findChild<TSeriesBox*>(); }
  QAction* Action(const char* name) const {
    return form_->findChild<QAction*>(QString::fromLatin1(name));
  }
  // The user shows the series row and picks or types `series`, with Enter.
  void ChooseSeries(const QString& series) {
    Action("useSeriesAction")->setChecked(true);
    Box()->setEditText(series);
    QTest::keyClick(Box()->lineEdit(), Qt::Key_Return);
  }
  void SetList(const QByteArray& text) {
    form_->Memo1->SetBytes(std::string_view(
        text.constData(), static_cast<std::size_t>(text.size())));
  }
  // "Salvar como..." to `file`.
  void Save(const QString& file) {
    TSaveDialog::SetNextAnswer([file](const QString&) { return file; });
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
  }
  void Export(const LabelJob& job) {
    TLabelExportDialog::SetNextAnswer(
        [job](const LabelProposal&, LabelPurpose) {
          return std::optional<LabelJob>(job);
        });
    QTest::keyClick(form_->Memo1, Qt::Key_E, Qt::ControlModifier);
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("VANTREL_REGISTER", QFile::encodeName(RegisterFile()));
    form_ = std::make_unique<TForm1>();
    form_->AvailableMemory = PlentyOfMemory;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    TSaveDialog::SetNextAnswer(nullptr);
    TLabelExportDialog::SetNextAnswer(nullptr);
    TLabelPrinter::SetNextAnswer(nullptr);
    TInstalledPrinters::SetNextAnswer(nullptr);
    TPrintService::SetNextAnswer(nullptr);
    TVerifyDialog::SetNextAnswer(nullptr);
    THistoryDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    form_.reset();
    qunsetenv("VANTREL_REGISTER");
  }

  // The designed window, its jobs and the series row shown and hidden
  // again: no register is opened, and none is made.
  void noSeriesOpensNoRegister() {
    QVERIFY(!Box()->isVisibleTo(form_.get()));
    QVERIFY(form_->Label4->isVisibleTo(form_.get()));
    SetList(Lines(5, 9));
    Save(Path(QStringLiteral("lista.txt")));
    QCOMPARE(QFile::exists(Path(QStringLiteral("lista.txt"))), true);
    Export(RollJob(Path(QStringLiteral("etiquetas.pdf"))));
    QVERIFY(QFile::exists(Path(QStringLiteral("etiquetas.pdf"))));

    // Shown, it reads the register's names; a register that is not there
    // is not made for that.
    Action("useSeriesAction")->setChecked(true);
    QVERIFY(Box()->isVisibleTo(form_.get()));
    QVERIFY(!form_->Label4->isVisibleTo(form_.get()));
    QCOMPARE(Box()->count(), 0);
    Box()->setEditText(QStringLiteral("Cliente A"));
    Action("useSeriesAction")->setChecked(false);
    QVERIFY(form_->Label4->isVisibleTo(form_.get()));
    Save(Path(QStringLiteral("lista2.txt")));
    QVERIFY(QFile::exists(Path(QStringLiteral("lista2.txt"))));

    QVERIFY(!QFileInfo::exists(RegisterFile()));
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("dados"))));
  }

  // The row takes the sub-heading's place in the header strip; every
  // designed control keeps its own.
  void theRowStandsInTheHeaderStrip() {
    const QRect first = form_->Edit1->geometry();
    const QRect list = form_->Memo1->geometry();
    QWidget* row = form_->findChild<QWidget*>(QStringLiteral("seriesRow"));
    QVERIFY(row);
    // Its key from the list, which takes none of it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    SetList(Lines(1, 2));
    form_->Memo1->setFocus();
    QTest::keySequence(form_->Memo1,
                       QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QVERIFY(row->isVisibleTo(form_.get()));
    const std::string_view kept = form_->Memo1->Bytes();
    QCOMPARE(QByteArray(kept.data(), static_cast<qsizetype>(kept.size())),
             Lines(1, 2));
    QVERIFY(row->parentWidget() == form_->pnl1);
    QVERIFY(form_->pnl1->rect().contains(row->geometry()));
    QCOMPARE(form_->Edit1->geometry(), first);
    QCOMPARE(form_->Memo1->geometry(), list);
    QCOMPARE(form_->size(), QSize(280, 407));
    bool historyShown = false;
    THistoryDialog::SetNextAnswer(
        [&](THistoryDialog&) { historyShown = true; });
    QTest::keySequence(form_->Memo1,
                       QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    QVERIFY(historyShown);
    // In the menu, with its key.
    std::unique_ptr<QMenu> menu(form_->Memo1->CreateContextMenu());
    QVERIFY(MenuEntry(*menu, QStringLiteral("useSeriesAction")));
    QVERIFY(MenuEntry(*menu, QStringLiteral("historyAction")));
  }

  // The box lists the register's series; choosing one puts its next
  // number into the first field, a new one leaves the field as it is.
  void theBoxIsFedAndOffersTheNextNumber() {
    Record("Rifa 2027", {1, 10}, "rifa.txt");
    Record("Cliente A", {100, 199}, "a.txt");
    Record("Cliente A", {300, 349}, "b.txt");
    form_->JvUpDown1->SetPosition(7);
    ChooseSeries(QStringLiteral("Cliente A"));
    QCOMPARE(Box()->count(), 2);
    QCOMPARE(Box()->itemText(0), QStringLiteral("Cliente A"));
    QCOMPARE(Box()->itemText(1), QStringLiteral("Rifa 2027"));
    QCOMPARE(form_->JvUpDown1->Position(), 350);

    Box()->setCurrentIndex(1);
    emit Box()->textActivated(Box()->currentText());
    QCOMPARE(form_->JvUpDown1->Position(), 11);

    ChooseSeries(QStringLiteral("  Nova  "));
    QCOMPARE(form_->JvUpDown1->Position(), 11);
    QCOMPARE(Box()->count(), 2);  // joins once a run of it is recorded
  }

  // The list as the user left it, edited by hand: its numbers are the run's,
  // as ranges; the lines that are not numbers are not.
  void saveRecordsTheNumbersTheListHolds() {
    SetList(Lines(5, 9) + "Memo1\r\n" + Lines(20, 21) + Lines(7, 7));
    ChooseSeries(QStringLiteral("Cliente A"));
    const QString file = Path(QStringLiteral("lista.txt"));
    Save(file);
    QVERIFY(QFile::exists(file));
    const std::vector<RunRecord> runs = History();
    QCOMPARE(runs.size(), std::size_t{1});
    QCOMPARE(runs[0].series, std::string("Cliente A"));
    QVERIFY(runs[0].numbers == (std::vector<NumberRange>{{5, 9}, {20, 21}}));
    QCOMPARE(runs[0].info.kind, RunKind::kList);
    QCOMPARE(QString::fromStdString(runs[0].info.destination),
             QDir::toNativeSeparators(file));
    QCOMPARE(runs[0].outcome, RunOutcome::kDone);
    QVERIFY(!runs[0].info.user.empty() || !runs[0].info.workstation.empty());
    // The new series joins the box.
    QCOMPARE(Box()->count(), 1);
  }

  // Numbers given out before: the question names the earlier run;
  // "Cancelar" writes nothing and records nothing, "Sim" writes and
  // records a reprint.
  void takenNumbersAskBeforeAnythingIsWritten() {
    Record("Cliente A", {100, 199}, "a.txt");
    const std::string when = vantrel::RunTimeText(History().at(0).when);
    SetList(Lines(150, 250));
    ChooseSeries(QStringLiteral("Cliente A"));
    const QString file = Path(QStringLiteral("b.txt"));
    const QString question =
        QStringLiteral(
            "Os números 150 a 199 da série \"Cliente A\" já foram "
            "dados em %1 (lista, a.txt).\n\nDeseja gravá-los de "
            "novo, como reimpressão? Cancelar não grava nada.")
            .arg(QString::fromStdString(when));

    BoxSeen seen;
    AnswerNextBox(&seen, QMessageBox::Cancel);
    Save(file);
    QVERIFY(seen.seen);
    QCOMPARE(seen.text, question);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(History().size(), std::size_t{1});

    seen = {};
    AnswerNextBox(&seen, QMessageBox::Yes);
    Save(file);
    QCOMPARE(seen.text, question);
    QCOMPARE(QFile(file).size(), qint64{101 * 16});
    const std::vector<RunRecord> runs = History();
    QCOMPARE(runs.size(), std::size_t{2});
    QCOMPARE(runs[1].info.kind, RunKind::kReprint);
    QVERIFY(runs[1].numbers == (std::vector<NumberRange>{{150, 250}}));
    QCOMPARE(runs[1].outcome, RunOutcome::kDone);
    // Only what nobody had: the series now reaches 250.
    QCOMPARE(OpenRegister().NextNumber("Cliente A").value_or(-1), 251);
  }

  // A register that cannot be used refuses the job with its name before
  // anything is written, and is left as it was.
  void aBadRegisterRefusesBeforeWriting() {
    const QString plain = Path(QStringLiteral("texto.txt"));
    QFile text(plain);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("isto não é um registro\n");
    text.close();
    const struct {
      QString registerPath;
      QString said;  // the start of the box's text
    } cases[] = {
        {plain, QStringLiteral("o arquivo \"%1\" não é um registro de "
                               "tiragens (ou está danificado); nada foi "
                               "gravado nele.")
                    .arg(plain)},
        {plain + QStringLiteral("/registro.sqlite"),
         QStringLiteral("não foi possível criar a pasta do registro \"%1/"
                        "registro.sqlite\" (")
             .arg(plain)},
    };
    SetList(Lines(1, 3));
    // The row shown while the register is still missing: nothing to read.
    ChooseSeries(QStringLiteral("Cliente A"));
    for (const auto& c : cases) {
      qputenv("VANTREL_REGISTER", QFile::encodeName(c.registerPath));
      const QString file = Path(QStringLiteral("nunca.txt"));
      BoxSeen seen;
      AnswerNextBox(&seen);
      Save(file);
      QVERIFY2(seen.text.startsWith(c.said), qPrintable(seen.text));
      QCOMPARE(seen.icon, QMessageBox::Critical);
      QVERIFY(!QFile::exists(file));

      seen = {};
      AnswerNextBox(&seen);
      Export(RollJob(Path(QStringLiteral("nunca.pdf"))));
      QVERIFY2(seen.text.startsWith(c.said), qPrintable(seen.text));
      QVERIFY(!QFile::exists(Path(QStringLiteral("nunca.pdf"))));
    }
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), QByteArray("isto não é um registro\n"));
  }

  // The window's setting names the register; without it, the environment.
  void theWindowsSettingChoosesTheRegister() {
    const QString chosen = Path(QStringLiteral("rede/outro.sqlite"));
    ChooseRegister(chosen);
    SetList(Lines(1, 3));
    ChooseSeries(QStringLiteral("S"));
    Save(Path(QStringLiteral("a.txt")));
    QVERIFY(QFile::exists(chosen));
    QVERIFY(!QFile::exists(RegisterFile()));
    ChooseRegister({});
    Save(Path(QStringLiteral("b.txt")));
    QCOMPARE(History().size(), std::size_t{1});
  }

  // The labels are a run of the labels' numbers; a print of some pages,
  // of the numbers on them; a cancelled export ends its run as failed.
  void labelsRecordTheNumbersTheyPrint() {
    SetList(Lines(10, 19));
    ChooseSeries(QStringLiteral("Etiquetas"));
    const QString pdf = Path(QStringLiteral("etiquetas.pdf"));
    Export(RollJob(pdf));
    QVERIFY(QFile::exists(pdf));

    // Two copies a line, one label a page: pages 6 to 8 hold copies of 32
    // and 33 only.
    SetList(Lines(30, 39));
    TLabelExportDialog::SetNextAnswer([this](const LabelProposal&,
                                             LabelPurpose) {
      return std::optional<LabelJob>(RollJob(Path(QStringLiteral("x.pdf")), 2));
    });
    const QString printed = Path(QStringLiteral("impresso.pdf"));
    TPrintService::SetNextAnswer([] { return true; });
    TInstalledPrinters::SetNextAnswer(
        [] { return QStringList{QStringLiteral("Etiquetas")}; });
    TLabelPrinter::SetNextAnswer([printed](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(6, 8);
      return true;
    });
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QFile::exists(printed));

    const std::vector<RunRecord> runs = History();
    QCOMPARE(runs.size(), std::size_t{2});
    QCOMPARE(runs[0].info.kind, RunKind::kLabels);
    QVERIFY(runs[0].numbers == (std::vector<NumberRange>{{10, 19}}));
    QCOMPARE(QString::fromStdString(runs[0].info.destination),
             QDir::toNativeSeparators(pdf));
    QCOMPARE(runs[0].outcome, RunOutcome::kDone);
    QCOMPARE(runs[1].info.kind, RunKind::kPrint);
    // Page 6 holds the second copy of 32; pages 7 and 8 both copies of 33.
    QVERIFY2(runs[1].numbers == (std::vector<NumberRange>{{32, 33}}),
             vantrel::HistoryCsvLine(runs[1]).c_str());
    QCOMPARE(runs[1].outcome, RunOutcome::kDone);
  }

  // "Conferir leituras..." checks against every number the series gave
  // out, the numbers between its runs counted as outside.
  void verifyChecksAgainstTheSeries() {
    Record("S", {1, 10}, "a.txt");
    Record("S", {20, 29}, "b.txt");
    ChooseSeries(QStringLiteral("S"));
    std::string log;
    for (std::int32_t v = 1; v <= 29; ++v) {
      if (v != 5 && v != 28 && (v <= 10 || v >= 20 || v == 15)) {
        log += vantrel::SequenceLine(v) + "\n";
      }
    }
    bool checked = false;
    TVerifyDialog::SetNextAnswer([&](TVerifyDialog& dialog) {
      checked = true;
      [&] {
        QVERIFY(dialog.Against()->isVisibleTo(&dialog));
        QCOMPARE(dialog.Against()->currentIndex(), 1);
        dialog.Pasted()->setPlainText(QString::fromStdString(log));
        dialog.CheckPasted();
        QVERIFY(dialog.Result());
        const vantrel::ScanTotals& totals = dialog.Result()->Totals();
        QCOMPARE(totals.missing, std::uint64_t{2});
        QCOMPARE(totals.outside, std::uint64_t{1});
        // The fields' range is still there to pick.
        dialog.Against()->setCurrentIndex(0);
        QVERIFY(!dialog.Result());
      }();
      return false;
    });
    Action("verifyScansAction")->trigger();
    QVERIFY(checked);
  }
};

QTEST_MAIN(SeriesRunsTest)
#include "series_runs_test.moc"
