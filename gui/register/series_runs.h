// SPDX-License-Identifier: GPL-3.0-or-later
// The window's series: the row where it is chosen (shown only when the user
// asks for it, so the window stays as it is without one), its next number
// offered, the jobs of "Salvar como...", "Exportar lista..." and
// "Imprimir..." recorded in the register, "Histórico...", and the span
// "Conferir leituras..." checks. With no series chosen no register is
// opened or made.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/register/register.h"
#include "core/register/series_span.h"
#include "gui/register/run_recorder.h"

class QAction;
class QWidget;
class TSeriesBox;

// Where the series row goes in the window, and what it may touch there.
struct SeriesPlace {
  // The strip the row goes into, and the control it stands in for while
  // it is shown.
  QWidget* strip = nullptr;
  QWidget* replaced = nullptr;
  // The row comes right after it in the focus order.
  QWidget* focusBefore = nullptr;
  // Puts a number into the window's first field.
  std::function<void(std::int32_t)> putFirstNumber;
};

class SeriesRuns : public QObject, public RunRecorder {
  Q_OBJECT
 public:
  // Makes the row (hidden) and the two actions, owned by window.
  SeriesRuns(QWidget* window, const SeriesPlace& place);

  // "Usar série" (checkable: shows the row) and "Histórico...", for the
  // window's menu; their keys work anywhere in the window.
  QList<QAction*> Actions() const;
  QAction* UseSeriesAction() const { return useSeries_; }
  QAction* HistoryAction() const { return history_; }
  TSeriesBox* Box() const { return box_; }

  // The series chosen; empty for none.
  QString Series() const;
  // What records the window's jobs: nothing without a series.
  RunRecorder* Recorder();
  // Every number the chosen series gave out, for "Conferir leituras...";
  // nothing without a series or when it gave out none. Throws
  // RegisterError for a register that cannot be read.
  std::optional<vantrel::SeriesSpan> Span() const;

  void Write(const RunJob& job, const std::function<bool()>& write) override;

  // "Histórico...": the register's runs.
  void ShowHistory();

 private:
  void ShowRow(bool shown);
  // The register's series into the box; its next number into the first
  // field. Reading only: neither makes a register.
  void ReadNames();
  void OfferNextNumber(const QString& series);
  // Asks whether to write numbers given out before again, as a reprint.
  bool AgreeToReprint(const RunJob& job, const std::string& series,
                      const std::vector<vantrel::TakenBefore>& before) const;

  QWidget* window_;
  SeriesPlace place_;
  QWidget* row_;
  TSeriesBox* box_;
  QAction* useSeries_;
  QAction* history_;
};
