// SPDX-License-Identifier: GPL-3.0-or-later
// Removing a whole long list without copying it into the undo record.
//
// Delete, Backspace, Cut or typing over a selection of the whole list would
// have Scintilla copy the list into its undo record: seconds and the list's
// memory once more. Instead the list's document is put aside and a new one
// is shown; undo shows the old one again, redo puts it aside again, each a
// step of the ordinary undo chain. The steps are container steps of
// Scintilla's undo record, one at the end of the document put aside and one
// at the start of the new one; the swap itself waits until Scintilla is out
// of its undo or redo.
//
// A generated list replaces the shown one the same way (BeginReplace): the
// new document is filled while the old one waits aside, and only a complete
// list makes the replacement a step of the undo chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QsciScintillaBase;

// The size of a document put aside, as it was when it went: its bytes and
// its line ends.
struct DocumentSize {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
};

class DocumentSwap {
 public:
  // Below this size a whole text is removed the ordinary way: its undo
  // record costs little, and a text this short may be the start-up text,
  // whose marks were never set.
  static constexpr long kSwapBytes = 1L << 20;

  explicit DocumentSwap(QsciScintillaBase& editor);
  // Gives the documents back while the editor still stands (a member of
  // the editor goes before its base).
  ~DocumentSwap();
  DocumentSwap(const DocumentSwap&) = delete;
  DocumentSwap& operator=(const DocumentSwap&) = delete;

  // Replaces the editor's own first document by an empty one of the kind
  // every list gets; call it before any text goes in.
  void ShowFirst();

  // Whether removing the selection would swap: the editor is editable,
  // records undo, and the one selection is the whole of a long text.
  bool AppliesToSelection() const;

  // Puts the shown document aside and shows a new, empty
  // one with the same settings, whose first undo step brings the old one
  // back; `edit` (may be empty) runs inside that step, as Scintilla undoes
  // a replaced selection as one with what was typed over it.
  void SwapOut(const std::function<void()>& edit);

  // A container step came by in Scintilla's notifications; true when it is
  // one of ours (the swap is then pending until ShowPending).
  bool OnStep(int modificationType, int token);
  bool Pending() const { return pending_ != 0; }
  // The size of the document ShowPending would show; zero when none.
  DocumentSize PendingSize() const;
  // Shows the document an undo or redo reached; `arrived` runs once it is
  // shown, before the document's own half of the step runs in it. False
  // when nothing was pending.
  bool ShowPending(const std::function<void()>& arrived);

  // A new edit cuts Scintilla's redo chain, and with it the way to any
  // document a redo would have shown.
  void OnUserEdit();
  // Lets go of every document put aside: nothing can reach them any more.
  void DropAll();

  // Shows a new, empty document with the same settings in constant time,
  // whatever the shown one holds. With `keep` the shown one waits aside until
  // CommitReplace or AbandonReplace, and every document a redo would have shown
  // goes; without, it and every document put aside are let go. Call it with
  // undo recording off: the new document's first step is recorded here.
  void BeginReplace(bool keep);
  // The new document is complete: undo shows the old one again, redo the
  // new one, each as one step.
  void CommitReplace();
  // Lets the new document go and shows the old one again, as it was; its
  // undo chain is untouched.
  void AbandonReplace();
  bool Replacing() const { return replacing_; }

  // The documents put aside (the shown one is not among them).
  std::vector<DocumentSize> AsideSizes() const;

 private:
  struct Kept {
    void* document = nullptr;
    DocumentSize size;
  };
  void DropAfterShown();
  DocumentSize ShownSize() const;
  // Keeps the shown document, unless it is kept already; returns its index.
  std::size_t KeepShown();
  // A new, empty document with one reference, ours.
  void* CreateDocument() const;
  // Shows a new, empty document with the shown one's settings and keeps it.
  void ShowNew();

  QsciScintillaBase& editor_;
  // Documents linked by swaps, oldest first; each holds a reference of
  // ours. Empty while no swap is reachable by undo or redo.
  std::vector<Kept> kept_;
  std::size_t shown_ = 0;
  // -1: undo reached the swap that led to the shown document; +1: redo
  // reached the one that leads on from it; 0: none.
  int pending_ = 0;
  // Set while the shown document's own half of a step runs.
  bool swapping_ = false;
  // Set between BeginReplace (keeping) and its commit or abandon.
  bool replacing_ = false;
};
