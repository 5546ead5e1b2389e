// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/cups_printing.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/print/page_options.h"

namespace vantrel {

namespace {

// The options of a queue and its instance, freed with the object.
class Options {
 public:
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() { cupsFreeOptions(count_, options_); }

  void Add(const char* name, const std::string& value) {
    count_ = cupsAddOption(name, value.c_str(), count_, &options_);
  }
  int Count() const { return count_; }
  cups_option_t* Get() const { return options_; }

 private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Whether CUPS's last failure was that no scheduler answered.
bool NoService() {
  const ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
         status == IPP_STATUS_ERROR_INTERNAL;
}

// Whether the scheduler (cupsServer(): CUPS_SERVER, client.conf, the
// local socket) takes a connection. Without one CUPS says a queue "does
// not exist", which would send the user looking for the wrong fault.
bool ServiceAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                              cupsEncryption(), 1, 10000, nullptr);
  if (http == nullptr) {
    return false;
  }
  httpClose(http);
  return true;
}

[[noreturn]] void ThrowNoService() {
  throw PrintError(
      "o serviço de impressão (CUPS) não responde; nada foi impresso");
}

Dest NamedDest(const CupsDestination& destination) {
  return Dest(cupsGetNamedDest(
      CUPS_HTTP_DEFAULT, destination.queue.c_str(),
      destination.instance.empty() ? nullptr : destination.instance.c_str()));
}

std::string StateText(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return "na fila";
    case IPP_JSTATE_HELD:
      return "retido na fila";
    case IPP_JSTATE_PROCESSING:
      return "imprimindo";
    case IPP_JSTATE_STOPPED:
      return "parado";
    case IPP_JSTATE_CANCELED:
      return "cancelado";
    case IPP_JSTATE_ABORTED:
      return "abortado pela impressora";
    case IPP_JSTATE_COMPLETED:
      return "concluído";
  }
  return "desconhecido";
}

}  // namespace

CupsDestination FindCupsDestination(const std::string& printer) {
  if (!ServiceAnswers()) {
    ThrowNoService();
  }
  CupsDestination destination;
  if (!printer.empty()) {
    const std::size_t slash = printer.find('/');
    destination.printer = printer;
    destination.queue = printer.substr(0, slash);
    destination.instance =
        slash == std::string::npos ? std::string() : printer.substr(slash + 1);
    if (NamedDest(destination)) {
      return destination;
    }
    if (NoService()) {
      ThrowNoService();
    }
    throw PrintError("a impressora " + Quoted(printer) +
                     " não existe (lpstat -p lista as impressoras); nada foi "
                     "impresso");
  }
  const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  if (!dest) {
    if (NoService()) {
      ThrowNoService();
    }
    throw PrintError(
        "não há impressora padrão: diga qual com --print IMPRESSORA "
        "(lpstat -p lista as impressoras); nada foi impresso");
  }
  destination.queue = dest->name;
  destination.instance = dest->instance ? dest->instance : "";
  destination.printer = destination.instance.empty()
                            ? destination.queue
                            : destination.queue + "/" + destination.instance;
  return destination;
}

CupsSent PrintThroughCups(const CupsJob& job) {
  const CupsDestination destination = FindCupsDestination(job.printer);
  const std::string& printer = destination.printer;
  // Every file open before the job exists: a missing one sends nothing.
  std::vector<File> files;
  for (const std::string& path : job.files) {
    files.emplace_back(std::fopen(path.c_str(), "rb"));
    if (!files.back()) {
      throw PrintError("o arquivo " + Quoted(path) +
                       " não pôde ser lido; nada foi impresso");
    }
  }
  if (files.empty()) {
    throw PrintError("não há páginas para imprimir");
  }
  Options options;
  // The instance's own settings (lpoptions) first; the page and its scale
  // are the job's and come last.
  if (const Dest dest = NamedDest(destination)) {
    for (int i = 0; i < dest->num_options; ++i) {
      options.Add(dest->options[i].name, dest->options[i].value);
    }
  }
  for (const auto& [name, value] :
       ExactPageOptions(job.pageWidthMm, job.pageHeightMm)) {
    options.Add(name.c_str(), value);
  }
  options.Add("copies", std::to_string(std::max(1, job.copies)));
  // CUPS's names for the dialog's "collate" and "reverse"; uncollated
  // copies are left to the printer (a PDF queue makes one).
  options.Add("Collate", job.collate ? "True" : "False");
  options.Add("outputorder", job.lastPageFirst ? "reverse" : "normal");
  if (files.size() > 1) {
    // The files are one job's pages: copies repeat all of them.
    options.Add("multiple-document-handling",
                job.collate ? "separate-documents-collated-copies"
                            : "separate-documents-uncollated-copies");
  }

  const char* queue = destination.queue.c_str();
  const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, job.title.c_str(),
                               options.Count(), options.Get());
  if (id == 0) {
    if (NoService()) {
      ThrowNoService();
    }
    throw PrintError("a impressora " + Quoted(printer) +
                     " recusou as etiquetas: " + cupsLastErrorString() +
                     "; nada foi impresso");
  }
  const auto fail = [&](std::size_t file, const std::string& reason) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, id, 0);
    throw PrintError("o envio de " + Quoted(job.files[file]) +
                     " à impressora " + Quoted(printer) + " falhou (" + reason +
                     "); o trabalho " + destination.queue + "-" +
                     std::to_string(id) + " foi cancelado");
  };
  std::vector<char> block(1 << 16);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = job.files[i].substr(job.files[i].rfind('/') + 1);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, id, name.c_str(),
                          CUPS_FORMAT_PDF,
                          i + 1 == files.size()) != HTTP_STATUS_CONTINUE) {
      fail(i, cupsLastErrorString());
    }
    std::size_t read = 0;
    while ((read = std::fread(block.data(), 1, block.size(), files[i].get())) >
           0) {
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, block.data(), read) !=
          HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
        fail(i, cupsLastErrorString());
      }
    }
    if (std::ferror(files[i].get())) {
      cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
      fail(i, "o arquivo não pôde ser lido");
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue) != IPP_STATUS_OK) {
      fail(i, cupsLastErrorString());
    }
  }
  return CupsJobState(destination, id);
}

CupsSent CupsJobState(const CupsDestination& destination, int id) {
  CupsSent sent{destination.printer, id, "enviado", false};
  cups_job_t* jobs = nullptr;
  const int count =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, destination.queue.c_str(), 0,
                   CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == id) {
      sent.state = StateText(jobs[i].state);
      sent.failed = jobs[i].state == IPP_JSTATE_CANCELED ||
                    jobs[i].state == IPP_JSTATE_ABORTED;
    }
  }
  cupsFreeJobs(count, jobs);
  return sent;
}

}  // namespace vantrel
