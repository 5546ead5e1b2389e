// SPDX-License-Identifier: GPL-3.0-or-later
// The labels' PDF to a CUPS queue as it is: Qt's print path would paint
// black in RGB and round the page to whole points, CUPS takes the file
// with its exact pages and gray bars and is told not to scale them.
#pragma once

#include <string>

struct CupsJob {
  std::string printer;  // as Qt names it: "queue" or "queue/instance"
  std::string pdfPath;
  std::string title;
  double pageWidthMm = 0;
  double pageHeightMm = 0;
  int copies = 1;
  bool collate = true;  // 1 2 3 1 2 3; not: 1 1 2 2 3 3
  bool lastPageFirst = false;
};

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

// Queues the job and returns CUPS's id for it; std::runtime_error with
// CUPS's reason, in Portuguese around it, when the queue refuses it.
int PrintThroughCups(const CupsJob& job);
