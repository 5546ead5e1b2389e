// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sheet_list.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "core/labels/sheet_catalog.h"

namespace vantrel::cli {

namespace {

// Characters, not bytes, so that a name with an accent keeps the columns.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

int RunSheetList(const std::string& query, std::FILE* out, std::FILE* err) {
  const std::vector<const SheetTemplate*> found = SearchSheets(query);
  if (found.empty()) {
    Printf(err, "vantrel-seq: nenhuma folha conhecida tem '%s'\n",
           query.c_str());
    return kExitNotClean;
  }
  using Row = std::array<std::string, 5>;
  std::vector<Row> rows = {
      {"Marca", "Código", "Papel", "Por folha", "Etiqueta"}};
  for (const SheetTemplate* sheet : found) {
    rows.push_back({std::string(sheet->brand), std::string(sheet->code),
                    std::string(sheet->paper),
                    std::to_string(sheet->columns * sheet->rows) + " (" +
                        std::to_string(sheet->columns) + " x " +
                        std::to_string(sheet->rows) + ")",
                    SheetLabelSizeText(*sheet)});
  }
  std::array<std::size_t, 5> widths{};
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], Width(row[i]));
    }
  }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) {
        line.append(widths[i] - Width(row[i]) + 2, ' ');
      }
    }
    Printf(out, "%s\n", line.c_str());
  }
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace vantrel::cli
