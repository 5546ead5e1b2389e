// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/scan_report.h"

namespace vantrel {

namespace {

// A log without a name shows as "-" rather than reading past the names.
std::string LogName(std::uint32_t log,
                    const std::vector<std::string>& logNames) {
  return log < logNames.size() ? logNames[log] : "-";
}

std::string Place(const LogPlace& place,
                  const std::vector<std::string>& logNames) {
  return LogName(place.log, logNames) + ":" + std::to_string(place.line);
}

// A code as it can be shown on one line: control bytes as '?'.
std::string Shown(const std::string& code) {
  std::string shown = code;
  for (char& c : shown) {
    // Through unsigned char, as plain char may be signed: the bytes of a UTF-8 letter would then
    // be negative, count as below 0x20 and turn into '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      c = '?';
    }
  }
  return shown;
}

// check.found and check.expected are used only for a wrong check digit, check.position only for a
// non-digit.
std::string InvalidReason(const LineCheck& check) {
  switch (check.problem) {
    case LineProblem::kNonDigit:
      return "não é dígito na posição " + std::to_string(check.position);
    case LineProblem::kLength:
      return std::to_string(check.length) + " dígitos, não 14 nem 13";
    case LineProblem::kCheckDigit:
      // Starts from a std::string, since adding a char to a literal would move its pointer instead
      // of appending.
      return std::string("dígito verificador ") + check.found + ", esperado " +
             check.expected;
    case LineProblem::kNone:
      break;
  }
  return "inválido";
}

}  // namespace

std::string MissingRunText(const NumberRun& run) {
  // One number gets the short form, without an end or a count.
  if (run.first == run.last) {
    return "faltando: " + std::to_string(run.first);
  }
  return "faltando: " + std::to_string(run.first) + " a " +
         std::to_string(run.last) + " (" + std::to_string(run.Count()) + ")";
}

// Every note opens with the place; repeated and outside numbers then show the code bare, the other
// kinds show it in quotes.
std::string ScanNoteText(const ScanNote& note,
                         const std::vector<std::string>& logNames) {
  std::string text = Place(note.place, logNames) + ": ";
  switch (note.problem) {
    case ScanProblem::kRepeated:
      text += note.code + " repetido (lido antes";
      if (note.firstRead) {
        // In the same log the line number is enough; for another log its name is needed too. With
        // firstRead empty the text stays "(lido antes)".
        if (note.firstRead->log == note.place.log) {
          text.append(" na linha ")
              .append(std::to_string(note.firstRead->line));
        } else {
          text.append(" em ").append(Place(*note.firstRead, logNames));
        }
      }
      text += ")";
      break;
    case ScanProblem::kOutside:
      text += note.code + " fora da faixa (" + std::to_string(note.value) + ")";
      break;
    case ScanProblem::kInvalid:
    case ScanProblem::kNoColumn:
    case ScanProblem::kTooLong: {
      // The note keeps at most 40 bytes of the text but its full length: a length of 60 beside 40
      // kept bytes is shown with "..." before the closing quote.
      const bool cut = note.length > note.code.size();
      // Appended piece by piece: GCC 12 sees a false overlap in
      // `"\"" + std::string(...)` and warns.
      text.append(1, '"').append(Shown(note.code));
      text.append(cut ? "...\"" : "\"");
      text.append(" inválido: ");
      if (note.problem == ScanProblem::kNoColumn) {
        text.append("não tem a coluna ").append(std::to_string(note.value));
        // Leaves before InvalidReason, because the verifier fills in no check for this kind of
        // note.
        break;
      }
      if (note.problem == ScanProblem::kTooLong) {
        text.append("linha de ")
            .append(std::to_string(note.length))
            .append(" bytes, longa demais para uma linha de campos");
        break;
      }
      text.append(InvalidReason(note.check));
      // A wrong length already names the full length in its reason, so it is not told twice.
      if (cut && note.check.problem != LineProblem::kLength) {
        // The reason alone would not tell how much more there is.
        text.append(", numa linha de ")
            .append(std::to_string(note.length))
            .append(" bytes");
      }
      break;
    }
  }
  return text;
}

std::string ColumnHintText(const ColumnHint& hint) {
  return "nenhuma linha é um código, mas " + std::to_string(hint.lines) +
         (hint.lines == 1 ? " linha tem" : " linhas têm") + " um na coluna " +
         std::to_string(hint.column) +
         " (campos separados por ';', ',' ou tabulação)";
}

std::string ScanSummaryText(const ScanTotals& totals) {
  return "lidos " + std::to_string(totals.read) + ", faltando " +
         std::to_string(totals.missing) + ", repetidos " +
         std::to_string(totals.repeated) + ", fora da faixa " +
         std::to_string(totals.outside) + ", inválidos " +
         std::to_string(totals.invalid);
}

}  // namespace vantrel
