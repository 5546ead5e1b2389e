// SPDX-License-Identifier: GPL-3.0-or-later
// The window's register setting: a file or a PostgreSQL server's URI, never
// a password (refused wherever the URI holds it, the choice before it kept,
// the password in no message and not in the settings' file); a server
// chosen from "Histórico..." is where the window's jobs take their numbers,
// the password coming from libpq's own file.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>

#include "core/platform/errors.h"
#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_error.h"
#include "core/sequence/sequence.h"
#include "gui/register/history_dialog.h"
#include "gui/register/register_setting.h"
#include "gui/register/series_box.h"
#include "gui/window/main.h"
#include "gui/window/save_dialog.h"
#include "tests/gui/gui_test_support.h"

#if VANTREL_TEST_POSTGRES
#include "tests/support/postgres_server.h"
#endif

namespace {

const QString kSecret = QStringLiteral("S3gr3do-9");

QString Refusal(const QString& shown) {
  return QStringLiteral(
             "o endereço \"%1\" traz uma senha, e a senha não fica nas "
             "configurações do programa: escreva o endereço sem ela e ponha a "
             "senha no arquivo de senhas do PostgreSQL (~/.pgpass no Linux, "
             "%APPDATA%\\postgresql\\pgpass.conf no Windows, ou o arquivo "
             "indicado por PGPASSFILE); o registro não foi trocado")
      .arg(shown);
}

// Everything the settings keep, as written to their file.
QByteArray SettingsBytes() {
  QSettings settings;
  settings.sync();
  QFile file(settings.fileName());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class RegisterSettingTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<QTemporaryDir> dir_;

  QString Path(const QString& name) const { return dir_->filePath(name); }

  // "Histórico..." in form, where `act` works the dialog as the user would.
  static void InHistory(TForm1& form,
                        const std::function<void(THistoryDialog&)>& act) {
    bool shown = false;
    THistoryDialog::SetNextAnswer([&](THistoryDialog& dialog) {
      shown = true;
      act(dialog);
    });
    form.findChild<QAction*>(QStringLiteral("historyAction"))->trigger();
    QVERIFY(shown);
  }
  // "Servidor..." answered with uri.
  static void TypeServer(THistoryDialog& dialog, const QString& uri) {
    WhenModal<QInputDialog>([uri](QInputDialog* box) {
      box->setTextValue(uri);
      box->accept();
    });
    dialog.findChild<QPushButton*>(QStringLiteral("serverRegister"))->click();
  }
  static QString ShownRegister(const THistoryDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("register"))->text();
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("VANTREL_REGISTER",
            QFile::encodeName(Path(QStringLiteral("registro.sqlite"))));
  }
  void cleanup() {
    THistoryDialog::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    TSaveDialog::SetNextAnswer(nullptr);
    qunsetenv("VANTREL_REGISTER");
    qunsetenv("PGPASSFILE");
  }

  void aPasswordIsNeverKept_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user:password@")
        << "postgresql://ana:" + kSecret + "@loja:5432/vantrel"
        << "postgresql://ana@loja:5432/vantrel";
    QTest::newRow("password=")
        << "postgres://loja/vantrel?user=ana&password=" + kSecret +
               "&sslmode=require"
        << "postgres://loja/vantrel?user=ana&sslmode="
           "require";
    // libpq decodes the parameter's name.
    QTest::newRow("pass%77ord=")
        << "postgresql://loja/vantrel?pass%77ord=" + kSecret
        << "postgresql://loja/vantrel";
  }
  // Refused in the setting itself and in the window's words, the register
  // chosen before kept.
  void aPasswordIsNeverKept() {
    QFETCH(QString, given);
    QFETCH(QString, shown);
    // A file: the history reads it (and finds no register) without a
    // server to wait for.
    const QString before = Path(QStringLiteral("anterior.sqlite"));
    ChooseRegister(before);
    try {
      ChooseRegister(given);
      QFAIL("a URI with a password was kept");
    } catch (const vantrel::RegisterError& e) {
      QCOMPARE(QString::fromUtf8(e.what()), Refusal(shown));
    }
    QCOMPARE(ChosenRegister(), before);

    TForm1 form;
    InHistory(form, [&](THistoryDialog& dialog) {
      BoxSeen seen;
      AnswerNextBox(&seen);
      TypeServer(dialog, given);
      QVERIFY(seen.seen);
      QCOMPARE(seen.icon, QMessageBox::Critical);
      QCOMPARE(seen.text, QString::fromStdString(vantrel::ErrorBoxText(
                              Refusal(shown).toStdString())));
      QCOMPARE(ShownRegister(dialog), "Registro: " + before);
    });
    QCOMPARE(ChosenRegister(), before);
    QVERIFY(!SettingsBytes().contains(kSecret.toUtf8()));
  }

  // What "Servidor..." will not take as a server, it does not take at all.
  void theServerBoxTakesOnlyAServer() {
    TForm1 form;
    InHistory(form, [&](THistoryDialog& dialog) {
      BoxSeen seen;
      AnswerNextBox(&seen);
      TypeServer(dialog, QStringLiteral("servidor/vantrel"));
      QCOMPARE(seen.text, QStringLiteral("\"servidor/vantrel\" não é o "
                                         "endereço de um servidor: o endereço "
                                         "começa com postgresql://."));
      // Blank is the box cancelled.
      seen = {};
      TypeServer(dialog, QStringLiteral("  "));
      QVERIFY(!seen.seen);
    });
    QCOMPARE(ChosenRegister(), QString());
  }

