/*
 * Turns a checked line of digits into an ITF barcode on screen and into SVG, PDF or PNG bytes for
 * print. A style in millimetres is first made into a layout in device units, and one painting
 * routine then draws from that layout for the widget and for the exports alike. ShowLine decides
 * whether the preview holds digits at all; the view and the export button follow that decision.
 * Export runs the dialogs, builds the whole output in memory, keeps the chosen style and then
 * writes the file. The style and the window geometry live in QSettings, so loading and saving must
 * use the same names and keys.
 */
#include "barcode_preview.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSettings>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "itf.h"
#include "safe_file_writer.h"
#include "sequence.h"
#include "widgets.h"

namespace {

// The style's limits, as the export dialog offers them and as a stored
// setting is held to.
constexpr double kMinNarrowMm = 0.25;
constexpr double kMaxNarrowMm = 2.0;
constexpr double kMinRatio = 2.25;
constexpr double kMaxRatio = 3.0;
constexpr double kMinHeightMm = 5.0;
constexpr double kMaxHeightMm = 100.0;

// Bearer bars three modules thick; quiet zones of ten modules, the least
// that readers are made for.
constexpr double kBearerModules = 3;
// Ten modules on each side: at the default module of 0.5 mm that is 5 mm of white left and right,
// and the bearer at three modules is 1.5 mm thick.
constexpr double kQuietModules = 10;

// About 600 dpi, rounded to whole pixels per narrow module.
constexpr double kPngDotsPerMm = 600 / 25.4;
// Vector output in hundredths of a millimetre.
constexpr double kVectorUnitsPerMm = 100;

// Width() computes with this count, not with the string being painted, so the digits given to
// PaintBarcode must have this length for the background, the bearer and the centred text to fit
// the bars.
constexpr std::size_t kSymbolDigits = 14;

// Every QSettings object here is opened with this pair of names; changing either one leaves the
// stored style and geometry behind.
QString SettingsOrganization() { return QStringLiteral("Vantrel"); }
QString SettingsApplication() { return QStringLiteral("Vantrel I2of5"); }

bool InRange(double value, double low, double high) {
  return value >= low && value <= high;  // false for NaN
}

// Checks only the three sizes; the bearer and the text flag are not looked at. LoadStyle uses the
// exception to fall back to defaults, while in ExportBarcode it stops the export before any
// output.
void CheckStyle(const BarcodeStyle& style) {
  if (!InRange(style.narrowMm, kMinNarrowMm, kMaxNarrowMm) ||
      !InRange(style.ratio, kMinRatio, kMaxRatio) ||
      !InRange(style.heightMm, kMinHeightMm, kMaxHeightMm)) {
    // The limits are spelled out in this text, so they must be changed together with the constants
    // above.
    throw std::invalid_argument(
        "Configuração de exportação fora dos limites: módulo de 0,25 a 2 mm, "
        "razão de 2,25 a 3, altura de 5 a 100 mm");
  }
}

// Each missing key takes its default on its own. If one of the sizes is out of range the whole
// style is replaced, bearer and text flag included, so half of a damaged setting is never mixed
// with defaults.
BarcodeStyle LoadStyle() {
  QSettings settings(SettingsOrganization(), SettingsApplication());
  BarcodeStyle style;
  const BarcodeStyle defaults;
  style.narrowMm =
      settings.value("barcode/narrowMm", defaults.narrowMm).toDouble();
  style.ratio = settings.value("barcode/ratio", defaults.ratio).toDouble();
  style.heightMm =
      settings.value("barcode/heightMm", defaults.heightMm).toDouble();
  const int bearer =
      settings.value("barcode/bearer", static_cast<int>(defaults.bearer))
          .toInt();
  // The range is tested before the cast, so a stored 7 gives the default bearer instead of an enum
  // value that does not exist. The 2 is the last value of BearerStyle and must grow with it.
  style.bearer = bearer >= 0 && bearer <= 2 ? static_cast<BearerStyle>(bearer)
                                            : defaults.bearer;
  style.text = settings.value("barcode/text", defaults.text).toBool();
  // A hand-edited or damaged setting falls back to the defaults.
  try {
    CheckStyle(style);
  } catch (const std::invalid_argument&) {
    style = defaults;
  }
  return style;
}

// Names a character so that the user can recognise it in a message. Control characters have no
// visible form and are shown by code, a tab as U+0009; others appear between quotes.
QString CharacterName(char32_t c) {
  if (c == U' ') {
    return QStringLiteral("espaço");
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16,
                                      QLatin1Char('0'));
  }
  return QStringLiteral("“%1”").arg(QString::fromUcs4(&c, 1));
}

