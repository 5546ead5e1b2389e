// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/series_runs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_error.h"
#include "core/register/register_uri.h"
#include "core/register/run_text.h"
#include "core/register/workstation.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"
#include "gui/modal/window_action.h"
#include "gui/register/history_dialog.h"
#include "gui/register/register_setting.h"
#include "gui/register/series_box.h"

namespace {

// The earlier runs a question names one by one; a reprint over thousands
// says how many more.
constexpr std::size_t kRunsNamed = 10;

// The row's place in the header strip, where the sub-heading stands when
// no series is used; pixels at 96 dpi, as the window's own.
constexpr QRect kRowPlace(55, 23, 217, 24);

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The register as it is for reading: nothing when it does not exist yet.
std::unique_ptr<vantrel::Register> ReadRegister() {
  auto store = vantrel::OpenRegisterStore(WindowRegisterPath(),
                                          vantrel::RegisterOpen::kRead);
  if (!store) {
    return nullptr;
  }
  return std::make_unique<vantrel::Register>(std::move(store));
}

}  // namespace

SeriesRuns::SeriesRuns(QWidget* window, const SeriesPlace& place)
    : QObject(window),
      window_(window),
      place_(place),
      row_(new QWidget(place.strip)),
      box_(new TSeriesBox(row_)),
      useSeries_(AddWindowAction(
          window, "useSeriesAction", QStringLiteral("Usar série"),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))),
      history_(AddWindowAction(
          window, "historyAction", QStringLiteral("Histórico..."),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H))) {
  row_->setObjectName(QStringLiteral("seriesRow"));
  auto* label = new QLabel(QStringLiteral("Sé&rie:"), row_);
  label->setBuddy(box_);
  auto* layout = new QHBoxLayout(row_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(label);
  layout->addWidget(box_, 1);
  row_->setGeometry(kRowPlace);
  row_->hide();
  if (place_.focusBefore) {
    QWidget::setTabOrder(place_.focusBefore, box_);
  }

  useSeries_->setCheckable(true);
  useSeries_->setToolTip(QStringLiteral(
      "Mostra a série em que as tiragens são registradas, para que nenhum "
      "número seja dado duas vezes."));
  connect(useSeries_, &QAction::toggled, this, &SeriesRuns::ShowRow);
  connect(history_, &QAction::triggered, this, &SeriesRuns::ShowHistory);
  connect(box_, &TSeriesBox::Chosen, this, &SeriesRuns::OfferNextNumber);
}

QList<QAction*> SeriesRuns::Actions() const { return {useSeries_, history_}; }

QString SeriesRuns::Series() const {
  return row_->isHidden() ? QString() : box_->Series();
}

RunRecorder* SeriesRuns::Recorder() {
  return Series().isEmpty() ? nullptr : this;
}

std::optional<vantrel::SeriesSpan> SeriesRuns::Span() const {
  const QString series = Series();
  if (series.isEmpty()) {
    return std::nullopt;
  }
  const std::unique_ptr<vantrel::Register> reg = ReadRegister();
  if (!reg) {
    return std::nullopt;
  }
  return vantrel::SpanOf(reg->GivenOut(series.toStdString()));
}

void SeriesRuns::ShowRow(bool shown) {
  if (!shown) {
    // As if no series had been used: nothing is recorded, and the strip
    // shows its sub-heading again.
    box_->clearEditText();
    row_->hide();
    if (place_.replaced) {
      place_.replaced->show();
    }
    return;
  }
  if (place_.replaced) {
    place_.replaced->hide();
  }
  row_->show();
  row_->raise();
  box_->setFocus();
  ReadNames();
}

void SeriesRuns::ReadNames() {
  RunGuarded(window_, [this] {
    QStringList names;
    if (const std::unique_ptr<vantrel::Register> reg = ReadRegister()) {
      for (const std::string& name : reg->SeriesNames()) {
        names << FromUtf8(name);
      }
    }
    box_->SetNames(names);
  });
}

void SeriesRuns::OfferNextNumber(const QString& series) {
  RunGuarded(window_, [&] {
    const std::unique_ptr<vantrel::Register> reg = ReadRegister();
    if (!reg) {
      return;
    }
    // A new series has no next number: the field keeps the user's.
    if (const auto next = reg->NextNumber(series.toStdString())) {
      place_.putFirstNumber(*next);
    }
  });
}

bool SeriesRuns::AgreeToReprint(
    const RunJob& job, const std::string& series,
    const std::vector<vantrel::TakenBefore>& before) const {
  QStringList lines;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == kRunsNamed) {
      lines << QStringLiteral("... e mais %1 faixas já dadas.")
                   .arg(QLocale().toString(qulonglong{before.size() - i}));
      break;
    }
    QString line = FromUtf8(vantrel::TakenBeforeText(series, before[i]));
    line[0] = line[0].toUpper();
    lines << line + QLatin1Char('.');
  }
  const QString again = job.kind == vantrel::RunKind::kPrint
                            ? QStringLiteral("imprimi-los")
                            : QStringLiteral("gravá-los");
  return TMessageBox::Show(
             window_, QMessageBox::Question,
             lines.join(QLatin1Char('\n')) +
                 QStringLiteral("\n\nDeseja %1 de novo, como reimpressão? "
                                "Cancelar não grava nada.")
                     .arg(again),
             QMessageBox::Yes | QMessageBox::Cancel,
             QMessageBox::Cancel) == QMessageBox::Yes;
}

