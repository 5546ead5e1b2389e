// SPDX-License-Identifier: GPL-3.0-or-later
// "Gerar sequência" within what the list can hold: the range goes in only
// when free memory and the editor's own bound allow it, keeping the list it
// replaces for undo where memory allows that too. A range the list cannot
// take comes back as the reason why, for the window to offer a file instead.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class TLineMarks;
class TMemo;

namespace vantrel {
class SequenceGenerator;
}

class ListGeneration {
 public:
  // Free memory as the budget sees it; nullopt when it cannot be told.
  using MemoryProbe = std::function<std::optional<std::uint64_t>()>;

  // Boxes and progress show over `window`.
  ListGeneration(QWidget* window, TMemo& memo, TLineMarks& marks,
                 MemoryProbe availableMemory);

  // Puts the sequence of first..last in the list, in place of what it
  // holds. Nothing when the list has it, or when the user declined or
  // cancelled; otherwise why the list cannot hold it, the list then as it
  // was (or emptied, when memory ran out with nothing kept for undo).
  std::optional<QString> Run(std::int32_t first, std::int32_t last);

 private:
  // Planned memory of the lists the editor holds: the one shown and those
  // put aside for undo.
  std::uint64_t HeldBytes() const;
  // How many lines the list can take now, by free memory and by the
  // editor's own bound (TMemo::MaxBytes): with the lists held now kept for
  // undo, or with all of them let go first.
  std::uint64_t ListCapacity(bool keepForUndo) const;
  // Why a range the list cannot take is refused, naming what limits it.
  QString TooLongForTheList(std::int32_t first, std::int32_t last,
                            std::uint64_t lines) const;
  // When the list cannot be kept for undo beside the new one, asks whether
  // to generate anyway; true to go on.
  bool AcceptNoUndo(std::uint64_t lines);
  // Puts a new list from the generator in place of the shown one, block by
  // block, showing progress with "Cancelar" when it takes long. With
  // keepForUndo, undo brings the old list back and redo the new one;
  // otherwise the old list and the undo chain are let go first. False when
  // the user cancelled: the list is then as it was (kept) or empty.
  // std::bad_alloc when memory runs out, the list as when cancelled.
  bool FillList(vantrel::SequenceGenerator& generator, bool keepForUndo);

  QWidget* window_;
  TMemo& memo_;
  TLineMarks& marks_;
  MemoryProbe availableMemory_;
};
