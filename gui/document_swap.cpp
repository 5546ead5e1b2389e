// SPDX-License-Identifier: GPL-3.0-or-later
#include "document_swap.h"

#include <Qsci/qsciscintillabase.h>

#include <utility>

namespace {

using Sci = QsciScintillaBase;

// Marks the undo steps that put a whole list aside; no other container
// step is ever recorded, but a foreign one must not move documents.
constexpr long kSwapToken = 0x56A1;

}  // namespace

DocumentSwap::DocumentSwap(QsciScintillaBase& editor) : editor_(editor) {}

DocumentSwap::~DocumentSwap() { DropAll(); }

bool DocumentSwap::AppliesToSelection() const {
  if (editor_.SendScintilla(Sci::SCI_GETREADONLY) != 0 ||
      editor_.SendScintilla(Sci::SCI_GETUNDOCOLLECTION) == 0) {
    return false;
  }
  const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
  return length >= kSwapBytes &&
         editor_.SendScintilla(Sci::SCI_GETSELECTIONS) == 1 &&
         editor_.SendScintilla(Sci::SCI_GETSELECTIONMODE) ==
             Sci::SC_SEL_STREAM &&
         editor_.SendScintilla(Sci::SCI_GETSELECTIONSTART) == 0 &&
         editor_.SendScintilla(Sci::SCI_GETSELECTIONEND) == length;
}

void DocumentSwap::SwapOut(const DocumentCounts& shown,
                           const std::function<void()>& edit) {
  DropAfterShown();
  if (kept_.empty()) {
    void* list = editor_.SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
    editor_.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, list);
    kept_.push_back({list, {}});
    shown_ = 0;
  }
  kept_[shown_].counts = shown;
  // What a new document does not inherit from the one it replaces.
  const long codePage = editor_.SendScintilla(Sci::SCI_GETCODEPAGE);
  const long eolMode = editor_.SendScintilla(Sci::SCI_GETEOLMODE);
  const long tabWidth = editor_.SendScintilla(Sci::SCI_GETTABWIDTH);
  const long indent = editor_.SendScintilla(Sci::SCI_GETINDENT);
  const long useTabs = editor_.SendScintilla(Sci::SCI_GETUSETABS);
  // The list's own step: its redo shows the new document again.
  editor_.SendScintilla(Sci::SCI_ADDUNDOACTION,
                        static_cast<unsigned long>(kSwapToken), 0L);
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL,
                        static_cast<void*>(nullptr));
  void* fresh = editor_.SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
  editor_.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, fresh);
  kept_.push_back({fresh, {0, shown.columns}});
  shown_ = kept_.size() - 1;
  editor_.SendScintilla(Sci::SCI_SETCODEPAGE, codePage);
  editor_.SendScintilla(Sci::SCI_SETEOLMODE, eolMode);
  editor_.SendScintilla(Sci::SCI_SETTABWIDTH, tabWidth);
  editor_.SendScintilla(Sci::SCI_SETINDENT, indent);
  editor_.SendScintilla(Sci::SCI_SETUSETABS, useTabs);
  // The new document's first step, undone as one with what is typed over
  // the list.
  editor_.SendScintilla(Sci::SCI_BEGINUNDOACTION);
  editor_.SendScintilla(Sci::SCI_ADDUNDOACTION,
                        static_cast<unsigned long>(kSwapToken), 0L);
  if (edit) {
    edit();
  }
  editor_.SendScintilla(Sci::SCI_ENDUNDOACTION);
}

bool DocumentSwap::OnStep(int modificationType, int token) {
  if (swapping_ || token != kSwapToken) {
    return false;
  }
  // The document cannot change while Scintilla is inside its undo: the
  // swap waits until it has returned.
  if ((modificationType & Sci::SC_PERFORMED_UNDO) && shown_ > 0) {
    pending_ = -1;
  } else if ((modificationType & Sci::SC_PERFORMED_REDO) &&
             shown_ + 1 < kept_.size()) {
    pending_ = 1;
  }
  return true;
}

bool DocumentSwap::ShowPending(
    const DocumentCounts& shown,
    const std::function<void(const DocumentCounts&)>& arrived) {
  const int step = std::exchange(pending_, 0);
  std::size_t index = 0;
  if (step < 0 && shown_ > 0) {
    index = shown_ - 1;
  } else if (step > 0 && shown_ + 1 < kept_.size()) {
    index = shown_ + 1;
  } else {
    return false;
  }
  kept_[shown_].counts = shown;
  const bool back = index < shown_;
  shown_ = index;
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, kept_[index].document);
  arrived(kept_[index].counts);
  // The shown document's own half of the swap, so that its undo and redo
  // chain stands where the user left it.
  swapping_ = true;
  editor_.SendScintilla(back ? Sci::SCI_UNDO : Sci::SCI_REDO);
  swapping_ = false;
  if (back) {
    // Where Scintilla leaves the caret when it undoes a removal: after the
    // text it put back, in view.
    editor_.SendScintilla(Sci::SCI_GOTOPOS,
                          editor_.SendScintilla(Sci::SCI_GETLENGTH));
  }
  return true;
}

void DocumentSwap::OnUserEdit() {
  if (!swapping_) {
    DropAfterShown();
  }
}

void DocumentSwap::DropAfterShown() {
  while (kept_.size() > shown_ + 1) {
    editor_.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, kept_.back().document);
    kept_.pop_back();
  }
  if (kept_.size() == 1) {
    DropAll();
  }
}

void DocumentSwap::DropAll() {
  for (const Kept& kept : kept_) {
    editor_.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, kept.document);
  }
  kept_.clear();
  shown_ = 0;
  pending_ = 0;
}
