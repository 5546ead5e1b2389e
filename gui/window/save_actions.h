// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways a sequence reaches a file, both through the window's save
// dialog with the range's suggested name: "Salvar como..." writes the list
// as it is, after a warning when the file's code page (Windows-1252) lacks
// some of its characters; a range too long for the list is streamed
// straight to the file instead, with progress and a way to cancel.
#pragma once

#include <QString>

#include <cstdint>

#include "core/sequence/sequence.h"

class QWidget;
class RunRecorder;
class TMemo;
class TSaveDialog;

class SaveActions {
 public:
  // Boxes and progress show over `window`. With a recorder (a series is
  // chosen), what a save writes is a run of the series.
  SaveActions(QWidget* window, TSaveDialog& dialog,
              RunRecorder* recorder = nullptr);

  // "Salvar como...": the list as it is to the file the user names; the
  // name offered is that of the range's run, or of its reprint.
  void SaveList(std::int32_t first, std::int32_t last, vantrel::ListKind kind,
                const TMemo& list);
  // Tells the user why the list cannot hold the range and offers to save
  // it straight to a file instead.
  void OfferStraightToFile(std::int32_t first, std::int32_t last,
                           const QString& why);

 private:
  // Puts the suggested name of the range into the save dialog and shows it;
  // true when the user confirmed a name, which is then in its FileName.
  bool AskFileName(std::int32_t first, std::int32_t last,
                   vantrel::ListKind kind);
  // The same dialog and name as "Salvar como...", then the sequence streamed
  // to the file with progress and a way to cancel.
  void SaveStraightToFile(std::int32_t first, std::int32_t last);

  QWidget* window_;
  TSaveDialog& dialog_;
  RunRecorder* recorder_;
};
