// SPDX-License-Identifier: GPL-3.0-or-later
// The series a job is recorded in: an editable list of the register's
// series, into which a new name may be typed. Empty means no series. The
// box is given its names; it reads no register itself.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class TSeriesBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TSeriesBox(QWidget* parent = nullptr);

  // The register's series, in its order; the text typed stays.
  void SetNames(const QStringList& names);
  // The name as the register keeps it: without blanks around; empty for
  // none.
  QString Series() const;

 signals:
  // A series picked from the list, or typed and confirmed with Enter.
  void Chosen(const QString& series);
};
