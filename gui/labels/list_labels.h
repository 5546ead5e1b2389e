// SPDX-License-Identifier: GPL-3.0-or-later
// "Exportar lista..." and "Imprimir...": the list's lines as labels, to one
// PDF file or to a printer, with the settings and paper the user chooses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class QWidget;
class RunRecorder;
class TMemo;

// Lines of the list, read in place: valid until the list changes, which
// the caller prevents for as long as an action runs.
struct ListSpan {
  std::string_view bytes;
  std::uint64_t firstLine = 1;  // the number of its first line in the list
  std::uint64_t lines = 0;
};

ListSpan WholeList(const TMemo& memo);
// The lines the selection touches (a selection that ends at the start of a
// line leaves that line out); nothing when no text is selected.
std::optional<ListSpan> SelectedLines(const TMemo& memo);

// Each runs its dialogs, checks the lines and makes the labels with
// progress and "Cancelar". An export is saved safely and leaves nothing
// behind when cancelled or stopped. Failures are thrown. With a recorder
// (a series is chosen) the labels are a run of the series: the numbers of
// the lines they print (on a print of some pages, the lines with a label
// there), taken once the dialogs are answered and before anything is
// written.
void ExportListLabels(QWidget* parent, const ListSpan& whole,
                      const std::optional<ListSpan>& selected,
                      RunRecorder* recorder = nullptr);
void PrintListLabels(QWidget* parent, const ListSpan& whole,
                     const std::optional<ListSpan>& selected,
                     RunRecorder* recorder = nullptr);