#if VANTREL_TEST_POSTGRES
  // A workstation whose setting names the server over TCP, its password in
  // PGPASSFILE: the window's jobs take their numbers there; with the wrong
  // password in the file, a job is refused before it writes, and says why
  // without the password.
  void aServerChosenInTheWindowGivesTheNumbers() {
    std::string why;
    vantrel::test::PostgresServer* server =
        vantrel::test::PostgresServer::Shared(why);
    if (server == nullptr) {
      QSKIP(why.c_str());
    }
    const std::string database = server->NewDatabase();
    const std::string role = "balcao_" + database;
    server->Sql("postgres", "CREATE ROLE " + role + " LOGIN PASSWORD '" +
                                kSecret.toStdString() + "'");
    server->Sql("postgres", "ALTER DATABASE " + database + " OWNER TO " + role);
    const QString uri =
        QString::fromStdString("postgresql://" + role + "@127.0.0.1:" +
                               std::to_string(server->Port()) + "/" + database);
    const QString passwords = Path(QStringLiteral("pgpass"));
    const auto writePasswords = [&](const QString& password) {
      QFile file(passwords);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(
          QString::fromStdString("127.0.0.1:" + std::to_string(server->Port()) +
                                 ":" + database + ":" + role + ":")
              .toUtf8() +
          password.toUtf8() + "\n");
      file.close();
      // libpq reads no password file others may read.
      QVERIFY(file.setPermissions(QFileDevice::ReadOwner |
                                  QFileDevice::WriteOwner));
    };
    writePasswords(kSecret);
    qputenv("PGPASSFILE", QFile::encodeName(passwords));

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    InHistory(form, [&](THistoryDialog& dialog) {
      TypeServer(dialog, uri);
      QCOMPARE(ShownRegister(dialog), "Registro: " + uri);
    });
    QCOMPARE(ChosenRegister(), uri);

    // The series row reads the server's names, without a word.
    BoxSeen reading;
    AnswerNextBox(&reading);
    form.findChild<QAction*>(QStringLiteral("useSeriesAction"))
        ->setChecked(true);
    auto* box = form.findChild<TSeriesBox*>();
    box->setEditText(QStringLiteral("Balcão"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY2(!reading.seen, qPrintable(reading.text));
    TMessageBox::SetNextAnswer(nullptr);
    const auto save = [&](const QString& file) {
      form.Memo1->SetBytes(vantrel::SequenceText(1, 5));
      TSaveDialog::SetNextAnswer([file](const QString&) { return file; });
      QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    };
    BoxSeen none;
    AnswerNextBox(&none);
    save(Path(QStringLiteral("a.txt")));
    QVERIFY2(!none.seen, qPrintable(none.text));
    TMessageBox::SetNextAnswer(nullptr);
    QVERIFY(QFile::exists(Path(QStringLiteral("a.txt"))));
    const auto runs = [&] {
      vantrel::Register reg(vantrel::OpenRegisterStore(
          uri.toStdString(), vantrel::RegisterOpen::kRead));
      return reg.History(std::nullopt);
    };
    QCOMPARE(runs().size(), std::size_t{1});
    QCOMPARE(runs()[0].series, std::string("Balcão"));
    QVERIFY(!QFile::exists(Path(QStringLiteral("registro.sqlite"))));

    writePasswords(QStringLiteral("Senha-Errada-1"));
    BoxSeen seen;
    AnswerNextBox(&seen);
    save(Path(QStringLiteral("b.txt")));
    QVERIFY2(seen.text.startsWith("o servidor do registro \"" + uri +
                                  "\" recusou o usuário ou a senha ("),
             qPrintable(seen.text));
    QVERIFY(!seen.text.contains(QStringLiteral("Senha-Errada-1")));
    QVERIFY(!QFile::exists(Path(QStringLiteral("b.txt"))));
    writePasswords(kSecret);
    QCOMPARE(runs().size(), std::size_t{1});
    QVERIFY(!SettingsBytes().contains(kSecret.toUtf8()));
  }
#endif
};

QTEST_MAIN(RegisterSettingTest)
#include "register_setting_test.moc"
