// SPDX-License-Identifier: GPL-3.0-or-later
// What the barcode windows remember between runs: the print style, the
// labels' layout and the preview window's place, in the program's
// QSettings.
#pragma once

#include <QByteArray>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_style.h"
#include "core/labels/paper_choice.h"

// The keys, for whoever reads or writes them (the tests among them).
namespace barcode_settings {
inline constexpr char kModuleMm[] = "barcode/moduleMm";
inline constexpr char kRatio[] = "barcode/ratio";
inline constexpr char kHeightMm[] = "barcode/heightMm";
inline constexpr char kQuietZone[] = "barcode/quietZoneModules";
inline constexpr char kBearer[] = "barcode/bearer";
inline constexpr char kBearerMm[] = "barcode/bearerMm";
inline constexpr char kReductionMm[] = "barcode/barReductionMm";
inline constexpr char kDigits[] = "barcode/digits";
// Whether the symbol is an ITF-14 of the logistics rules.
inline constexpr char kItf14[] = "barcode/itf14";
// The printer's resolution in dpi, 0 for none.
inline constexpr char kPrinterDpi[] = "barcode/printerDpi";
inline constexpr char kGeometry[] = "barcode/geometry";
inline constexpr char kLayoutGroup[] = "labels";
// In kLayoutGroup: the paper's key, or (from earlier versions) its place in
// the window's list.
inline constexpr char kPaper[] = "paper";
inline constexpr char kPaperIndex[] = "kind";
// In kLayoutGroup: the fill order ("rows", "columns", "stack") and cut and
// stack's sheets a block (0: one block).
inline constexpr char kOrder[] = "order";
inline constexpr char kStackSheets[] = "stackSheets";
}  // namespace barcode_settings

// The stored style; the defaults where none is stored or a stored one is
// damaged or out of the limits.
vantrel::LabelStyle LoadBarcodeStyle();
void SaveBarcodeStyle(const vantrel::LabelStyle& style);

// The paper last used, with the figures of a roll and a custom sheet;
// nothing stored gives one label per page of the symbol's size. A choice
// stored by an earlier version as its place in the window's list is read
// through that list.
vantrel::PaperChoice LoadPaperChoice();
void SavePaperChoice(const vantrel::PaperChoice& paper);

// The fill order last used. The copies are always 1 and the skip 0: they
// are the job's, not the shop's way of working, and copies kept unseen
// from one job would multiply the labels of the next (an earlier version
// kept them; that setting is not read).
vantrel::PlacementOptions LoadPlacementOptions();
void SavePlacementOptions(const vantrel::PlacementOptions& options);

// The preview window's place and size as QWidget::saveGeometry gives them.
QByteArray LoadPreviewGeometry();
void SavePreviewGeometry(const QByteArray& geometry);