// Only 1 takes the singular, so 0 reads as plural. The L in the pattern writes the number with the
// locale's digit grouping.
QString Plural(long n, const char* one, const char* many) {
  return QStringLiteral("%L1 %2").arg(n).arg(
      QString::fromUtf8(n == 1 ? one : many));
}

}  // namespace

// ------------------------------------------------------------- layout --

double BarcodeLayout::Width() const {
  // The start pattern is four narrow elements, each digit has three narrow and two wide, and the
  // stop is one wide and two narrow. For 14 digits that makes 48 narrow and 29 wide: at ratio 2.5
  // it is 120.5 modules, or 140.5 with the quiet zones, which is 70.25 mm for a 0.5 mm module.
  const auto n = static_cast<double>(kSymbolDigits);
  const double symbol = (4 + 3 * n + 2) * narrow + (2 * n + 1) * wide;
  return symbol + 2 * quiet + (box ? 2 * bearer : 0);
}

// The bearer counts twice, above and below, whether or not there is a box. With the default style:
// 15 mm of bars, 3 mm of bearer, a gap of 1 mm and 3.75 mm for the digits make 22.75 mm.
double BarcodeLayout::Height() const {
  // Room below the digits' baseline for the face's descent.
  return bars + 2 * bearer + (text > 0 ? gap + text * 1.25 : 0);
}

// Nothing is rounded here, so the exact ratio and sizes are kept; with 100 units per millimetre a
// 0.5 mm module is 50 units and a wide one at ratio 2.5 is 125.
BarcodeLayout BarcodeLayoutMm(const BarcodeStyle& style, double unitsPerMm) {
  BarcodeLayout layout;
  layout.narrow = style.narrowMm * unitsPerMm;
  layout.wide = layout.narrow * style.ratio;
  layout.quiet = kQuietModules * layout.narrow;
  layout.bars = style.heightMm * unitsPerMm;
  layout.bearer =
      style.bearer == BearerStyle::kNone ? 0 : kBearerModules * layout.narrow;
  layout.box = style.bearer == BearerStyle::kBox;
  // Digits are six modules tall but at least 2 mm, so that they stay legible under a narrow
  // module: 0.25 mm would give only 1.5 mm.
  layout.text = style.text ? std::max(2.0 * unitsPerMm, 6 * layout.narrow) : 0;
  layout.gap = style.text ? 2 * layout.narrow : 0;
  return layout;
}

// Keeps the proportions of the style but gives up its absolute size, which only narrowPx decides.
// A narrowPx below 1 is treated as 1.
BarcodeLayout BarcodeLayoutPixels(const BarcodeStyle& style, int narrowPx) {
  BarcodeLayout layout;
  const double k = std::max(1, narrowPx);
  layout.narrow = k;
  // Rounding keeps the bar edges on whole pixels at the cost of a slightly different ratio: three
  // pixels at 2.5 give 7.5, drawn as 8.
  layout.wide = std::round(k * style.ratio);
  layout.quiet = kQuietModules * k;
  // The height is first expressed in modules and then in pixels: 15 mm over 0.5 mm is 30 modules,
  // which is 90 pixels at three pixels per module.
  layout.bars = std::round(style.heightMm / style.narrowMm * k);
  layout.bearer = style.bearer == BearerStyle::kNone ? 0 : kBearerModules * k;
  layout.box = style.bearer == BearerStyle::kBox;
  layout.text = style.text ? std::max(12.0, 6 * k) : 0;
  layout.gap = style.text ? 2 * k : 0;
  return layout;
}

