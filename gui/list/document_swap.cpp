// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/document_swap.h"

#include <Qsci/qsciscintillabase.h>

#include <cstdint>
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

void DocumentSwap::SwapOut(const std::function<void()>& edit) {
  DropAfterShown();
  KeepShown();
  // The list's own step: its redo shows the new document again.
  editor_.SendScintilla(Sci::SCI_ADDUNDOACTION,
                        static_cast<unsigned long>(kSwapToken), 0L);
  ShowNew();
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

std::size_t DocumentSwap::KeepShown() {
  if (kept_.empty()) {
    void* list = editor_.SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
    editor_.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, list);
    kept_.push_back({list, {}});
    shown_ = 0;
  }
  kept_[shown_].size = ShownSize();
  return shown_;
}

DocumentSize DocumentSwap::ShownSize() const {
  // Line ends: Scintilla counts one line more, after the last one.
  return {static_cast<std::uint64_t>(editor_.SendScintilla(Sci::SCI_GETLENGTH)),
          static_cast<std::uint64_t>(
              editor_.SendScintilla(Sci::SCI_GETLINECOUNT) - 1)};
}

void* DocumentSwap::CreateDocument() const {
  // A list is plain text and never styled: without a style byte for each
  // character it takes half the memory, and the first edit far from where
  // the list was filled moves half as many bytes.
  return editor_.SendScintillaPtrResult(
      Sci::SCI_CREATEDOCUMENT, 0U,
      static_cast<std::intptr_t>(Sci::SC_DOCUMENTOPTION_STYLES_NONE));
}

void DocumentSwap::ShowFirst() {
  void* first = CreateDocument();
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, first);
  editor_.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, first);
}

void DocumentSwap::ShowNew() {
  // What a new document does not inherit from the one it replaces.
  const long codePage = editor_.SendScintilla(Sci::SCI_GETCODEPAGE);
  const long eolMode = editor_.SendScintilla(Sci::SCI_GETEOLMODE);
  const long tabWidth = editor_.SendScintilla(Sci::SCI_GETTABWIDTH);
  const long indent = editor_.SendScintilla(Sci::SCI_GETINDENT);
  const long useTabs = editor_.SendScintilla(Sci::SCI_GETUSETABS);
  const long collecting = editor_.SendScintilla(Sci::SCI_GETUNDOCOLLECTION);
  void* fresh = CreateDocument();  // our reference; showing adds the editor's
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, fresh);
  kept_.push_back({fresh, {}});
  shown_ = kept_.size() - 1;
  editor_.SendScintilla(Sci::SCI_SETCODEPAGE, codePage);
  editor_.SendScintilla(Sci::SCI_SETEOLMODE, eolMode);
  editor_.SendScintilla(Sci::SCI_SETTABWIDTH, tabWidth);
  editor_.SendScintilla(Sci::SCI_SETINDENT, indent);
  editor_.SendScintilla(Sci::SCI_SETUSETABS, useTabs);
  editor_.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, collecting);
}

void DocumentSwap::BeginReplace(bool keep) {
  if (!keep) {
    DropAll();
    // Held until the new one is shown, so that no empty document is made
    // and dropped in between; the old one goes when that reference does.
    void* list = editor_.SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
    editor_.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, list);
    ShowNew();
    editor_.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, list);
    // Nothing to undo or redo into: the new document stands alone.
    DropAll();
    return;
  }
  DropAfterShown();
  KeepShown();
  // The old document may be seen again only by undo: it takes edits (and
  // records them) as it did before.
  ShowNew();
  replacing_ = true;
  editor_.SendScintilla(Sci::SCI_BEGINUNDOACTION);
  editor_.SendScintilla(Sci::SCI_ADDUNDOACTION,
                        static_cast<unsigned long>(kSwapToken), 0L);
  editor_.SendScintilla(Sci::SCI_ENDUNDOACTION);
}

void DocumentSwap::CommitReplace() {
  if (!std::exchange(replacing_, false)) {
    return;
  }
  // The old document's half of the step is recorded only now, so that an
  // abandoned list leaves no step behind in it. Showing a document is
  // constant time, and nothing is painted in between.
  void* fresh = kept_[shown_].document;
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL,
                        kept_[shown_ - 1].document);
  editor_.SendScintilla(Sci::SCI_ADDUNDOACTION,
                        static_cast<unsigned long>(kSwapToken), 0L);
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, fresh);
  // A list just generated is as saved: what it holds is all there is.
  editor_.SendScintilla(Sci::SCI_SETSAVEPOINT);
}

void DocumentSwap::AbandonReplace() {
  if (!std::exchange(replacing_, false)) {
    return;
  }
  const Kept fresh = kept_.back();
  kept_.pop_back();
  shown_ = kept_.size() - 1;
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, kept_[shown_].document);
  editor_.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, fresh.document);
  if (kept_.size() == 1) {
    DropAll();
  }
}

std::vector<DocumentSize> DocumentSwap::AsideSizes() const {
  std::vector<DocumentSize> sizes;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (i != shown_) {
      sizes.push_back(kept_[i].size);
    }
  }
  return sizes;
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

DocumentSize DocumentSwap::PendingSize() const {
  if (pending_ < 0 && shown_ > 0) {
    return kept_[shown_ - 1].size;
  }
  if (pending_ > 0 && shown_ + 1 < kept_.size()) {
    return kept_[shown_ + 1].size;
  }
  return {};
}

bool DocumentSwap::ShowPending(const std::function<void()>& arrived) {
  const int step = std::exchange(pending_, 0);
  std::size_t index = 0;
  if (step < 0 && shown_ > 0) {
    index = shown_ - 1;
  } else if (step > 0 && shown_ + 1 < kept_.size()) {
    index = shown_ + 1;
  } else {
    return false;
  }
  kept_[shown_].size = ShownSize();
  const bool back = index < shown_;
  shown_ = index;
  editor_.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, kept_[index].document);
  arrived();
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
  replacing_ = false;
}
