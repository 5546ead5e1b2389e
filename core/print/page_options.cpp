// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/page_options.h"

#include "core/labels/label_layout.h"
#include "core/labels/number_text.h"

namespace vantrel {

CupsPage CupsPageOf(double widthMm, double heightMm) {
  if (widthMm == kA4WidthMm && heightMm == kA4HeightMm) {
    return {"iso_a4_210x297mm", "A4"};
  }
  const std::string custom = "Custom." + DecimalText(widthMm, 2) + "x" +
                             DecimalText(heightMm, 2) + "mm";
  return {custom, custom};
}

std::vector<std::pair<std::string, std::string>> ExactPageOptions(
    double widthMm, double heightMm) {
  const CupsPage page = CupsPageOf(widthMm, heightMm);
  return {{"media", page.media},
          {"PageSize", page.pageSize},
          {"print-scaling", "none"},
          {"fit-to-page", "false"}};
}

}  // namespace vantrel