void PaintBarcode(QPainter& painter, const QString& digits,
                  const BarcodeLayout& layout) {
  // The pattern is a string of elements in which 'w' stands for a wide one. It is made before the
  // first fill, so digits that are refused with an exception leave the painter untouched.
  const std::string pattern = vantrel::ItfPattern(digits.toStdString());
  const double width = layout.Width();
  const QColor black(Qt::black);
  painter.fillRect(QRectF(0, 0, width, layout.Height()), Qt::white);

  // Only a box has side bars, and the symbol then moves right by their thickness so that the quiet
  // zone stays fully inside them.
  const double left = layout.box ? layout.bearer : 0;
  const double top = layout.bearer;
  double x = left + layout.quiet;
  bool bar = true;
  // Elements alternate between bar and space, starting with a bar. Spaces are not painted, since
  // the white fill already shows there; they only advance x.
  for (const char element : pattern) {
    const double w = element == 'w' ? layout.wide : layout.narrow;
    if (bar) {
      painter.fillRect(QRectF(x, top, w, layout.bars), black);
    }
    x += w;
    bar = !bar;
  }

  if (layout.bearer > 0) {
    const double bottom = top + layout.bars;
    painter.fillRect(QRectF(0, 0, width, layout.bearer), black);
    painter.fillRect(QRectF(0, bottom, width, layout.bearer), black);
    if (layout.box) {
      // The side bars run from the very top to the lower edge of the bottom bearer, overlapping
      // both, so the corners of the box are closed.
      painter.fillRect(QRectF(0, 0, layout.bearer, bottom + layout.bearer),
                       black);
      painter.fillRect(QRectF(width - layout.bearer, 0, layout.bearer,
                              bottom + layout.bearer),
                       black);
    }
  }

  if (layout.text > 0) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    // The text height is in device units, so it is set as a pixel size rather than in points. Qt
    // requires a pixel size above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout.text))));
    painter.setFont(font);
    painter.setPen(black);
    const double y = top + layout.bars + layout.bearer + layout.gap;
    painter.drawText(QRectF(0, y, width, layout.Height() - y),
                     Qt::AlignHCenter | Qt::AlignTop, digits);
  }
}

// Only the part after the last dot counts, in any case: "lote.v2.PNG" is a PNG, while "lote.v2"
// gives no format.
std::optional<ExportFormat> ExportFormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("svg")) {
    return ExportFormat::kSvg;
  }
  if (suffix == QLatin1String("pdf")) {
    return ExportFormat::kPdf;
  }
  if (suffix == QLatin1String("png")) {
    return ExportFormat::kPng;
  }
  return std::nullopt;
}

