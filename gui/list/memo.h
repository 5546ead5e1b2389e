// SPDX-License-Identifier: GPL-3.0-or-later
// The list: a QScintilla editor set up as a plain text box. Enter and paste
// give CR LF, text is UTF-8 inside, long lines wrap. It holds bytes; what
// they mean (a range, a line format) is its caller's business.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QList>
#include <QPointer>

#include "gui/list/document_swap.h"
#include "gui/list/edit_tracker.h"

class QAction;

// Cost. Nothing a keystroke does may grow with the list: the editor is told
// of no insert or delete after the fact (QScintilla would hand every one to
// its accessibility bridge, which counts the characters from the start of
// the text), only before it; that bridge is not even created until an
// assistive tool listens (memo_accessible.h); and long lines wrap through
// the project's QScintilla, which gives a short line its one row without
// laying it out, so a list of short lines is never laid out as a whole.
//
// Edits: LinesChanged(firstLine, lastLine) is the one place that learns
// which lines an edit touched. It is emitted once per user action (a key, a
// paste, a drop, an undo or redo, a menu entry) after the text has changed,
// or from the event loop for edits made outside any event; the range may
// reach one line past what really changed, and its cost does not depend on
// the size of the list. Text appended inside BeginUpdate/EndUpdate emits
// nothing: the caller knows what it put in, and the lines it replaced are
// gone. SetBytes emits the whole text once.
//
// An insertion past the bound (MaxBytes) is refused whole: the list stays as
// it was and EditRefused tells the caller, from the event loop once the
// action is over.
//
// Removing a whole long list swaps its document (document_swap.h). Such a
// swap emits DocumentSwapped and no LinesChanged for the document shown
// again: its marks (Scintilla markers) went aside with it and are still
// right. SetBytes, Clear and EndUpdate let the documents put aside go,
// unless the update replaced the list keeping it (Replace).
class TMemo : public QsciScintilla {
  Q_OBJECT
 public:
  // The editor's own bound: Scintilla keeps the start of every line as an
  // int unless a document is made "large", which QScintilla never asks for,
  // and QScintilla passes positions as int (as long, 32 bits on Windows).
  // Text past INT_MAX bytes overflows those starts: the editor asserts or
  // draws from wild positions.
  static constexpr std::uint64_t kMaxBytes = 0x7FFFFFFF;

