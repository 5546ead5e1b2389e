// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#include "core/platform/process_setup.h"
#include "gui/app/settings_location.h"
#include "gui/window/main.h"
#include "gui/window/program_icon.h"

namespace {

// The words the Portuguese catalogues leave out: QScintilla's leaves out
// its own context menu, and Qt's (6.4) the kinds its file dialog lists,
// renamed in Qt 6 to a context it does not have yet ("Folder").
class CatalogueGapsTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source,
                    const char* /*disambiguation*/, int /*n*/) const override {
    static const struct {
      const char* context;
      const char* english;
      const char* portuguese;
    } entries[] = {
        {"QsciScintilla", "&Undo", "&Desfazer"},
        {"QsciScintilla", "&Redo", "&Refazer"},
        {"QsciScintilla", "Cu&t", "Recor&tar"},
        {"QsciScintilla", "&Copy", "&Copiar"},
        {"QsciScintilla", "&Paste", "Co&lar"},
        {"QsciScintilla", "Delete", "Excluir"},
        {"QsciScintilla", "Select All", "Selecionar tudo"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "File", "Arquivo"},
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
        {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
        {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
    };
    for (const auto& entry : entries) {
      if (qstrcmp(context, entry.context) == 0 &&
          qstrcmp(source, entry.english) == 0) {
        return QString::fromUtf8(entry.portuguese);
      }
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

void LoadTranslation(QApplication& app, const QString& name) {
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The Windows program carries its catalogues inside (no files beside the
  // .exe); elsewhere they come from the system's Qt.
  if (translator->load(name, folder) ||
      translator->load(name, QStringLiteral(":/translations"))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

void SetUpApplication(QApplication& app) {
  QApplication::setOrganizationName(QStringLiteral("Vantrel"));
  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
  KeepSettingsBesidePortableProgram(QCoreApplication::applicationDirPath());
  QApplication::setWindowIcon(ProgramIcon());

  // The words the user reads are Brazilian Portuguese, whatever the
  // machine's language: Qt's own dialogs and the editor's menu included
  // (the gaps of their catalogues filled by a translator installed first,
  // so asked last: a catalogue that has the word wins).
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QApplication::installTranslator(new CatalogueGapsTranslator(&app));
  LoadTranslation(app, QStringLiteral("qtbase_pt_BR"));
  LoadTranslation(app, QStringLiteral("qscintilla_pt_br"));

#ifndef Q_OS_WIN
  // Tahoma is not a free face; Wine's metric-compatible one stands in.
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf",
                             "/usr/share/wine/fonts/tahomabd.ttf"}) {
      QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
  }
#endif
}

int RunVantrel(int& argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM")) {
    std::fputs(
        "vantrel: no display to show the window on (DISPLAY and "
        "WAYLAND_DISPLAY are unset).\n",
        stderr);
    return 1;
  }
#endif
  vantrel::SetUpProcess();
  QApplication app(argc, argv);
  SetUpApplication(app);
  TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
