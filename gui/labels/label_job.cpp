// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_job.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"

namespace {

// Lines between two looks at the progress box (and its Cancel).
constexpr std::uint64_t kBlockLines = 4096;

// A valid line of a list by its number among the valid ones (from 0), and
// where it starts; digits empty until it is found. The first valid line at
// or after offset is always number line.
struct LineCursor {
  std::uint64_t line = 0;
  std::size_t offset = 0;
  std::string_view digits;
};

// Moves cursor forward to valid line target (not below cursor.line).
void MoveTo(std::string_view text, LineCursor& cursor, std::uint64_t target) {
  if (cursor.line == target && !cursor.digits.empty()) {
    return;
  }
  vantrel::SplitLines(text.substr(cursor.offset), [&](std::string_view line) {
    if (!vantrel::IsSequenceLine(line)) {
      return true;
    }
    if (cursor.line == target) {
      cursor.offset = static_cast<std::size_t>(line.data() - text.data());
      cursor.digits = line;
      return false;
    }
    ++cursor.line;
    cursor.digits = {};
    return true;
  });
}

}  // namespace

ListCheck CheckListLines(std::string_view text, std::uint64_t firstLine,
                         std::uint64_t totalLines, ProgressBox& progress) {
  ListCheck check;
  progress.Report(0, totalLines);
  vantrel::SplitLines(text, [&](std::string_view line) {
    if (!vantrel::IsSequenceLine(line)) {
      ++check.invalid;
      if (check.firstInvalid.size() < ListCheck::kNamed) {
        check.firstInvalid.push_back(firstLine + check.lines);
      }
    }
    if (++check.lines % kBlockLines == 0 &&
        !progress.Report(std::min(check.lines, totalLines), totalLines)) {
      check.cancelled = true;
      return false;
    }
    return true;
  });
  return check;
}

QString InvalidLinesText(const ListCheck& check) {
  const QLocale locale;
  QStringList numbers;
  for (const std::uint64_t n : check.firstInvalid) {
    numbers << locale.toString(qulonglong{n});
  }
  QString which = numbers.join(QStringLiteral(", "));
  if (check.invalid > check.firstInvalid.size()) {
    which += QStringLiteral(" e outras");
  }
  const QString many = locale.toString(qulonglong{check.invalid});
  const QString of = locale.toString(qulonglong{check.lines});
  return check.invalid == 1 ? QStringLiteral(
                                  "1 de %1 linhas não é uma linha da sequência "
                                  "(linha %2).")
                                  .arg(of, which)
                            : QStringLiteral(
                                  "%1 de %2 linhas não são linhas da sequência "
                                  "(linhas %3).")
                                  .arg(many, of, which);
}

QString LabelsText(std::uint64_t labels) {
  return labels == 1 ? QStringLiteral("1 etiqueta")
                     : QStringLiteral("%1 etiquetas")
                           .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                    .toString(qulonglong{labels}));
}

QString PagesText(std::uint64_t pages) {
  return pages == 1 ? QStringLiteral("1 página")
                    : QStringLiteral("%1 páginas")
                          .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                   .toString(qulonglong{pages}));
}

bool AgreeToSkip(QWidget* parent, const ListCheck& check,
                 std::uint64_t labels) {
  if (check.invalid == 0) {
    if (check.lines == 0) {
      TMessageBox::Show(parent, QMessageBox::Information,
                        QStringLiteral("A lista está vazia: não há "
                                       "etiquetas a fazer."),
                        QMessageBox::Ok);
      return false;
    }
    return true;
  }
  if (check.Valid() == 0) {
    TMessageBox::Show(parent, QMessageBox::Warning,
                      InvalidLinesText(check) +
                          QStringLiteral("\n\nNão há etiquetas a fazer."),
                      QMessageBox::Ok);
    return false;
  }
  const auto answer = TMessageBox::Show(
      parent, QMessageBox::Question,
      InvalidLinesText(check) +
          QStringLiteral("\n\nDeseja pular essas linhas e fazer %1 %2 %3?")
              .arg(labels == 1 ? QStringLiteral("a") : QStringLiteral("as"),
                   LabelsText(labels),
                   check.Valid() == 1 ? QStringLiteral("da outra linha")
                                      : QStringLiteral("das outras %1 linhas")
                                            .arg(QLocale().toString(
                                                qulonglong{check.Valid()}))),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

bool AddListLabels(std::string_view text, std::uint64_t validLines,
                   LabelTarget& target, ProgressBox& progress) {
  std::uint64_t added = 0;
  progress.Report(0, validLines);
  if (!vantrel::SplitLines(text, [&](std::string_view line) {
        if (!vantrel::IsSequenceLine(line)) {
          return true;
        }
        target.Add(line);
        return ++added % kBlockLines != 0 || progress.Report(added, validLines);
      })) {
    return false;
  }
  progress.Report(added, validLines);
  return !progress.Cancelled();
}

bool AddListLabelsByPage(std::string_view text,
                         const vantrel::LabelPlacement& placement,
                         LabelTarget& target, ProgressBox& progress) {
  const std::uint64_t pages = placement.JobPages().value_or(0);
  const int perPage = placement.PlacesPerPage();
  const auto copies = static_cast<std::uint64_t>(placement.Options().copies);
  std::uint64_t total = 0;
  for (std::uint64_t page = 0; page < pages; ++page) {
    total += static_cast<std::uint64_t>(placement.LabelsOn(page));
  }
  std::vector<LineCursor> piles(static_cast<std::size_t>(perPage));
  std::vector<bool> placed(piles.size(), false);
  LineCursor scan;  // only forward: where the last pile was found
  std::uint64_t added = 0;
  progress.Report(0, total);
  for (std::uint64_t page = 0; page < pages; ++page) {
    for (int index = 0; index < perPage; ++index) {
      const std::optional<std::uint64_t> label =
          placement.LabelAt({page, index});
      if (!label) {
        continue;
      }
      const std::uint64_t want = *label / copies;
      const auto k = static_cast<std::size_t>(index);
      LineCursor& pile = piles[k];
      // Along its pile a place takes the same line or the next; anything
      // else is a new block (or a pile the skip began a sheet late),
      // found forward from the nearest cursor below it.
      if (!placed[k] || want < pile.line || want > pile.line + 1) {
        if (scan.line <= want) {
          pile = scan;
        } else if (k > 0 && placed[k - 1] && piles[k - 1].line <= want) {
          pile = piles[k - 1];
        } else {
          pile = LineCursor();
        }
        placed[k] = true;
        MoveTo(text, pile, want);
        if (pile.line > scan.line) {
          scan = pile;
        }
      } else {
        MoveTo(text, pile, want);
      }
      if (pile.digits.empty()) {
        return false;  // fewer lines than counted: nothing half made
      }
      target.AddAt(*label, pile.digits);
      if (++added % kBlockLines == 0 && !progress.Report(added, total)) {
        return false;
      }
    }
  }
  progress.Report(added, total);
  return !progress.Cancelled();
}
