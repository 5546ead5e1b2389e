// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog's settings that may not fit a small screen: columns side by side
// where the width allows, one above the other where not, in a frameless
// scroll area. The dialog's buttons go below it, outside, so that they are
// always in sight; a field that takes the focus is scrolled into sight.
#pragma once

#include <QList>
#include <QScrollArea>
#include <QSize>

class QBoxLayout;
class QWidget;

class TSettingsColumns : public QScrollArea {
  Q_OBJECT
 public:
  // The columns in their order, left to right or top to bottom; each keeps
  // the height it asks for, at the top of its place.
  explicit TSettingsColumns(const QList<QWidget*>& columns,
                            QWidget* parent = nullptr);

  // All of the settings, side by side when that fits the screen's width:
  // the size the dialog opens at where the screen has room. QScrollArea's
  // own is cut to 36 x 24 lines.
  QSize sizeHint() const override;
  // One column's width, so that nothing scrolls sideways while the window
  // is wider than the widest column; a few lines high.
  QSize minimumSizeHint() const override;

  bool SideBySide() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Everything in sight, side by side or one above the other, a vertical
  // scroll bar's width included.
  QSize Whole(bool sideBySide) const;
  bool SideBySideFits(int width) const;
  // Side by side or one above the other, as the width allows.
  void Arrange(int width);

  QList<QWidget*> columns_;
  QBoxLayout* box_;
};
