// The pieces of the window that Qt has no exact counterpart for: spin
// buttons bound to a separate field, the list editor, the save dialog with a
// seam for tests, and the guard that turns a failed action into the error
// box.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "system_memory.h"

class QToolButton;

// A field that takes a whole number: plain decimal, no group separators,
// nothing but digits accepted, arrow keys step it, no wrapping at the ends.
class TEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Takes what the user typed as the value without waiting for the field to
  // lose the focus; text that is no number in range is put back to the last
  // valid value. Returns the value, which is then also what the field shows.
  std::int32_t CommitText();
};

// Two stacked arrow buttons that step the field they are bound to, like the
// up-down control of the desktop this tool was drawn for. They never take
// the focus, so the caret stays in the field.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);

  void Associate(TEdit* edit);

  // Read from the bound field, whose typed text it takes first (and so may
  // rewrite: see TEdit::CommitText).
  std::int32_t Position();
  void SetPosition(std::int32_t value);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<TEdit> edit_;
  QToolButton* up_;
  QToolButton* down_;
};

// The sequence list: a QScintilla editor set up as a plain text box. Enter
// and paste give CR LF, text is UTF-8 inside, long lines wrap.
//
// Cost. Nothing a keystroke does may grow with the list: the editor is told
// of no insert or delete after the fact (QScintilla would hand every one to
// its accessibility bridge, which counts the characters from the start of
// the text), only before it; that bridge is not even created until an
// assistive tool listens (it would count them again on every caret update);
// and wrapping stays off while every line fits the width, so a list of
// short lines is never laid out as a whole.
//
// Edits: LinesChanged(firstLine, lastLine) is the one place that learns
// which lines an edit touched. It is emitted once per user action (a key, a
// paste, a drop, an undo or redo, a menu entry) after the text has changed,
// or from the event loop for edits made outside any event; the range may
// reach one line past what really changed, and its cost does not depend on
// the size of the list. A generation emits nothing: its lines are valid by
// construction and the lines it replaces are gone. SetBytes emits the whole
// text once.
//
// Removing a whole long list (Delete, Backspace, Cut or typing over it)
// puts its document aside and shows a new one instead of copying the text
// into Scintilla's undo record; undo shows it again, redo puts it aside
// again, each a step of the ordinary undo chain. Such a swap emits
// DocumentSwapped and no LinesChanged for the document shown again: its
// marks (Scintilla markers) went aside with it and are still right. A
// generation or SetBytes lets the documents put aside go.
class TMemo : public QsciScintilla {
  Q_OBJECT
 public:
  // The editor's own bound: Scintilla keeps the start of every line as an
  // int unless a document is made "large", which QScintilla never asks for,
  // and QScintilla passes positions as int (as long, 32 bits on Windows).
  // Text past INT_MAX bytes overflows those starts: the editor asserts or
  // draws from wild positions.
  static constexpr std::uint64_t kMaxBytes = 0x7FFFFFFF;
  // The longest generated list the editor holds, lines of 16 bytes.
  static constexpr std::uint64_t kMaxLines = kMaxBytes / 16;

  // Below this size the whole list is removed the ordinary way: its undo
  // record costs little, and a list this short may be the start-up text,
  // whose marks were never set.
  static constexpr long kSwapBytes = 1L << 20;

  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;
  TMemo(const TMemo&) = delete;
  TMemo& operator=(const TMemo&) = delete;

