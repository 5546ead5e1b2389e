// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/save_actions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "core/platform/safe_file_writer.h"
#include "core/register/list_numbers.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"
#include "gui/list/memo.h"
#include "gui/modal/message_box.h"
#include "gui/modal/progress.h"
#include "gui/register/run_recorder.h"
#include "gui/window/save_dialog.h"

namespace {

// Before a save that loses characters: how many, and whether to go on.
bool AcceptsLostCharacters(QWidget* parent, std::uint64_t lost) {
  if (lost == 0) {
    return true;
  }
  const QString text =
      lost == 1 ? QStringLiteral(
                      "1 caractere da lista não existe na codificação "
                      "do arquivo (Windows-1252) e será gravado como "
                      "\"?\".")
                : QStringLiteral(
                      "%1 caracteres da lista não existem na "
                      "codificação do arquivo (Windows-1252) e serão "
                      "gravados como \"?\".")
                      .arg(QLocale().toString(qulonglong{lost}));
  return TMessageBox::Show(
             parent, QMessageBox::Warning,
             text + QStringLiteral("\n\nDeseja salvar assim mesmo?"),
             QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No) == QMessageBox::Yes;
}

// The file as a run names it: whole, in the system's way.
std::string RunDestination(const QString& fileName) {
  return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())
      .toStdString();
}

}  // namespace

SaveActions::SaveActions(QWidget* window, TSaveDialog& dialog,
                         RunRecorder* recorder)
    : window_(window), dialog_(dialog), recorder_(recorder) {}

void SaveActions::SaveList(std::int32_t first, std::int32_t last,
                           vantrel::ListKind kind, const TMemo& list) {
  if (!AskFileName(first, last, kind)) {
    return;
  }
  // Counted in place: a long list is copied once, by the conversion, and
  // only when it holds anything but ASCII.
  std::uint64_t lost = 0;
  {
    BusyCursor busy;
    lost = vantrel::CountLostInWindows1252(list.Bytes());
  }
  if (!AcceptsLostCharacters(window_, lost)) {
    return;
  }
  const std::string fileName = dialog_.FileName.toStdString();
  // The numbers the list holds, as the user may have edited it: those are
  // what the file gives out.
  const RunJob job{vantrel::RunKind::kList, RunDestination(dialog_.FileName),
                   [&list] { return vantrel::ListNumbers(list.Bytes()); }};
  WriteAsRun(recorder_, job, [&] {
    BusyCursor busy;
    vantrel::WriteSequenceFile(fileName, list.Bytes());
    return true;
  });
}

void SaveActions::OfferStraightToFile(std::int32_t first, std::int32_t last,
                                      const QString& why) {
  const auto answer = TMessageBox::Show(
      window_, QMessageBox::Question,
      why + QStringLiteral("\n\nDeseja salvar a sequência direto em um "
                           "arquivo?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) {
    SaveStraightToFile(first, last);
  }
}

bool SaveActions::AskFileName(std::int32_t first, std::int32_t last,
                              vantrel::ListKind kind) {
  dialog_.FileName =
      QString::fromStdString(vantrel::SuggestedFileName(first, last, kind));
  return dialog_.Execute(window_);
}

void SaveActions::SaveStraightToFile(std::int32_t first, std::int32_t last) {
  if (!AskFileName(first, last, vantrel::ListKind::kRun)) {
    return;
  }
  const RunJob job{vantrel::RunKind::kList, RunDestination(dialog_.FileName),
                   [first, last] {
                     return std::vector<vantrel::NumberRange>{{first, last}};
                   }};
  WriteAsRun(recorder_, job, [&] {
    vantrel::SafeFileWriter writer(dialog_.FileName.toStdString());

    ProgressBox progress(window_, QStringLiteral("Gravando"), 300);
    const bool done = vantrel::WriteSequenceRange(
        writer, first, last, [&](std::uint64_t written, std::uint64_t total) {
          const bool going = progress.Report(written, total);
          // The window stays responsive and the cancel button live.
          QCoreApplication::processEvents();
          return going && !progress.Cancelled();
        });
    if (!done) {
      return false;  // the writer drops its new file; any earlier file is
                     // untouched
    }
    progress.SetText(QStringLiteral("Concluindo a gravação no disco..."));
    QCoreApplication::processEvents();
    if (progress.Cancelled()) {
      return false;  // closing: not even a complete file replaces the
                     // earlier one
    }
    writer.Commit();
    return true;
  });
}
