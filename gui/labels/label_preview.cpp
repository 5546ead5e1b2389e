// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_preview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "gui/labels/label_job.h"
#include "gui/labels/label_printer.h"
#include "gui/labels/sheet_marks_painter.h"
#include "gui/modal/screen_fit.h"

// One page drawn at a scale, white on the gray of the scroll area, with
// the sheet's cut marks and slug as the printer gets them.
class LabelPageView : public QWidget {
 public:
  LabelPageView(const vantrel::LabelSettings& settings,
                const std::uint64_t& page, const std::vector<PageLabel>& labels,
                QWidget* parent)
      : QWidget(parent), settings_(settings), page_(page), labels_(labels) {
    setObjectName(QStringLiteral("page"));
  }

  void SetScale(double pixelsPerMm) {
    pixelsPerMm_ = pixelsPerMm;
    const vantrel::LabelLayout& layout = settings_.Layout();
    setFixedSize(std::max(1, qRound(layout.pageWidthMm * pixelsPerMm)),
                 std::max(1, qRound(layout.pageHeightMm * pixelsPerMm)));
    update();
  }
  double Scale() const { return pixelsPerMm_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerMm_, pixelsPerMm_);
    for (const PageLabel& label : labels_) {
      PaintLabelAt(painter, settings_, label.index, label.digits);
    }
    PaintSheetMarks(painter, settings_,
                    labels_.empty() ? QString()
                                    : SheetSlugText(settings_, page_,
                                                    labels_.front().digits,
                                                    labels_.back().digits));
  }

 private:
  const vantrel::LabelSettings& settings_;
  const std::uint64_t& page_;
  const std::vector<PageLabel>& labels_;
  double pixelsPerMm_ = 1;
};

namespace {

// The zoom's choices: 0 fits the whole page in the window.
constexpr int kZoomPercents[] = {0, 50, 100, 200, 400};

}  // namespace

TLabelPreview::TLabelPreview(std::string_view text,
                             const vantrel::LabelSettings& settings,
                             QWidget* parent)
    : QDialog(parent),
      pages_(text, settings),
      page_(new QSpinBox(this)),
      of_(new QLabel(this)),
      zoom_(new QComboBox(this)),
      scroll_(new QScrollArea(this)),
      view_(new LabelPageView(pages_.Settings(), shown_, labels_, scroll_)) {
  setWindowTitle(QStringLiteral("Visualizar etiquetas"));
  page_->setObjectName(QStringLiteral("pageNumber"));
  // A spin box counts in int: a job of more pages shows the first ones.
  page_->setRange(
      1, static_cast<int>(std::min<std::uint64_t>(pages_.Pages(), INT_MAX)));
  of_->setObjectName(QStringLiteral("pageCount"));
  zoom_->setObjectName(QStringLiteral("zoom"));
  for (const int percent : kZoomPercents) {
    zoom_->addItem(percent == 0 ? QStringLiteral("Página inteira")
                                : QStringLiteral("%1%").arg(percent),
                   percent);
  }
  scroll_->setObjectName(QStringLiteral("pages"));
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(view_);

  auto* bar = new QHBoxLayout;
  auto* pageLabel = new QLabel(QStringLiteral("&Página:"), this);
  pageLabel->setBuddy(page_);
  bar->addWidget(pageLabel);
  bar->addWidget(page_);
  bar->addWidget(of_, 1);
  auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
  zoomLabel->setBuddy(zoom_);
  bar->addWidget(zoomLabel);
  bar->addWidget(zoom_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  layout->addWidget(buttons);

  connect(page_, &QSpinBox::valueChanged, this,
          [this](int page) { ShowPage(static_cast<std::uint64_t>(page - 1)); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, &TLabelPreview::Zoom);
  scroll_->viewport()->installEventFilter(this);
  page_->installEventFilter(this);
  resize(720, 640);
  FitToScreen(*this);
  ShowPage(0);
}

void TLabelPreview::ShowPage(std::uint64_t page) {
  shown_ = std::min(page, pages_.Pages() - 1);
  labels_ = pages_.Page(shown_);
  if (static_cast<std::uint64_t>(page_->value()) != shown_ + 1 &&
      shown_ < static_cast<std::uint64_t>(INT_MAX)) {
    page_->setValue(static_cast<int>(shown_ + 1));
  }
  of_->setText(PageText());
  Zoom();
  view_->update();
}

QString TLabelPreview::PageText() const {
  const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
  const std::uint64_t labels = pages_.Labels();
  const std::uint64_t pages = pages_.Pages();
  return QStringLiteral("de %1 · %2 nesta página · %3 em %4")
      .arg(locale.toString(qulonglong{pages}), LabelsText(labels_.size()),
           LabelsText(labels), PagesText(pages));
}

double TLabelPreview::PixelsPerMm() const { return view_->Scale(); }

bool TLabelPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
    // The dialog's own resize comes before its layout has sized the scroll
    // area: a page fitted then is fitted to a widget not yet laid out.
    if (zoom_->currentData().toInt() == 0) {
      Zoom();
    }
  } else if (watched == page_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Not the dialog's default button, which would close the preview.
      page_->interpretText();
      page_->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLabelPreview::Zoom() {
  const int percent = zoom_->currentData().toInt();
  const vantrel::LabelLayout& layout = pages_.Settings().Layout();
  double scale = 0;
  if (percent == 0) {
    const QSize room = scroll_->viewport()->size() - QSize(8, 8);
    scale = std::min(room.width() / layout.pageWidthMm,
                     room.height() / layout.pageHeightMm);
  } else {
    scale = logicalDpiX() / 25.4 * percent / 100;
  }
  view_->SetScale(std::max(scale, 0.05));
}