  // The bound edits and generations are held to; tests put a small one.
  std::uint64_t MaxBytes() const { return maxBytes_; }
  void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }

  // Empties the editor; a generation is not worth an undo record of the
  // list it replaces (that would double the memory of a long list).
  void Clear();
  // Stop repainting, edit notifications and undo recording while a list
  // goes in, and take them up again once it is all there.
  void BeginUpdate();
  void EndUpdate();
  // Called after each block with the lines added so far; false stops.
  using Progress = std::function<bool(std::uint64_t linesDone)>;
  // Appends the sequence of a range straight from the generator, block by
  // block into a buffer sized once. last < first adds nothing. Returns false
  // when progress stopped it part-way. Throws std::bad_alloc when the editor
  // runs out of memory on the way and std::length_error past MaxBytes.
  bool AppendSequence(std::int32_t first, std::int32_t last,
                      const Progress& progress = nullptr);
  // Replaces the text; std::length_error past MaxBytes.
  void SetBytes(std::string_view utf8);

  // The text as it is now, without a copy; valid until the next edit.
  std::string_view Bytes() const;
  long Lines() const;

  // Whether Scintilla wraps now: only while some line is wider than the
  // list.
  bool Wrapping() const;

 public slots:
  // Selects the whole list without copying it for the X11 primary
  // selection: another program asking for it gets the text then.
  void selectAll(bool select = true) override;
  void undo() override;
  void redo() override;
  void cut() override;
  void removeSelectedText() override;

 signals:
  void LinesChanged(long firstLine, long lastLine);
  // Ctrl+B or the context menu: show the caret line's barcode.
  void PreviewRequested();
  // F8 or the context menu: go to the next line that is not a sequence line.
  void NextInvalidRequested();
  // Another document is shown: a whole list was put aside or came back.
  void DocumentSwapped();

 public:
  // The editor's own menu with the list's entries added; the caller owns it.
  QMenu* CreateContextMenu();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void OnModified(int position, int type, int length, int token);
  long LineOf(long position) const;
  // Counts the long lines among the lines of an edit already made.
  void Settle();
  // Ends a user action: undoes a refused edit's removal, sets wrapping,
  // emits LinesChanged and tells the user of a refusal.
  void Flush();
  void ScheduleFlush();
  // Closes one level of event handling, ending the user's action (Flush)
  // when it was the outermost; passes the handler's result on.
  bool LeaveEvent(bool handled);
  // Lines in [firstLine, lastLine] wider than the list.
  std::uint64_t CountLongLines(long firstLine, long lastLine) const;
  // Takes the width in characters afresh and, when it changed, recounts.
  void Measure();
  void Recount();
  void UpdateWrap();

  // Whether the selection is the whole of a list long enough to swap.
  bool SwapsOnRemoval() const;
  // Puts the shown document aside, shows an empty one and runs `edit` in
  // it, within the undo step that brings the old one back.
  void SwapOut(const std::function<void()>& edit);
  // Shows the neighbour an undo or redo reached, once Scintilla is done.
  void ApplyPendingSwap();
  void Show(std::size_t index);
  // Lets go of the documents redo could have reached / of all of them.
  void DropAfterShown();
  void DropSwapped();
  void SyncModified();

  struct Swapped {
    void* document = nullptr;
    std::uint64_t longLines = 0;
    long columns = 0;
  };
  // Documents linked by swaps, oldest first; each holds a reference of
  // ours. Empty while no swap is reachable by undo or redo.
  std::vector<Swapped> swapped_;
  std::size_t shown_ = 0;
  // -1: undo reached the swap that led to the shown document; +1: redo
  // reached the one that leads on from it; 0: none.
  int pendingSwap_ = 0;
  bool swapping_ = false;
  std::uint64_t maxBytes_ = kMaxBytes;
  int updateDepth_ = 0;
  int eventDepth_ = 0;
  bool flushQueued_ = false;
  bool recountAtEnd_ = false;
  // Characters a line may have and still be drawn on one row.
  long columns_ = 0;
  std::uint64_t longLines_ = 0;
  // Byte range, in today's positions, of the edit not yet counted; and of
  // all edits of the action not yet announced. -1: none.
  long countStart_ = -1;
  long countEnd_ = -1;
  long touchedStart_ = -1;
  long touchedEnd_ = -1;
  bool removedInAction_ = false;
  bool refused_ = false;
};

// How many lines the list may take: what memory allows and what the editor
// holds (maxLines, TMemo::kMaxLines unless a test puts its own), whichever
// is less. Measured (bench/window_ratio.py), the editor holds about 36 bytes
// a line once settled and peaks near 39 while a list goes in; planning with
// 48 and half of the memory the machine has free leaves room for everything
// else.
struct ListBudget {
  static constexpr std::uint64_t kBytesPerLine = 48;
  static std::uint64_t MaxLines(std::uint64_t availableBytes,
                                std::uint64_t maxLines = TMemo::kMaxLines);
};

using vantrel::AvailableMemoryBytes;

// The save dialog: default extension, file types and options as the product
// needs them. Tests answer it through SetNextAnswer instead of a real dialog.
class TSaveDialog : public QObject {
  Q_OBJECT
 public:
  // Gets the name the dialog would show first; returns the name the user
  // confirmed, or a null/empty string for "cancel".
  using Answer = std::function<QString(const QString& proposed)>;

  explicit TSaveDialog(QObject* parent = nullptr);

  QString FileName;
  QString DefaultExt = QStringLiteral("txt");
  QStringList Filter;

  // Shows the dialog modally over parent; true when a name was confirmed,
  // which is then in FileName.
  bool Execute(QWidget* parent);

  // The dialog as it would be shown, for Execute and for tests to inspect.
  QFileDialog* CreateDialog(QWidget* parent) const;

  // The answer for the next Execute; nullptr puts the real dialog back.
  static void SetNextAnswer(Answer answer);

 private:
  static Answer& NextAnswer();
};

// The program's message boxes, titled "Vantrel": the error report and the
// questions. Tests answer them through SetNextAnswer instead of a real box.
class TMessageBox {
 public:
  struct Shown {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
  };
  // Gets the box as it would be shown; returns the button pressed.
  using Answer = std::function<QMessageBox::StandardButton(const Shown&)>;

  static QMessageBox::StandardButton Show(
      QWidget* parent, QMessageBox::Icon icon, const QString& text,
      QMessageBox::StandardButtons buttons,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

  // The answer for the next box; nullptr puts the real box back.
  static void SetNextAnswer(Answer answer);

 private:
  static Answer& NextAnswer();
};

// Shows the application's error report: a modal box titled "Vantrel" with an
// error icon and an OK button, the message by the period rule.
void ShowErrorReport(QWidget* parent, const QString& message);

// Runs one action so that no exception reaches Qt's event loop: a failure
// goes to the error report and the window carries on.
void RunGuarded(QWidget* parent, const std::function<void()>& action);

// A busy cursor for as long as an action runs; it only shows when the
// action outlasts the next repaint, so short actions do not flicker.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Holds the list's repainting, edit notifications and undo recording off for as
// long as it lives, so that a list goes in as one change.
class MemoUpdate {
 public:
  explicit MemoUpdate(TMemo* memo) : memo_(memo) { memo_->BeginUpdate(); }
  ~MemoUpdate() { memo_->EndUpdate(); }
  MemoUpdate(const MemoUpdate&) = delete;
  MemoUpdate& operator=(const MemoUpdate&) = delete;

 private:
  TMemo* memo_;
};