void SeriesRuns::Write(const RunJob& job, const std::function<bool()>& write) {
  const std::string series = Series().toStdString();
  vantrel::TakeRequest request;
  request.series = series;
  {
    BusyCursor busy;
    request.numbers = job.numbers();
  }
  if (request.numbers.empty()) {
    throw vantrel::RegisterError(
        "a lista não tem linhas da sequência: não há números a registrar na "
        "série \"" +
        series + "\", e nada foi gravado");
  }
  request.info = {job.kind, job.destination, vantrel::WorkstationName(),
                  vantrel::UserName()};
  // Made on the first run of the first series; one that cannot be used is
  // refused here, before anything is written.
  vantrel::Register reg(vantrel::OpenRegisterStore(
      WindowRegisterPath(), vantrel::RegisterOpen::kTake));
  vantrel::TakeResult taken;
  {
    BusyCursor busy;
    taken = reg.Take(request);
  }
  if (!taken.run) {
    if (!AgreeToReprint(job, series, taken.takenBefore)) {
      return;
    }
    request.reprint = true;
    BusyCursor busy;
    taken = reg.Take(request);
  }
  if (!taken.run) {
    return;
  }
  reg.Record(*taken.run, [&] {
    return write() ? std::string() : std::string("cancelada");
  });
  // A new series joins the list.
  ReadNames();
}

void SeriesRuns::ShowHistory() {
  THistoryDialog dialog(window_);
  const auto feed = [&dialog] {
    bool fed = false;
    RunGuarded(&dialog, [&] {
      // A server's password is never shown.
      dialog.SetRegister(
          FromUtf8(vantrel::ShownRegisterName(WindowRegisterPath())));
      std::vector<vantrel::RunRecord> runs;
      QStringList names;
      if (const std::unique_ptr<vantrel::Register> reg = ReadRegister()) {
        runs = reg->History(std::nullopt);
        for (const std::string& name : reg->SeriesNames()) {
          names << FromUtf8(name);
        }
      }
      dialog.SetRuns(std::move(runs), names);
      fed = true;
    });
    if (!fed) {
      // The register named, and none of another's runs left showing.
      dialog.SetRuns({}, {});
    }
  };
  connect(&dialog, &THistoryDialog::RegisterChosen, this,
          [this, &dialog, feed](const QString& path) {
            bool chosen = false;
            RunGuarded(&dialog, [&] {
              ChooseRegister(path);
              chosen = true;
            });
            if (!chosen) {
              return;
            }
            feed();
            if (!row_->isHidden()) {
              ReadNames();
            }
          });
  feed();
  dialog.ShowSeries(Series());
  dialog.Run();
}