// The whole file is built in memory and returned only when complete, so a caller can hold off
// touching the disk until nothing more can fail in the drawing.
QByteArray ExportBarcode(const QString& digits, const BarcodeStyle& style,
                         ExportFormat format) {
  CheckStyle(style);
  vantrel::ItfPattern(digits.toStdString());  // throws before any output
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);

  if (format == ExportFormat::kPng) {
    // The module is rounded to whole pixels first: 0.5 mm at about 23.62 dots per millimetre is
    // 11.81, so 12 pixels.
    const auto narrowPx = std::max(
        1, static_cast<int>(std::lround(style.narrowMm * kPngDotsPerMm)));
    const BarcodeLayout layout = BarcodeLayoutPixels(style, narrowPx);
    QImage image(static_cast<int>(std::ceil(layout.Width())),
                 static_cast<int>(std::ceil(layout.Height())),
                 QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is converted and reassigned; an image
      // must not be replaced while a painter is active on it.
      QPainter painter(&image);
      PaintBarcode(painter, digits, layout);
    }
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // Printed at its own resolution, a module is the chosen size exactly.
    const auto dotsPerMetre =
        static_cast<int>(std::lround(narrowPx / style.narrowMm * 1000));
    // The resolution makes up for the rounding of the module: 12 pixels for 0.5 mm give 24000 dots
    // per metre, and the default symbol, 1686 pixels wide, prints at 70.25 mm.
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    if (!image.save(&buffer, "PNG")) {
      throw std::runtime_error("Não foi possível gerar a imagem PNG");
    }
    return bytes;
  }

  const BarcodeLayout layout = BarcodeLayoutMm(style, kVectorUnitsPerMm);
  const double widthMm = layout.Width() / kVectorUnitsPerMm;
  const double heightMm = layout.Height() / kVectorUnitsPerMm;
  // One device unit then equals a hundredth of a millimetre: 100 units per millimetre times 25.4
  // is 2540 dpi. Both vector formats need this to match the units of the layout.
  const int dpi = static_cast<int>(std::lround(kVectorUnitsPerMm * 25.4));
  bool painted = false;
  if (format == ExportFormat::kSvg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(dpi);
    const QSize size(static_cast<int>(std::ceil(layout.Width())),
                     static_cast<int>(std::ceil(layout.Height())));
    // Size and view box are the same, so user units map one to one to device units. Sizes are
    // rounded up to keep a fractional edge from being cut off.
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(digits);
    QPainter painter;
    painted = painter.begin(&svg);
    if (painted) {
      PaintBarcode(painter, digits, layout);
      // The generator completes its output when the painter ends, so end() has to come before the
      // bytes are tested and returned. The PDF branch depends on the same order.
      painted = painter.end();
    }
  } else {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(dpi);
    // ExactMatch keeps Qt from swapping the page for a standard size that is merely close. Page
    // size and margins have to be in place before the painter begins, as they determine the first
    // page.
    pdf.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter,
                              QString(), QPageSize::ExactMatch));
    // With no margins the painter's origin is the corner of the page, which is where PaintBarcode
    // starts, and the page is exactly as large as the layout.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setCreator(QStringLiteral("Vantrel I2of5"));
    pdf.setTitle(digits);
    QPainter painter;
    painted = painter.begin(&pdf);
    if (painted) {
      PaintBarcode(painter, digits, layout);
      painted = painter.end();
    }
  }
  if (!painted || bytes.isEmpty()) {
    throw std::runtime_error(format == ExportFormat::kSvg
                                 ? "Não foi possível gerar o SVG"
                                 : "Não foi possível gerar o PDF");
  }
  return bytes;
}

// ------------------------------------------------------- TExportDialog --

