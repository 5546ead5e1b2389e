// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/series_box.h"

#include <QLineEdit>

TSeriesBox::TSeriesBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("seriesBox"));
  setEditable(true);
  // The list is the register's: a name typed joins it once a run of it is
  // recorded, not on Enter.
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->setPlaceholderText(QStringLiteral("nenhuma"));
  // A reader names the field the user types in, not only the box.
  lineEdit()->setAccessibleName(QStringLiteral("Série"));
  setAccessibleName(QStringLiteral("Série"));
  setAccessibleDescription(QStringLiteral(
      "O nome da série em que \"Salvar como...\", \"Exportar lista...\" e "
      "\"Imprimir...\" registram os números; vazio, nada é registrado."));
  connect(this, &QComboBox::textActivated, this, [this] {
    const QString series = Series();
    if (!series.isEmpty()) {
      emit Chosen(series);
    }
  });
}

void TSeriesBox::SetNames(const QStringList& names) {
  const QString typed = currentText();
  const QSignalBlocker quiet(this);
  clear();
  addItems(names);
  setCurrentIndex(-1);
  setEditText(typed);
}

QString TSeriesBox::Series() const { return currentText().trimmed(); }
