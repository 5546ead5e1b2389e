// SPDX-License-Identifier: GPL-3.0-or-later
// The number fields as the window makes them (Tahoma 19 px, 98 x 31): nine
// digits show whole, the focus selects the digits, pastes take the number
// meant or say why not. Run once per QT_SCALE_FACTOR (1, 1.5, 2), and under
// Wine once per LogPixels (96, 120, 144, 192).
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"

class SpinEditTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  QTemporaryDir settings_;

  static QLineEdit* Line(TEdit* field) {
    return field->findChild<QLineEdit*>();
  }
  TEdit* Field(const QString& name) const {
    return form_->findChild<TEdit*>(name);
  }

 private slots:
  void initTestCase() {
    SetUpTestApplication(settings_.path());
    // The density the fields are tried at (QT_SCALE_FACTOR, or Windows'
    // LogPixels under Wine), for the report and for run_qt_test.cmake.
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    qInfo("screen: logical DPI %d, device pixel ratio %g", qRound(96 * ratio),
          ratio);
  }
  void init() {
    // A tool tip hidden by the last test is deleted later, and its deletion
    // would make QToolTip forget one shown by this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QApplication::setActiveWindow(form_.get());
  }
  void cleanup() { form_.reset(); }

  // Every value shows whole at the designed size: the line edit's text area
  // holds the digits with what QLineEdit itself reckons around them (the
  // caret and the face's bearings), so it never scrolls them, and the
  // painted digits lie inside the field.
  void nineDigitsShowWhole_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    for (const char* field : {"Edit1", "Edit2"}) {
      for (const int value : {123456789, 999999999, 0}) {
        const QByteArray name =
            QByteArray(field) + ' ' + QByteArray::number(value);
        QTest::newRow(name.constData()) << QString::fromLatin1(field) << value;
      }
    }
  }
  void nineDigitsShowWhole() {
    QFETCH(QString, field);
    QFETCH(int, value);
    TEdit* edit = Field(field);
    QCOMPARE(edit->size(), QSize(98, 31));
    QCOMPARE(edit->font().pixelSize(), 19);
    QLineEdit* line = Line(edit);
    // The widths below are Tahoma's; any other face is a setup fault
    // (scripts/test-windows.sh puts Tahoma into Wine's prefix).
    QCOMPARE(QFontInfo(line->font()).family(), QStringLiteral("Tahoma"));
    edit->setValue(value);
    edit->setFocus();
    line->end(false);
    line->grab();  // QLineEdit scrolls to the caret when it paints

    const QFontMetrics metrics(line->font());
    const QString text = QString::number(value);
    const int advance = metrics.horizontalAdvance(text);
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("999999999")) >= advance);
    // The text area as QLineEdit lays it out: its contents less its text
    // margins and its own two pixels a side.
    const QRect area = line->contentsRect().marginsRemoved(line->textMargins());
    const int lineRect = area.width() - 2 * 2;
    const int needed = metrics.horizontalAdvance(QStringLiteral("999999999")) +
                       1 + std::max(0, -metrics.minLeftBearing()) +
                       std::max(0, -metrics.minRightBearing());
    QVERIFY2(lineRect >= needed,
             qPrintable(QStringLiteral("text area %1 px, digits need %2 px")
                            .arg(lineRect)
                            .arg(needed)));

    // Painted, with the caret after the last digit (where QLineEdit
    // scrolls to): the ink of the digits is all there, as much as the same
    // text drawn on its own has, and inside the field's frame.
    form_->Button1->setFocus();
    const QImage painted = edit->grab().toImage();
    const qreal ratio = painted.devicePixelRatio();
    QImage alone(QSize(advance + 40, edit->height()) * ratio,
                 QImage::Format_RGB32);
    alone.setDevicePixelRatio(ratio);
    alone.fill(Qt::white);
    {
      QPainter painter(&alone);
      painter.setFont(line->font());
      painter.setPen(line->palette().color(QPalette::Text));
      painter.drawText(QPoint(20, metrics.ascent() + 4), text);
    }
    const auto inkColumns = [](const QImage& image) {
      int first = -1;
      int last = -1;
      for (int x = 0; x < image.width(); ++x) {
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
          if (qGray(image.pixel(x, y)) < 96) {
            first = first < 0 ? x : first;
            last = x;
            break;
          }
        }
      }
      return std::pair{first, last};
    };
    const auto [fieldFirst, fieldLast] = inkColumns(painted);
    const auto [aloneFirst, aloneLast] = inkColumns(alone);
    const QString where = QStringLiteral("field ink %1..%2 of %3, alone %4..%5")
                              .arg(fieldFirst)
                              .arg(fieldLast)
                              .arg(painted.width())
                              .arg(aloneFirst)
                              .arg(aloneLast);
    QVERIFY2(fieldFirst > 0 && fieldLast < painted.width() - 1,
             qPrintable(where));
    // Anti-aliasing differs by a pixel or two at each end; a cut digit
    // loses half its width.
    const int slack = qCeil(2 * ratio) + 1;
    QVERIFY2(fieldLast - fieldFirst >= aloneLast - aloneFirst - slack,
             qPrintable(where));
  }

  // Where the face is drawn too wide for nine digits in the field (as a
  // font engine may at some screen densities), the digits' size gives way
  // rather than the first digit scrolling out of sight; the field keeps its
  // own font and size, and the designed face its size.
  void aFaceTooWideGivesWay() {
    TEdit* edit = form_->Edit1;
    QLineEdit* line = Line(edit);
    QCOMPARE(line->font().pixelSize(), 19);
    QFont wide = edit->font();
    wide.setPixelSize(34);
    edit->setFont(wide);
    edit->setValue(999999999);
    const QFontMetrics metrics(line->font());
    const int digits = metrics.horizontalAdvance(QStringLiteral("999999999"));
    QVERIFY2(line->font().pixelSize() < 34 && line->font().pixelSize() >= 8,
             qPrintable(QString::number(line->font().pixelSize())));
    // As much room as the designed face has: the line edit's own margin.
    QVERIFY2(digits <= line->width() + 2,
             qPrintable(QStringLiteral("digits %1 px in %2 px")
                            .arg(digits)
                            .arg(line->width())));
    QCOMPARE(edit->font().pixelSize(), 34);
    QCOMPARE(edit->size(), QSize(98, 31));
    wide.setPixelSize(19);
    edit->setFont(wide);
    QCOMPARE(line->font().pixelSize(), 19);
  }

  // As the desktop's edit fields: the keyboard focus selects the digits, so
  // what is typed replaces the value.
  void focusSelectsTheDigits_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Tab from the first field") << "Tab";
    QTest::newRow("Shift+Tab from the save button") << "Shift+Tab";
    QTest::newRow("a click that gives the focus") << "click";
  }
  void focusSelectsTheDigits() {
    QFETCH(QString, how);
    TEdit* edit2 = form_->Edit2;
    if (how == "Tab") {
      form_->Edit1->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (how == "Shift+Tab") {
      form_->BitBtn1->setFocus();
      QTest::keyClick(form_->BitBtn1, Qt::Key_Tab, Qt::ShiftModifier);
    } else {
      form_->Edit1->setFocus();
      QLineEdit* line = Line(edit2);
      const QPoint at(line->width() / 2, line->height() / 2);
      QTest::mousePress(line, Qt::LeftButton, {}, at);
      QTest::mouseRelease(line, Qt::LeftButton, {}, at);
    }
    QVERIFY(edit2->hasFocus());
    QCOMPARE(Line(edit2)->selectedText(), QStringLiteral("1234599"));
    QTest::keyClick(edit2, Qt::Key_9);
    QCOMPARE(edit2->text(), QStringLiteral("9"));
    QCOMPARE(form_->JvUpDown2->Position(), 9);
  }

  // The window opens with the focus in the first field, its digits
  // selected; the focus coming back with the window leaves the caret where
  // the user put it.
  void firstFocusSelectsOnlyOnce() {
    QTRY_VERIFY(form_->Edit1->hasFocus());
    QCOMPARE(Line(form_->Edit1)->selectedText(), QStringLiteral("1234567"));
    Line(form_->Edit1)->setCursorPosition(3);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Line(form_->Edit1), &out);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form_->Edit1, &back);
    QVERIFY(!Line(form_->Edit1)->hasSelectedText());
    QTest::keyClick(form_->Edit1, Qt::Key_9);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12394567"));
  }

  // A click or drag in a field that has the focus places the caret as
  // usual; only the click that brings the focus selects.
  void clickInAFocusedFieldPlacesTheCaret() {
    TEdit* edit1 = form_->Edit1;
    edit1->setFocus();
    QLineEdit* line = Line(edit1);
    const QPoint at(line->width() / 2, line->height() / 2);
    QTest::mouseClick(line, Qt::LeftButton, {}, at);
    QVERIFY(!line->hasSelectedText());
  }

  // Ctrl+V, Shift+Insert and the menu's Paste all take the number meant.
  void pastesTakeTheNumberMeant_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");  // the field after
    QTest::addColumn<bool>("refused");
    const QString start = QStringLiteral("1234567");
    const struct {
      const char* clipboard;
      const char* shown;  // nullptr: the field keeps its value
    } pastes[] = {
        {"1.234.567", "1234567"},
        {" 12 ", "12"},
        {"-5", nullptr},
        {"9999999999", nullptr},
    };
    for (const char* how : {"Ctrl+V", "Shift+Insert", "menu"}) {
      for (const auto& paste : pastes) {
        const QByteArray name = QByteArray(how) + " '" + paste.clipboard + "'";
        QTest::newRow(name.constData())
            << QString::fromLatin1(how) << QString::fromLatin1(paste.clipboard)
            << (paste.shown ? QString::fromLatin1(paste.shown) : start)
            << (paste.shown == nullptr);
      }
    }
  }
  void pastesTakeTheNumberMeant() {
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    TEdit* edit1 = form_->Edit1;
    edit1->setFocus();
    edit1->selectAll();
    QApplication::clipboard()->setText(clipboard);
    if (how == "Ctrl+V") {
      QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
    } else if (how == "Shift+Insert") {
      QTest::keyClick(edit1, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              edit1->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(edit1, &event);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
      QVERIFY(paste);
      // As QMenu does: the menu goes (the focus back to the field), then
      // the action runs.
      menu->setAttribute(Qt::WA_DeleteOnClose, false);
      const std::unique_ptr<QMenu> owned(menu);
      menu->hide();
      QCoreApplication::processEvents();
      paste->trigger();
      QCoreApplication::processEvents();
    }
    QCOMPARE(edit1->text(), shown);
    QCOMPARE(form_->JvUpDown1->Position(), shown.toInt());
    // The refusal says why where the user sees it: the tool tip, shown at
    // once, in Portuguese.
    QCOMPARE(edit1->toolTip().contains(QStringLiteral("ficou como estava")),
             refused);
    if (refused) {
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), edit1->toolTip());
      // The next value taken clears it.
      edit1->selectAll();
      QTest::keyClick(edit1, Qt::Key_7);
      QCOMPARE(edit1->toolTip(), QString());
    }
  }

  // A digit the field cannot take is not dropped in silence: the field
  // keeps its number and says why (its largest), as a refused paste does;
  // a digit that fits goes in without a word.
  void typedDigitPastTheLimitSaysWhy_data() {
    QTest::addColumn<int>("caret");  // -1: every digit selected
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note");
    const QString nine = QStringLiteral("123456789");
    QTest::newRow("a tenth digit at the end")
        << 9 << int{Qt::Key_0} << nine
        << QStringLiteral(
               "\u201C1234567890\u201D passa de 999999999, o maior "
               "número aceito. O campo ficou como estava.");
    QTest::newRow("a tenth digit in front")
        << 0 << int{Qt::Key_5} << nine
        << QStringLiteral(
               "\u201C5123456789\u201D passa de 999999999, o maior "
               "número aceito. O campo ficou como estava.");
    QTest::newRow("over the selection")
        << -1 << int{Qt::Key_5} << QStringLiteral("5") << QString();
  }
  void typedDigitPastTheLimitSaysWhy() {
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    TEdit* edit1 = form_->Edit1;
    form_->JvUpDown1->SetPosition(123456789);
    edit1->setFocus();
    if (caret < 0) {
      edit1->selectAll();
    } else {
      Line(edit1)->setCursorPosition(caret);
    }
    QTest::keyClick(edit1, static_cast<Qt::Key>(key));
    QCOMPARE(edit1->text(), shown);
    QCOMPARE(edit1->toolTip(), note);
    if (!note.isEmpty()) {
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), note);
    }
  }

  // A field left empty is read as its earlier value, and says so where a
  // refused paste does.
  void emptiedFieldSaysWhichValueItTook() {
    TEdit* edit1 = form_->Edit1;
    edit1->setFocus();
    edit1->selectAll();
    QTest::keyClick(edit1, Qt::Key_Backspace);
    QCOMPARE(edit1->text(), QString());
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(edit1->text(), QStringLiteral("1234567"));
    QCOMPARE(edit1->toolTip(),
             QStringLiteral("O campo estava vazio: voltou ao valor anterior, "
                            "1234567."));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), edit1->toolTip());
    // The other field, untouched, says nothing.
    QCOMPARE(form_->Edit2->toolTip(), QString());
  }

  // A paste is one step of the field's undo.
  void ctrlZTakesThePasteBack() {
    TEdit* edit1 = form_->Edit1;
    edit1->setFocus();
    edit1->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1.000"));
    QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit1->text(), QStringLiteral("1000"));
    QTest::keyClick(edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit1->text(), QStringLiteral("1234567"));
  }
};

QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
