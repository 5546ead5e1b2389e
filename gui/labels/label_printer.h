// SPDX-License-Identifier: GPL-3.0-or-later
// Labels on a printer: the same pages as the PDF export, drawn with
// QPainter from the core's geometry in millimetres, black on white.
#pragma once

#include <QPainter>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_symbol.h"
#include "gui/labels/label_job.h"
#include "gui/modal/test_seam.h"

class QPrinter;
class QWidget;

// The print dialog.
class TLabelPrinter : public TestSeam<TLabelPrinter> {
 public:
  // Gets the printer set up for the labels' pages; returns whether to print
  // (a test sets it to write a PDF file).
  using Answer = std::function<bool(QPrinter& printer)>;

  // Sets the printer's page to the layout's (whole points, rounded up: a
  // driver knows no finer size), no margins, gray; then shows Qt's print
  // dialog. True when the user chose to print.
  static bool Execute(QWidget* parent, QPrinter& printer,
                      const vantrel::LabelLayout& layout);
};

// Paints a label's symbol at its place on a page (LabelLayout::Label's
// index), in millimetres from the page's top left corner: the printer's
// pages and the preview's are painted by this one function.
void PaintLabelAt(QPainter& painter, const vantrel::LabelSettings& settings,
                  int index, std::string_view digits);

// Draws labels one after another onto a printer's pages, each line as
// many times and at the places the settings' placement says.
class PrinterLabels : public LabelTarget {
 public:
  // Starts the print job; std::runtime_error when the printer will not.
  PrinterLabels(QPrinter& printer, const vantrel::LabelSettings& settings);
  // Drops a job that was not finished.
  ~PrinterLabels() override;
  PrinterLabels(const PrinterLabels&) = delete;
  PrinterLabels& operator=(const PrinterLabels&) = delete;
  void Add(std::string_view digits) override;
  // Ends the job: the printer gets the last page.
  void Finish();
  // Drops the job where the printer allows it.
  void Abort();

 private:
  QPrinter& printer_;
  vantrel::LabelSettings settings_;
  QPainter painter_;
  std::uint64_t labels_ = 0;
  std::uint64_t page_ = 0;
};

// Sets printer up for layout's pages as Execute does, without a dialog.
void SetUpPrinter(QPrinter& printer, const vantrel::LabelLayout& layout);
