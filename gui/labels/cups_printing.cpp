// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/cups_printing.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/labels/label_layout.h"

namespace {

// Millimetres with a decimal point whatever the locale, without trailing
// zeros: "80.3", "100".
std::string MmNumber(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::round(mm * 100) / 100);
  std::string number(text);
  for (char& c : number) {
    if (c == ',') {
      c = '.';
    }
  }
  while (number.back() == '0') {
    number.pop_back();
  }
  if (number.back() == '.') {
    number.pop_back();
  }
  return number;
}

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

}  // namespace

CupsPage CupsPageOf(double widthMm, double heightMm) {
  if (widthMm == vantrel::kA4WidthMm && heightMm == vantrel::kA4HeightMm) {
    return {"iso_a4_210x297mm", "A4"};
  }
  const std::string custom =
      "Custom." + MmNumber(widthMm) + "x" + MmNumber(heightMm) + "mm";
  return {custom, custom};
}

int PrintThroughCups(const CupsJob& job) {
  const std::size_t slash = job.printer.find('/');
  const std::string queue = job.printer.substr(0, slash);
  const std::string instance = slash == std::string::npos
                                   ? std::string()
                                   : job.printer.substr(slash + 1);
  Options options;
  // The instance's own settings (lpoptions) first; the page and its scale
  // are the job's and come last.
  if (cups_dest_t* dest =
          cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                           instance.empty() ? nullptr : instance.c_str())) {
    for (int i = 0; i < dest->num_options; ++i) {
      options.Add(dest->options[i].name, dest->options[i].value);
    }
    cupsFreeDests(1, dest);
  } else {
    throw std::runtime_error("A impressora \"" + job.printer +
                             "\" não foi encontrada: " + cupsLastErrorString());
  }
  const CupsPage page = CupsPageOf(job.pageWidthMm, job.pageHeightMm);
  options.Add("media", page.media);
  options.Add("PageSize", page.pageSize);
  options.Add("print-scaling", "none");
  options.Add("fit-to-page", "false");
  options.Add("copies", std::to_string(std::max(1, job.copies)));
  // CUPS's names for the dialog's "collate" and "reverse"; uncollated
  // copies are left to the printer (a PDF queue makes one).
  options.Add("Collate", job.collate ? "True" : "False");
  options.Add("outputorder", job.lastPageFirst ? "reverse" : "normal");
  const int id =
      cupsPrintFile(queue.c_str(), job.pdfPath.c_str(), job.title.c_str(),
                    options.Count(), options.Get());
  if (id == 0) {
    throw std::runtime_error(
        "A impressora \"" + job.printer +
        "\" recusou as etiquetas: " + cupsLastErrorString());
  }
  return id;
}