TExportDialog::TExportDialog(const BarcodeStyle& style, QWidget* parent)
    : QDialog(parent),
      narrow_(new QDoubleSpinBox(this)),
      ratio_(new QDoubleSpinBox(this)),
      height_(new QDoubleSpinBox(this)),
      bearer_(new QComboBox(this)),
      text_(new QCheckBox(QStringLiteral("Dígitos sob as barras"), this)) {
  setWindowTitle(QStringLiteral("Exportar código de barras"));
  // Range and decimals are set before the value in each box, because setValue clamps and rounds to
  // those in force at that moment.
  narrow_->setRange(kMinNarrowMm, kMaxNarrowMm);
  narrow_->setDecimals(2);
  narrow_->setSingleStep(0.05);
  narrow_->setSuffix(QStringLiteral(" mm"));
  narrow_->setValue(style.narrowMm);
  ratio_->setRange(kMinRatio, kMaxRatio);
  ratio_->setDecimals(2);
  ratio_->setSingleStep(0.05);
  ratio_->setValue(style.ratio);
  height_->setRange(kMinHeightMm, kMaxHeightMm);
  // One decimal only, so a height of 15.26 mm is shown, and returned by Style(), as 15.3 mm.
  height_->setDecimals(1);
  height_->setSuffix(QStringLiteral(" mm"));
  height_->setValue(style.heightMm);
  // The order of the items must follow BearerStyle, because the index is cast to and from the enum
  // here and in Style().
  bearer_->addItems({QStringLiteral("Nenhuma"),
                     QStringLiteral("Em cima e embaixo"),
                     QStringLiteral("Moldura")});
  bearer_->setCurrentIndex(static_cast<int>(style.bearer));
  text_->setChecked(style.text);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Módulo estreito:"), narrow_);
  form->addRow(QStringLiteral("Razão larga:estreita:"), ratio_);
  form->addRow(QStringLiteral("Altura das barras:"), height_);
  form->addRow(QStringLiteral("Barras de proteção:"), bearer_);
  form->addRow(text_);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Reads the widgets as they stand, also after the dialog has closed; Execute relies on this once
// the file name is known.
BarcodeStyle TExportDialog::Style() const {
  BarcodeStyle style;
  style.narrowMm = narrow_->value();
  style.ratio = ratio_->value();
  style.heightMm = height_->value();
  style.bearer = static_cast<BearerStyle>(bearer_->currentIndex());
  style.text = text_->isChecked();
  return style;
}

// One slot shared by the whole program. Holding it in a function makes it exist from its first
// use, whichever of SetNextAnswer and Execute comes first.
TExportDialog::Answer& TExportDialog::NextAnswer() {
  static Answer answer;
  return answer;
}

void TExportDialog::SetNextAnswer(Answer answer) {
  NextAnswer() = std::move(answer);
}

// Returns nothing if either dialog is cancelled or the file name is empty. Otherwise the name ends
// in one of the three known extensions, which Export builds on.
std::optional<ExportChoice> TExportDialog::Execute(
    QWidget* parent, const ExportChoice& proposed) {
  // This list and the suffixes below are matched by position, so a new format needs an entry at
  // the same place in both.
  static const QStringList filters = {
      QStringLiteral("Imagem SVG (*.svg)"),
      QStringLiteral("Documento PDF (*.pdf)"),
      QStringLiteral("Imagem PNG (*.png)"),
  };
  static const QStringList suffixes = {
      QStringLiteral("svg"), QStringLiteral("pdf"), QStringLiteral("png")};
  std::optional<ExportChoice> choice;
  QString suffix = suffixes[0];
  // The slot is emptied as it is read, so one prepared answer serves exactly one call and the next
  // call opens real dialogs again.
  if (Answer answer = std::exchange(NextAnswer(), nullptr)) {
    choice = answer(proposed);
  } else {
    TExportDialog settings(proposed.style, parent);
    if (settings.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    QFileDialog files(parent, QStringLiteral("Exportar código de barras"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    files.setNameFilters(filters);
    files.setDefaultSuffix(suffix);
    // Keeps the suffix that the dialog adds to a bare name in step with the type selected. A
    // filter not in the list has index -1, for which value() returns "svg".
    QObject::connect(&files, &QFileDialog::filterSelected,
                     [&files](const QString& filter) {
                       files.setDefaultSuffix(
                           suffixes.value(filters.indexOf(filter), "svg"));
                     });
    files.selectFile(proposed.fileName);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    suffix = suffixes.value(filters.indexOf(files.selectedNameFilter()),
                            suffixes[0]);
    choice = ExportChoice{settings.Style(), files.selectedFiles().first()};
  }
  if (!choice || choice->fileName.isEmpty()) {
    return std::nullopt;
  }
  // A known extension typed by the user wins over the selected type. Any other ending is kept and
  // extended: "lote.v2" with the PDF filter becomes "lote.v2.pdf".
  if (!ExportFormatOf(choice->fileName)) {
    choice->fileName += QLatin1Char('.') + suffix;
  }
  return choice;
}

// -------------------------------------------------------- TBarcodeView --

TBarcodeView::TBarcodeView(QWidget* parent) : QWidget(parent) {
  // Tells Qt not to clear the widget before painting, which makes paintEvent responsible for every
  // pixel; that is why it fills the full rectangle even with no symbol to draw.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Only schedules a repaint, so NarrowPixels() keeps its old value until the next paint event.
// Empty digits blank the view.
void TBarcodeView::SetSymbol(const QString& digits, const BarcodeStyle& style) {
  digits_ = digits;
  style_ = style;
  update();
}

// Asks for room at three device pixels per module, converted to Qt's logical pixels. The default
// style is 436 device pixels wide, so 436 at a ratio of 1 and 218 at a ratio of 2.
QSize TBarcodeView::sizeHint() const {
  const BarcodeLayout layout = BarcodeLayoutPixels(style_, 3);
  const qreal dpr = devicePixelRatioF();
  return QSize(static_cast<int>(std::ceil(layout.Width() / dpr)),
               static_cast<int>(std::ceil(layout.Height() / dpr)));
}

void TBarcodeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Reset first and set again only after the symbol is drawn, so an early return reports 0.
  narrowPx_ = 0;
  if (digits_.isEmpty()) {
    return;
  }
  // Whole device pixels per module, or the edges of the bars blur and
  // phone and webcam scanners misread them.
  const qreal dpr = devicePixelRatioF();
  const double width = this->width() * dpr;
  const double height = this->height() * dpr;
  int k = 1;
  // Tries the next larger module until it no longer fits in width or height, up to 64 pixels. With
  // the default style and enough height, a width of 560 pixels stops at 3, since 4 would need 562.
  // The search starts at 1 without a test, so in a very small widget the symbol is cut off rather
  // than left out.
  while (k < 64) {
    const BarcodeLayout next = BarcodeLayoutPixels(style_, k + 1);
    if (next.Width() > width || next.Height() > height) {
      break;
    }
    ++k;
  }
  const BarcodeLayout layout = BarcodeLayoutPixels(style_, k);
  // Undoes the scaling of the display, so that one painter unit is one device pixel. It must come
  // before the translation, whose offsets are in device pixels and are floored to keep the bars on
  // the pixel grid.
  painter.scale(1 / dpr, 1 / dpr);
  painter.translate(std::max(0.0, std::floor((width - layout.Width()) / 2)),
                    std::max(0.0, std::floor((height - layout.Height()) / 2)));
  PaintBarcode(painter, digits_, layout);
  narrowPx_ = k;
}

// ----------------------------------------------------- TBarcodePreview --

TBarcodePreview::TBarcodePreview(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      line_(new QLabel(this)),
      view_(new TBarcodeView(this)),
      invalid_(new QLabel(this)),
      hint_(new QLabel(this)),
      export_(new QPushButton(QStringLiteral("Exportar..."), this)),
      style_(LoadStyle()) {
  setWindowTitle(QStringLiteral("Código de barras - Vantrel"));
  line_->setWordWrap(true);
  line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  hint_->setWordWrap(true);
  hint_->setText(
      QStringLiteral("Configure o leitor para ITF (2 de 5 intercalado), "
                     "14 dígitos, sem verificação do dígito verificador: "
                     "o dígito desta lista não segue a regra GS1."));
  export_->setEnabled(false);
  connect(export_, &QPushButton::clicked, this, &TBarcodePreview::Export);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(export_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(line_);
  layout->addWidget(view_, 1);
  layout->addWidget(invalid_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  SetInvalidCount(0);

  QSettings settings(SettingsOrganization(), SettingsApplication());
  // False on the first start, when nothing is stored. The window then takes its size hint, but no
  // less than 560 by 320. The view still holds a default style here, as no symbol has been set.
  if (!restoreGeometry(settings.value("barcode/geometry").toByteArray())) {
    resize(std::max(sizeHint().width(), 560),
           std::max(sizeHint().height(), 320));
  }
}

// A window destroyed while visible would not reach this class's hideEvent, since the base
// destructor no longer calls overrides, so the geometry is saved here.
TBarcodePreview::~TBarcodePreview() {
  if (isVisible()) {
    SaveGeometry();
  }
}

// Leaves digits_ either a line that passed CheckLine or empty, and brings the label, the view and
// the export button into line with it. The other methods rely on that.
void TBarcodePreview::ShowLine(const QString& line, long lineNumber) {
  QString text = line;
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
    text.chop(1);
  }
  const QByteArray bytes = text.toUtf8();
  // The check sees UTF-8 bytes through a view into the local array, which has to stay alive and
  // unchanged while the view is used.
  const vantrel::LineCheck check = vantrel::CheckLine(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const QString where = QStringLiteral("Linha %L1: ").arg(lineNumber);
  QString message;
  switch (check.problem) {
    case vantrel::LineProblem::kNone:
      message = text;
      break;
    case vantrel::LineProblem::kNonDigit: {
      // Positions as the user counts them: characters, not bytes.
      const auto before = static_cast<int>(check.position - 1);
      const QList<uint> characters = text.toUcs4();
      const auto index =
          QString::fromUtf8(bytes.constData(), before).toUcs4().size();
      message = QStringLiteral(
                    "na posição %L1 há %2, que não é dígito "
                    "(a linha tem %3).")
                    .arg(index + 1)
                    .arg(CharacterName(characters.value(index)))
                    .arg(Plural(characters.size(), "caractere", "caracteres"));
      break;
    }
    case vantrel::LineProblem::kLength:
      message = check.length == 0
                    ? QStringLiteral("a linha está vazia.")
                    : QStringLiteral("a linha tem %1; são necessários 14.")
                          .arg(Plural(static_cast<long>(check.length), "dígito",
                                      "dígitos"));
      break;
    case vantrel::LineProblem::kCheckDigit:
      message = QStringLiteral("o dígito verificador é %1, mas o correto é %2.")
                    .arg(QLatin1Char(check.found))
                    .arg(QLatin1Char(check.expected));
      break;
  }
  if (check.Valid()) {
    digits_ = text;
    line_->setText(where + text);
  } else {
    digits_.clear();
    line_->setText(where + message);
  }
  view_->SetSymbol(digits_, style_);
  export_->setEnabled(!digits_.isEmpty());
}

// Writes the same label as ShowNoInvalidLine, so whichever was called last is what the user reads.
void TBarcodePreview::SetInvalidCount(long count) {
  invalid_->setText(count == 0
                        ? QStringLiteral("Nenhuma linha inválida na lista.")
                        : Plural(count, "linha inválida", "linhas inválidas") +
                              QStringLiteral(" na lista."));
}

void TBarcodePreview::ShowNoInvalidLine() {
  invalid_->setText(
      QStringLiteral("Nenhuma linha inválida encontrada na lista."));
}

QString TBarcodePreview::Message() const { return line_->text(); }

QString TBarcodePreview::InvalidCountText() const { return invalid_->text(); }

void TBarcodePreview::Export() {
  RunGuarded(this, [this] {
    // The button is disabled without digits, but this method is public and can be called directly.
    if (digits_.isEmpty()) {
      return;
    }
    const std::optional<ExportChoice> choice = TExportDialog::Execute(
        this, ExportChoice{style_, digits_ + QStringLiteral(".svg")});
    if (!choice) {
      return;
    }
    // The bytes are made before the style is adopted and before the writer exists, so a failure
    // here changes neither the settings nor the file. Execute guarantees a known extension, so the
    // fallback to SVG is only formal.
    const QByteArray bytes = ExportBarcode(
        digits_, choice->style,
        ExportFormatOf(choice->fileName).value_or(ExportFormat::kSvg));
    style_ = choice->style;
    // Saved before the file is written: if the writing fails, the user's settings are still there
    // for the next attempt.
    SaveStyle();
    view_->SetSymbol(digits_, style_);
    vantrel::SafeFileWriter writer(choice->fileName.toStdString());
    writer.Write(std::string_view(bytes.constData(),
                                  static_cast<std::size_t>(bytes.size())));
    writer.Commit();
  });
}

void TBarcodePreview::hideEvent(QHideEvent* event) {
  // A spontaneous hide comes from the window system, such as minimising, and is not a reason to
  // save; closing the window or hiding it from the program is.
  if (!event->spontaneous()) {
    SaveGeometry();
  }
  QWidget::hideEvent(event);
}

void TBarcodePreview::SaveGeometry() const {
  QSettings settings(SettingsOrganization(), SettingsApplication());
  settings.setValue("barcode/geometry", saveGeometry());
}

// The keys must match those in LoadStyle. The bearer is stored as its number, so reordering
// BearerStyle would change the meaning of settings already saved.
void TBarcodePreview::SaveStyle() const {
  QSettings settings(SettingsOrganization(), SettingsApplication());
  settings.setValue("barcode/narrowMm", style_.narrowMm);
  settings.setValue("barcode/ratio", style_.ratio);
  settings.setValue("barcode/heightMm", style_.heightMm);
  settings.setValue("barcode/bearer", static_cast<int>(style_.bearer));
  settings.setValue("barcode/text", style_.text);
}
