// SPDX-License-Identifier: GPL-3.0-or-later
// The list on its own: what goes in and what is refused, which lines an
// edit names, wrapping, select-all, and the whole-list removal that swaps
// documents, each as the user does it with keys, menu and clipboard.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <string>

#include "core/sequence/sequence.h"
#include "gui/app/application.h"
#include "gui/list/line_marks.h"
#include "gui/list/memo.h"
#include "tests/gui/gui_test_support.h"

namespace {

// The first line range a TMemo::LinesChanged spy holds, as "first..last".
QString TakeRange(QSignalSpy& spy) {
  const QList<QVariant> args = spy.takeFirst();
  return QStringLiteral("%1..%2")
      .arg(args.at(0).toLongLong())
      .arg(args.at(1).toLongLong());
}

// The menu that popped up, closed again; null when none did.
std::unique_ptr<QMenu> TakePopup() {
  QCoreApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu) {
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->hide();
  }
  return std::unique_ptr<QMenu>(menu);
}

}  // namespace

class MemoTest : public QObject {
  Q_OBJECT

 private:
  // The list at the size it has in the window, with its marks; the host
  // window can be maximised as the main window is.
  std::unique_ptr<QWidget> host_;
  TMemo* memo_ = nullptr;
  TLineMarks* marks_ = nullptr;

  QByteArray MemoText() const {
    const std::string_view bytes = memo_->Bytes();
    return {bytes.data(), qsizetype(bytes.size())};
  }

  // A list goes in as "Gerar sequência" puts it: one update, no undo.
  void Generate(int first, int last) {
    const MemoUpdate update(memo_);
    memo_->Clear();
    marks_->ListGenerated();
    memo_->AppendBytes(vantrel::SequenceText(first, last));
  }

