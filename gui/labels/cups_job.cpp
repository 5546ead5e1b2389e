// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/cups_job.h"

#include <cups/cups.h>

#include <cstring>

namespace {

constexpr int kConnectMs = 3000;

// An IPP message freed with the object.
class Ipp {
 public:
  explicit Ipp(ipp_t* ipp) : ipp_(ipp) {}
  Ipp(const Ipp&) = delete;
  Ipp& operator=(const Ipp&) = delete;
  ~Ipp() { ippDelete(ipp_); }
  ipp_t* Get() const { return ipp_; }

 private:
  ipp_t* ipp_;
};

std::string JobUri(int id) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr,
                   "localhost", 0, "/jobs/%d", id);
  return uri;
}

// Whether the queue at uri is paused; false when CUPS does not say.
bool PrinterStopped(const char* uri) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD,
               "requested-attributes", nullptr, "printer-state");
  const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (response.Get() == nullptr) {
    return false;
  }
  ipp_attribute_t* state =
      ippFindAttribute(response.Get(), "printer-state", IPP_TAG_ENUM);
  return state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
}

}  // namespace

bool IsFinal(CupsJobState state) {
  return state == CupsJobState::kCanceled || state == CupsJobState::kAborted ||
         state == CupsJobState::kDone;
}

std::string CupsJobText(const CupsJobStatus& status) {
  std::string text;
  switch (status.state) {
    case CupsJobState::kPending:
      text = status.printerStopped
                 ? "Parada: a impressora está pausada, e a impressão espera "
                   "na fila"
                 : "Na fila";
      break;
    case CupsJobState::kHeld:
      text = "Retida na fila";
      break;
    case CupsJobState::kPrinting:
      text = "Imprimindo";
      break;
    case CupsJobState::kStopped:
      text = "Parada";
      break;
    case CupsJobState::kCanceled:
      return "Cancelada";
    case CupsJobState::kAborted:
      text = "Interrompida pela impressora";
      break;
    case CupsJobState::kDone:
      return "Impressa";
  }
  if (!status.message.empty()) {
    text.append(" (").append(status.message).append(")");
  }
  return text;
}

std::optional<CupsJobStatus> QueryCupsJob(int id, std::string& problem) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = JobUri(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name",
               nullptr, cupsUser());
  static const char* const kWanted[] = {"job-state", "job-state-reasons",
                                        "job-printer-state-message",
                                        "job-printer-uri"};
  ippAddStrings(
      request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
      static_cast<int>(sizeof kWanted / sizeof kWanted[0]), nullptr, kWanted);
  // cupsDoRequest takes the request and frees it.
  const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (response.Get() == nullptr ||
      cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    problem = cupsLastErrorString();
    return std::nullopt;
  }
  ipp_attribute_t* state =
      ippFindAttribute(response.Get(), "job-state", IPP_TAG_ENUM);
  if (state == nullptr) {
    problem = "o serviço de impressão não disse o estado da impressão";
    return std::nullopt;
  }
  CupsJobStatus status;
  switch (static_cast<ipp_jstate_t>(ippGetInteger(state, 0))) {
    case IPP_JSTATE_PENDING:
      status.state = CupsJobState::kPending;
      break;
    case IPP_JSTATE_HELD:
      status.state = CupsJobState::kHeld;
      break;
    case IPP_JSTATE_PROCESSING:
      status.state = CupsJobState::kPrinting;
      break;
    case IPP_JSTATE_STOPPED:
      status.state = CupsJobState::kStopped;
      break;
    case IPP_JSTATE_CANCELED:
      status.state = CupsJobState::kCanceled;
      break;
    case IPP_JSTATE_ABORTED:
      status.state = CupsJobState::kAborted;
      break;
    case IPP_JSTATE_COMPLETED:
      status.state = CupsJobState::kDone;
      break;
  }
  if (ipp_attribute_t* reasons = ippFindAttribute(
          response.Get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      if (const char* reason = ippGetString(reasons, i, nullptr);
          reason != nullptr && std::strcmp(reason, "printer-stopped") == 0) {
        status.printerStopped = true;
      }
    }
  }
  if (ipp_attribute_t* message = ippFindAttribute(
          response.Get(), "job-printer-state-message", IPP_TAG_TEXT)) {
    if (const char* text = ippGetString(message, 0, nullptr)) {
      status.message = text;
    }
  }
  // A job waiting on a paused queue is only "pending" to CUPS: the queue's
  // own state says why it does not go.
  if (status.state == CupsJobState::kPending && !status.printerStopped) {
    if (ipp_attribute_t* printer =
            ippFindAttribute(response.Get(), "job-printer-uri", IPP_TAG_URI)) {
      if (const char* queue = ippGetString(printer, 0, nullptr)) {
        status.printerStopped = PrinterStopped(queue);
      }
    }
  }
  return status;
}

bool CancelCupsJob(int id, std::string& problem) {
  // By the job's own URI: the queue it went to does not matter.
  ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
  const std::string uri = JobUri(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name",
               nullptr, cupsUser());
  const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    problem = cupsLastErrorString();
    return false;
  }
  return true;
}

bool CupsServiceRunning(const std::string& server) {
  http_t* http = httpConnect2(server.empty() ? cupsServer() : server.c_str(),
                              ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                              1, kConnectMs, nullptr);
  if (http == nullptr) {
    return false;
  }
  httpClose(http);
  return true;
}
