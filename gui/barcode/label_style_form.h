// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a printed symbol, as both export dialogs show them: the
// sizes in decimal fields, the bearer, the digits, the "ITF-14 logística"
// preset, and a live line of warnings (risky but allowed) or of what is
// wrong.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/labels/label_style.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TDecimalField;

class TLabelStyleForm : public QWidget {
  Q_OBJECT
 public:
  explicit TLabelStyleForm(const vantrel::LabelStyle& style,
                           QWidget* parent = nullptr);

  void SetStyle(const vantrel::LabelStyle& style);

  // The style as typed; nothing when a field is not a number or a setting
  // is outside its limits, and then problem (when given) says which, in
  // the user's words, and that field gets the focus with its text selected
  // (for a refusal the user reads in a box).
  std::optional<vantrel::LabelStyle> Style(QString* problem = nullptr);
  // The same without a move of the focus, for reading while the user types;
  // field (when given) is set to the field at fault.
  std::optional<vantrel::LabelStyle> Read(QString* problem,
                                          QWidget** field = nullptr) const;

  // What the warnings line says now: the style's warnings, or why there is
  // no style; empty when all is well.
  QString Notes() const;

 signals:
  void Changed();

 private:
  void Update();

  TDecimalField* module_;
  TDecimalField* ratio_;
  TDecimalField* height_;
  TDecimalField* quiet_;
  QComboBox* bearer_;
  TDecimalField* bearerWidth_;
  TDecimalField* reduction_;
  // The printer's resolution in dpi, empty for none.
  TDecimalField* dpi_;
  QCheckBox* digits_;
  // Checked by the preset: the logistics minimum module is then told.
  QCheckBox* itf14_;
  QLabel* notes_;
};

// A refusal or a problem as a sentence: its first letter raised, a period
// at its end.
QString Sentence(const QString& text);
