// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/file_dialog_locale.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class ProgramLocaleModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != kSizeColumn && index.column() != kDateColumn)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale;
    if (index.column() == kDateColumn) {
      return locale.toString(info.lastModified(), QLocale::ShortFormat);
    }
    // A folder has no size shown, as in the model itself.
    return info.isDir() ? QString() : locale.formattedDataSize(info.size());
  }
};

}  // namespace

void UseProgramLocale(QFileDialog& dialog) {
  dialog.setProxyModel(new ProgramLocaleModel(&dialog));
}
