// SPDX-License-Identifier: GPL-3.0-or-later
// "Gerar sequência" within what the list can hold: the range goes in only
// when free memory and the editor's own bound allow it, keeping the list it
// replaces for undo where memory allows that too. A range the list cannot
// take comes back as the reason why, for the window to offer a file instead.
// The reprint of "Conferir leituras..." goes in the same way.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class TLineMarks;
class TMemo;

namespace vantrel {
class MissingLines;
}

class ListGeneration {
 public:
  // Free memory as the budget sees it; nullopt when it cannot be told.
  using MemoryProbe = std::function<std::optional<std::uint64_t>()>;
  // Writes up to n sequence lines to out and returns how many, as
  // SequenceGenerator::Fill does; 0 once every line is written.
  using LineFill = std::function<std::size_t(char* out, std::size_t n)>;

  // Boxes and progress show over `window`.
  ListGeneration(QWidget* window, TMemo& memo, TLineMarks& marks,
                 MemoryProbe availableMemory);

  // Puts the sequence of first..last in the list, in place of what it
  // holds. Nothing when the list has it, or when the user declined or
  // cancelled; otherwise why the list cannot hold it, the list then as it
  // was (or emptied, when memory ran out with nothing kept for undo).
  std::optional<QString> Run(std::int32_t first, std::int32_t last);
  // The same for the lines of the numbers a scan check found missing: the
  // reprint, as one step of the undo chain.
  std::optional<QString> RunMissing(vantrel::MissingLines& missing);
  // Whether the last Run or RunMissing put its whole list in: not when the
  // user declined or cancelled.
  bool Filled() const { return filled_; }

 private:
  // Planned memory of the lists the editor holds: the one shown and those
  // put aside for undo.
  std::uint64_t HeldBytes() const;
  // How many lines the list can take now, by free memory and by the
  // editor's own bound (TMemo::MaxBytes): with the lists held now kept for
  // undo, or with all of them let go first.
  std::uint64_t ListCapacity(bool keepForUndo) const;
  // Puts the `lines` lines of `fill` in the list, as Run says. `tooLong`
  // says why the list cannot take them, given what limits it ("no máximo
  // N no editor de texto"); `described` names them where memory ran out
  // ("de N números (de A a B)").
  std::optional<QString> Put(
      std::uint64_t lines, const LineFill& fill,
      const std::function<QString(const QString& limit)>& tooLong,
      const QString& described);
  // What limits the list now: its capacity and whether the editor or free
  // memory sets it.
  QString Limit() const;
  // When the list cannot be kept for undo beside the new one, asks whether
  // to generate anyway; true to go on.
  bool AcceptNoUndo(std::uint64_t lines);
  // Puts a new list of `lines` lines from `fill` in place of the shown one,
  // block by block, showing progress with "Cancelar" when it takes long. With
  // keepForUndo, undo brings the old list back and redo the new one;
  // otherwise the old list and the undo chain are let go first. False when
  // the user cancelled: the list is then as it was (kept) or empty.
  // std::bad_alloc when memory runs out, the list as when cancelled.
  bool FillList(std::uint64_t lines, const LineFill& fill, bool keepForUndo);

  QWidget* window_;
  TMemo& memo_;
  TLineMarks& marks_;
  MemoryProbe availableMemory_;
  bool filled_ = false;
};
