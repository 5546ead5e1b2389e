// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/run_words.h"

#include <cstddef>
#include <utility>

namespace vantrel {

namespace {

constexpr std::pair<RunKind, const char*> kKinds[] = {
    {RunKind::kList, "list"},
    {RunKind::kLabels, "labels"},
    {RunKind::kPrint, "print"},
    {RunKind::kReprint, "reprint"},
};
constexpr std::pair<RunOutcome, const char*> kOutcomes[] = {
    {RunOutcome::kDone, "done"},
    {RunOutcome::kFailed, "failed"},
    {RunOutcome::kUnfinished, "unfinished"},
};

template <typename T, std::size_t N>
std::string WordOf(T value, const std::pair<T, const char*> (&words)[N]) {
  for (const auto& [v, word] : words) {
    if (v == value) {
      return word;
    }
  }
  return words[0].second;
}

template <typename T, std::size_t N>
T ValueOf(const std::string& word, const std::pair<T, const char*> (&words)[N],
          T otherwise) {
  for (const auto& [v, w] : words) {
    if (word == w) {
      return v;
    }
  }
  return otherwise;
}

}  // namespace

std::string KindWord(RunKind kind) { return WordOf(kind, kKinds); }

RunKind KindOfWord(const std::string& word) {
  return ValueOf(word, kKinds, RunKind::kList);
}

std::string OutcomeWord(RunOutcome outcome) {
  return WordOf(outcome, kOutcomes);
}

RunOutcome OutcomeOfWord(const std::string& word) {
  return ValueOf(word, kOutcomes, RunOutcome::kUnfinished);
}

}  // namespace vantrel
