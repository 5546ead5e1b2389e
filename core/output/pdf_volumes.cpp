// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output/pdf_volumes.h"

#include <algorithm>
#include <utility>

namespace vantrel {

std::string VolumePagesProblem(std::string_view given) {
  return "as páginas por volume (" + std::string(given) +
         ") estão fora do intervalo de 1 a " + std::to_string(kMaxVolumePages);
}

std::uint64_t VolumePages(const LabelSettings& settings, std::uint64_t asked) {
  const std::uint64_t most = PdfLabelWriter::MostPagesPerFile(settings);
  return asked == 0 ? most : std::min(asked, most);
}

std::uint64_t VolumeCount(std::uint64_t jobPages, std::uint64_t volumePages) {
  const std::uint64_t per = std::max<std::uint64_t>(1, volumePages);
  return std::max<std::uint64_t>(1, (jobPages + per - 1) / per);
}

std::string VolumeFileName(const std::string& file, std::uint64_t volume,
                           std::uint64_t volumes) {
  if (volumes <= 1) {
    return file;
  }
  std::string number = std::to_string(volume);
  if (number.size() < 3) {
    number.insert(0, 3 - number.size(), '0');
  }
  // The extension is the name's last dot after its last folder, when the
  // name has more than the extension.
  const std::size_t slash = file.find_last_of("/\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot <= start) {
    return file + "-" + number;
  }
  return file.substr(0, dot) + "-" + number + file.substr(dot);
}

std::string VolumesProblem(std::uint64_t volumes) {
  if (volumes <= kMaxVolumes) {
    return {};
  }
  return "o trabalho daria " + std::to_string(volumes) +
         " arquivos, mais que " + std::to_string(kMaxVolumes) +
         ": peça mais páginas por volume";
}

std::string VolumeRangeText(const PdfVolume& volume) {
  std::string text = "páginas " + std::to_string(volume.firstPage + 1) + " a " +
                     std::to_string(volume.lastPage + 1);
  if (!volume.firstLine.empty()) {
    text += ", de " + volume.firstLine + " a " + volume.lastLine;
  }
  return text;
}

PdfVolumeWriter::PdfVolumeWriter(std::string file, const LabelSettings& job,
                                 std::uint64_t volumePages,
                                 std::function<void(const PdfVolume&)> written)
    : file_(std::move(file)),
      job_(job),
      placement_(job.Placement()),
      jobPages_(placement_.JobPages().value_or(0)),
      volumePages_(std::max<std::uint64_t>(1, volumePages)),
      volumes_(VolumeCount(jobPages_, volumePages_)),
      notify_(std::move(written)) {}

void PdfVolumeWriter::Open(std::uint64_t volume, std::uint64_t labelsBefore) {
  if (pdf_ && volume == volume_) {
    return;
  }
  Close();
  volume_ = volume;
  const std::uint64_t first = volume * volumePages_;
  const std::uint64_t last =
      std::min(first + volumePages_, std::max<std::uint64_t>(jobPages_, 1)) - 1;
  out_.emplace(VolumeFileName(file_, volume + 1, volumes_));
  sink_.emplace(*out_);
  PdfStructure structure;
  structure.jobPageNumbers = true;
  pdf_.emplace(*sink_, job_, structure, PageSelection(PageRange{first, last}));
  pdf_->SkipLabels(labelsBefore);
}

void PdfVolumeWriter::Close() {
  if (!pdf_) {
    return;
  }
  pdf_->Finish();
  out_->Commit();
  PdfVolume done;
  done.file = VolumeFileName(file_, volume_ + 1, volumes_);
  done.number = volume_ + 1;
  done.volumes = volumes_;
  done.firstPage = volume_ * volumePages_;
  done.lastPage =
      done.firstPage + std::max<std::uint64_t>(pdf_->Pages(), 1) - 1;
  done.firstLine = pdf_->FirstLine();
  done.lastLine = pdf_->LastLine();
  pdf_.reset();
  sink_.reset();
  out_.reset();
  written_.push_back(done);
  if (notify_) {
    notify_(written_.back());
  }
}

void PdfVolumeWriter::Add(std::string_view line) {
  const auto copies = static_cast<std::uint64_t>(placement_.Options().copies);
  const std::uint64_t firstVolume =
      placement_.Place(labels_).page / volumePages_;
  const std::uint64_t lastVolume =
      placement_.Place(labels_ + copies - 1).page / volumePages_;
  // A line whose copies straddle two volumes goes to both; each keeps the
  // copies on its own pages.
  for (std::uint64_t v = std::max(firstVolume, pdf_ ? volume_ : firstVolume);
       v <= lastVolume; ++v) {
    Open(v, labels_);
    pdf_->Add(line);
  }
  labels_ += copies;
}

void PdfVolumeWriter::AddAt(std::uint64_t label, std::string_view line) {
  Open(placement_.Place(label).page / volumePages_, 0);
  pdf_->AddAt(label, line);
}

void PdfVolumeWriter::Finish() {
  if (!pdf_ && written_.empty()) {
    Open(0, 0);
  }
  Close();
}

void PdfVolumeWriter::Abort() noexcept {
  pdf_.reset();
  sink_.reset();
  if (out_) {
    out_->Abort();
    out_.reset();
  }
}

}  // namespace vantrel
