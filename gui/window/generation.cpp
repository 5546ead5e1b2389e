// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/generation.h"

#include <QLocale>

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/sequence/sequence.h"
#include "core/verify/missing_lines.h"
#include "gui/list/line_marks.h"
#include "gui/list/memo.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"
#include "gui/window/list_budget.h"

namespace {

// A list this long takes some 0.5 s to make room for and fill (or to let
// go); shorter ones show progress only if they turn out slow.
constexpr std::uint64_t kLongListLines = 4000000;

}  // namespace

ListGeneration::ListGeneration(QWidget* window, TMemo& memo, TLineMarks& marks,
                               MemoryProbe availableMemory)
    : window_(window),
      memo_(memo),
      marks_(marks),
      availableMemory_(std::move(availableMemory)) {}

std::optional<QString> ListGeneration::Run(std::int32_t first,
                                           std::int32_t last) {
  vantrel::SequenceGenerator generator(first, last);
  const std::uint64_t lines = generator.Total();
  const QLocale locale;
  return Put(
      lines, [&](char* out, std::size_t n) { return generator.Fill(out, n); },
      [&](const QString& limit) {
        return QStringLiteral(
                   "O intervalo de %1 a %2 tem %3 números, mas a lista "
                   "comporta %4.")
            .arg(first)
            .arg(last)
            .arg(locale.toString(qulonglong{lines}), limit);
      },
      QStringLiteral("de %1 números (de %2 a %3)")
          .arg(locale.toString(qulonglong{lines}))
          .arg(first)
          .arg(last));
}

std::optional<QString> ListGeneration::RunMissing(
    vantrel::MissingLines& missing) {
  const std::uint64_t lines = missing.Total();
  const QLocale locale;
  return Put(
      lines, [&](char* out, std::size_t n) { return missing.Fill(out, n); },
      [&](const QString& limit) {
        return QStringLiteral(
                   "Faltam %1 números, mas a lista comporta %2. Gere a lista "
                   "das faltantes com vantrel-seq --verify --missing.")
            .arg(locale.toString(qulonglong{lines}), limit);
      },
      QStringLiteral("dos %1 números faltando")
          .arg(locale.toString(qulonglong{lines})));
}

std::optional<QString> ListGeneration::Put(
    std::uint64_t lines, const LineFill& fill,
    const std::function<QString(const QString& limit)>& tooLong,
    const QString& described) {
  if (lines > ListCapacity(false)) {
    return tooLong(Limit());
  }
  const bool keep = lines <= ListCapacity(true);
  if (!keep && !AcceptNoUndo(lines)) {
    return std::nullopt;
  }
  {
    BusyCursor busy;
    try {
      filled_ = FillList(lines, fill, keep);
      return std::nullopt;
    } catch (const std::bad_alloc&) {
      // Told once the memory is back and the cursor is the user's again.
    }
  }
  return QStringLiteral("A memória acabou ao montar a lista %1; %2")
      .arg(described, keep ? QStringLiteral("a lista ficou como estava.")
                           : QStringLiteral("a lista foi esvaziada."));
}

bool ListGeneration::AcceptNoUndo(std::uint64_t lines) {
  // Nothing to lose: no list, and no step of the undo chain.
  if (memo_.length() == 0 && !memo_.isUndoAvailable() &&
      !memo_.isRedoAvailable()) {
    return true;
  }
  const QLocale locale;
  const auto answer = TMessageBox::Show(
      window_, QMessageBox::Question,
      QStringLiteral("Não há memória livre para guardar a lista atual junto "
                     "com a nova lista de %1 números: esta geração não "
                     "poderá ser desfeita (Ctrl+Z), e a lista atual será "
                     "perdida.\n\nDeseja gerar a sequência assim mesmo?")
          .arg(locale.toString(qulonglong{lines})),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

bool ListGeneration::FillList(std::uint64_t lines, const LineFill& fill,
                              bool keepForUndo) {
  // First, so that it counts from the click and holds the window's input.
  ProgressBox progress(window_, QStringLiteral("Gerando"));
  // Making room for a long list (Scintilla zeroes it all) and letting a
  // long one go take seconds before the first line goes in: the box is up
  // first.
  if (lines >= kLongListLines ||
      (!keepForUndo &&
       HeldBytes() >= kLongListLines * ListBudget::kBytesPerLine)) {
    progress.ShowNow(0, lines);
  }
  const MemoUpdate update(&memo_);
  marks_.ListGoingAside();
  // Constant time whatever the list held: no copy, nothing freed line by
  // line.
  memo_.Replace(keepForUndo);
  // Generated lines are valid by construction: nothing to mark.
  marks_.ListGenerated();
  // False already when the box, up at once, was cancelled.
  bool going = progress.Report(0, lines);
  // Never a part of the list that could pass for all of it.
  const auto takeBack = [&] {
    if (keepForUndo) {
      memo_.RestoreReplaced();
    } else {
      memo_.Clear();
    }
  };
  try {
    if (going) {
      memo_.Reserve(lines * vantrel::kLineBytes);
    }
    // Updates come between two blocks of the list; the box runs the events
    // (its Cancel) once it is up.
    std::string block(vantrel::kBlockLines * vantrel::kLineBytes, '\0');
    std::uint64_t added = 0;
    while (going) {
      const std::size_t n = fill(block.data(), vantrel::kBlockLines);
      if (n == 0) {
        break;
      }
      memo_.AppendBytes(
          std::string_view(block.data(), n * vantrel::kLineBytes));
      added += n;
      going = progress.Report(added, lines);
    }
  } catch (const std::bad_alloc&) {
    // Give the memory back before anything else is asked of it.
    takeBack();
    throw;
  }
  if (!going) {
    takeBack();
  }
  return going;
}

std::uint64_t ListGeneration::HeldBytes() const {
  std::uint64_t held =
      ListBudget::PlannedBytes(static_cast<std::uint64_t>(memo_.length()),
                               static_cast<std::uint64_t>(memo_.Lines() - 1));
  for (const DocumentSize& aside : memo_.AsideSizes()) {
    held += ListBudget::PlannedBytes(aside.bytes, aside.lines);
  }
  return held;
}

std::uint64_t ListGeneration::ListCapacity(bool keepForUndo) const {
  const std::optional<std::uint64_t> available =
      availableMemory_ ? availableMemory_() : std::nullopt;
  const std::uint64_t editor = ListBudget::EditorLines(memo_.MaxBytes());
  if (!available) {
    return editor;
  }
  const std::uint64_t held = HeldBytes();
  return ListBudget::MaxLines(*available, editor, held, keepForUndo ? held : 0);
}

QString ListGeneration::Limit() const {
  const QLocale locale;
  const std::uint64_t capacity = ListCapacity(false);
  const bool editorBound =
      capacity == ListBudget::EditorLines(memo_.MaxBytes());
  return QStringLiteral("no máximo %1 %2")
      .arg(locale.toString(qulonglong{capacity}),
           editorBound ? QStringLiteral("no editor de texto")
                       : QStringLiteral("com a memória livre deste "
                                        "computador"));
}
