// SPDX-License-Identifier: GPL-3.0-or-later
// What a print system is told so that a label PDF prints as it is: the
// exact page named as its queues know it, and no scaling, fitting or
// centring on a sheet of their own. The window's printing and vantrel-seq
// --print both take them from here (the README shows them as lp's -o).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// The page named to CUPS. A queue with a driver (PPD) takes PageSize, a
// driverless one media. Named through media alone, a custom size reaches a
// PPD queue in whole points, cut short (100 x 50 mm printed 99.84 x 49.74
// mm); as PageSize in millimetres it stays within 0.01 mm. A4 by its name,
// which every driver knows.
struct CupsPage {
  std::string media;     // "Custom.100x50mm", "iso_a4_210x297mm"
  std::string pageSize;  // "Custom.100x50mm", "A4"
};
CupsPage CupsPageOf(double widthMm, double heightMm);

// The options, in the order they are given, that print a page of that size
// exactly: media, PageSize, print-scaling=none, fit-to-page=false.
std::vector<std::pair<std::string, std::string>> ExactPageOptions(
    double widthMm, double heightMm);

}  // namespace vantrel
