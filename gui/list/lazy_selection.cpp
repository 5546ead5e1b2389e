// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/lazy_selection.h"

#include <Qsci/qsciscintillabase.h>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>

namespace {

// The editor's primary selection, read when another program pastes it: it
// is what is selected then, as X11 means it, and nothing once the editor is
// gone.
class LazySelection : public QMimeData {
 public:
  explicit LazySelection(QsciScintillaBase* editor) : editor_(editor) {}

  QStringList formats() const override {
    return {QStringLiteral("text/plain"),
            QStringLiteral("text/plain;charset=utf-8")};
  }
  bool hasFormat(const QString& type) const override {
    return formats().contains(type);
  }

 protected:
  QVariant retrieveData(const QString& type,
                        QMetaType preferred) const override {
    if (!editor_ || !hasFormat(type)) {
      return {};
    }
    const long start =
        editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end =
        editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    QByteArray bytes(static_cast<qsizetype>(end - start) + 1, '\0');
    editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end,
                           bytes.data());
    bytes.chop(1);
    if (preferred.id() == QMetaType::QString) {
      return QString::fromUtf8(bytes);
    }
    return bytes;
  }

 private:
  QPointer<QsciScintillaBase> editor_;
};

}  // namespace

long SelectAllLazily(QsciScintillaBase& editor) {
  const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  editor.SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 0UL, length);
  // Marks the selection as changed, so the caret's move is reported with
  // the next paint as any other.
  editor.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARET, 0UL, 0L);
  QClipboard* clipboard = QApplication::clipboard();
  if (length > 0 && clipboard->supportsSelection()) {
    clipboard->setMimeData(new LazySelection(&editor), QClipboard::Selection);
  }
  return length;
}
