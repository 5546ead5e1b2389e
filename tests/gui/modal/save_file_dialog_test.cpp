// SPDX-License-Identifier: GPL-3.0-or-later
// Where the save dialogs open and where a name typed alone goes: the
// user's Documents first, then the folder last saved to, the list's and the
// labels' each their own; never the folder the program was started from.
#include <QAbstractProxyModel>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include "gui/barcode/barcode_export_dialog.h"
#include "gui/labels/label_export_dialog.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"
#include "gui/window/save_dialog.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"

namespace {

// Where a dialog opens when nothing is remembered.
QString FirstFolder() {
  const QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? QDir::cleanPath(documents)
                                      : QDir::homePath();
}

// The list's dialog answered with `answer`; the name it was offered.
QString SaveList(TSaveDialog& dialog, const QString& answer) {
  TSaveDialog::SetNextAnswer([answer](const QString&) { return answer; });
  return dialog.Execute(nullptr) ? dialog.FileName : QString();
}

QString ExportLabels(const QString& answer) {
  TLabelExportDialog::SetNextAnswer(
      [answer](const LabelProposal& proposed, LabelPurpose) {
        return std::optional<LabelJob>(LabelJob{
            vantrel::test::GoodSettings(proposed.style, proposed.paper), false,
            answer});
      });
  const std::optional<LabelJob> job = TLabelExportDialog::Execute(
      nullptr, LabelProposal{}, LabelPurpose::kExport, {});
  return job ? job->fileName : QString();
}

QString ExportBarcode(const QString& answer) {
  TExportDialog::SetNextAnswer([answer](const ExportChoice& proposed) {
    ExportChoice choice = proposed;
    choice.fileName = answer;
    return std::optional<ExportChoice>(choice);
  });
  const std::optional<ExportChoice> choice =
      TExportDialog::Execute(nullptr, ExportChoice{});
  return choice ? choice->fileName : QString();
}

}  // namespace

class SaveFileDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settings_;
  QTemporaryDir work_;  // the program's folder, as the Start menu gives it
  QTemporaryDir list_;
  QTemporaryDir labels_;

 private slots:
  void initTestCase() {
    QVERIFY(settings_.isValid() && work_.isValid() && list_.isValid() &&
            labels_.isValid());
    SetUpTestApplication(settings_.path());
  }
  void init() {
    QSettings().clear();
    QDir::setCurrent(work_.path());
  }
  void cleanup() {
    TSaveDialog::SetNextAnswer(nullptr);
    TLabelExportDialog::SetNextAnswer(nullptr);
    TExportDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
  }

  // Documents the first time; then each kind of file in the folder it was
  // last saved to, unmoved by the other kind's saves.
  void eachDialogOpensWhereItsKindWasLastSaved() {
    TSaveDialog list;
    list.FileName = QStringLiteral("Dados-005-a-012");
    const auto listOpensIn = [&] {
      const std::unique_ptr<QFileDialog> dialog(list.CreateDialog(nullptr));
      return QDir::cleanPath(dialog->directory().absolutePath());
    };
    QCOMPARE(listOpensIn(), FirstFolder());
    QCOMPARE(StartFolder(save_folders::kLabels), FirstFolder());
    QVERIFY(listOpensIn() != QDir::cleanPath(work_.path()));

    QCOMPARE(SaveList(list, list_.filePath("a.txt")), list_.filePath("a.txt"));
    QCOMPARE(listOpensIn(), QDir::cleanPath(list_.path()));
    QCOMPARE(StartFolder(save_folders::kLabels), FirstFolder());

    QCOMPARE(ExportLabels(labels_.filePath("e.pdf")),
             labels_.filePath("e.pdf"));
    QCOMPARE(StartFolder(save_folders::kLabels),
             QDir::cleanPath(labels_.path()));
    QCOMPARE(listOpensIn(), QDir::cleanPath(list_.path()));

    // The single barcode's export goes with the labels.
    QTemporaryDir barcode;
    QCOMPARE(ExportBarcode(barcode.filePath("c.svg")),
             barcode.filePath("c.svg"));
    QCOMPARE(StartFolder(save_folders::kLabels),
             QDir::cleanPath(barcode.path()));
    QCOMPARE(listOpensIn(), QDir::cleanPath(list_.path()));
  }

  // A name typed alone is saved in the folder the dialog showed, whichever
  // folder the program was started from.
  void aNameTypedAloneGoesToTheFolderShown() {
    QSettings().setValue(save_folders::kList, list_.path());
    QSettings().setValue(save_folders::kLabels, labels_.path());
    TSaveDialog list;
    QCOMPARE(SaveList(list, QStringLiteral("lista.txt")),
             list_.filePath("lista.txt"));
    QCOMPARE(ExportLabels(QStringLiteral("etiquetas")),
             labels_.filePath("etiquetas.pdf"));
    QCOMPARE(ExportBarcode(QStringLiteral("codigo")),
             labels_.filePath("codigo.svg"));

    // The same through Qt's own dialog, typed as a user would.
    QString shownIn;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      shownIn = dialog->directory().absolutePath();
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) {
        dialog->reject();
        return;
      }
      name->setText(QStringLiteral("digitado"));
      QTest::keyClick(name, Qt::Key_Return);
    });
    SaveFileRequest request;
    request.filters = {QStringLiteral("Arquivo txt (*.txt)")};
    request.suffixes = {QStringLiteral("txt")};
    request.fileName = QStringLiteral("Dados-1-a-2");
    request.folderKey = save_folders::kList;
    const std::optional<SaveFileChoice> typed =
        AskSaveFileName(nullptr, request);
    QCOMPARE(QDir::cleanPath(shownIn), QDir::cleanPath(list_.path()));
    QVERIFY(typed);
    QCOMPARE(typed->fileName, list_.filePath("digitado.txt"));
    QCOMPARE(QDir(work_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList());
  }

  // A remembered folder that is gone, or a setting that is no folder, gives
  // way to Documents.
  void aFolderGoneGivesWayToDocuments_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("removed") << QDir(settings_.path()).filePath("gone");
    QTest::newRow("relative") << QStringLiteral(".");
    QTest::newRow("a file") << QDir(settings_.path()).filePath("file");
    QTest::newRow("empty") << QString();
  }
  void aFolderGoneGivesWayToDocuments() {
    QFETCH(QString, stored);
    QFile file(QDir(settings_.path()).filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QSettings().setValue(save_folders::kList, stored);
    QCOMPARE(StartFolder(save_folders::kList), FirstFolder());
  }

  // Double quotes cannot be in a name; the dialog says so and stays open,
  // and nothing is saved under another name.
  void aQuotedNameIsRefusedInTheDialog() {
    QCOMPARE(QuotedNameRefusal(QStringLiteral("Pedido urgente 12")), QString());
    const QString refusal = QuotedNameRefusal(QStringLiteral("a\"b"));
    QVERIFY2(refusal.contains(QStringLiteral("\"a\"b\"")) &&
                 refusal.contains(QStringLiteral("aspas")),
             qPrintable(refusal));

    QSettings().setValue(save_folders::kLabels, labels_.path());
    BoxSeen box;
    bool stillOpen = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name) {
        AnswerNextBox(&box);
        name->setText(QStringLiteral("Pedido \"urgente\" 12"));
        QTest::keyClick(name, Qt::Key_Return);
        stillOpen = dialog->isVisible();
      }
      dialog->reject();
    });
    SaveFileRequest request;
    request.filters = {QStringLiteral("Documento PDF (*.pdf)")};
    request.suffixes = {QStringLiteral("pdf")};
    request.folderKey = save_folders::kLabels;
    QVERIFY(!AskSaveFileName(nullptr, request));
    QVERIFY(box.seen);
    QVERIFY(stillOpen);
    QCOMPARE(box.text,
             QuotedNameRefusal(QStringLiteral("Pedido \"urgente\" 12")));
    QCOMPARE(QDir(labels_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList());
  }

  // Qt's dialog lists a file's size and date as the program writes them,
  // whatever the system's locale; a folder's kind is in Portuguese too.
  void listsFilesInTheProgramsWords() {
    QFile file(list_.filePath(QStringLiteral("lista.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0123456789ab");
    QVERIFY(file.flush());  // before the time, which a later write would move
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(9, 5)),
                             QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QDir(list_.path()).mkdir(QStringLiteral("pasta")));
    SaveFileRequest request;
    request.filters = {QStringLiteral("Todos (*)")};
    request.suffixes = {QStringLiteral("txt")};
    const std::unique_ptr<QFileDialog> dialog(
        CreateSaveFileDialog(nullptr, request, list_.path()));
    const QAbstractProxyModel* shown = dialog->proxyModel();
    QVERIFY(shown);
    const auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel());
    QVERIFY(files);
    const auto row = [&](const QString& name) {
      return shown->mapFromSource(files->index(list_.filePath(name)));
    };
    QTRY_VERIFY(row(QStringLiteral("lista.txt")).isValid());
    const QModelIndex listed = row(QStringLiteral("lista.txt"));
    QTRY_COMPARE(listed.siblingAtColumn(3).data().toString(),
                 QStringLiteral("17/12/2026 09:05"));
    QCOMPARE(listed.siblingAtColumn(1).data().toString(),
             QStringLiteral("12 bytes"));
    // Each system's own word for a folder: Windows says "File Folder".
#ifdef _WIN32
    const QString folderKind = QStringLiteral("Pasta de arquivos");
#else
    const QString folderKind = QStringLiteral("Pasta");
#endif
    QTRY_COMPARE(
        row(QStringLiteral("pasta")).siblingAtColumn(2).data().toString(),
        folderKind);
  }
};

QTEST_MAIN(SaveFileDialogTest)
#include "save_file_dialog_test.moc"
