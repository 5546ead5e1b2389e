// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/label_style_form.h"
#include "gui/modal/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <vector>

#include "gui/barcode/decimal_field.h"

namespace {

// The resolution as typed: empty for none (0), else a whole number, which
// the style's check takes or refuses; nothing for anything else.
std::optional<int> DpiValue(const TDecimalField& field) {
  if (field.text().trimmed().isEmpty()) {
    return 0;
  }
  const std::optional<double> value = field.Value();
  if (!value || *value != std::floor(*value) || *value > 1e6) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

constexpr char kDpiName[] = "a resolução da impressora";

}  // namespace

QString Sentence(const QString& text) {
  if (text.isEmpty()) {
    return text;
  }
  QString sentence = text;
  sentence[0] = sentence[0].toUpper();
  if (!sentence.endsWith(QLatin1Char('.'))) {
    sentence += QLatin1Char('.');
  }
  return sentence;
}

TLabelStyleForm::TLabelStyleForm(const vantrel::LabelStyle& style,
                                 QWidget* parent)
    : QWidget(parent),
      module_(new TDecimalField(this, "module")),
      ratio_(new TDecimalField(this, "ratio")),
      height_(new TDecimalField(this, "height")),
      quiet_(new TDecimalField(this, "quietZone")),
      bearer_(new QComboBox(this)),
      bearerWidth_(new TDecimalField(this, "bearerWidth")),
      reduction_(new TDecimalField(this, "reduction")),
      dpi_(new TDecimalField(this, "printerDpi")),
      digits_(new QCheckBox(QStringLiteral("Dígitos sob as barras"), this)),
      itf14_(new QCheckBox(QStringLiteral("ITF-14 da logística (GS1)"), this)),
      notes_(new QLabel(this)) {
  bearer_->setObjectName(QStringLiteral("bearer"));
  bearer_->addItems({QStringLiteral("Nenhuma"),
                     QStringLiteral("Em cima e embaixo"),
                     QStringLiteral("Moldura")});
  digits_->setObjectName(QStringLiteral("digits"));
  itf14_->setObjectName(QStringLiteral("itf14"));
  itf14_->setToolTip(
      QStringLiteral("Um código de caixa de transporte: avisa quando o "
                     "módulo fica abaixo do mínimo da logística."));
  notes_->setObjectName(QStringLiteral("notes"));
  notes_->setWordWrap(true);
  notes_->setTextFormat(Qt::PlainText);
  auto* preset =
      new QPushButton(QStringLiteral("Predefinição ITF-14 logística"), this);
  preset->setObjectName(QStringLiteral("itf14Preset"));
  preset->setAutoDefault(false);
  connect(preset, &QPushButton::clicked, this,
          [this] { SetStyle(vantrel::Itf14LogisticsStyle()); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Módulo estreito (mm):"), module_);
  form->addRow(QStringLiteral("Razão largo:estreito (2,25 a 3):"), ratio_);
  form->addRow(QStringLiteral("Altura das barras (mm):"), height_);
  form->addRow(QStringLiteral("Zona de silêncio (módulos, 10 ou mais):"),
               quiet_);
  form->addRow(QStringLiteral("Barras de proteção:"), bearer_);
  form->addRow(QStringLiteral("Espessura da proteção (mm):"), bearerWidth_);
  form->addRow(QStringLiteral("Redução das barras (mm, ganho de tinta):"),
               reduction_);
  dpi_->setPlaceholderText(QStringLiteral("nenhuma"));
  dpi_->setToolTip(QStringLiteral(
      "A resolução de uma impressora térmica ou laser (de 100 a 2400 dpi): "
      "o módulo, cada barra e cada espaço vão para pontos inteiros dela. "
      "Vazio: as larguras como estão."));
  form->addRow(QStringLiteral("Resolução da impressora (dpi):"), dpi_);
  form->addRow(digits_);
  form->addRow(itf14_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(form);
  layout->addWidget(preset, 0, Qt::AlignLeft);
  layout->addWidget(notes_);

  SetStyle(style);
  for (TDecimalField* field :
       {module_, ratio_, height_, quiet_, bearerWidth_, reduction_, dpi_}) {
    connect(field, &QLineEdit::textChanged, this, &TLabelStyleForm::Update);
    connect(field, &TDecimalField::Left, this, &TLabelStyleForm::Update);
  }
  connect(bearer_, &QComboBox::currentIndexChanged, this,
          &TLabelStyleForm::Update);
  connect(digits_, &QCheckBox::toggled, this, &TLabelStyleForm::Update);
  connect(itf14_, &QCheckBox::toggled, this, &TLabelStyleForm::Update);
  GuardWheel(*this);
}

void TLabelStyleForm::SetStyle(const vantrel::LabelStyle& style) {
  module_->SetValue(style.moduleMm);
  ratio_->SetValue(style.wideRatio);
  height_->SetValue(style.barHeightMm);
  quiet_->SetValue(style.quietZoneModules);
  bearer_->setCurrentIndex(static_cast<int>(style.bearer));
  bearerWidth_->SetValue(style.bearerMm);
  reduction_->SetValue(style.barReductionMm);
  dpi_->setText(style.printerDpi == 0 ? QString()
                                      : QString::number(style.printerDpi));
  digits_->setChecked(style.digits);
  itf14_->setChecked(style.itf14);
  Update();
}

std::optional<vantrel::LabelStyle> TLabelStyleForm::Style(QString* problem) {
  QWidget* field = nullptr;
  std::optional<vantrel::LabelStyle> style = Read(problem, &field);
  if (!style && problem && field) {
    field->setFocus();
    if (auto* line = qobject_cast<TDecimalField*>(field)) {
      line->selectAll();
    }
  }
  return style;
}

std::optional<vantrel::LabelStyle> TLabelStyleForm::Read(
    QString* problem, QWidget** field) const {
  vantrel::LabelStyle style;
  const struct {
    TDecimalField* field;
    double* value;
    const char* name;
  } fields[] = {
      {module_, &style.moduleMm, "o módulo estreito"},
      {ratio_, &style.wideRatio, "a razão largo:estreito"},
      {height_, &style.barHeightMm, "a altura das barras"},
      {quiet_, &style.quietZoneModules, "a zona de silêncio"},
      {bearerWidth_, &style.bearerMm, "a espessura das barras de proteção"},
      {reduction_, &style.barReductionMm, "a redução das barras"},
  };
  style.bearer = static_cast<vantrel::Bearer>(bearer_->currentIndex());
  style.digits = digits_->isChecked();
  style.itf14 = itf14_->isChecked();
  for (const auto& f : fields) {
    if (f.field == bearerWidth_ && style.bearer == vantrel::Bearer::kNone) {
      continue;  // not used, and may be left as it is
    }
    const std::optional<double> value = f.field->Value();
    if (!value) {
      if (problem) {
        *problem = QStringLiteral(
                       "%1: “%2” não é um número (use vírgula ou ponto "
                       "para os decimais, como em 0,25 ou 0.25)")
                       .arg(Sentence(QString::fromUtf8(f.name)).chopped(1),
                            f.field->text());
      }
      if (field) {
        *field = f.field;
      }
      return std::nullopt;
    }
    *f.value = *value;
  }
  const std::optional<int> dpi = DpiValue(*dpi_);
  if (!dpi) {
    if (problem) {
      *problem = QStringLiteral(
                     "%1: “%2” não é um número inteiro de pontos por "
                     "polegada (deixe vazio para nenhuma)")
                     .arg(Sentence(QString::fromUtf8(kDpiName)).chopped(1),
                          dpi_->text());
    }
    if (field) {
      *field = dpi_;
    }
    return std::nullopt;
  }
  style.printerDpi = *dpi;
  if (const std::string wrong = vantrel::StyleProblem(style); !wrong.empty()) {
    if (problem) {
      *problem = QString::fromStdString(wrong);
    }
    // The core names the setting first.
    for (const auto& f : fields) {
      if (field && wrong.starts_with(f.name)) {
        *field = f.field;
      }
    }
    if (field && wrong.starts_with(kDpiName)) {
      *field = dpi_;
    }
    return std::nullopt;
  }
  return style;
}

QString TLabelStyleForm::Notes() const { return notes_->text(); }

void TLabelStyleForm::Update() {
  bearerWidth_->setEnabled(bearer_->currentIndex() !=
                           static_cast<int>(vantrel::Bearer::kNone));
  // Reading the fields must not move the focus while the user types.
  QString problem;
  vantrel::LabelStyle style;
  bool ok = true;
  {
    const auto read = [&](TDecimalField* field, double& into) {
      if (const auto value = field->Value()) {
        into = *value;
      } else {
        ok = false;
      }
    };
    read(module_, style.moduleMm);
    read(ratio_, style.wideRatio);
    read(height_, style.barHeightMm);
    read(quiet_, style.quietZoneModules);
    style.bearer = static_cast<vantrel::Bearer>(bearer_->currentIndex());
    if (style.bearer != vantrel::Bearer::kNone) {
      read(bearerWidth_, style.bearerMm);
    }
    read(reduction_, style.barReductionMm);
    if (const std::optional<int> dpi = DpiValue(*dpi_)) {
      style.printerDpi = *dpi;
    } else {
      ok = false;
    }
    style.digits = digits_->isChecked();
    style.itf14 = itf14_->isChecked();
  }
  QStringList notes;
  if (TypingUnder(*this) && (!ok || !vantrel::StyleProblem(style).empty())) {
    // Judged when the field is left.
  } else if (!ok) {
    notes << QStringLiteral("Preencha cada campo com um número.");
  } else if (const std::string wrong = vantrel::StyleProblem(style);
             !wrong.empty()) {
    notes << Sentence(QString::fromStdString(wrong));
  } else {
    for (const std::string& warning : vantrel::StyleWarnings(style)) {
      notes << QStringLiteral("Atenção: ") +
                   Sentence(QString::fromStdString(warning));
    }
  }
  notes_->setText(notes.join(QLatin1Char('\n')));
  notes_->setVisible(!notes.isEmpty());
  emit Changed();
}
