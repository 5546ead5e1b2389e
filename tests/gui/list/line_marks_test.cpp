// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of the list that are not sequence lines are marked as the user
// edits, F8 finds them, and Ctrl+B shows the caret line as a barcode that a
// scanner reads.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "core/sequence/line_check.h"
#include "gui/app/application.h"
#include "gui/modal/message_box.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"

namespace {

// The lines vantrel-seq --check reports for the saved text: split at CR LF,
// LF or a lone CR; what follows the last line end is a line only when it is
// not empty.
std::set<long> CheckedInvalid(std::string_view bytes) {
  std::set<long> invalid;
  long number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      end = bytes.size();
    }
    if (!vantrel::CheckLine(bytes.substr(start, end - start)).Valid()) {
      invalid.insert(number);
    }
    ++number;
    start = end + 1;
    if (end + 1 < bytes.size() && bytes[end] == '\r' &&
        bytes[end + 1] == '\n') {
      ++start;
    }
  }
  return invalid;
}

}  // namespace

class MarksTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  QTemporaryDir settingsDir_;

  TMemo* Memo() const { return form_->Memo1; }

  void Generate(int first, int last) {
    form_->JvUpDown1->SetPosition(first);
    form_->JvUpDown2->SetPosition(last);
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }
  // Keys go to the list as a user types them; the marks follow once the
  // event that made the edit is handled.
  void Type(int line, int index, Qt::Key key,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (line >= 0) {
      Memo()->setCursorPosition(line, index);
    }
    QTest::keyClick(Memo(), key, modifiers);
    QCoreApplication::processEvents();
  }
  std::set<long> Marked() const {
    std::set<long> lines;
    for (long line = 0; line < Memo()->Lines(); ++line) {
      if (form_->Marks->IsMarked(line)) {
        lines.insert(line);
      }
    }
    return lines;
  }
  long CaretLine() const {
    int line = 0;
    int index = 0;
    Memo()->getCursorPosition(&line, &index);
    return line;
  }
  // The colour the list paints behind a line, right of its text.
  QColor Background(long line) const {
    const QImage image = Memo()->viewport()->grab().toImage();
    const long first = Memo()->SendScintilla(TMemo::SCI_GETFIRSTVISIBLELINE);
    const long height = Memo()->SendScintilla(TMemo::SCI_TEXTHEIGHT,
                                              static_cast<unsigned long>(line));
    const auto y = static_cast<int>((line - first) * height + height / 2);
    return image.pixelColor(image.width() - 4, y);
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    Memo()->setFocus();
  }
  void cleanup() {
    form_.reset();
    TSaveDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
  }

  void startUpTextIsMarkedOnlyOnceEdited() {
    QVERIFY(Marked().empty());
    QVERIFY(!form_->Marks->Active());
    Type(0, 5, Qt::Key_X);
    QCOMPARE(Memo()->text(0), QStringLiteral("Memo1x\r\n"));
    QCOMPARE(Marked(), std::set<long>{0});
  }

  void typedDigitMarksTheLineAndUndoRedoFollow() {
    Generate(5, 12);
    QVERIFY(Marked().empty());
    const QColor plain = Background(3);

    Type(2, 14, Qt::Key_7);  // 15 digits
    QCOMPARE(Marked(), std::set<long>{2});
    QVERIFY(Background(2) != plain);
    QCOMPARE(Background(3), plain);

    Type(-1, 0, Qt::Key_Backspace);
    QVERIFY(Marked().empty());
    QCOMPARE(Background(2), plain);

    Type(4, 13, Qt::Key_Delete);  // the check digit gone: 13 digits
    QCOMPARE(Marked(), std::set<long>{4});
    Type(-1, 0, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Marked().empty());
    Type(-1, 0, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Marked(), std::set<long>{4});

    // A changed digit keeps the length: the check digit finds it.
    Type(6, 12, Qt::Key_Delete);
    Type(-1, 0, Qt::Key_3);
    QCOMPARE(Memo()->text(6), QStringLiteral("00000000000134\r\n"));
    QCOMPARE(Marked(), (std::set<long>{4, 6}));
    QCOMPARE(Memo()->Bytes().size(), std::size_t{8 * 16 - 1});
  }

  void pasteMarksExactlyTheBadLines() {
    Generate(5, 6);
    QApplication::clipboard()->setText(QStringLiteral(
        "00000000000068\r\nabc\r\n00000000000069\r\n\r\n0000000000007\r\n"
        "00000000000071\r\n"));
    Memo()->setCursorPosition(2, 0);
    Memo()->paste();
    QCoreApplication::processEvents();
    // Lines 0-1 generated, 2-7 pasted; the empty line 5 would print an
    // empty label, the empty row 8 after the last line end is no line.
    QCOMPARE(Marked(), (std::set<long>{3, 4, 5, 6}));

    // Joining a pasted line to a good one: only the joined line changes.
    Type(1, 14, Qt::Key_Delete);
    QCOMPARE(Memo()->text(1),
             QStringLiteral("0000000000006800000000000068\r\n"));
    QCOMPARE(Marked(), (std::set<long>{1, 2, 3, 4, 5}));
  }

  // One rule for the marks, the preview's count and --check: an empty line
  // is a fault (an empty label), the empty row after the last line end is
  // no line. Each step is made with keys, as the user makes it.
  void emptyLinesAreMarkedAsCheckReportsThem() {
    Generate(5, 12);
    Memo()->setFocus();
    const struct {
      const char* what;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      std::set<long> marked;
    } steps[] = {
        {"generated: the row after the last CR LF",
         Qt::Key_End,
         Qt::ControlModifier,
         {}},
        {"Enter there: an empty last line",
         Qt::Key_Return,
         Qt::NoModifier,
         {8}},
        {"another", Qt::Key_Return, Qt::NoModifier, {8, 9}},
        {"typed on the new last row", Qt::Key_1, Qt::NoModifier, {8, 9, 10}},
        {"taken back", Qt::Key_Backspace, Qt::NoModifier, {8, 9}},
        {"one line end less", Qt::Key_Backspace, Qt::NoModifier, {8}},
        {"back to the saved list", Qt::Key_Backspace, Qt::NoModifier, {}},
        // Scintilla joins the Backspaces into one step: the marks follow
        // whatever comes back (-1: as --check has it).
        {"undo", Qt::Key_Z, Qt::ControlModifier, {-1}},
        {"redo", Qt::Key_Y, Qt::ControlModifier, {-1}},
    };
    for (const auto& step : steps) {
      Type(-1, 0, step.key, step.modifiers);
      if (step.marked != std::set<long>{-1}) {
        QVERIFY2(Marked() == step.marked, step.what);
      }
      const auto show = [](const std::set<long>& lines) {
        QStringList shown;
        for (const long line : lines) {
          shown << QString::number(line);
        }
        return shown.join(u',');
      };
      QVERIFY2(Marked() == CheckedInvalid(Memo()->Bytes()),
               qPrintable(QStringLiteral("%1: marked %2, --check %3")
                              .arg(QString::fromUtf8(step.what), show(Marked()),
                                   show(CheckedInvalid(Memo()->Bytes())))));
    }
    // An empty line in the middle.
    Type(3, 0, Qt::Key_Return);
    QCOMPARE(Marked(), (std::set<long>{3}));
    QCOMPARE(Marked(), CheckedInvalid(Memo()->Bytes()));

    // The preview counts the same lines.
    Type(-1, 0, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(form_->Preview && form_->Preview->isVisible());
    QTRY_VERIFY2(
        form_->Preview->InvalidCountText().startsWith(QStringLiteral("1 ")),
        qPrintable(form_->Preview->InvalidCountText()));

    // An emptied list has no line at all.
    Type(-1, 0, Qt::Key_A, Qt::ControlModifier);
    Type(-1, 0, Qt::Key_Delete);
    QVERIFY(Marked().empty());
    QTRY_VERIFY2(
        form_->Preview->InvalidCountText().contains(QStringLiteral("Nenhuma")),
        qPrintable(form_->Preview->InvalidCountText()));
  }

  // The list keeps marks only for lines that have one, so that the first
  // mark in a long list costs no table of all its lines. Lines coming and
  // going around marked ones must carry each mark with its own line, and
  // the walk F8 makes must find the lines that asking line by line finds.
  void marksStayWithTheirLinesAsLinesComeAndGo() {
    Generate(1, 3000);
    for (const int line : {10, 1500, 2999}) {
      Type(line, 14, Qt::Key_5);  // 15 digits
    }
    const struct {
      const char* what;
      std::function<void()> edit;
      std::set<long> marked;
    } steps[] = {
        {"as typed", [] {}, {10, 1500, 2999}},
        {"an empty line made at the top",
         [this] { Type(0, 0, Qt::Key_Return); },
         {0, 11, 1501, 3000}},
        {"an empty line made before a marked line",
         [this] { Type(11, 0, Qt::Key_Return); },
         {0, 11, 12, 1502, 3001}},
        {"and taken back",
         [this] { Type(-1, 0, Qt::Key_Backspace); },
         {0, 11, 1501, 3000}},
        {"the lines between two marked lines deleted",
         [this] {
           Memo()->setSelection(12, 0, 1501, 0);
           Type(-1, 0, Qt::Key_Delete);
         },
         {0, 11, 12, 1511}},
        {"the empty top line joined to the next",
         [this] { Type(0, 0, Qt::Key_Delete); },
         {10, 11, 1510}},
        {"undone",
         [this] { Type(-1, 0, Qt::Key_Z, Qt::ControlModifier); },
         {0, 11, 12, 1511}},
        {"the last line emptied and joined to the one before",
         [this] {
           Memo()->setSelection(1510, 14, 1511, 15);
           Type(-1, 0, Qt::Key_Delete);
         },
         {0, 11, 12}},
    };
    for (const auto& step : steps) {
      step.edit();
      QVERIFY2(Marked() == step.marked, step.what);
      std::set<long> walked;
      for (long line = form_->Marks->NextMarked(-1);
           line >= 0 && walked.insert(line).second;
           line = form_->Marks->NextMarked(line)) {
      }
      QVERIFY2(walked == step.marked, step.what);
      QCOMPARE(form_->Marks->MarkedCount(),
               static_cast<long>(step.marked.size()));
    }
  }

  void f8GoesToTheNextMarkedLineAndWraps() {
    Generate(0, 9);
    Type(3, 14, Qt::Key_X);
    Type(7, 14, Qt::Key_X);
    Memo()->setCursorPosition(5, 0);
    const struct { long line; } expected[] = {{7}, {3}, {7}};
    for (const auto& step : expected) {
      Type(-1, 0, Qt::Key_F8);
      QCOMPARE(CaretLine(), step.line);
    }

    // None left: the caret stays, and the open preview says so.
    Type(7, 15, Qt::Key_Backspace);
    Type(3, 15, Qt::Key_Backspace);
    QVERIFY(Marked().empty());
    Type(-1, 0, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(form_->Preview && form_->Preview->isVisible());
    Memo()->setCursorPosition(5, 2);
    Type(-1, 0, Qt::Key_F8);
    QCOMPARE(CaretLine(), 5L);
    QVERIFY2(
        form_->Preview->InvalidCountText().contains(QStringLiteral("Nenhuma")),
        qPrintable(form_->Preview->InvalidCountText()));
  }

  void previewFollowsTheCaretAndScans() {
    Generate(5, 12);
    Memo()->setCursorPosition(0, 0);
    Type(-1, 0, Qt::Key_B, Qt::ControlModifier);
    TBarcodePreview* preview = form_->Preview;
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->windowTitle(),
             QStringLiteral("Código de barras - Vantrel"));
    QCOMPARE(preview->Digits(), QStringLiteral("00000000000055"));
    if (kHaveReaders) {
      QCOMPARE(ReadBoth(preview->grab().toImage()),
               QStringLiteral("00000000000055"));
    }

    Type(-1, 0, Qt::Key_Down);
    Type(-1, 0, Qt::Key_Down);
    QCOMPARE(preview->Digits(), QStringLiteral("00000000000071"));
    if (kHaveReaders) {
      QCOMPARE(ReadBoth(preview->grab().toImage()),
               QStringLiteral("00000000000071"));
    }

    // An edited line is shown as it now is, and counted once it is marked.
    Type(-1, 14, Qt::Key_9);
    QVERIFY(preview->Digits().isEmpty());
    QVERIFY2(preview->Message().contains(QStringLiteral("15")),
             qPrintable(preview->Message()));
    QTRY_VERIFY2(preview->InvalidCountText().startsWith(QStringLiteral("1 ")),
                 qPrintable(preview->InvalidCountText()));
  }

  // Closing the program with the preview open keeps its place and size for
  // the next run.
  void previewKeepsItsPlaceWhenTheWindowCloses() {
    QSettings().clear();
    Type(-1, 0, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowExposed(form_->Preview));
    const QRect place(123, 87, 610, 333);
    form_->Preview->setGeometry(place);
    QCoreApplication::processEvents();
    const QRect before = form_->Preview->geometry();
    form_->close();
    form_.reset();

    init();
    Type(-1, 0, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowExposed(form_->Preview));
    QCOMPARE(form_->Preview->geometry(), before);
  }

  void contextMenuOffersThePreviewAndF8() {
    Generate(5, 6);
    const std::unique_ptr<QMenu> menu(Memo()->CreateContextMenu());
    auto* preview = MenuEntry(*menu, QStringLiteral("previewAction"));
    auto* next = MenuEntry(*menu, QStringLiteral("nextInvalidAction"));
    QVERIFY(preview && next);
    QCOMPARE(preview->text(), QStringLiteral("Código de barras"));
    QCOMPARE(next->text(), QStringLiteral("Próxima linha inválida"));
    // The editor's own entries are still there, in Portuguese.
    QVERIFY(menu->actions().size() > 4);
    preview->trigger();
    QVERIFY(form_->Preview && form_->Preview->isVisible());
  }
};

QTEST_MAIN(MarksTest)
#include "line_marks_test.moc"
