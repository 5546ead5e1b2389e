// SPDX-License-Identifier: GPL-3.0-or-later
// Labels on a printer: the same pages as the PDF export, drawn with
// QPainter from the core's geometry in millimetres, black on white.
#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_symbol.h"
#include "gui/labels/label_job.h"
#include "gui/modal/test_seam.h"

class QPrintDialog;
class QWidget;

// The printers the system offers; a test says which there are.
class TInstalledPrinters : public TestSeam<TInstalledPrinters> {
 public:
  using Answer = std::function<QStringList()>;
  static QStringList Names();
};

// Whether the system's print service runs (CUPS on Linux; elsewhere the
// system's own, taken as running); a test says whether it does.
class TPrintService : public TestSeam<TPrintService> {
 public:
  using Answer = std::function<bool()>;
  static bool Running();
};

// Says why nothing can be printed (no print service, no printer), each in
// its own words, and returns false then; true when there is a printer.
bool CanPrint(QWidget* parent);

// The name of the file "print to file" writes, asked when the print dialog
// leaves it to the program (Windows' "Para arquivo").
class TPrintFileName : public TestSeam<TPrintFileName> {
 public:
  // Gets the name proposed; returns the name chosen, empty for "cancel".
  using Answer = std::function<QString(const QString& proposed)>;
  static std::optional<QString> Ask(QWidget* parent);
};

// The print dialog.
class TLabelPrinter : public TestSeam<TLabelPrinter> {
 public:
  // Gets the printer set up for the labels' pages, its page range set to
  // all of the job's pages; returns whether to print (a test sets it to
  // write a PDF file, maybe with a page range).
  using Answer = std::function<bool(QPrinter& printer)>;

  // Sets the printer's page to the layout's, no margins, gray, and shows
  // Qt's print dialog with a page range of the job's pages (CanPrint has
  // said there is a printer). The pages to print when the user chose
  // to print (said so, and nothing, when none of them is one of the job's);
  // nothing when the user did not print.
  static std::optional<vantrel::PageSelection> Execute(
      QWidget* parent, QPrinter& printer, const vantrel::LabelLayout& layout,
      std::uint64_t pages);
};

// Qt's print dialog kept inside the screen it opens on, also once its
// options are shown ("Opções >>").
void FitPrintDialog(QPrintDialog& dialog);

// The pages of the job the print dialog left on printer, counted from 0:
// all of them, the ranges asked ("2,4"), odd or even pages.
vantrel::PageSelection AskedPages(const QPrinter& printer);

// Paints a label's symbol at its place on a page (LabelLayout::Label's
// index), turned as the settings say, in millimetres from the page's top
// left corner: the printer's
// pages and the preview's are painted by this one function.
void PaintLabelAt(QPainter& painter, const vantrel::LabelSettings& settings,
                  int index, std::string_view digits);

// Draws labels one after another onto a printer's pages, each line as
// many times and at the places the settings' placement says.
class PrinterLabels : public LabelTarget {
 public:
  // Starts the print job of the pages pages holds; std::runtime_error when
  // the printer will not. The copies and their collation are the
  // printer's own (a driver makes them).
  PrinterLabels(QPrinter& printer, const vantrel::LabelSettings& settings,
                vantrel::PageSelection pages = {});
  // Drops a job that was not finished.
  ~PrinterLabels() override;
  PrinterLabels(const PrinterLabels&) = delete;
  PrinterLabels& operator=(const PrinterLabels&) = delete;
  void Add(std::string_view digits) override;
  void AddAt(std::uint64_t label, std::string_view digits) override;
  // Ends the job: the printer gets the last page.
  void Finish();
  // Drops the job where the printer allows it.
  void Abort();

 private:
  // Starts page (ending the one painted) as the next label needs it.
  void TurnTo(std::uint64_t page);
  // The page's cut marks and slug, last on it as in the PDF.
  void EndPage();
  void Paint(const vantrel::LabelPlace& at, std::string_view digits);

  QPrinter& printer_;
  vantrel::LabelSettings settings_;
  QPainter painter_;
  vantrel::PageSelection pages_;
  std::uint64_t labels_ = 0;
  std::optional<std::uint64_t> page_;  // the page being painted
  std::string firstOnPage_;            // its first and last line, for the slug
  std::string lastOnPage_;
};

// The page size printer gets for layout's pages in format.
QPageSize PrinterPageSize(const vantrel::LabelLayout& layout,
                          QPrinter::OutputFormat format);

// Sets printer up for layout's pages as Execute does, without a dialog:
// exact millimetres for a printer, whole points rounded up for Qt's PDF
// writer (which knows no finer size).
void SetUpPrinter(QPrinter& printer, const vantrel::LabelLayout& layout);
