// The barcode of one list line as it will be printed: a tool window that
// draws it so that it scans from the screen, says why a line cannot be
// printed, and exports the symbol for print (SVG, PDF, PNG).
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPainter;
class QPushButton;

enum class BearerStyle { kNone, kTopBottom, kBox };

// How a symbol is printed. The defaults suit the label printers in use;
// ranges are those the export dialog offers.
struct BarcodeStyle {
  double narrowMm = 0.5;  // 0.25 .. 2
  double ratio = 2.5;     // wide:narrow, 2.25 .. 3
  double heightMm = 15;   // bars, 5 .. 100
  BearerStyle bearer = BearerStyle::kTopBottom;
  bool text = true;  // the digits under the bars

  bool operator==(const BarcodeStyle&) const = default;
};

// Where everything goes, in the units of the device drawn on; made from a
// style by BarcodeLayoutMm (export) or BarcodeLayoutPixels (screen, PNG).
struct BarcodeLayout {
  double narrow = 1;
  double wide = 2.5;
  double quiet = 10;  // each side of the symbol, inside any box
  double bars = 30;   // height
  double bearer = 0;  // thickness; 0 for none
  bool box = false;   // bearer on the left and right too
  double text = 0;    // height of the digits; 0 for none
  double gap = 0;     // between the bars (or bearer) and the digits

  double Width() const;
  double Height() const;
};

// In millimetres times unitsPerMm.
BarcodeLayout BarcodeLayoutMm(const BarcodeStyle& style, double unitsPerMm);
// In whole pixels: narrowPx for a narrow module, the wide one rounded.
BarcodeLayout BarcodeLayoutPixels(const BarcodeStyle& style, int narrowPx);

// Paints the symbol of an even number of digits with its top left corner at
// the painter's origin, on white.
void PaintBarcode(QPainter& painter, const QString& digits,
                  const BarcodeLayout& layout);

enum class ExportFormat { kSvg, kPdf, kPng };

// The bytes of an exported file. SVG and PDF are sized in millimetres; a
// PNG has whole pixels per module at about 600 dpi and carries the
// resolution that prints it at the chosen size. Throws std::invalid_argument
// for a style outside the dialog's ranges or digits that make no symbol.
QByteArray ExportBarcode(const QString& digits, const BarcodeStyle& style,
                         ExportFormat format);

// The format a file name asks for by its extension; empty for another one.
std::optional<ExportFormat> ExportFormatOf(const QString& fileName);

// What the user settles on for an export.
struct ExportChoice {
  BarcodeStyle style;
  QString fileName;
};

// The export settings and then the file name. Tests answer it through
// SetNextAnswer instead of real dialogs.
class TExportDialog : public QDialog {
  Q_OBJECT
 public:
  // Gets what the dialog would show first; returns the choice, or nothing
  // for "cancel".
  using Answer =
      std::function<std::optional<ExportChoice>(const ExportChoice& proposed)>;

  explicit TExportDialog(const BarcodeStyle& style, QWidget* parent = nullptr);

  BarcodeStyle Style() const;

  // Settings, then the save dialog; nothing when either is cancelled. The
  // file name gets the extension of the chosen type when it has none of the
  // three.
  static std::optional<ExportChoice> Execute(QWidget* parent,
                                             const ExportChoice& proposed);
  static void SetNextAnswer(Answer answer);

 private:
  static Answer& NextAnswer();

  QDoubleSpinBox* narrow_;
  QDoubleSpinBox* ratio_;
  QDoubleSpinBox* height_;
  QComboBox* bearer_;
  QCheckBox* text_;
};

// Draws the symbol at a whole number of device pixels per narrow module,
// as large as fits.
class TBarcodeView : public QWidget {
  Q_OBJECT
 public:
  explicit TBarcodeView(QWidget* parent = nullptr);

  void SetSymbol(const QString& digits, const BarcodeStyle& style);
  // Device pixels per narrow module as last drawn; 0 when nothing is.
  int NarrowPixels() const { return narrowPx_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString digits_;
  BarcodeStyle style_;
  int narrowPx_ = 0;
};

// The tool window "Código de barras - Vantrel". It is told which line to
// show; it reads nothing from the list itself.
class TBarcodePreview : public QWidget {
  Q_OBJECT
 public:
  explicit TBarcodePreview(QWidget* parent = nullptr);
  ~TBarcodePreview() override;

  // The line as the list holds it (a line end is ignored); lineNumber
  // counts from 1. A sequence line is drawn; any other line is not, and the
  // window says why.
  void ShowLine(const QString& line, long lineNumber);
  // How many lines of the list are invalid.
  void SetInvalidCount(long count);
  // Said when the user looks for the next invalid line and there is none.
  void ShowNoInvalidLine();

  // The symbol's digits; empty when the line shown is invalid.
  const QString& Digits() const { return digits_; }
  QString Message() const;
  QString InvalidCountText() const;
  const BarcodeStyle& Style() const { return style_; }
  TBarcodeView* View() const { return view_; }
  QPushButton* ExportButton() const { return export_; }

  // "Exportar...": asks for settings and a file name and writes the file
  // through the safe writer; a failure goes to the error box.
  void Export();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void SaveGeometry() const;
  void SaveStyle() const;

  QLabel* line_;
  TBarcodeView* view_;
  QLabel* invalid_;
  QLabel* hint_;
  QPushButton* export_;
  QString digits_;
  BarcodeStyle style_;
};
