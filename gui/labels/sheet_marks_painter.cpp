// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/sheet_marks_painter.h"

#include <QFont>
#include <QPainter>

#include "core/labels/sheet_marks.h"

namespace {

// The slug's letters are set at this many units and scaled down to their
// size in mm: a font takes whole pixels, and a painter in mm would round
// 2.1 mm letters to 2.
constexpr int kSlugUnits = 100;

}  // namespace

QString SheetSlugText(const vantrel::LabelSettings& settings,
                      std::uint64_t page, std::string_view first,
                      std::string_view last) {
  const vantrel::SheetMarks& marks = settings.Marks();
  if (!marks.slug ||
      !vantrel::PlaceSheetMarks(settings.Layout(), marks).hasSlug) {
    return {};
  }
  return QString::fromStdString(vantrel::SlugText(
      marks.name, page + 1, settings.Placement().JobPages(), first, last));
}

void PaintSheetMarks(QPainter& painter, const vantrel::LabelSettings& settings,
                     const QString& slug) {
  const vantrel::SheetMarks& marks = settings.Marks();
  if (!marks.cropMarks && !marks.slug) {
    return;
  }
  const vantrel::SheetMarkPlaces places =
      vantrel::PlaceSheetMarks(settings.Layout(), marks);
  const QBrush black(Qt::black);
  for (const vantrel::MmRect& mark : places.marks) {
    painter.fillRect(QRectF(mark.x, mark.y, mark.width, mark.height), black);
  }
  if (!places.hasSlug || slug.isEmpty()) {
    return;
  }
  painter.save();
  // Helvetica, as the PDF names it; where it is missing the system's sans
  // serif stands in.
  QFont font(QStringLiteral("Helvetica"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kSlugUnits);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.translate(places.slugX, places.slugBaseline);
  const double scale = vantrel::kSlugSizeMm / kSlugUnits;
  painter.scale(scale, scale);
  painter.drawText(QPointF(0, 0), slug);
  painter.restore();
}