  // Screen rows of a line, once Scintilla has wrapped what it shows.
  // Every document a list is shown in keeps no style byte for each
  // character: the list is plain text, and they would double its memory.
  bool Unstyled() const {
    return (memo_->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
            QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE) != 0;
  }
  long Rows(long line) const {
    memo_->viewport()->repaint();
    return memo_->SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT,
                                static_cast<unsigned long>(line));
  }
  // Screen rows of the whole list.
  long AllRows() const {
    memo_->viewport()->repaint();
    QCoreApplication::processEvents();  // wrapping left for idle time
    const long last = memo_->Lines() - 1;
    return memo_->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                static_cast<unsigned long>(last)) +
           Rows(last);
  }

 private slots:
  void initTestCase() { SetUpApplication(*qobject_cast<QApplication*>(qApp)); }
  void init() {
    host_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    memo_ = new TMemo(host_.get());
    layout->addWidget(memo_);
    marks_ = new TLineMarks(memo_);
    // A command of the window's, which the menu lists after its own.
    auto* command =
        new QAction(QStringLiteral("Código de barras"), host_.get());
    command->setObjectName(QStringLiteral("previewAction"));
    memo_->SetMenuActions({command});
    host_->resize(249, 193);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    QCOMPARE(memo_->size(), QSize(249, 193));
  }
  void cleanup() {
    host_.reset();
    TMessageBox::SetNextAnswer(nullptr);
  }

  void enterAndPasteGiveCrLf() {
    memo_->SetBytes("");
    QApplication::clipboard()->setText(QStringLiteral("a\nb\rc\r\nd"));
    memo_->paste();
    QCOMPARE(MemoText(), QByteArray("a\r\nb\r\nc\r\nd"));
    memo_->setFocus();
    QTest::keyClick(memo_, Qt::Key_Return);
    QCOMPARE(MemoText(), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
  }

  void editsPastTheBoundAreRefused_data() {
    QTest::addColumn<QByteArray>("keys");  // "paste" or text typed
    QTest::addColumn<int>("selected");     // bytes selected from the start
    QTest::newRow("paste at the end") << QByteArray("paste") << 0;
    QTest::newRow("paste over the whole list") << QByteArray("paste") << 32;
    QTest::newRow("paste over a few digits") << QByteArray("paste") << 2;
    QTest::newRow("typing at the bound") << QByteArray("7") << 0;
  }
  void editsPastTheBoundAreRefused() {
    QFETCH(QByteArray, keys);
    QFETCH(int, selected);
    TMemo* memo = memo_;
    // The bound exactly reached: no byte more fits.
    const QByteArray list = "00000000000055\r\n00000000000061\r\n";
    memo->SetBytes(list.toStdString());
    memo->SetMaxBytes(static_cast<std::uint64_t>(list.size()));
    QApplication::clipboard()->setText(
        QStringLiteral("00000000000077\n00000000000083\n00000000000099\n"));
    memo->setFocus();
    if (selected > 0) {
      memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL,
                          static_cast<long>(selected));
    } else {
      memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    QSignalSpy refused(memo, &TMemo::EditRefused);
    if (keys == "paste") {
      QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(memo, QString::fromLatin1(keys));
    }
    // Told from the event loop, once, with the bound the edit ran into.
    QCOMPARE(refused.count(), 0);
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().value<std::uint64_t>(),
             static_cast<std::uint64_t>(list.size()));
    QCOMPARE(MemoText(), list);

    // What fits still goes in, and the list is an ordinary editor again.
    memo->SetMaxBytes(TMemo::kMaxBytes);
    memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(MemoText().endsWith("00000000000099\r\n"));
  }

  void onlyLongLinesWrap() {
    TMemo* memo = memo_;
    Generate(0, 2000);
    QTRY_COMPARE(AllRows(), memo->Lines());
    // Fourteen digits and more fit the list at its own size.
    QVERIFY(memo->FitLength() >= 14);

    // A line of 40 characters is wider than the list at its own size, not
    // when the window is maximised.
    memo->setFocus();
    memo->setCursorPosition(1000, 14);
    QTest::keyClicks(memo,
                     QStringLiteral("-abcdefghijklmnopqrstuvwxyz0123456"));
    QTRY_VERIFY(Rows(1000) > 1);
    QTRY_COMPARE(AllRows(), memo->Lines() - 1 + Rows(1000));

    host_->showMaximized();
    QTRY_VERIFY(host_->isMaximized());
    QTRY_COMPARE(Rows(1000), 1L);
    host_->showNormal();
    QTRY_VERIFY(!host_->isMaximized());
    QTRY_VERIFY(Rows(1000) > 1);

    // Taking the long line back leaves one row a line.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(MemoText().size(), 2001 * 16);
    QTRY_COMPARE(AllRows(), memo->Lines());
  }

  // A line as short in bytes as a sequence line can still be wider than
  // the list: tabs and control characters are laid out, never taken as one
  // row on their byte count.
  void shortLinesOfWideCharactersStillWrap_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("tabs") << QByteArray(10, '\t');
    QTest::newRow("control characters") << QByteArray(10, '\x01');
  }
  void shortLinesOfWideCharactersStillWrap() {
    QFETCH(QByteArray, line);
    QVERIFY(line.size() <= memo_->FitLength());
    const QByteArray text = "00000000000000\r\n" + line + "\r\n";
    memo_->SetBytes({text.constData(), std::size_t(text.size())});
    QTRY_VERIFY(Rows(1) > 1);
    QCOMPARE(Rows(0), 1L);
  }

  // Ctrl+A and the menu's "Select All" take their own path (no copy of the
  // list for the primary selection): it must still be a select-all to the
  // rest of the editor.
  void selectAllSelectsTheListAndTellsOfIt() {
    TMemo* memo = memo_;
    Generate(0, 99);
    memo->setFocus();
    for (const bool byKey : {true, false}) {
      memo->setCursorPosition(50, 3);
      memo->viewport()->repaint();
      QSignalSpy selection(memo, &QsciScintilla::selectionChanged);
      QSignalSpy copy(memo, &QsciScintilla::copyAvailable);
      QSignalSpy caret(memo, &QsciScintilla::cursorPositionChanged);
      if (byKey) {
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
      } else {
        memo->selectAll();
      }
      memo->viewport()->repaint();
      QCOMPARE(memo->selectedText().toLatin1(), MemoText());
      QCOMPARE(memo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
      QCOMPARE(selection.count(), 1);
      QCOMPARE(copy.count(), 1);
      QVERIFY(copy.first().first().toBool());
      QTRY_COMPARE(caret.count(), 1);
      if (QApplication::clipboard()->supportsSelection()) {
        QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection),
                 QString::fromLatin1(MemoText()));
      }
    }

    // The selection typed over and taken back, as one action each.
    QSignalSpy lines(memo, &TMemo::LinesChanged);
    QTest::keyClick(memo, Qt::Key_Delete);
    QVERIFY(MemoText().isEmpty());
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(MemoText().size(), 100 * 16);
    QCOMPARE(lines.count(), 2);
  }

  void linesChangedNamesTheLinesAnEditTouched() {
    TMemo* memo = memo_;
    QSignalSpy spy(memo, &TMemo::LinesChanged);
    Generate(0, 99);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);  // a generation is valid as a whole

    memo->setFocus();
    memo->setCursorPosition(10, 3);
    QTest::keyClick(memo, Qt::Key_5);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(TakeRange(spy), QStringLiteral("10..10"));

    QApplication::clipboard()->setText(QStringLiteral("1\n2\n3\n"));
    memo->setCursorPosition(20, 0);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(TakeRange(spy), QStringLiteral("20..23"));

    // Undo of the paste: the three lines are gone, line 20 is what it was.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(TakeRange(spy), QStringLiteral("20..20"));

    // A selection over lines 30 to 40 typed over: one line is left.
    memo->setSelection(30, 2, 40, 5);
    QTest::keyClick(memo, Qt::Key_9);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(TakeRange(spy), QStringLiteral("30..30"));

    // Edits by code are announced from the event loop.
    memo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 16L);
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(TakeRange(spy), QStringLiteral("0..0"));
  }

  void wholeListRemovalUndoesAsBefore_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("after");
    // Short lists take Scintilla's own path, long ones are swapped: both
    // must look the same to the user.
    for (const int lines : {100, 100000}) {
      const QByteArray size = QByteArray::number(lines);
      QTest::newRow(size + " Delete") << lines << "Delete" << QByteArray();
      QTest::newRow(size + " Backspace")
          << lines << "Backspace" << QByteArray();
      QTest::newRow(size + " Ctrl+X") << lines << "Ctrl+X" << QByteArray();
      QTest::newRow(size + " menu Delete")
          << lines << "menu Delete" << QByteArray();
      QTest::newRow(size + " typed") << lines << "typed" << QByteArray("5");
      QTest::newRow(size + " Enter") << lines << "Enter" << QByteArray("\r\n");
    }
  }
  void wholeListRemovalUndoesAsBefore() {
    QFETCH(int, lines);
    QFETCH(QString, action);
    QFETCH(QByteArray, after);
    TMemo* memo = memo_;
    // A list with one bad line, long enough to wrap.
    const long badLine = lines / 2;
    QByteArray list;
    vantrel::GenerateSequence(
        0, lines - 1,
        [&](std::string_view block) {
          list.append(block.data(), qsizetype(block.size()));
          return true;
        },
        vantrel::kBlockLines);
    list.insert(badLine * 16, QByteArray(400, '7') + "\r\n");
    memo->SetBytes({list.constData(), std::size_t(list.size())});
    QTRY_VERIFY(Rows(badLine) > 1);
    QVERIFY(Unstyled());
    QVERIFY(!memo->isModified());
    QCOMPARE(marks_->MarkedCount(), 1L);
    QVERIFY(marks_->IsMarked(badLine));

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QSignalSpy texts(memo, &QsciScintilla::textChanged);
    QSignalSpy swaps(memo, &TMemo::DocumentSwapped);
    if (action == "Delete") {
      QTest::keyClick(memo, Qt::Key_Delete);
    } else if (action == "Backspace") {
      QTest::keyClick(memo, Qt::Key_Backspace);
    } else if (action == "Ctrl+X") {
      QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text().toUtf8(), list);
    } else if (action == "menu Delete") {
      std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
      for (QAction* entry : menu->actions()) {
        if (entry->text() ==
            QCoreApplication::translate("QsciScintilla", "Delete")) {
          entry->trigger();
        }
      }
    } else if (action == "typed") {
      QTest::keyClick(memo, Qt::Key_5);
    } else {
      QTest::keyClick(memo, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    QCOMPARE(MemoText(), after);
    QVERIFY(Unstyled());
    QCOMPARE(swaps.count() > 0, lines > 1000);
    QVERIFY(memo->isModified());
    QVERIFY(texts.count() > 0);

    for (int round = 0; round < 2; ++round) {
      QSignalSpy changed(memo, &TMemo::LinesChanged);
      texts.clear();
      QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
      QCoreApplication::processEvents();
      QCOMPARE(MemoText(), list);
      QVERIFY(Unstyled());
      QVERIFY(!memo->isModified());
      QVERIFY(texts.count() > 0);
      QTRY_VERIFY(Rows(badLine) > 1);
      // Scintilla's own undo leaves the caret after the text it put back.
      QCOMPARE(memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
               long(list.size()));
      QCOMPARE(memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND),
               long(list.size()));
      QCOMPARE(marks_->MarkedCount(), 1L);
      QVERIFY(marks_->IsMarked(badLine));
      if (lines > 1000) {
        // The marks came back with the list: nothing checks it again.
        for (const QList<QVariant>& range : changed) {
          QVERIFY(range.at(1).toLongLong() - range.at(0).toLongLong() < 2);
        }
      }

      texts.clear();
      QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
      QCoreApplication::processEvents();
      QCOMPARE(MemoText(), after);
      QVERIFY(memo->isModified());
      QVERIFY(texts.count() > 0);
    }
  }

  void typingAfterWholeListRemovalUndoesStepByStep_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("short") << 100;
    QTest::newRow("long") << 100000;
  }
  void typingAfterWholeListRemovalUndoesStepByStep() {
    QFETCH(int, lines);
    TMemo* memo = memo_;
    Generate(0, lines - 1);
    const QByteArray list = MemoText();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClicks(memo, QStringLiteral("78"));
    QCOMPARE(MemoText(), QByteArray("78"));
    // Typed text and the removal before it are steps of one chain, with
    // the context menu's entries and the keys alike.
    memo->undo();
    QCOMPARE(MemoText(), QByteArray());
    QVERIFY(memo->isUndoAvailable());
    memo->undo();
    QCOMPARE(MemoText(), list);
    QVERIFY(!memo->isUndoAvailable());
    QVERIFY(memo->isRedoAvailable());
    memo->redo();
    QCOMPARE(MemoText(), QByteArray());
    memo->redo();
    QCOMPARE(MemoText(), QByteArray("78"));
    QVERIFY(!memo->isRedoAvailable());

    // A new edit after undoing the removal ends its redo, as any edit does.
    memo->undo();
    memo->undo();
    QCOMPARE(MemoText(), list);
    memo->setCursorPosition(0, 0);
    QTest::keyClick(memo, Qt::Key_1);
    QVERIFY(!memo->isRedoAvailable());
    memo->undo();
    QCOMPARE(MemoText(), list);
    QVERIFY(!memo->isUndoAvailable());
  }

  // Shift+F10 is the desktop's other key for the context menu; both open
  // the list's own menu (with the commands it was given), under the caret.
  void shiftF10OpensTheContextMenuAsTheMenuKeyDoes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int{Qt::Key_F10} << int{Qt::ShiftModifier};
    QTest::newRow("Menu key") << int{Qt::Key_Menu} << int{Qt::NoModifier};
  }
  void shiftF10OpensTheContextMenuAsTheMenuKeyDoes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Generate(0, 20);
    memo_->setFocus();
    memo_->setCursorPosition(3, 5);
    const QString before = memo_->text();
    QTest::keyClick(memo_, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    if (key == Qt::Key_Menu && !QApplication::activePopupWidget()) {
      // Offscreen, no platform turns the Menu key into the event it sends
      // on the desktop.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                              memo_->mapToGlobal(QPoint()));
      QApplication::sendEvent(memo_->viewport(), &event);
    }
    const std::unique_ptr<QMenu> menu = TakePopup();
    QVERIFY(menu);
    QVERIFY(MenuEntry(*menu, QStringLiteral("previewAction")));
    // Under the caret's line, inside the list.
    const QPoint at = memo_->viewport()->mapFromGlobal(menu->pos());
    QVERIFY2(memo_->viewport()->rect().contains(at),
             qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    QVERIFY(at.y() > 0);
    // No F10 reached the text.
    QCOMPARE(memo_->text(), before);
  }

  // A right click moves the caret to the clicked line, so that the menu's
  // "Código de barras" shows that line, unless it lands on the selection.
  void rightClickMovesTheCaretUnlessOnTheSelection() {
    Generate(0, 20);
    const auto pointOf = [this](int line, int index) {
      const long pos = memo_->positionFromLineIndex(line, index);
      const auto x = static_cast<int>(
          memo_->SendScintilla(TMemo::SCI_POINTXFROMPOSITION, 0UL, pos));
      const auto y = static_cast<int>(
          memo_->SendScintilla(TMemo::SCI_POINTYFROMPOSITION, 0UL, pos));
      return QPoint(x + 2, y + 3);
    };
    const auto rightClick = [this](QPoint at) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                              memo_->viewport()->mapToGlobal(at));
      QApplication::sendEvent(memo_->viewport(), &event);
      QVERIFY(TakePopup());
    };
    const auto caretLine = [this] {
      int line = 0;
      int index = 0;
      memo_->getCursorPosition(&line, &index);
      return line;
    };

    memo_->setCursorPosition(1, 0);
    rightClick(pointOf(6, 4));
    QCOMPARE(caretLine(), 6);
    QVERIFY(!memo_->hasSelectedText());

    // On the selection: it stays, for Cut and Copy.
    memo_->setSelection(2, 0, 4, 14);
    rightClick(pointOf(3, 7));
    QVERIFY(memo_->hasSelectedText());
    QCOMPARE(memo_->selectedText(), memo_->text().mid(2 * 16, 2 * 16 + 14));

    // Beside it: the selection goes, the caret comes to the clicked line.
    rightClick(pointOf(9, 2));
    QVERIFY(!memo_->hasSelectedText());
    QCOMPARE(caretLine(), 9);
  }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
