// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/settings_columns.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "gui/modal/screen_fit.h"

namespace {

int ScrollBarWidth(const QWidget& widget) {
  return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                     &widget);
}

}  // namespace

TSettingsColumns::TSettingsColumns(const QList<QWidget*>& columns,
                                   QWidget* parent)
    : QScrollArea(parent), columns_(columns) {
  setObjectName(QStringLiteral("settings"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // The fields are the stops of Tab; the area follows them.
  setFocusPolicy(Qt::NoFocus);
  auto* inside = new QWidget(this);
  box_ = new QBoxLayout(QBoxLayout::LeftToRight, inside);
  box_->setContentsMargins(0, 0, 0, 0);
  for (QWidget* column : columns_) {
    box_->addWidget(column, 1, Qt::AlignTop);
  }
  setWidget(inside);
  inside->installEventFilter(this);
  // A field reached by Tab, by a mnemonic or by the mouse comes into sight,
  // whether the focus came from inside the area or from the buttons below.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) {
            if (now && widget() && widget()->isAncestorOf(now)) {
              ensureWidgetVisible(now);
            }
          });
}

QSize TSettingsColumns::Whole(bool sideBySide) const {
  const int spacing = std::max(0, box_->spacing());
  int widest = 0;
  for (const QWidget* column : columns_) {
    widest = std::max(widest, column->sizeHint().width());
  }
  // A column with wrapped text (a fit, a note) is as tall as the width it
  // gets makes it: its own, or the widest one's above each other.
  const auto height = [](const QWidget& column, int width) {
    const int hint = column.sizeHint().height();
    return column.hasHeightForWidth()
               ? std::max(hint, column.heightForWidth(width))
               : hint;
  };
  QSize whole(0, 0);
  for (const QWidget* column : columns_) {
    const int width = column->sizeHint().width();
    if (sideBySide) {
      whole.rwidth() += width;
      whole.setHeight(std::max(whole.height(), height(*column, width)));
    } else {
      whole.rheight() += height(*column, widest);
    }
  }
  if (!sideBySide) {
    whole.setWidth(widest);
  }
  const int gaps =
      spacing * static_cast<int>(std::max<qsizetype>(0, columns_.size() - 1));
  (sideBySide ? whole.rwidth() : whole.rheight()) += gaps;
  whole.rwidth() += ScrollBarWidth(*this);
  return whole;
}

bool TSettingsColumns::SideBySideFits(int width) const {
  return width >= Whole(true).width();
}

bool TSettingsColumns::SideBySide() const {
  return box_->direction() == QBoxLayout::LeftToRight;
}

QSize TSettingsColumns::sizeHint() const {
  // The window around the area takes its margins as well: what is left of
  // the screen's width beside them decides.
  const QWidget* window = this->window();
  int around = 0;
  if (window != this && window->layout()) {
    const QMargins margins = window->layout()->contentsMargins();
    around = margins.left() + margins.right();
  }
  const int room = RoomOnScreen(*window).width() - around;
  return Whole(SideBySideFits(room));
}

QSize TSettingsColumns::minimumSizeHint() const {
  int widest = 0;
  for (const QWidget* column : columns_) {
    widest = std::max(widest, column->minimumSizeHint().width());
  }
  const int line = fontMetrics().height();
  return {
      std::min(widest + ScrollBarWidth(*this), RoomOnScreen(*window()).width()),
      6 * line};
}

bool TSettingsColumns::eventFilter(QObject* watched, QEvent* event) {
  // The settings' hint changes with what they show (a paper's fields, a
  // fit's text, polishing): the dialog's layout, which keeps the area's
  // hint, must hear of it.
  if (watched == widget() && event->type() == QEvent::LayoutRequest) {
    updateGeometry();
  }
  return QScrollArea::eventFilter(watched, event);
}

void TSettingsColumns::Arrange(int width) {
  const QBoxLayout::Direction direction =
      SideBySideFits(width) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (box_->direction() != direction) {
    box_->setDirection(direction);
  }
}

// The event is the viewport's (QAbstractScrollArea passes it on): the width
// that counts is the whole area's, a scroll bar's place included.
void TSettingsColumns::resizeEvent(QResizeEvent* event) {
  Arrange(width());
  QScrollArea::resizeEvent(event);
}

// A size set while the window was still hidden may come with no resize
// event of its own.
void TSettingsColumns::showEvent(QShowEvent* event) {
  Arrange(width());
  QScrollArea::showEvent(event);
}
