// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/list_labels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/output/output_sink.h"
#include "core/output/pdf_volumes.h"
#include "core/output/pdf_writer.h"
#include "core/platform/safe_file_writer.h"
#ifdef VANTREL_HAVE_CUPS
#include "core/print/cups_printing.h"
#endif
#include "core/register/list_numbers.h"
#include "gui/barcode/barcode_settings.h"
#ifdef VANTREL_HAVE_CUPS
#include "gui/labels/cups_job.h"
#endif
#include "gui/labels/job_report.h"
#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_job.h"
#include "gui/labels/label_printer.h"
#include "gui/list/memo.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"
#include "gui/register/run_recorder.h"

namespace {

// The labels to a PDF writer: one file (PdfLabelWriter) or its volumes
// (PdfVolumeWriter), which take labels alike.
template <typename Writer>
class PdfLabels : public LabelTarget {
 public:
  explicit PdfLabels(Writer& pdf) : pdf_(pdf) {}
  void Add(std::string_view digits) override { pdf_.Add(digits); }
  void AddAt(std::uint64_t label, std::string_view digits) override {
    pdf_.AddAt(label, digits);
  }

 private:
  Writer& pdf_;
};

// The lines checked, the dialog, the settings remembered; the lines to
// make, or nothing when the user stopped. The job's settings come checked
// from the dialog.
struct Ready {
  LabelJob job;
  ListSpan span;
  ListCheck check;
};

std::optional<Ready> Prepare(QWidget* parent, LabelPurpose purpose,
                             const ListSpan& whole,
                             const std::optional<ListSpan>& selected) {
  // Checked once, before the dialog: the labels it counts are those the
  // valid lines make, as the question, the preview and the file have them.
  ListCheck wholeCheck;
  ListCheck selectedCheck;
  {
    ProgressBox progress(parent, QStringLiteral("Verificando"));
    wholeCheck =
        CheckListLines(whole.bytes, whole.firstLine, whole.lines, progress);
    if (!wholeCheck.cancelled && selected) {
      selectedCheck = CheckListLines(selected->bytes, selected->firstLine,
                                     selected->lines, progress);
    }
  }
  if (wholeCheck.cancelled || selectedCheck.cancelled) {
    return std::nullopt;
  }
  LabelProposal proposed;
  proposed.style = LoadBarcodeStyle();
  proposed.paper = LoadPaperChoice();
  proposed.placement = LoadPlacementOptions();
  proposed.fileName = QStringLiteral("Etiquetas.pdf");
  const LabelLines lines{wholeCheck.Valid(), selectedCheck.Valid(), whole.bytes,
                         selected ? selected->bytes : std::string_view()};
  std::optional<LabelJob> job =
      TLabelExportDialog::Execute(parent, proposed, purpose, lines);
  if (!job) {
    return std::nullopt;
  }
  SaveBarcodeStyle(job->settings.Style());
  SavePaperChoice(job->settings.Paper());
  SavePlacementOptions(job->settings.Placement().Options());

  const bool onlySelected = job->selectionOnly && selected;
  Ready ready{*job, onlySelected ? *selected : whole,
              onlySelected ? selectedCheck : wholeCheck};
  if (!AgreeToSkip(
          parent, ready.check,
          ready.job.settings.Placement().Labels(ready.check.Valid()))) {
    return std::nullopt;
  }
  return ready;
}

// Every label of the job's lines, line by line or page by page as the
// placement makes them.
bool AddLabels(std::string_view text, std::uint64_t validLines,
               const vantrel::LabelPlacement& placement, LabelTarget& target,
               ProgressBox& progress) {
  return placement.PageByPage()
             ? AddListLabelsByPage(text, placement, target, progress)
             : AddListLabels(text, validLines, target, progress);
}

// The job's pages (those pages holds) to a PDF file, saved safely: nothing
// is left behind when the user cancels; true when written.
bool WritePdf(QWidget* parent, const QString& fileName, const Ready& ready,
              const vantrel::PageSelection& pages,
              const QString& progressTitle) {
  vantrel::SafeFileWriter file(fileName.toStdString());
  vantrel::SafeFileSink sink(file);
  const vantrel::LabelSettings settings =
      ready.job.settings.ForLines(ready.check.Valid());
  vantrel::PdfLabelWriter pdf(sink, settings, vantrel::PdfStructure(), pages);
  PdfLabels<vantrel::PdfLabelWriter> target(pdf);
  ProgressBox progress(parent, progressTitle, 300);
  if (!AddLabels(ready.span.bytes, ready.check.Valid(), settings.Placement(),
                 target, progress)) {
    file.Abort();  // nothing left behind; an earlier file stays as it was
    return false;
  }
  progress.SetText(QStringLiteral("Concluindo a gravação no disco..."));
  pdf.Finish();
  file.Commit();
  return true;
}

// Each volume's file and the range it holds, a line each.
QString VolumesText(const std::vector<vantrel::PdfVolume>& volumes) {
  QString text;
  for (const vantrel::PdfVolume& volume : volumes) {
    text +=
        QStringLiteral("\n%1: %2")
            .arg(QDir::toNativeSeparators(QString::fromStdString(volume.file)),
                 QString::fromStdString(vantrel::VolumeRangeText(volume)));
  }
  return text;
}

// The whole job to its file, or, when every reader would not open it
// quickly as one, to volumes, each saved safely as soon as it is full and
// said with the pages and labels it holds; true when written. A cancel
// leaves the volume being written behind, and says which ones were saved.
bool ExportPdf(QWidget* parent, const QString& fileName, const Ready& ready,
               std::uint64_t& volumes) {
  const vantrel::LabelSettings settings =
      ready.job.settings.ForLines(ready.check.Valid());
  const std::uint64_t volumePages = vantrel::VolumePages(settings, 0);
  const std::string problem = vantrel::VolumesProblem(vantrel::VolumeCount(
      settings.Placement().JobPages().value_or(0), volumePages));
  if (!problem.empty()) {
    TMessageBox::Show(parent, QMessageBox::Warning,
                      QString::fromStdString(problem), QMessageBox::Ok);
    return false;
  }
  vantrel::PdfVolumeWriter pdf(fileName.toStdString(), settings, volumePages);
  volumes = pdf.Volumes();
  PdfLabels<vantrel::PdfVolumeWriter> target(pdf);
  bool added = false;
  {
    ProgressBox progress(parent, QStringLiteral("Exportando"), 300);
    added = AddLabels(ready.span.bytes, ready.check.Valid(),
                      settings.Placement(), target, progress);
    if (added) {
      progress.SetText(QStringLiteral("Concluindo a gravação no disco..."));
      pdf.Finish();
    }
  }
  if (!added) {
    pdf.Abort();
    if (!pdf.Written().empty()) {
      TMessageBox::Show(parent, QMessageBox::Information,
                        QStringLiteral("Exportação cancelada. Estes arquivos "
                                       "já estavam gravados e ficam:") +
                            VolumesText(pdf.Written()),
                        QMessageBox::Ok);
    }
    return false;
  }
  if (pdf.Volumes() > 1) {
    TMessageBox::Show(
        parent, QMessageBox::Information,
        QStringLiteral("As etiquetas foram gravadas em %1 arquivos, para que "
                       "todo leitor de PDF os abra depressa:")
                .arg(pdf.Volumes()) +
            VolumesText(pdf.Written()),
        QMessageBox::Ok);
  }
  return true;
}

// The numbers the labels of pages hold: every valid line's, or, when some
// pages are asked for, those of the lines with a label (a copy) on one.
std::vector<vantrel::NumberRange> PrintedNumbers(
    const Ready& ready, const vantrel::PageSelection& pages) {
  if (pages == vantrel::PageSelection()) {
    return vantrel::ListNumbers(ready.span.bytes);
  }
  const vantrel::LabelPlacement& placement = ready.job.settings.Placement();
  return vantrel::ListNumbers(ready.span.bytes, [&](std::uint64_t line) {
    // A line's copies are labels one after another, whose pages only grow.
    const std::uint64_t first = placement.Labels(line);
    const std::uint64_t last = placement.Labels(line + 1) - 1;
    return pages.HoldsAnyOf(placement.Place(first).page,
                            placement.Place(last).page);
  });
}

RunJob LabelRun(vantrel::RunKind kind, const QString& destination,
                const Ready& ready, const vantrel::PageSelection& pages) {
  return {kind, destination.toStdString(),
          [&ready, pages] { return PrintedNumbers(ready, pages); }};
}

QString FileDestination(const QString& fileName) {
  return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// "8 etiquetas em 2 páginas": what the pages of pages hold.
QString PrintedText(const Ready& ready, const vantrel::PageSelection& pages) {
  const vantrel::LabelPlacement placement =
      ready.job.settings.Placement().ForLines(ready.check.Valid());
  const std::uint64_t jobPages = placement.Pages(ready.check.Valid());
  std::uint64_t labels = 0;
  std::uint64_t printed = 0;
  if (pages == vantrel::PageSelection()) {
    labels = placement.Labels(ready.check.Valid());
    printed = jobPages;
  } else {
    for (auto page = pages.NextFrom(0); page && *page < jobPages;
         page = pages.NextFrom(*page + 1)) {
      labels += static_cast<std::uint64_t>(placement.LabelsOn(*page));
      ++printed;
    }
  }
  return QStringLiteral("%1 em %2").arg(LabelsText(labels), PagesText(printed));
}

// What the window says of a file written.
void ReportFile(QWidget* parent, const QString& fileName, const Ready& ready,
                const vantrel::PageSelection& pages) {
  const QFileInfo file(fileName);
  TJobReport::ShowFile(parent,
                       QStringLiteral("\"%1\" gravado: %2, na pasta %3.")
                           .arg(file.fileName(), PrintedText(ready, pages),
                                QDir::toNativeSeparators(file.absolutePath())),
                       fileName);
}

// "Enviadas para a impressora "Etiquetas": 8 etiquetas em 2 páginas, 3
// cópias."
QString SentText(const QPrinter& printer, const Ready& ready,
                 const vantrel::PageSelection& pages) {
  QString text = QStringLiteral("Enviadas para a impressora \"%1\": %2")
                     .arg(printer.printerName(), PrintedText(ready, pages));
  if (printer.copyCount() > 1) {
    text += QStringLiteral(", %1 cópias")
                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                         .toString(printer.copyCount()));
  }
  return text + QLatin1Char('.');
}

#ifdef VANTREL_HAVE_CUPS
// A CUPS job followed by its id.
TJobReport::Follow FollowCupsJob(int id) {
  return {[id] {
            std::string problem;
            if (const std::optional<CupsJobStatus> status =
                    QueryCupsJob(id, problem)) {
              return TJobReport::JobState{
                  QString::fromStdString(CupsJobText(*status)),
                  IsFinal(status->state)};
            }
            return TJobReport::JobState{
                QStringLiteral("O serviço de impressão não diz o estado da "
                               "impressão: %1")
                    .arg(QString::fromStdString(problem)),
                false};
          },
          [id] {
            std::string problem;
            return CancelCupsJob(id, problem) ? QString()
                                              : QString::fromStdString(problem);
          }};
}
#endif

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
                      const std::optional<ListSpan>& selected,
                      RunRecorder* recorder) {
  const std::optional<Ready> ready =
      Prepare(parent, LabelPurpose::kExport, whole, selected);
  if (!ready) {
    return;
  }
  const vantrel::PageSelection every;
  bool written = false;
  std::uint64_t volumes = 0;
  WriteAsRun(recorder,
             LabelRun(vantrel::RunKind::kLabels,
                      FileDestination(ready->job.fileName), *ready, every),
             [&] {
               written =
                   ExportPdf(parent, ready->job.fileName, *ready, volumes);
               return written;
             });
  // Volumes were each named as they were saved.
  if (written && volumes == 1) {
    ReportFile(parent, ready->job.fileName, *ready, every);
  }
}

