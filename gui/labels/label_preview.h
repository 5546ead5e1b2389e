// SPDX-License-Identifier: GPL-3.0-or-later
// "Visualizar...": the job's pages before export or print, one at a time,
// any page of them, at any zoom, with the page count. Only the page shown
// is painted (by the printer's own painting, PaintLabelAt), so a job of a
// million labels opens as fast as one of ten; Qt's print preview would
// paint every page first.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/labels/label_settings.h"
#include "gui/labels/label_pages.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class LabelPageView;

class TLabelPreview : public QDialog {
  Q_OBJECT
 public:
  // text: the list's lines the job is made of, read in place for as long
  // as the preview is open.
  TLabelPreview(std::string_view text, const vantrel::LabelSettings& settings,
                QWidget* parent = nullptr);

  std::uint64_t PageCount() const { return pages_.Pages(); }
  // The page shown, from 0, and its labels.
  std::uint64_t ShownPage() const { return shown_; }
  const std::vector<PageLabel>& ShownLabels() const { return labels_; }
  void ShowPage(std::uint64_t page);
  // "Página 2 de 33.334 · 26 etiquetas em 2 páginas"
  QString PageText() const;
  // Screen pixels a millimetre of the page takes.
  double PixelsPerMm() const;

 protected:
  // The whole page follows the room the window's layout gives it, which is
  // known only once the window is shown and its size final; Enter in the
  // page's field goes to that page.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Zoom();

  LabelPages pages_;
  std::uint64_t shown_ = 0;
  std::vector<PageLabel> labels_;
  QSpinBox* page_;
  QLabel* of_;
  QComboBox* zoom_;
  QScrollArea* scroll_;
  LabelPageView* view_;
};
