// SPDX-License-Identifier: GPL-3.0-or-later
// "Histórico...": the runs in the history's columns, one series or all, the
// CSV of vantrel-seq --history, and the register the window uses.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "core/register/register.h"
#include "core/register/run_text.h"
#include "core/register/sqlite_store.h"
#include "gui/register/history_dialog.h"
#include "gui/register/history_model.h"
#include "gui/register/register_setting.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"

namespace {

using vantrel::RunKind;
using vantrel::RunOutcome;
using vantrel::RunRecord;

RunRecord Run(const std::string& series, std::vector<vantrel::NumberRange> n,
              RunKind kind, RunOutcome outcome,
              const std::string& reason = {}) {
  RunRecord run;
  run.series = series;
  run.numbers = std::move(n);
  run.info = {kind, "/tmp/" + series + ".txt", "balcão", "ana"};
  run.when = 1798761600;
  run.outcome = outcome;
  run.reason = reason;
  return run;
}

QString Cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

}  // namespace

class HistoryDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  QTemporaryDir dir_;

  QString Path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QVERIFY(dir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void cleanup() {
    THistoryDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    qunsetenv("VANTREL_REGISTER");
  }

  // Every run in the CSV's columns; one series' runs; the CSV of what is
  // shown, byte for byte the command line's.
  void listsFiltersAndExports() {
    const std::vector<RunRecord> runs = {
        Run("Cliente A", {{100, 199}}, RunKind::kList, RunOutcome::kDone),
        Run("Rifa; 2027", {{1, 5}, {9, 9}}, RunKind::kPrint,
            RunOutcome::kFailed, "cancelada"),
        Run("Cliente A", {{150, 250}}, RunKind::kReprint,
            RunOutcome::kUnfinished),
    };
    THistoryDialog dialog;
    dialog.SetRuns(runs,
                   {QStringLiteral("Cliente A"), QStringLiteral("Rifa; 2027")});
    const QAbstractItemModel& model = *dialog.Table()->model();
    QCOMPARE(model.rowCount(), 3);
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c) {
      header << model.headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(header, QStringList({"série", "primeiro", "último", "números",
                                  "tipo", "destino", "estação", "usuário",
                                  "quando", "situação"}));
    const QStringList second = {Cell(model, 1, 0), Cell(model, 1, 1),
                                Cell(model, 1, 2), Cell(model, 1, 3),
                                Cell(model, 1, 4), Cell(model, 1, 9)};
    QCOMPARE(second, QStringList({"Rifa; 2027", "1", "9", "6", "impressão",
                                  "falhou: cancelada"}));
    QCOMPARE(Cell(model, 2, 4), QStringLiteral("reimpressão"));
    QCOMPARE(Cell(model, 2, 9), QStringLiteral("não concluído"));

    const auto exported = [&](const QString& name) {
      const QString file = Path(name);
      dialog.ExportCsv(file);
      QFile read(file);
      return read.open(QIODevice::ReadOnly) ? read.readAll().toStdString()
                                            : std::string("(missing)");
    };
    QCOMPARE(exported(QStringLiteral("todas.csv")), vantrel::HistoryCsv(runs));

    QCOMPARE(dialog.SeriesFilter()->count(), 3);
    dialog.SeriesFilter()->setCurrentIndex(1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(Cell(model, 1, 4), QStringLiteral("reimpressão"));
    QCOMPARE(exported(QStringLiteral("cliente.csv")),
             vantrel::HistoryCsv({runs[0], runs[2]}));

    // New runs keep the series shown.
    dialog.SetRuns(runs,
                   {QStringLiteral("Cliente A"), QStringLiteral("Rifa; 2027")});
    QCOMPARE(model.rowCount(), 2);
    dialog.ShowSeries({});
    QCOMPARE(model.rowCount(), 3);
  }

  // From the window: the register's runs, the chosen series shown; another
  // register chosen there is the window's from then on, and reading one
  // that does not exist makes nothing.
  void theWindowShowsTheRegistersRunsAndChoosesAnother() {
    QSettings().clear();
    const QString usual = Path(QStringLiteral("registro.sqlite"));
    qputenv("VANTREL_REGISTER", QFile::encodeName(usual));
    {
      vantrel::Register reg(vantrel::SqliteStore::Open(
          usual.toStdString(), vantrel::RegisterOpen::kTake));
      const struct {
        const char* series;
        vantrel::NumberRange numbers;
      } taken[] = {{"A", {1, 10}}, {"B", {1, 10}}, {"A", {11, 20}}};
      for (const auto& t : taken) {
        vantrel::TakeRequest request;
        request.series = t.series;
        request.numbers = {t.numbers};
        QVERIFY(reg.Take(request).run);
      }
    }
    TForm1 form;
    const QString other = Path(QStringLiteral("outra/registro.sqlite"));
    bool shown = false;
    THistoryDialog::SetNextAnswer([&](THistoryDialog& dialog) {
      shown = true;
      const QAbstractItemModel& model = *dialog.Table()->model();
      QCOMPARE(model.rowCount(), 3);
      QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("register"))
                  ->text()
                  .contains(usual));
      QCOMPARE(dialog.SeriesFilter()->count(), 3);

      dialog.UseRegister(other);
      QCOMPARE(ChosenRegister(), other);
      QCOMPARE(model.rowCount(), 0);
      QCOMPARE(dialog.SeriesFilter()->count(), 1);

      dialog.UseRegister({});
      QCOMPARE(ChosenRegister(), QString());
      QCOMPARE(model.rowCount(), 3);
    });
    form.findChild<QAction*>(QStringLiteral("historyAction"))->trigger();
    QVERIFY(shown);
    QVERIFY(!QFile::exists(other));
    QVERIFY(!QFile::exists(Path(QStringLiteral("outra"))));
  }
};

QTEST_MAIN(HistoryDialogTest)
#include "history_dialog_test.moc"
