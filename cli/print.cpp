// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/print.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "cli/console_text.h"
#ifdef VANTREL_HAVE_CUPS
#include "core/print/cups_printing.h"
#endif

namespace vantrel::cli {

namespace {

#ifdef VANTREL_HAVE_CUPS
// A folder of its own under the system's temporary one, for the job's
// file; gone with everything in it when the job has been sent or failed.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path(error);
    std::random_device random;
    for (int attempt = 0; !error && attempt < 100; ++attempt) {
      const std::filesystem::path path =
          base / ("vantrel-seq-" + std::to_string(random()));
      if (std::filesystem::create_directory(path, error)) {
        path_ = path;
        return;
      }
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What the queue lists the job as: its numbers, or its list's name.
std::string JobTitle(const LabelOptions& options, std::int32_t first,
                     std::int32_t last) {
  if (options.from.empty()) {
    return "etiquetas " + std::to_string(first) + "-" + std::to_string(last);
  }
  if (options.from == "-") {
    return "etiquetas da entrada padrão";
  }
  return "etiquetas de " +
         std::filesystem::path(options.from).filename().string();
}
#endif

}  // namespace

int RunPrint(const LabelOptions& options, std::int32_t first, std::int32_t last,
             std::FILE* out, std::FILE* err) {
#ifndef VANTREL_HAVE_CUPS
  (void)options;
  (void)first;
  (void)last;
  (void)out;
  Printf(err,
         "vantrel-seq: --print não está disponível no Windows: salve as "
         "etiquetas com --labels e imprima o PDF sem ajuste ao tamanho da "
         "página (tamanho real), ou use \"Imprimir...\" na janela\n");
  return 2;
#else
  const std::string asked = options.printer == "-" ? "" : options.printer;
  CupsDestination destination;
  try {
    destination = FindCupsDestination(asked);
  } catch (const PrintError& e) {
    Printf(err, "vantrel-seq: %s\n", e.what());
    return 2;
  }
  const ScratchFolder folder;
  if (folder.Path().empty()) {
    Printf(err,
           "vantrel-seq: não foi possível criar a pasta temporária da "
           "impressão; nada foi impresso\n");
    return 2;
  }
  LabelOptions file = options;
  file.printer.clear();
  file.svg = false;
  file.output = (folder.Path() / "etiquetas.pdf").string();
  // A large job comes as volumes, sent one after another as one job.
  LabelsWritten written;
  if (const int code = RunLabels(file, first, last, err, &written); code != 0) {
    return code;
  }
  if (written.pages == 0) {
    Printf(err,
           "vantrel-seq: nenhuma das páginas pedidas está no trabalho; nada "
           "foi impresso\n");
    return 2;
  }
  const LabelLayout& layout = options.settings.value().Layout();
  try {
    const CupsSent sent = PrintThroughCups(
        {destination.printer, written.files, JobTitle(options, first, last),
         layout.pageWidthMm, layout.pageHeightMm, options.printCopies, true,
         false});
    Printf(out, "vantrel-seq: trabalho %s-%d na impressora \"%s\": %s\n",
           destination.queue.c_str(), sent.id, sent.printer.c_str(),
           sent.state.c_str());
    return sent.failed ? 1 : 0;
  } catch (const PrintError& e) {
    Printf(err, "vantrel-seq: %s\n", e.what());
    return 1;
  }
#endif
}

}  // namespace vantrel::cli
