// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/list_labels.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/platform/safe_file_writer.h"
#include "core/sequence/line_splitter.h"
#include "gui/barcode/barcode_settings.h"
#ifdef VANTREL_HAVE_CUPS
#include "gui/labels/cups_printing.h"
#endif
#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_job.h"
#include "gui/labels/label_printer.h"
#include "gui/list/memo.h"
#include "gui/modal/progress.h"

namespace {

class PdfLabels : public LabelTarget {
 public:
  explicit PdfLabels(vantrel::PdfLabelWriter& pdf) : pdf_(pdf) {}
  void Add(std::string_view digits) override { pdf_.Add(digits); }

 private:
  vantrel::PdfLabelWriter& pdf_;
};

// The dialog, the settings remembered and the lines checked; the lines to
// make, or nothing when the user stopped. The job's settings come checked
// from the dialog.
struct Ready {
  LabelJob job;
  ListSpan span;
  ListCheck check;
};

// The lines a span's labels come from, as the job will split them (an
// empty end after the last line end is no line).
std::uint64_t SpanLines(const ListSpan& span) {
  std::uint64_t lines = 0;
  vantrel::SplitLines(span.bytes, [&lines](std::string_view) {
    ++lines;
    return true;
  });
  return lines;
}

std::optional<Ready> Prepare(QWidget* parent, LabelPurpose purpose,
                             const ListSpan& whole,
                             const std::optional<ListSpan>& selected) {
  LabelProposal proposed;
  proposed.style = LoadBarcodeStyle();
  proposed.paper = LoadPaperChoice();
  proposed.placement = LoadPlacementOptions();
  proposed.fileName = QStringLiteral("Etiquetas.pdf");
  const LabelLines lines{SpanLines(whole), selected ? SpanLines(*selected) : 0,
                         whole.bytes,
                         selected ? selected->bytes : std::string_view()};
  std::optional<LabelJob> job =
      TLabelExportDialog::Execute(parent, proposed, purpose, lines);
  if (!job) {
    return std::nullopt;
  }
  SaveBarcodeStyle(job->settings.Style());
  SavePaperChoice(job->settings.Paper());
  SavePlacementOptions(job->settings.Placement().Options());

  Ready ready{*job, job->selectionOnly && selected ? *selected : whole, {}};
  {
    ProgressBox progress(parent, QStringLiteral("Verificando"));
    ready.check = CheckListLines(ready.span.bytes, ready.span.firstLine,
                                 ready.span.lines, progress);
  }
  if (ready.check.cancelled || !AgreeToSkip(parent, ready.check)) {
    return std::nullopt;
  }
  return ready;
}

// The job's pages (those of range) to a PDF file, saved safely: nothing
// is left behind when the user cancels; true when written.
bool WritePdf(QWidget* parent, const QString& fileName, const Ready& ready,
              vantrel::PageRange range, const QString& progressTitle) {
  vantrel::SafeFileWriter file(fileName.toStdString());
  vantrel::SafeFileSink sink(file);
  vantrel::PdfLabelWriter pdf(sink, ready.job.settings, vantrel::PdfStructure(),
                              range);
  PdfLabels target(pdf);
  ProgressBox progress(parent, progressTitle, 300);
  if (!AddListLabels(ready.span.bytes, ready.check.Valid(), target, progress)) {
    file.Abort();  // nothing left behind; an earlier file stays as it was
    return false;
  }
  progress.SetText(QStringLiteral("Concluindo a gravação no disco..."));
  pdf.Finish();
  file.Commit();
  return true;
}

}  // namespace

ListSpan WholeList(const TMemo& memo) {
  return {memo.Bytes(), 1, static_cast<std::uint64_t>(memo.Lines())};
}

std::optional<ListSpan> SelectedLines(const TMemo& memo) {
  const long start =
      memo.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = memo.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  if (start >= end) {
    return std::nullopt;
  }
  const long firstLine =
      memo.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                         static_cast<unsigned long>(start));
  long lastLine = memo.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(end));
  const auto lineStart = [&memo](long line) {
    return memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                              static_cast<unsigned long>(line));
  };
  if (lastLine > firstLine && lineStart(lastLine) == end) {
    --lastLine;
  }
  const std::string_view bytes = memo.Bytes();
  const auto from = static_cast<std::size_t>(lineStart(firstLine));
  const long next = lineStart(lastLine + 1);
  const std::size_t to = next < 0 || lastLine + 1 >= memo.Lines()
                             ? bytes.size()
                             : static_cast<std::size_t>(next);
  return ListSpan{bytes.substr(from, to - from),
                  static_cast<std::uint64_t>(firstLine) + 1,
                  static_cast<std::uint64_t>(lastLine - firstLine + 1)};
}

void ExportListLabels(QWidget* parent, const ListSpan& whole,
                      const std::optional<ListSpan>& selected) {
  const std::optional<Ready> ready =
      Prepare(parent, LabelPurpose::kExport, whole, selected);
  if (!ready) {
    return;
  }
  WritePdf(parent, ready->job.fileName, *ready, vantrel::PageRange(),
           QStringLiteral("Exportando"));
}

void PrintListLabels(QWidget* parent, const ListSpan& whole,
                     const std::optional<ListSpan>& selected) {
  const std::optional<Ready> ready =
      Prepare(parent, LabelPurpose::kPrint, whole, selected);
  if (!ready) {
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  const vantrel::LabelSettings& settings = ready->job.settings;
  const std::optional<vantrel::PageRange> pages =
      TLabelPrinter::Execute(parent, printer, settings.Layout(),
                             settings.Placement().Pages(ready->check.Valid()));
  if (!pages) {
    return;
  }
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    // Qt's PDF writer rounds the page to whole points and paints black in
    // RGB: a file gets the export's own pages, exact and gray.
    WritePdf(parent, printer.outputFileName(), *ready, *pages,
             QStringLiteral("Imprimindo"));
    return;
  }
#ifdef VANTREL_HAVE_CUPS
  // The queue gets the export's own pages, exact and gray, as a file.
  const QTemporaryDir folder;
  if (!folder.isValid()) {
    throw std::runtime_error(
        "Não foi possível criar a pasta temporária da impressão");
  }
  const QString pdf = folder.filePath(QStringLiteral("etiquetas.pdf"));
  if (!WritePdf(parent, pdf, *ready, *pages, QStringLiteral("Imprimindo"))) {
    return;
  }
  const vantrel::LabelLayout& layout = settings.Layout();
  PrintThroughCups({printer.printerName().toStdString(),
                    QFile::encodeName(pdf).toStdString(),
                    printer.docName().toStdString(), layout.pageWidthMm,
                    layout.pageHeightMm, printer.copyCount()});
#else
  PrinterLabels target(printer, settings, *pages);
  ProgressBox progress(parent, QStringLiteral("Imprimindo"), 300);
  if (!AddListLabels(ready->span.bytes, ready->check.Valid(), target,
                     progress)) {
    target.Abort();
    return;
  }
  target.Finish();
#endif
}
