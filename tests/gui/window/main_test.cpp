// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

#include <QProgressDialog>

#include "core/platform/errors.h"
#include "core/sequence/sequence.h"
#include "gui/app/application.h"
#include "gui/modal/message_box.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/test_support.h"

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return "(missing)";
  }
  return file.readAll();
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  QTemporaryDir dir_;
  QTemporaryDir settings_;

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void SetRange(int first, int last) {
    form_->JvUpDown1->SetPosition(first);
    form_->JvUpDown2->SetPosition(last);
  }
  void Generate() { QTest::mouseClick(form_->Button1, Qt::LeftButton); }
  // Presses "Salvar como..." with the dialog answered by `answer`; returns
  // the name the dialog was offered.
  QString Save(const QString& answer) {
    QString proposed;
    TSaveDialog::SetNextAnswer([&](const QString& name) {
      proposed = name;
      return answer;
    });
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    return proposed;
  }

 private slots:
  void initTestCase() {
    SetUpTestApplication(settings_.path());
    QVERIFY(dir_.isValid());
  }
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    // A test that failed before its dialog came up must not hand its answer
    // to the next test.
    TSaveDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
  }

  void startsWithTheStartUpState() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Vantrel I2of5"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1234567"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("1234599"));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
    QCOMPARE(form_->Button1->text(), QStringLiteral("Gerar sequência"));
    QCOMPARE(form_->BitBtn1->text(), QStringLiteral("Salvar como..."));
    QCOMPARE(form_->lbl2->text(), QStringLiteral("Vantrel"));
    QCOMPARE(form_->Label4->text(),
             QStringLiteral("Formato I2of5 c/ Dígito verificador"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Vantrel"));
  }

  void controlsSitInTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("fontPixels");
    const struct {
      const char* name;
      QRect geometry;
      int pixels;
    } rows[] = {
        {"pnl1", {0, 0, 280, 49}, 11},
        {"img1", {12, 8, 32, 32}, 11},
        {"bvl1", {0, 49, 280, 2}, 11},
        {"Edit1", {16, 64, 98, 31}, 19},
        {"JvUpDown1", {114, 64, 16, 31}, 11},
        {"Edit2", {150, 64, 98, 31}, 19},
        {"JvUpDown2", {248, 64, 16, 31}, 11},
        {"Button1", {16, 104, 249, 41}, 11},
        {"Memo1", {16, 152, 249, 193}, 11},
        {"BitBtn1", {16, 352, 249, 41}, 11},
    };
    for (const auto& row : rows) {
      QTest::newRow(row.name)
          << QString::fromLatin1(row.name) << row.geometry << row.pixels;
    }
  }
  void controlsSitInTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, fontPixels);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    if (name != QLatin1String("Memo1")) {
      QCOMPARE(widget->font().pixelSize(), fontPixels);
    }
  }

  void headerAndFonts() {
    QCOMPARE(form_->lbl2->pos(), QPoint(56, 8));
    QCOMPARE(form_->Label4->pos(), QPoint(55, 26));
    QCOMPARE(form_->lbl2->font().pixelSize(), 13);
    QVERIFY(form_->lbl2->font().bold());
    QCOMPARE(form_->Label4->font().pixelSize(), 13);
    QVERIFY(!form_->Label4->font().bold());
    // The install script brings a Tahoma and fontconfig's Courier New
    // alias; the faces actually used are those.
    QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(form_->pnl1->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form_->Memo1->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(form_->JvUpDown1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form_->JvUpDown1->UpButton()->focusPolicy(), Qt::NoFocus);
  }

  void generateFillsTheList_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("start-up values")
        << 1234567 << 1234599 << 33 << QByteArray("00000012345670\r\n")
        << QByteArray("00000012345999\r\n");
    QTest::newRow("5 to 12") << 5 << 12 << 8 << QByteArray("00000000000055\r\n")
                             << QByteArray("00000000000127\r\n");
    QTest::newRow("one") << 0 << 0 << 1 << QByteArray("00000000000000\r\n")
                         << QByteArray("00000000000000\r\n");
    QTest::newRow("top") << 999999999 << 999999999 << 1
                         << QByteArray("00009999999991\r\n")
                         << QByteArray("00009999999991\r\n");
    QTest::newRow("last below first")
        << 12 << 11 << 0 << QByteArray() << QByteArray();
  }
  void generateFillsTheList() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, lines);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    form_->Memo1->SetBytes("user edits\r\n");
    SetRange(first, last);
    Generate();
    const QByteArray text = MemoText();
    QCOMPARE(text.size(), lines * 16);
    QVERIFY(text.startsWith(head));
    QVERIFY(text.endsWith(tail));
    QVERIFY(form_->Memo1->isEnabled());
    QVERIFY(form_->Memo1->updatesEnabled());
    // Generated lines always fit the width: one row each.
    QTRY_COMPARE(
        form_->Memo1->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                    static_cast<unsigned long>(lines)),
        long(lines));
    // The generation is one step: never a half list in between, and the
    // reversed range's empty list as well.
    form_->Memo1->undo();
    QCOMPARE(MemoText(), QByteArray("user edits\r\n"));
    QVERIFY(!form_->Memo1->isUndoAvailable());
    form_->Memo1->redo();
    QCOMPARE(MemoText(), text);
    QVERIFY(!form_->Memo1->isRedoAvailable());
  }

  void saveWritesTheListAsShown() {
    // Straight after start-up: the suggested name and the "Memo1" line.
    QString path = Path("startup.txt");
    QCOMPARE(Save(path), QStringLiteral("Dados-1234567-a-1234599"));
    QCOMPARE(ReadFile(path), QByteArray("Memo1\r\n"));

    // Generated, edited, then the fields changed: the name follows the
    // fields, the content is what the list shows.
    SetRange(5, 12);
    Generate();
    path = Path("edited.txt");
    QCOMPARE(Save(path), QStringLiteral("Dados-005-a-012"));
    QCOMPARE(ReadFile(path).size(), 128);
    form_->Memo1->setFocus();
    form_->Memo1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(form_->Memo1, "fim");
    QTest::keyClick(form_->Memo1, Qt::Key_Return);
    // QTest types ASCII only; the editor takes other text the same way.
    const QByteArray typed = QStringLiteral("ação").toUtf8();
    form_->Memo1->SendScintilla(QsciScintillaBase::SCI_ADDTEXT,
                                static_cast<uintptr_t>(typed.size()),
                                typed.constData());
    SetRange(0, 0);
    QCOMPARE(Save(path), QStringLiteral("Dados-000-a-000"));
    const QByteArray saved = ReadFile(path);
    QVERIFY(saved.startsWith("00000000000055\r\n"));
    // Enter gives CR LF; non-ASCII becomes single Windows-1252 bytes.
    QVERIFY(saved.endsWith("00000000000127\r\nfim\r\na\xE7\xE3o"));
  }

  // Characters Windows-1252 has no byte for are saved as "?": the save says
  // how many first, and "No" writes nothing. A list that fits is saved
  // without a word.
  void saveSaysHowManyCharactersBecomeQuestionMarks_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("count");  // "": no question
    QTest::addColumn<QByteArray>("saved");
    const QByteArray fits =
        "Gr\xC3\xA1"
        "fica \xE2\x82\xAC\r\n";
    QTest::newRow("fits: no question")
        << fits << int{QMessageBox::No} << QString()
        << QByteArray(
               "Gr\xE1"
               "fica \x80\r\n");
    const QByteArray emoji =
        "00000000000055 \xF0\x9F\x98\x80\r\n\xE4\xB8\xAD\r\n";
    QTest::newRow("two lost, saved anyway")
        << emoji << int{QMessageBox::Yes} << QStringLiteral("2 caracteres")
        << QByteArray("00000000000055 ?\r\n?\r\n");
    QTest::newRow("two lost, not saved")
        << emoji << int{QMessageBox::No} << QStringLiteral("2 caracteres")
        << QByteArray("(missing)");
    QTest::newRow("one lost")
        << QByteArray("\xF0\x9F\x98\x80") << int{QMessageBox::Yes}
        << QStringLiteral("1 caractere ") << QByteArray("?");
  }
  void saveSaysHowManyCharactersBecomeQuestionMarks() {
    QFETCH(QByteArray, list);
    QFETCH(int, answer);
    QFETCH(QString, count);
    QFETCH(QByteArray, saved);
    form_->Memo1->SetBytes(list.toStdString());
    BoxSeen box;
    AnswerNextBox(&box, static_cast<QMessageBox::StandardButton>(answer));
    const QString path = Path(QStringLiteral("lost.txt"));
    QFile::remove(path);
    Save(path);
    QCOMPARE(box.seen, !count.isEmpty());
    if (box.seen) {
      QVERIFY2(box.text.startsWith(count), qPrintable(box.text));
      QVERIFY(box.text.contains(QStringLiteral("\"?\"")));
      QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(ReadFile(path), saved);
    TMessageBox::SetNextAnswer(nullptr);
  }

  // The window opens at its designed place where it fits the screen, and
  // moved the least needed where it does not (the offscreen screen is
  // 800 x 600: the right edge alone is past it).
  void opensWhollyOnItsScreen() {
    QTRY_VERIFY(form_->frameGeometry().right() <
                form_->screen()->availableGeometry().right() + 1);
    const QRect frame = form_->frameGeometry();
    const QRect available = form_->screen()->availableGeometry();
    QVERIFY(available.contains(frame));
    // Down, nothing moved: the frame or the client area (as the platform
    // takes a place given before the frame is known) is at the designed 194.
    QVERIFY2(frame.top() == 194 || form_->geometry().top() == 194,
             qPrintable(QString::number(frame.top())));
    // Across, just as far as the right edge needs.
    QCOMPARE(frame.right(), available.right());
  }

  void saveOfAnEmptyListMakesAnEmptyFile() {
    const QString path = Path("empty.txt");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("a longer earlier file\r\n");
    old.close();
    SetRange(9, 8);
    Generate();
    QCOMPARE(form_->Memo1->Lines(), 1L);
    // Said before the save, in the last number's tool tip: no box to close.
    const QString note = QStringLiteral(
        "O último número (8) está abaixo do primeiro (9): a lista gerada "
        "ficou vazia, e salvá-la grava um arquivo vazio.");
    QCOMPARE(form_->Edit2->toolTip(), note);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), note);
    Save(path);
    QCOMPARE(ReadFile(path), QByteArray());
    // A change of either field takes the note away; a range with numbers
    // leaves none.
    form_->JvUpDown1->SetPosition(8);
    QCOMPARE(form_->Edit2->toolTip(), QString());
    Generate();
    QCOMPARE(form_->Edit2->toolTip(), QString());
    QCOMPARE(form_->Memo1->Lines(), 2L);
  }

  void cancelledSaveChangesNothing() {
    // A cancel taken for a confirmation would write the suggested name into
    // the current folder.
    QDir::setCurrent(dir_.path());
    const QStringList before =
        QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(Save(QString()), QStringLiteral("Dados-1234567-a-1234599"));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), before);
  }

  void saveErrorsShowTheErrorBoxAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shown");
    const QString missing = Path("no-such-folder/lista.txt");
    QTest::newRow("missing folder")
        << missing
        << QString::fromStdString(vantrel::test::CannotCreateText(
               missing.toStdString(),
               vantrel::test::CreateFailure::kNoSuchFolder));
    QTest::newRow("a folder")
        << dir_.path()
        << QString::fromStdString(vantrel::test::CannotCreateText(
               dir_.path().toStdString(),
               vantrel::test::CreateFailure::kIsAFolder));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
      QTest::newRow("disk full") << QStringLiteral("/dev/full")
                                 << QStringLiteral("Stream write error.");
    }
  }
  void saveErrorsShowTheErrorBoxAndTheWindowGoesOn() {
    QFETCH(QString, target);
    QFETCH(QString, shown);
    BoxSeen box;
    AnswerNextBox(&box);
    Save(target);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.text, shown);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    SetRange(1, 2);
    Generate();
    QCOMPARE(MemoText(), QByteArray("00000000000013\r\n00000000000026\r\n"));
  }

  void guardTurnsAnyFailureIntoTheErrorBox() {
    BoxSeen box;
    AnswerNextBox(&box);
    RunGuarded(form_.get(), [] { throw std::bad_alloc(); });
    QCOMPARE(
        box.text,
        QStringLiteral("Não há memória livre para concluir esta operação."));
    // The fixed message stays; the system's reason is its detailed text.
    AnswerNextBox(&box);
    RunGuarded(form_.get(), [] {
      throw vantrel::StreamWriteError("No space left on device");
    });
    QCOMPARE(box.text, QStringLiteral("Stream write error."));
    QCOMPARE(box.details, QStringLiteral("No space left on device"));
    AnswerNextBox(&box);
    RunGuarded(form_.get(), [] { throw 42; });
    QCOMPARE(box.text, QStringLiteral("Unknown error."));
  }

  void fieldsAlwaysGiveAValidValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("shown");
    // Edit1 starts at 1234567; the field is emptied, then this is typed.
    QTest::newRow("digits count at once") << "42" << 42 << "42";
    QTest::newRow("nothing") << "" << 1234567 << "1234567";
    QTest::newRow("letters") << "abc" << 1234567 << "1234567";
    QTest::newRow("too many digits")
        << "12345678901" << 123456789 << "123456789";
    QTest::newRow("sign") << "-5" << 5 << "5";
    QTest::newRow("group separator") << "1.234" << 1234 << "1234";
    QTest::newRow("leading zeros") << "007" << 7 << "7";
  }
  void fieldsAlwaysGiveAValidValue() {
    QFETCH(QString, typed);
    QFETCH(int, read);
    QFETCH(QString, shown);
    form_->Edit1->setFocus();
    form_->Edit1->selectAll();
    QTest::keyClick(form_->Edit1, Qt::Key_Delete);
    QTest::keyClicks(form_->Edit1, typed);
    // No focus change: the value is read while the caret is still there.
    form_->JvUpDown2->SetPosition(read);
    form_->Button1Click();
    QCOMPARE(form_->Edit1->text(), shown);
    QCOMPARE(MemoText(),
             QByteArray::fromStdString(vantrel::SequenceText(read, read)));
  }

  void spinButtonsStopAtTheEnds() {
    auto* up = form_->JvUpDown1->UpButton();
    auto* down = form_->JvUpDown1->DownButton();
    form_->JvUpDown1->SetPosition(999999998);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("999999999"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(form_->JvUpDown1->Position(), 999999999);
    form_->JvUpDown1->SetPosition(1);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(form_->JvUpDown1->Position(), 0);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
    // Arrow keys in the field step it too.
    form_->Edit2->setFocus();
    QTest::keyClick(form_->Edit2, Qt::Key_Up);
    QCOMPARE(form_->JvUpDown2->Position(), 1234600);
    QTest::keyClick(form_->Edit2, Qt::Key_Down);
    QTest::keyClick(form_->Edit2, Qt::Key_Down);
    QCOMPARE(form_->Edit2->text(), QStringLiteral("1234598"));
  }

  void tabVisitsTheControlsInOrder() {
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->Memo1->setFocus();
    QCOMPARE(QApplication::focusWidget(), form_->Memo1);
    const QList<QWidget*> order = {form_->Edit1, form_->Edit2, form_->BitBtn1,
                                   form_->Button1, form_->Memo1};
    for (QWidget* expected : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus == expected || focus->parentWidget() == expected,
               qPrintable(focus->objectName()));
    }
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
  }

  // Enter presses the focused button, as Space does and as on Windows;
  // in a number field it presses nothing.
  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int{Qt::Key_Return};
    QTest::newRow("keypad Enter") << int{Qt::Key_Enter};
  }
  void enterPressesTheFocusedButton() {
    QFETCH(int, key);
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Edit1, static_cast<Qt::Key>(key));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));

    form_->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Button1, static_cast<Qt::Key>(key));
    QCOMPARE(form_->Memo1->Lines(), 34L);
    QString proposed;
    TSaveDialog::SetNextAnswer([&](const QString& name) {
      proposed = name;
      return QString();
    });
    form_->BitBtn1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->BitBtn1, static_cast<Qt::Key>(key));
    QCOMPARE(proposed, QStringLiteral("Dados-1234567-a-1234599"));
  }

  // Escape closes the barcode window as it closes a dialog, and never the
  // main window.
  void escapeClosesTheBarcodeWindowOnly() {
    form_->ShowPreview();
    TBarcodePreview* preview = form_->Preview;
    QVERIFY(preview && preview->isVisible());
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview));
    preview->ExportListButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(preview->ExportListButton(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());

    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_->Edit1, Qt::Key_Escape);
    QVERIFY(form_->isVisible());
  }

  void maximisingStretchesTheListOnly() {
    form_->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(form_->width() > 280 && form_->height() > 407);
    const int w = form_->width();
    const int h = form_->height();
    QCOMPARE(form_->Memo1->geometry(), QRect(16, 152, w - 31, h - 214));
    QCOMPARE(form_->pnl1->geometry(), QRect(0, 0, w, 49));
    QCOMPARE(form_->bvl1->geometry(), QRect(0, 49, w, 2));
    QCOMPARE(form_->BitBtn1->geometry(), QRect(16, h - 55, 249, 41));
    QCOMPARE(form_->Button1->geometry(), QRect(16, 104, 249, 41));
    QCOMPARE(form_->Edit2->geometry(), QRect(150, 64, 98, 31));
    QCOMPARE(form_->Label4->pos(), QPoint(55, 26));

    // Back to normal it is 280 x 407 again, and a drag cannot
    // change that.
    form_->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(form_->size(), QSize(280, 407));
    form_->resize(400, 500);
    QTRY_COMPARE(form_->size(), QSize(280, 407));
    QCOMPARE(form_->Memo1->geometry(), QRect(16, 152, 249, 193));
  }

  void saveDialogSettings() {
    form_->JvSaveDialog1->FileName = QStringLiteral("Dados-005-a-012");
    std::unique_ptr<QFileDialog> dialog(
        form_->JvSaveDialog1->CreateDialog(form_.get()));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(dialog->isSizeGripEnabled());
    QCOMPARE(dialog->nameFilters().size(), 3);
    // Qt hides the last bracket: the user reads the entry as written.
    QCOMPARE(dialog->selectedNameFilter(),
             QStringLiteral("Arquivo txt (*.txt)"));
    QVERIFY(dialog->nameFilters().at(0).startsWith("Arquivo txt (*.txt) "));
    QVERIFY(dialog->nameFilters().at(1).startsWith("Todos os Arquivos ("));
    QCOMPARE(dialog->nameFilters().at(2),
             QStringLiteral("Gráfica Zelvo (*.graf)"));
  }

  // The real dialog, answered as a user would: it offers the suggested
  // name, speaks Portuguese and adds the default extension.
  void realSaveDialogAddsTheExtension() {
    SetRange(5, 12);
    Generate();
    QDir::setCurrent(dir_.path());
    QString offered;
    QString title;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      offered = name ? name->text() : QString();
      dialog->setDirectory(dir_.path());
      if (name) {
        name->setText(QStringLiteral("real"));
        QTest::keyClick(name, Qt::Key_Return);
      } else {
        dialog->reject();
      }
    });
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    QCOMPARE(offered, QStringLiteral("Dados-005-a-012"));
    QCOMPARE(title, QStringLiteral("Salvar como"));
    QCOMPARE(ReadFile(Path("real.txt")).size(), 128);

    // Choosing it again asks before overwriting; "No" keeps the file.
    SetRange(1, 2);
    Generate();
    BoxSeen question;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(dir_.path());
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name) {
        AnswerNextQtBox(&question, QMessageBox::No);
        name->setText(QStringLiteral("real.txt"));
        QTest::keyClick(name, Qt::Key_Return);
      }
      dialog->reject();
    });
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    QVERIFY(question.seen);
    QVERIFY2(question.text.contains(QStringLiteral("real.txt")),
             qPrintable(question.text));
    QCOMPARE(ReadFile(Path("real.txt")).size(), 128);
  }

  void picturesAreShownWithTheirCornerSeeThrough() {
    QVERIFY(!form_->windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().isNull());
    const QImage face = form_->img1->pixmap().toImage();
    QCOMPARE(face.size(), QSize(32, 32));
    QCOMPARE(face.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(face.pixelColor(16, 16).alpha(), 255);
    for (QPushButton* button : {form_->Button1, form_->BitBtn1}) {
      QCOMPARE(button->iconSize(), QSize(32, 32));
      const QImage picture = button->icon()
                                 .pixmap(QSize(32, 32))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(picture.size(), QSize(32, 32));
      QCOMPARE(picture.pixelColor(0, 31).alpha(), 0);
      int drawn = 0;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const QColor c = picture.pixelColor(x, y);
          if (c.alpha() > 0) {
            ++drawn;
            QVERIFY2(c.rgb() != qRgb(255, 0, 255),
                     qPrintable(button->objectName()));
          }
        }
      }
      QVERIFY(drawn > 200);
    }
  }

  void rangeBeyondTheBudgetLeavesTheListAlone() {
    // Room for exactly 1000 lines.
    form_->AvailableMemory = [] {
      return std::optional<std::uint64_t>(2 * ListBudget::kBytesPerLine * 1000);
    };
    SetRange(0, 1000);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::No);
    Generate();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Vantrel"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.text,
             QStringLiteral("O intervalo de 0 a 1000 tem 1.001 números, mas a "
                            "lista comporta no máximo 1.000 com a memória "
                            "livre deste computador.\n\nDeseja salvar a "
                            "sequência direto em um arquivo?"));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));

    // Fits once the start-up text is let go: no room to keep it for undo.
    SetRange(1, 1000);
    AnswerNextBox(&box, QMessageBox::Yes);
    Generate();
    QVERIFY(box.text.contains(QStringLiteral("não poderá ser desfeita")));
    QCOMPARE(MemoText().size(), 1000 * 16);
  }

  void wholeRangeFromTheWindowNeverCrashes() {
    // The machine's real free memory: a billion lines never fit.
    const auto available = AvailableMemoryBytes();
    if (available && ListBudget::MaxLines(*available) >= 1000000000) {
      QSKIP("this machine could hold the whole range in the list");
    }
    SetRange(0, 999999999);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::No);
    Generate();
    QVERIFY(box.seen);
    QVERIFY(box.text.startsWith(QStringLiteral(
        "O intervalo de 0 a 999999999 tem 1.000.000.000 números")));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
  }

  void straightToFileWritesWhatASaveWould() {
    form_->AvailableMemory = [] { return std::optional<std::uint64_t>(0); };
    SetRange(999990, 1000009);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    const QString path = Path("direto.txt");
    QString proposed;
    TSaveDialog::SetNextAnswer([&](const QString& name) {
      proposed = name;
      return path;
    });
    Generate();
    QVERIFY(box.seen);
    QCOMPARE(proposed, QStringLiteral("Dados-999990-a-1000009"));
    QCOMPARE(ReadFile(path),
             QByteArray::fromStdString(vantrel::SequenceText(999990, 1000009)));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
  }

  void cancelledStraightToFileKeepsTheEarlierFile() {
    form_->AvailableMemory = [] { return std::optional<std::uint64_t>(0); };
    const QString path = Path("kept.txt");
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\r\n");
    earlier.close();
    const QStringList before =
        QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);

    // Bounded even if the cancel were missed: 1.6 GB, not 16.
    SetRange(0, 99999999);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    TSaveDialog::SetNextAnswer([&](const QString&) { return path; });
    bool cancelled = false;
    // Held here: a failure before the box leaves no poll behind.
    const auto poll = std::make_unique<QTimer>();
    connect(poll.get(), &QTimer::timeout, poll.get(), [&] {
      if (auto* progress =
              form_->findChild<QProgressDialog*>(QStringLiteral("progress"))) {
        progress->cancel();
        cancelled = true;
        poll->stop();
      }
    });
    poll->start(0);
    Generate();
    QVERIFY(cancelled);
    QCOMPARE(ReadFile(path), QByteArray("earlier\r\n"));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), before);
  }

  void budgetTakesTheEditorBound_data() {
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<quint64>("maxBytes");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("question");  // empty: the list is filled
    const quint64 plenty = quint64{1} << 50;
    const quint64 defaultBound = TMemo::kMaxBytes;
    // 100 lines of 16 bytes are 1600 bytes.
    QTest::newRow("at the editor bound")
        << plenty << quint64{1600} << 99 << QString();
    QTest::newRow("one past the editor bound")
        << plenty << quint64{1600} << 100
        << QStringLiteral(
               "O intervalo de 0 a 100 tem 101 números, mas a lista "
               "comporta no máximo 100 no editor de texto.");
    QTest::newRow("memory below the editor bound")
        << quint64{2 * ListBudget::kBytesPerLine * 50} << quint64{1600} << 99
        << QStringLiteral(
               "O intervalo de 0 a 99 tem 100 números, mas a lista "
               "comporta no máximo 50 com a memória livre deste "
               "computador.");
    // 2^27 lines are 2^31 bytes, one more than Scintilla's int positions
    // reach; asked before a byte of the list moves.
    QTest::newRow("2^27 lines, the real bound")
        << plenty << defaultBound << 134217727
        << QStringLiteral(
               "O intervalo de 0 a 134217727 tem 134.217.728 "
               "números, mas a lista comporta no máximo "
               "134.217.727 no editor de texto.");
  }
  void budgetTakesTheEditorBound() {
    QFETCH(quint64, memory);
    QFETCH(quint64, maxBytes);
    QFETCH(int, last);
    QFETCH(QString, question);
    form_->AvailableMemory = [memory] {
      return std::optional<std::uint64_t>(memory);
    };
    form_->Memo1->SetMaxBytes(maxBytes);
    SetRange(0, last);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::No);
    Generate();
    QCOMPARE(box.seen, !question.isEmpty());
    if (question.isEmpty()) {
      QCOMPARE(MemoText().size(), (last + 1) * 16);
      return;
    }
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.text,
             question + QStringLiteral("\n\nDeseja salvar a sequência direto "
                                       "em um arquivo?"));
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
  }

  // Types `text` at the start of `line`.
  void TypeAt(int line, const QString& text) {
    form_->Memo1->setFocus();
    form_->Memo1->setCursorPosition(line, 0);
    QTest::keyClicks(form_->Memo1, text);
    QCoreApplication::processEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(form_->Memo1, key, modifiers);
    QCoreApplication::processEvents();
  }

  // The list turns away an insertion past its bound; the window tells the
  // user, once the keystroke is over, naming the bound.
  void refusedInsertionIsToldByTheWindow() {
    form_->Memo1->SetMaxBytes(1000 * 1000);
    form_->Memo1->SetBytes(std::string(1000 * 1000, '0'));
    form_->Memo1->setFocus();
    form_->Memo1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    BoxSeen box;
    AnswerNextBox(&box);
    QTest::keyClick(form_->Memo1, Qt::Key_7);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.text,
             QStringLiteral("O texto não foi inserido: a lista ficaria maior "
                            "que o limite de %1 bytes do editor. A lista "
                            "ficou como estava.")
                 .arg(QLocale().toString(1000 * 1000)));
    QCOMPARE(form_->Memo1->length(), 1000 * 1000);
  }

  void generationIsOneUndoStep_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("removedAndBack");
    // Short and long lists (a long one is a whole document put aside), and
    // one already swapped by a whole-list removal and its undo.
    QTest::newRow("short") << 100 << false;
    QTest::newRow("long") << 100000 << false;
    QTest::newRow("long, removal undone") << 100000 << true;
  }
  void generationIsOneUndoStep() {
    QFETCH(int, lines);
    QFETCH(bool, removedAndBack);
    TMemo* memo = form_->Memo1;
    TLineMarks* marks = form_->Marks;
    SetRange(0, lines - 1);
    Generate();
    if (removedAndBack) {
      memo->setFocus();
      Key(Qt::Key_A);
      Key(Qt::Key_Delete, Qt::NoModifier);
      Key(Qt::Key_Z);
    }
    // The user's edits: a bad line (marked), in the middle.
    const int badLine = lines / 2;
    TypeAt(badLine, QStringLiteral("7"));
    const QByteArray edited = MemoText();
    QCOMPARE(edited.size(), lines * 16 + 1);
    QCOMPARE(marks->MarkedCount(), 1L);
    memo->setCursorPosition(3, 2);

    SetRange(5, 12);
    Generate();
    const QByteArray generated = MemoText();
    QCOMPARE(generated,
             QByteArray::fromStdString(vantrel::SequenceText(5, 12)));
    QCOMPARE(marks->MarkedCount(), 0L);
    QVERIFY(!memo->isRedoAvailable());

    for (int round = 0; round < 2; ++round) {
      memo->setFocus();
      Key(Qt::Key_Z);
      QCOMPARE(MemoText(), edited);
      QCOMPARE(marks->MarkedCount(), 1L);
      QVERIFY(marks->IsMarked(badLine));
      QVERIFY(memo->isRedoAvailable());
      Key(Qt::Key_Y);
      QCOMPARE(MemoText(), generated);
      QCOMPARE(marks->MarkedCount(), 0L);
    }

    // Back to the edited list, undo goes on into the user's own edits.
    Key(Qt::Key_Z);
    Key(Qt::Key_Z);
    QCOMPARE(MemoText().size(), lines * 16);
    Key(Qt::Key_Y);
    QCOMPARE(MemoText(), edited);
    // A new edit cuts the redo chain: the generated list is gone for good.
    TypeAt(0, QStringLiteral("9"));
    QVERIFY(!memo->isRedoAvailable());
    Key(Qt::Key_Y);
    QCOMPARE(MemoText(), "9" + edited);
    QCOMPARE(marks->MarkedCount(), 2L);
    Key(Qt::Key_Z);
    QCOMPARE(MemoText(), edited);
    // What is shown is what is saved, whichever list undo brought back.
    const QString path = Path(QStringLiteral("undone-%1.txt").arg(lines));
    Save(path);
    QCOMPARE(ReadFile(path), edited);
  }

  void startUpTextComesBackMarked() {
    // Never marked while untouched; once a list has been generated, every
    // line that is not a sequence line is, the start-up text's too.
    QCOMPARE(form_->Marks->MarkedCount(), 0L);
    Generate();
    form_->Memo1->undo();
    QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
    QCOMPARE(form_->Marks->MarkedCount(), 1L);
    QVERIFY(form_->Marks->IsMarked(0));
  }

  void generationThatCannotBeKeptAsksFirst_data() {
    QTest::addColumn<bool>("chainBefore");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << false << int(QMessageBox::Yes);
    QTest::newRow("no") << false << int(QMessageBox::No);
    QTest::newRow("yes, lists already aside") << true << int(QMessageBox::Yes);
  }
  void generationThatCannotBeKeptAsksFirst() {
    QFETCH(bool, chainBefore);
    QFETCH(int, answer);
    TMemo* memo = form_->Memo1;
    form_->Memo1->SetBytes("lista do usuário\r\n");
    if (chainBefore) {
      // Two generations, each undoable: two lists aside.
      SetRange(0, 99);
      Generate();
      SetRange(0, 199);
      Generate();
      QVERIFY(memo->isUndoAvailable());
    }
    const QByteArray before = MemoText();
    const bool undoBefore = memo->isUndoAvailable();
    // 1000 new lines fit only once every list held is let go.
    const std::uint64_t held = ListBudget::PlannedBytes(
        std::uint64_t(before.size()), std::uint64_t(memo->Lines() - 1));
    std::uint64_t aside = 0;
    for (const DocumentSize& size : memo->AsideSizes()) {
      aside += ListBudget::PlannedBytes(size.bytes, size.lines);
    }
    QCOMPARE(aside > 0, chainBefore);
    const std::uint64_t available =
        2 * 1000 * ListBudget::kBytesPerLine - held - aside + 2;
    form_->AvailableMemory = [available] {
      return std::optional<std::uint64_t>(available);
    };
    SetRange(0, 999);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::StandardButton(answer));
    Generate();
    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.text,
             QStringLiteral(
                 "Não há memória livre para guardar a lista atual junto com "
                 "a nova lista de 1.000 números: esta geração não poderá "
                 "ser desfeita (Ctrl+Z), e a lista atual será perdida.\n\n"
                 "Deseja gerar a sequência assim mesmo?"));
    if (answer == QMessageBox::No) {
      QCOMPARE(MemoText(), before);
      QCOMPARE(memo->isUndoAvailable(), undoBefore);
      return;
    }
    const QByteArray generated = MemoText();
    QCOMPARE(generated.size(), 1000 * 16);
    QVERIFY(memo->AsideSizes().empty());
    QVERIFY(!memo->isUndoAvailable());
    // No stale list comes back, by key or by slot.
    memo->setFocus();
    Key(Qt::Key_Z);
    memo->undo();
    QCOMPARE(MemoText(), generated);
  }

  void aListAsideCountsAgainstTheBudget() {
    // Room for 1000 lines with nothing held.
    form_->AvailableMemory = [] {
      return std::optional<std::uint64_t>(2 * 1000 * ListBudget::kBytesPerLine);
    };
    form_->Memo1->SetBytes({});
    SetRange(0, 299);
    Generate();  // nothing to lose: no question
    QCOMPARE(MemoText().size(), 300 * 16);
    QVERIFY(form_->Memo1->isUndoAvailable());
    // Now 300 lines are held and kept beside the next list.
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::No);
    SetRange(0, 399);
    Generate();
    QVERIFY(!box.seen);
    // The empty list and the 300 lines.
    QCOMPARE(form_->Memo1->AsideSizes().size(), std::size_t{2});
    // 300 aside and 400 shown leave room for 650 beside them; 700 fit only
    // with both let go.
    SetRange(0, 649);
    AnswerNextBox(&box, QMessageBox::No);
    Generate();
    QVERIFY(!box.seen);
    QCOMPARE(MemoText().size(), 650 * 16);
    form_->Memo1->undo();
    SetRange(0, 699);
    Generate();
    QVERIFY(box.seen);
    QCOMPARE(MemoText().size(), 400 * 16);
  }

  [[nodiscard]] std::unique_ptr<QTimer> WhenProgressShows(
      std::function<void(QProgressDialog*)> act) {
    return ::WhenProgressShows(form_.get(), std::move(act));
  }
  bool RequestClose() { return ::RequestClose(form_.get()); }

  void cancelledGenerationLeavesTheListAsItWas_data() {
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept for undo") << true;
    QTest::newRow("no room to keep it") << false;
  }
  void cancelledGenerationLeavesTheListAsItWas() {
    QFETCH(bool, kept);
    const std::uint64_t lines = 10000000;
    // Some seconds of filling, 160 MB even if the cancel were missed; with
    // no room to keep the start-up text beside it, just room for the list.
    form_->AvailableMemory = [kept, lines] {
      return std::optional<std::uint64_t>(kept ? std::uint64_t{1} << 40
                                               : 2 * lines *
                                                     ListBudget::kBytesPerLine);
    };
    form_->Memo1->setFocus();
    QTest::keyClicks(form_->Memo1, QStringLiteral("12"));
    const QByteArray before = MemoText();
    SetRange(0, int(lines) - 1);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    QString label;
    bool secondClickRan = false;
    const auto poll = WhenProgressShows([&](QProgressDialog* progress) {
      label = progress->labelText();
      // A second action cannot start inside the first one's progress, and
      // the list takes no key meanwhile.
      form_->JvUpDown2->SetPosition(5);
      form_->Button1Click();
      form_->BitBtn1Click();
      secondClickRan = MemoText().size() == 6 * 16;
      QTest::keyClick(form_->Memo1, Qt::Key_5);
      QTest::keyClick(form_->Memo1, Qt::Key_Z, Qt::ControlModifier);
      progress->cancel();
    });
    Generate();
    QVERIFY2(label.startsWith(QStringLiteral("Gerando ")), qPrintable(label));
    QVERIFY(label.contains(QStringLiteral(" de 10.000.000 números")));
    QVERIFY(!secondClickRan);
    QCOMPARE(box.seen, !kept);
    QCOMPARE(MemoText(), kept ? before : QByteArray());
    QVERIFY(form_->Memo1->updatesEnabled());
    // Kept: the user's own undo chain stands, and nothing else is in it.
    QCOMPARE(form_->Memo1->isUndoAvailable(), kept);
    QVERIFY(!form_->Memo1->isRedoAvailable());
    if (kept) {
      form_->Memo1->undo();
      QCOMPARE(MemoText(), QByteArray("Memo1\r\n"));
    }
  }

  void closeDuringGenerationAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
  }
  void closeDuringGenerationAsksFirst() {
    QFETCH(int, answer);
    form_->AvailableMemory = [] {
      return std::optional<std::uint64_t>(std::uint64_t{1} << 40);
    };
    form_->Memo1->SetBytes("lista do usuário\r\n");
    SetRange(0, 4999999);
    BoxSeen box;
    bool requested = false;
    const auto poll = WhenProgressShows([&](QProgressDialog*) {
      AnswerNextBox(&box, QMessageBox::StandardButton(answer));
      requested = RequestClose();
    });
    Generate();
    QVERIFY(requested);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Cancelar e fechar?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
      QTRY_VERIFY(!form_->isVisible());
      QCOMPARE(MemoText(), QByteArray("lista do usuário\r\n"));
      QVERIFY(!form_->Memo1->isUndoAvailable());
    } else {
      QCoreApplication::processEvents();
      QVERIFY(form_->isVisible());
      QCOMPARE(MemoText().size(), 5000000 * 16);
    }
  }

  // The preview shows what the list shows: the old list for as long as the
  // list still shows it during a long generation, the new one once it is
  // all there, though its caret stays at line 1, column 1 and so moves
  // nothing.
  void previewFollowsAGeneratedList() {
    form_->AvailableMemory = [] {
      return std::optional<std::uint64_t>(std::uint64_t{1} << 40);
    };
    form_->Memo1->SetBytes("00000000000055\r\n");
    form_->Memo1->setCursorPosition(0, 0);
    form_->ShowPreview();
    TBarcodePreview* preview = form_->Preview;
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->Digits(), QStringLiteral("00000000000055"));
    SetRange(0, 4999999);
    QString during;
    const auto poll = WhenProgressShows(
        [&](QProgressDialog*) { during = preview->Message(); });
    Generate();
    QCOMPARE(during, QStringLiteral("Linha 1: 00000000000055"));
    QCOMPARE(preview->Digits(), QString::fromLatin1(MemoText().left(14)));
    QCOMPARE(preview->Message(),
             QStringLiteral("Linha 1: ") + preview->Digits());
    // A short list after it, the caret again not moving.
    SetRange(5, 12);
    Generate();
    QCOMPARE(preview->Digits(), QStringLiteral("00000000000055"));
  }

  // A NUL in a paste cannot go into the list: it is left out, what follows
  // it still goes in, and the user is told, as lost characters are on save.
  void pasteLeavesOutItsNuls_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("told");
    const QChar nul(u'\0');
    QTest::newRow("one") << QStringLiteral("A\U0001F600B\tC") + nul +
                                QStringLiteral("D\r\nE")
                         << QByteArray(
                                "A\xF0\x9F\x98\x80"
                                "B\tCD\r\nE")
                         << QStringLiteral("1 caractere nulo (U+0000)");
    QTest::newRow("several, first and last")
        << nul + QStringLiteral("12") + nul + nul + QStringLiteral("3") + nul
        << QByteArray("123") << QStringLiteral("4 caracteres nulos (U+0000)");
    QTest::newRow("none") << QStringLiteral("1\n2") << QByteArray("1\r\n2")
                          << QString();
  }
  void pasteLeavesOutItsNuls() {
    QFETCH(QString, pasted);
    QFETCH(QByteArray, list);
    QFETCH(QString, told);
    form_->Memo1->SetBytes({});
    form_->Memo1->setFocus();
    QApplication::clipboard()->setText(pasted);
    BoxSeen box;
    AnswerNextBox(&box);
    QTest::keyClick(form_->Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(MemoText(), list);
    if (told.isEmpty()) {
      QCoreApplication::processEvents();
      QVERIFY(!box.seen);
      return;
    }
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.startsWith(told), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("o resto do texto foi colado")),
             qPrintable(box.text));
  }

  // Assistive tools see the window as a window and tell every control apart
  // by a name of its own.
  void assistiveToolsTellEveryControlApart() {
    QAccessibleInterface* window =
        QAccessible::queryAccessibleInterface(form_.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Vantrel I2of5"));
    const struct {
      QWidget* control;
      const char* name;
    } named[] = {
        {form_->Memo1, "Lista da sequência"},
        {form_->Edit1, "Primeiro número"},
        {form_->Edit2, "Último número"},
        {form_->JvUpDown1->UpButton(), "Aumentar primeiro número"},
        {form_->JvUpDown1->DownButton(), "Diminuir primeiro número"},
        {form_->JvUpDown2->UpButton(), "Aumentar último número"},
        {form_->JvUpDown2->DownButton(), "Diminuir último número"},
        {form_->Button1, "Gerar sequência"},
        {form_->BitBtn1, "Salvar como..."},
    };
    for (const auto& control : named) {
      QAccessibleInterface* iface =
          QAccessible::queryAccessibleInterface(control.control);
      QVERIFY(iface);
      QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(control.name));
    }
    QVERIFY(QAccessible::queryAccessibleInterface(form_->Edit1)
                ->text(QAccessible::Description)
                .contains(QStringLiteral("999999999")));
    // Nothing in the window a tool would read out as a bare role: every
    // control, header and picture included, has a name.
    QStringList unnamed;
    // The list's own parts (its view, its scroll bar) are the editor's.
    std::function<void(QAccessibleInterface*)> walk =
        [&](QAccessibleInterface* iface) {
          if (iface->object() == form_->Memo1) {
            return;
          }
          for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || child->state().invisible) {
              continue;
            }
            // Lines drawn, such as the header's underline, say nothing.
            if (child->text(QAccessible::Name).isEmpty() &&
                child->role() != QAccessible::Border &&
                child->role() != QAccessible::Separator) {
              unnamed << QStringLiteral("%1 (%2)")
                             .arg(child->object()
                                      ? child->object()->objectName()
                                      : QString())
                             .arg(int(child->role()));
            }
            walk(child);
          }
        };
    walk(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u',')));
    // The list still answers with its stand-in until a tool listens: no
    // text interface that would count the characters of a long list.
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(form_->Memo1);
    QCOMPARE(list->role(), QAccessible::EditableText);
    QVERIFY(list->textInterface() == nullptr);
  }

  // "Não" to the question leaves the keyboard where it was: on the progress
  // box, whose Escape still cancels.
  void noToCloseGivesTheKeyboardBackToTheProgress() {
    form_->AvailableMemory = [] {
      return std::optional<std::uint64_t>(std::uint64_t{1} << 40);
    };
    form_->Memo1->SetBytes("lista do usuário\r\n");
    SetRange(0, 4999999);
    bool onProgress = false;
    bool keptAfterNo = false;
    BoxSeen box;
    const auto poll = WhenProgressShows([&](QProgressDialog* progress) {
      QApplication::setActiveWindow(progress);
      progress->setFocus();
      QWidget* before = QApplication::focusWidget();
      onProgress = before && before->window() == progress;
      // The real box, which takes the keyboard while it is up.
      AnswerNextQtBox(&box, QMessageBox::No);
      RequestClose();
      // Activation comes back through the window system's queue.
      QTest::qWait(50);
      QWidget* after = QApplication::focusWidget();
      keptAfterNo = after == before;
      if (after) {
        QTest::keyClick(after, Qt::Key_Escape);
      }
    });
    Generate();
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Cancelar e fechar?"));
    QVERIFY(onProgress);
    QVERIFY(keptAfterNo);
    // Escape cancelled the generation: the list is the user's again.
    QCOMPARE(MemoText(), QByteArray("lista do usuário\r\n"));
    QVERIFY(form_->isVisible());
  }

  void closeDuringStraightToFileLeavesNoFile() {
    form_->AvailableMemory = [] { return std::optional<std::uint64_t>(0); };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("direto.txt"));
    // Bounded even if the close were missed: 1.6 GB, not 16.
    SetRange(0, 99999999);
    BoxSeen offer;
    AnswerNextBox(&offer, QMessageBox::Yes);
    TSaveDialog::SetNextAnswer([&](const QString&) { return path; });
    BoxSeen box;
    bool requested = false;
    const auto poll = WhenProgressShows([&](QProgressDialog*) {
      AnswerNextBox(&box, QMessageBox::Yes);
      requested = RequestClose();
    });
    Generate();
    QVERIFY(offer.seen);
    QVERIFY(requested);
    QCOMPARE(box.text, QStringLiteral("Cancelar e fechar?"));
    QTRY_VERIFY(!form_->isVisible());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList());
  }

  void closeWithNoWorkClosesAtOnce() {
    BoxSeen box;
    AnswerNextBox(&box);
    QVERIFY(RequestClose());
    QVERIFY(!form_->isVisible());
    QVERIFY(!box.seen);
  }

  // The save lets events through to stay responsive, and its progress box
  // shows only after a moment: a click on "Salvar como..." in that moment
  // must not run a second save inside the first.
  void noSecondSaveWhileOneRuns() {
    form_->AvailableMemory = [] { return std::optional<std::uint64_t>(0); };
    const QString path = Path("first.txt");
    SetRange(0, 99999999);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    TSaveDialog::SetNextAnswer([&](const QString&) { return path; });
    int dialogsDuringTheSave = 0;
    bool clicked = false;
    const auto poll = std::make_unique<QTimer>();
    connect(poll.get(), &QTimer::timeout, poll.get(), [&] {
      auto* progress =
          form_->findChild<QProgressDialog*>(QStringLiteral("progress"));
      if (!progress) {
        return;
      }
      poll->stop();
      TSaveDialog::SetNextAnswer([&](const QString&) {
        ++dialogsDuringTheSave;
        return QString();
      });
      QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
      clicked = true;
      progress->cancel();
    });
    poll->start(0);
    Generate();
    TSaveDialog::SetNextAnswer(nullptr);
    QVERIFY(box.seen);
    QVERIFY(clicked);
    QCOMPARE(dialogsDuringTheSave, 0);
    QVERIFY(!QFile::exists(path));
  }

  // Qt's dialog reads double quotes as a list of names: what the user typed
  // must never be saved under another name.
  void quotedNameIsRefusedNotSavedUnderAnother() {
    SetRange(5, 12);
    Generate();
    BoxSeen refusal;
    bool stillOpen = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(dir_.path());
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name) {
        AnswerNextBox(&refusal);
        name->setText(QStringLiteral("Pedido \"urgente\" 12"));
        QTest::keyClick(name, Qt::Key_Return);
        stillOpen = dialog->isVisible();
      }
      dialog->reject();
    });
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    QVERIFY(refusal.seen);
    QVERIFY(stillOpen);
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    QVERIFY2(refusal.text.contains(QStringLiteral("Pedido \"urgente\" 12")),
             qPrintable(refusal.text));
    QCOMPARE(QDir(dir_.path())
                 .entryList({QStringLiteral("*urgente*")},
                            QDir::Files | QDir::Hidden),
             QStringList());
  }

  void portugueseForQtAndTheEditor() {
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             QStringLiteral("Cancelar"));
    QCOMPARE(QCoreApplication::translate("QsciScintilla", "&Undo"),
             QStringLiteral("&Desfazer"));
  }

 private:
  QByteArray MemoText() const {
    const std::string_view bytes = form_->Memo1->Bytes();
    return {bytes.data(), qsizetype(bytes.size())};
  }
};

QTEST_MAIN(WindowTest)
#include "main_test.moc"