  explicit TMemo(QWidget* parent = nullptr);
  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  // The bound edits and appends are held to; tests put a small one.
  std::uint64_t MaxBytes() const { return maxBytes_; }
  void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }

  // Empties the editor; new text is not worth an undo record of the text it
  // replaces (that would double the memory of a long list).
  void Clear();
  // Stop repainting, edit notifications and undo recording while a list
  // goes in, and take them up again once it is all there.
  void BeginUpdate();
  void EndUpdate();
  // Inside BeginUpdate/EndUpdate: what the editor holds is not yet what it
  // shows, and may be half a list.
  bool Updating() const { return updateDepth_ > 0; }
  // Makes room for `bytes` more at once, so that a list appended block by
  // block does not grow the buffer step by step. std::length_error past
  // MaxBytes, std::bad_alloc when memory runs out.
  void Reserve(std::uint64_t bytes);
  // Appends text at the end. std::length_error past MaxBytes,
  // std::bad_alloc when memory runs out.
  void AppendBytes(std::string_view utf8);
  // Replaces the text; std::length_error past MaxBytes.
  void SetBytes(std::string_view utf8);

  // Inside an update: a new, empty list takes the shown one's place in
  // constant time, whatever it holds. With keep, the shown list waits aside
  // and EndUpdate makes the replacement one step of the undo chain (undo
  // shows the old list again, redo the new one); without, it and every list
  // put aside are let go. Emits DocumentSwapped.
  void Replace(bool keep);
  // Inside an update after Replace(true): the new list is let go and the
  // old one is shown again as it was, with its caret, view and undo chain.
  // Emits DocumentSwapped.
  void RestoreReplaced();
  // Runs `work`, which shows a list of `lines` lines again for an undo or
  // redo: a long one keeps the editor busy for seconds in one call.
  using LongSwap =
      std::function<void(std::uint64_t lines, const std::function<void()>&)>;
  // Undo and redo that show a list of at least LongSwapBytes run through
  // `longSwap` (the caller's busy cursor and progress).
  void SetLongSwap(LongSwap longSwap) { longSwap_ = std::move(longSwap); }
  // Tests put a small bound.
  void SetLongSwapBytes(std::uint64_t bytes) { longSwapBytes_ = bytes; }
  // Some 0.4 s to show again on a current PC: four million lines.
  static constexpr std::uint64_t kLongSwapBytes = 4000000ULL * 16;

  // The lists put aside for undo and redo, each still in memory.
  std::vector<DocumentSize> AsideSizes() const { return swap_.AsideSizes(); }

  // The text as it is now, without a copy; valid until the next edit.
  std::string_view Bytes() const;
  long Lines() const;

  // Lines of at most this many bytes with no tab or control character are
  // drawn on one row, by the widest glyph of the face and the list's width;
  // longer ones are laid out to wrap.
  long FitLength() const;

  // Entries the context menu shows after the editor's own: the caller's
  // commands, which stay the caller's (the menu only lists them).
  void SetMenuActions(const QList<QAction*>& actions);

 public slots:
  // Selects the whole list without copying it for the X11 primary
  // selection (lazy_selection.h).
  void selectAll(bool select = true) override;
  void undo() override;
  void redo() override;
  void cut() override;
  void removeSelectedText() override;

 signals:
  void LinesChanged(long firstLine, long lastLine);
  // An insertion was refused: the list would have grown past `maxBytes`.
  void EditRefused(std::uint64_t maxBytes);
  // A paste or drop came with `count` NUL characters, which the editor
  // cannot hold in a line; they were left out and the rest went in. Told
  // from the event loop, once the action is over.
  void NulsLeftOut(qsizetype count);
  // Another document is shown: a whole list was put aside or came back.
  // Inside an update the list is not complete yet: see UpdateEnded.
  void DocumentSwapped();
  // The outermost EndUpdate is done: the list is all there and shown, with
  // its caret where it stays.
  void UpdateEnded();

 public:
  // The editor's own menu with the entries of SetMenuActions added; the
  // caller owns it.
  QMenu* CreateContextMenu();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  // Pastes and drops come through here.
  QByteArray fromMimeData(const QMimeData* source,
                          bool& rectangular) const override;

 private:
  void OnModified(int position, int type, int length, int token);
  long LineOf(long position) const;
  // Scintilla catches its own allocation failures and only records them.
  void ThrowIfOutOfMemory();
  // Ends a user action: undoes a refused edit's removal, emits LinesChanged
  // and, from the event loop, EditRefused.
  void Flush();
  void ScheduleFlush();
  // Closes one level of event handling, ending the user's action (Flush)
  // when it was the outermost; passes the handler's result on.
  bool LeaveEvent(bool handled);

  // Whether removing the selection puts the list aside.
  bool SwapsOnRemoval() const;
  // Puts the list aside and runs `edit` in the new document.
  void SwapOut(const std::function<void()>& edit);
  // Shows the document an undo or redo reached, once Scintilla is done.
  void ApplyPendingSwap();
  // Has Scintilla make its per-line row tables for a list just shown.
  void BuildRowTables();
  void SyncModified();

  DocumentSwap swap_;
  // Within an update: the list was replaced keeping the old one for undo.
  bool keepUndo_ = false;
  // Where the user was in a list shown again by RestoreReplaced.
  struct View {
    long anchor = 0;
    long caret = 0;
    long firstLine = 0;
  };
  View replacedView_;
  std::optional<View> restoredView_;
  std::uint64_t maxBytes_ = kMaxBytes;
  LongSwap longSwap_;
  std::uint64_t longSwapBytes_ = kLongSwapBytes;
  // Set while a long swap runs: its progress box lets events through, and
  // the action's end (Flush) is for the code that started it.
  bool inLongSwap_ = false;
  int updateDepth_ = 0;
  int eventDepth_ = 0;
  bool flushQueued_ = false;
  // The edits of the action not yet announced.
  EditTracker edits_;
  QList<QPointer<QAction>> menuActions_;
};

// Holds the list's repainting, edit notifications and undo recording off
// for as long as it lives, so that a list goes in as one change.
class MemoUpdate {
 public:
  explicit MemoUpdate(TMemo* memo) : memo_(memo) { memo_->BeginUpdate(); }
  ~MemoUpdate() { memo_->EndUpdate(); }
  MemoUpdate(const MemoUpdate&) = delete;
  MemoUpdate& operator=(const MemoUpdate&) = delete;

 private:
  TMemo* memo_;
};
