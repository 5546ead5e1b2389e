// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands (Ctrl+B, F8, Ctrl+E, Ctrl+P): their keys work
// wherever the focus is in the window, and the list's context menu shows
// the very same actions.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_printer.h"
#include "gui/verify/verify_dialog.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"

class WindowActionsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<TForm1> form_;

  // A list with one line that is not a sequence line, the caret above it.
  void SetListWithBadLine() {
    form_->Memo1->SetBytes("00000000000055\r\nnão é\r\n00000000000061\r\n");
    QCoreApplication::processEvents();
    form_->Memo1->setCursorPosition(0, 0);
  }
  int CaretLine() const {
    int line = 0;
    int index = 0;
    form_->Memo1->getCursorPosition(&line, &index);
    return line;
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
    // On X11 a number field claims Ctrl+E for itself (end of line): the
    // run there is the one that shows the window's key winning over it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      QVERIFY(QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine)
                  .contains(QKeySequence(Qt::CTRL | Qt::Key_E)));
    }
  }
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Asked for: no window manager on the test's X display gives it.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    TLabelExportDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    TVerifyDialog::SetNextAnswer(nullptr);
    TPrintService::SetNextAnswer(nullptr);
    TInstalledPrinters::SetNextAnswer(nullptr);
    form_.reset();
  }

  // Each key from each control that takes the focus, the list included.
  void keysWorkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("key");
    for (const char* focus :
         {"Memo1", "Edit1", "Edit2", "BitBtn1", "Button1"}) {
      for (const char* key :
           {"Ctrl+B", "F8", "Ctrl+E", "Ctrl+P", "Ctrl+Shift+R"}) {
        QTest::addRow("%s on %s", key, focus)
            << QString::fromLatin1(focus)
            << QKeySequence(QString::fromLatin1(key));
      }
    }
  }
  void keysWorkWhereverTheFocusIs() {
    QFETCH(QString, focus);
    QFETCH(QKeySequence, key);
    SetListWithBadLine();
    auto* control = form_->findChild<QWidget*>(focus);
    QVERIFY(control);
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);

    std::optional<LabelPurpose> asked;
    TLabelExportDialog::SetNextAnswer(
        [&](const LabelProposal&, LabelPurpose p) {
          asked = p;
          return std::optional<LabelJob>();
        });
    // A print asks the label dialog once it knows there is a printer.
    TPrintService::SetNextAnswer([] { return true; });
    TInstalledPrinters::SetNextAnswer(
        [] { return QStringList{QStringLiteral("Etiquetas")}; });
    bool verifyShown = false;
    TVerifyDialog::SetNextAnswer([&](TVerifyDialog&) {
      verifyShown = true;
      return false;
    });
    QTest::keySequence(control, key);

    if (key == QKeySequence(QStringLiteral("Ctrl+B"))) {
      QVERIFY(form_->Preview && form_->Preview->isVisible());
    } else if (key == QKeySequence(QStringLiteral("F8"))) {
      QCOMPARE(CaretLine(), 1);
    } else if (key == QKeySequence(QStringLiteral("Ctrl+Shift+R"))) {
      QVERIFY(verifyShown);
    } else {
      QCOMPARE(asked, key == QKeySequence(QStringLiteral("Ctrl+E"))
                          ? std::optional(LabelPurpose::kExport)
                          : std::optional(LabelPurpose::kPrint));
      QVERIFY(!form_->Memo1->isReadOnly());
    }
    // Nothing of the key reached a field or the list.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1234567"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("1234599"));
    QCOMPARE(form_->Memo1->text(),
             QStringLiteral("00000000000055\r\nnão é\r\n00000000000061\r\n"));
  }

  // The case that did nothing before: Ctrl+E straight after pressing
  // "Gerar sequência" with the mouse, the focus still on the button.
  void exportRightAfterGenerating() {
    form_->Button1->setFocus();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(form_->Memo1->Lines(), 34L);
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
    std::optional<LabelPurpose> asked;
    TLabelExportDialog::SetNextAnswer(
        [&](const LabelProposal&, LabelPurpose p) {
          asked = p;
          return std::optional<LabelJob>();
        });
    QTest::keyClick(form_->Button1, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(asked, std::optional(LabelPurpose::kExport));
  }

  // Escape closes the dialogs the commands open, from the control that has
  // their focus, and the command then does nothing more.
  void escapeClosesTheirDialogs() {
    SetListWithBadLine();
    const auto escape = [](QDialog* dialog) {
      QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog,
                      Qt::Key_Escape);
    };
    bool labels = false;
    WhenModal<TLabelExportDialog>([&](TLabelExportDialog* dialog) {
      labels = true;
      escape(dialog);
    });
    QTest::keySequence(form_->Edit1, QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(labels);
    QVERIFY(!QApplication::activeModalWidget());
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));

    bool verify = false;
    WhenModal<TVerifyDialog>([&](TVerifyDialog* dialog) {
      verify = true;
      escape(dialog);
    });
    QTest::keySequence(form_->Edit1,
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    QVERIFY(verify);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(form_->Memo1->text(),
             QStringLiteral("00000000000055\r\nnão é\r\n00000000000061\r\n"));
  }

  // The menu lists the window's own actions, not copies: one key, one
  // text, one place that runs it.
  void contextMenuHoldsTheWindowsActions() {
    const std::unique_ptr<QMenu> menu(form_->Memo1->CreateContextMenu());
    const struct {
      const char* name;
      const char* text;
      const char* key;
    } rows[] = {
        {"previewAction", "Código de barras", "Ctrl+B"},
        {"nextInvalidAction", "Próxima linha inválida", "F8"},
        {"exportLabelsAction", "Exportar lista...", "Ctrl+E"},
        {"printLabelsAction", "Imprimir...", "Ctrl+P"},
        {"verifyScansAction", "Conferir leituras...", "Ctrl+Shift+R"},
        {"useSeriesAction", "Usar série", "Ctrl+Shift+S"},
        {"historyAction", "Histórico...", "Ctrl+Shift+H"},
    };
    for (const auto& row : rows) {
      auto* action = form_->findChild<QAction*>(QString::fromLatin1(row.name));
      QVERIFY2(action, row.name);
      QVERIFY2(menu->actions().contains(action), row.name);
      QVERIFY2(form_->actions().contains(action), row.name);
      QCOMPARE(action->parent(), form_.get());
      QCOMPARE(action->text(), QString::fromUtf8(row.text));
      QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(row.key)));
      QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    }
    // The editor's own entries come first, the window's after them.
    QVERIFY(menu->actions().size() > 5);
    QCOMPARE(menu->actions().last()->objectName(),
             QStringLiteral("historyAction"));
  }
};

QTEST_MAIN(WindowActionsTest)
#include "window_actions_test.moc"