void PrintListLabels(QWidget* parent, const ListSpan& whole,
                     const std::optional<ListSpan>& selected,
                     RunRecorder* recorder) {
  if (!CanPrint(parent)) {
    return;
  }
  const std::optional<Ready> ready =
      Prepare(parent, LabelPurpose::kPrint, whole, selected);
  if (!ready) {
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  const vantrel::LabelSettings& settings = ready->job.settings;
  const std::optional<vantrel::PageSelection> pages =
      TLabelPrinter::Execute(parent, printer, settings.Layout(),
                             settings.Placement().Pages(ready->check.Valid()));
  if (!pages) {
    return;
  }
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    // A file holds each page once, in order: copies or the reverse order
    // are for a printer, and a file that silently lacked them would be
    // taken for what was asked.
    if (printer.copyCount() > 1 ||
        printer.pageOrder() == QPrinter::LastPageFirst) {
      TMessageBox::Show(
          parent, QMessageBox::Warning,
          QStringLiteral("Um arquivo PDF guarda uma cópia de cada página, "
                         "na ordem: peça 1 cópia, da primeira à última "
                         "página, ou imprima numa impressora."),
          QMessageBox::Ok);
      return;
    }
    // Qt's PDF writer rounds the page to whole points and paints black in
    // RGB: a file gets the export's own pages, exact and gray.
    bool written = false;
    WriteAsRun(
        recorder,
        LabelRun(vantrel::RunKind::kPrint,
                 FileDestination(printer.outputFileName()), *ready, *pages),
        [&] {
          written = WritePdf(parent, printer.outputFileName(), *ready, *pages,
                             QStringLiteral("Imprimindo"));
          return written;
        });
    if (written) {
      ReportFile(parent, printer.outputFileName(), *ready, *pages);
    }
    return;
  }
  const RunJob run =
      LabelRun(vantrel::RunKind::kPrint,
               QStringLiteral("impressora %1").arg(printer.printerName()),
               *ready, *pages);
#ifdef VANTREL_HAVE_CUPS
  // The queue gets the export's own pages, exact and gray, as a file
  // holding only the pages asked: each keeps its labels as the whole job
  // places them, and CUPS is given no range or odd/even of its own (it
  // would count the file's pages, not the job's). CUPS makes the copies.
  const QTemporaryDir folder;
  if (!folder.isValid()) {
    throw std::runtime_error(
        "Não foi possível criar a pasta temporária da impressão");
  }
  int job = 0;
  WriteAsRun(recorder, run, [&] {
    const QString pdf = folder.filePath(QStringLiteral("etiquetas.pdf"));
    if (!WritePdf(parent, pdf, *ready, *pages, QStringLiteral("Imprimindo"))) {
      return false;
    }
    const vantrel::LabelLayout& layout = settings.Layout();
    try {
      job = vantrel::PrintThroughCups(
                {printer.printerName().toStdString(),
                 {QFile::encodeName(pdf).toStdString()},
                 printer.docName().toStdString(),
                 layout.pageWidthMm,
                 layout.pageHeightMm,
                 printer.copyCount(),
                 printer.collateCopies(),
                 printer.pageOrder() == QPrinter::LastPageFirst})
                .id;
    } catch (const vantrel::PrintError& e) {
      // The core's words start a sentence in the box.
      QString sentence = QString::fromStdString(e.what());
      sentence[0] = sentence[0].toUpper();
      throw std::runtime_error(sentence.toStdString() + ".");
    }
    return true;
  });
  if (job != 0) {
    TJobReport::ShowPrint(parent, SentText(printer, *ready, *pages),
                          FollowCupsJob(job));
  }
#else
  bool sent = false;
  WriteAsRun(recorder, run, [&] {
    const vantrel::LabelSettings job = settings.ForLines(ready->check.Valid());
    PrinterLabels target(printer, job, *pages);
    ProgressBox progress(parent, QStringLiteral("Imprimindo"), 300);
    if (!AddLabels(ready->span.bytes, ready->check.Valid(), job.Placement(),
                   target, progress)) {
      target.Abort();
      return false;
    }
    target.Finish();
    sent = true;
    return true;
  });
  if (sent) {
    // Qt hands the pages to the system's spooler and is told nothing of
    // the job after that.
    TJobReport::ShowPrint(
        parent, SentText(printer, *ready, *pages), std::nullopt,
        QStringLiteral("O andamento da impressão está na fila da impressora, "
                       "nas configurações de impressoras do sistema."));
  }
#endif
}
