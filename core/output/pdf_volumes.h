// SPDX-License-Identifier: GPL-3.0-or-later
// A job too large for one file that every reader opens quickly, written as
// volumes: NAME.pdf while the job fits in one, else NAME-001.pdf,
// NAME-002.pdf, ... Each volume holds whole pages (sheets), as many as the
// readers' bound or the user's smaller choice allows, numbered as the
// job's pages, and is saved safely on its own as soon as it is full.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_settings.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/platform/safe_file_writer.h"

namespace vantrel {

// The most pages a volume (1 to this) may be asked for.
inline constexpr std::uint64_t kMaxVolumePages =
    PdfLabelWriter::kMostPagesPerFile;
// More volumes than this are refused: their numbers have three digits.
inline constexpr std::uint64_t kMaxVolumes = 999;

// Why the pages a volume (as given) are refused: "as páginas por volume (0)
// estão fora do intervalo de 1 a 500000".
std::string VolumePagesProblem(std::string_view given);

// The pages a volume of the job holds at most: the readers' bound
// (PdfLabelWriter::MostPagesPerFile), or asked when it is smaller (0: the
// bound).
std::uint64_t VolumePages(const LabelSettings& settings, std::uint64_t asked);

// The volumes of a job of that many pages (one at least).
std::uint64_t VolumeCount(std::uint64_t jobPages, std::uint64_t volumePages);

// file itself when there is one volume; else the volume's number (from 1,
// three digits) before the extension: "rolo.pdf" -> "rolo-002.pdf".
std::string VolumeFileName(const std::string& file, std::uint64_t volume,
                           std::uint64_t volumes);

// Why a job of that many volumes cannot be written, in the user's words;
// empty when it can.
std::string VolumesProblem(std::uint64_t volumes);

// A volume once written: its file, the job's pages it holds (from 0) and
// the first and last label painted there.
struct PdfVolume {
  std::string file;
  std::uint64_t number = 1;  // from 1
  std::uint64_t volumes = 1;
  std::uint64_t firstPage = 0;
  std::uint64_t lastPage = 0;
  std::string firstLine;
  std::string lastLine;
};

// "páginas 1 a 500000, de 00000000000000 a 00000004999993": the range a
// volume holds, as the tool and the window say it.
std::string VolumeRangeText(const PdfVolume& volume);

class PdfVolumeWriter {
 public:
  // job: settings that know the job (LabelSettings::ForLines), so that its
  // pages, and the volumes, are known before the first file. written is
  // called as each volume is saved. Nothing is opened before the first
  // label.
  PdfVolumeWriter(std::string file, const LabelSettings& job,
                  std::uint64_t volumePages,
                  std::function<void(const PdfVolume&)> written = {});
  PdfVolumeWriter(const PdfVolumeWriter&) = delete;
  PdfVolumeWriter& operator=(const PdfVolumeWriter&) = delete;

  // As PdfLabelWriter's: each label goes to the volume of its page.
  void Add(std::string_view line);
  void AddAt(std::uint64_t label, std::string_view line);
  // Writes and saves the last volume (and an empty one when no label came).
  void Finish();
  // Drops the volume being written; those already saved stay.
  void Abort() noexcept;

  std::uint64_t Volumes() const { return volumes_; }
  const std::vector<PdfVolume>& Written() const { return written_; }

 private:
  void Open(std::uint64_t volume, std::uint64_t labelsBefore);
  void Close();

  std::string file_;
  LabelSettings job_;
  LabelPlacement placement_;
  std::uint64_t jobPages_;
  std::uint64_t volumePages_;
  std::uint64_t volumes_;
  std::function<void(const PdfVolume&)> notify_;
  std::vector<PdfVolume> written_;
  std::uint64_t labels_ = 0;
  std::uint64_t volume_ = 0;  // the one open, from 0
  std::optional<SafeFileWriter> out_;
  std::optional<SafeFileSink> sink_;
  std::optional<PdfLabelWriter> pdf_;
};

}  // namespace vantrel
