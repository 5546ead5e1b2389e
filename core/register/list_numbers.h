// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers a list holds, as the register keeps them: a list made by
// "Gerar sequência" is one range, one edited by hand a few. Only sequence
// lines hold a number (the lines that make a label); the others are left
// out, as the list's labels leave them out.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/register/run.h"

namespace vantrel {

// Every number of text's sequence lines, as ascending disjoint ranges (a
// number on several lines is one number). `keep`, when given, is asked for
// each sequence line by its place among them (from 0) and leaves out those
// it refuses: a print of some pages holds only their lines. Throws
// RegisterError for a line whose number is beyond what a series can hold.
std::vector<NumberRange> ListNumbers(
    std::string_view text,
    const std::function<bool(std::uint64_t)>& keep = nullptr);

}  // namespace vantrel
