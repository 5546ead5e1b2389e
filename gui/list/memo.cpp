// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/memo.h"

#include <Qsci/qsciscintillabase.h>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "gui/list/input_method.h"
#include "gui/list/lazy_selection.h"
#include "gui/list/memo_accessible.h"
#include "gui/list/wrap_fit.h"

namespace {

// The notifications the list asks for: enough to refuse an insertion past
// the bound and to know where each edit lands, none that QScintilla would
// turn into work proportional to the text.
constexpr long kEditEvents = QsciScintillaBase::SC_MOD_INSERTCHECK |
                             QsciScintillaBase::SC_MOD_BEFOREINSERT |
                             QsciScintillaBase::SC_MOD_BEFOREDELETE |
                             QsciScintillaBase::SC_MOD_CONTAINER;

// Room for the user's first edits after a list goes in: without it the first
// keystroke makes Scintilla copy the whole text into a new, larger buffer.
constexpr std::uint64_t kEditRoom = 64 * 1024;

}  // namespace

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent), swap_(*this) {
  DeferAccessibility(staticMetaObject);
  swap_.ShowFirst();
  setUtf8(true);
  setEolMode(QsciScintilla::EolWindows);
  setEolVisibility(false);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
  for (int margin = 0; margin < margins(); ++margin) {
    setMarginWidth(margin, 0);
    setMarginLineNumbers(margin, false);
    setMarginSensitivity(margin, false);
  }
  setFolding(QsciScintilla::NoFoldStyle);
  setBraceMatching(QsciScintilla::NoBraceMatch);
  setAutoIndent(false);
  // Long lines wrap, always: the project's QScintilla gives a short line
  // its one row without laying it out (wrap_fit.h), so wrapping costs nothing
  // for a list of short lines, and turning it on and off would rewrap every
  // line each time.
  setWrapMode(QsciScintilla::WrapWord);
  SendScintilla(SCI_SETHSCROLLBAR, 0L);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Annotations are not used; shown, Scintilla lays out every line an edit
  // adds to learn their height.
  SendScintilla(SCI_ANNOTATIONSETVISIBLE, static_cast<long>(ANNOTATION_HIDDEN));
  // Scintilla keeps a layout for every line by default, some 270 bytes a
  // line of a long list; the caret line is enough.
  SendScintilla(SCI_SETLAYOUTCACHE, static_cast<long>(SC_CACHE_CARET));

  // Scintilla sizes its styles in points: 12 pt is 16 px at 96 dpi.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(12);
  // Where Courier New is missing and the system falls back to a face of
  // varying width (a fresh Wine does), the list takes a fixed-width face of
  // the system's: the digits line up, and the fit length that spares
  // wrapping measures the face the lines are drawn in.
  if (!QFontInfo(font).fixedPitch()) {
    const bool liberation =
        QFontDatabase::families().contains(QStringLiteral("Liberation Mono"));
    font.setFamily(
        liberation
            ? QStringLiteral("Liberation Mono")
            : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  }
  setFont(font);

  SendScintilla(SCI_SETMODEVENTMASK, kEditEvents);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int,
                 int, int token,
                 int) { OnModified(position, type, length, token); });
  // Zooming changes how many characters fit a row.
  connect(this, &QsciScintillaBase::SCN_ZOOM, this,
          [this] { MeasureWrapFit(*this); });
  MeasureWrapFit(*this);
}

void TMemo::Clear() { SetBytes({}); }

void TMemo::BeginUpdate() {
  if (updateDepth_++ > 0) {
    return;
  }
  setUpdatesEnabled(false);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
}

void TMemo::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) {
    return;
  }
  if (std::exchange(keepUndo_, false)) {
    // The undo record holds the replacement (or, for a list shown again,
    // the user's own steps): it stays.
    swap_.CommitReplace();
  } else {
    swap_.DropAll();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
  }
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_SETMODEVENTMASK, kEditEvents);
  BuildRowTables();
  if (const std::optional<View> view = std::exchange(restoredView_, {})) {
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(view->anchor),
                  view->caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  static_cast<unsigned long>(view->firstLine));
  } else {
    SendScintilla(SCI_GOTOPOS, 0L);
  }
  SyncModified();
  setUpdatesEnabled(true);
  viewport()->update();
  emit UpdateEnded();
}

void TMemo::Replace(bool keep) {
  if (updateDepth_ == 0) {
    return;
  }
  const View view{SendScintilla(SCI_GETANCHOR),
                  SendScintilla(SCI_GETCURRENTPOS),
                  SendScintilla(SCI_GETFIRSTVISIBLELINE)};
  if (keep) {
    // The old list goes aside recording undo, as it will be used again.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  }
  swap_.BeginReplace(keep);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  keepUndo_ = keep;
  replacedView_ = view;
  restoredView_.reset();
  edits_.Forget();
  emit DocumentSwapped();
}

void TMemo::RestoreReplaced() {
  if (updateDepth_ == 0 || !swap_.Replacing()) {
    return;
  }
  swap_.AbandonReplace();
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  edits_.Forget();
  restoredView_ = replacedView_;
  emit DocumentSwapped();
}

void TMemo::ThrowIfOutOfMemory() {
  if (SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
    SendScintilla(SCI_SETSTATUS, static_cast<long>(SC_STATUS_OK));
    throw std::bad_alloc();
  }
}

void TMemo::Reserve(std::uint64_t bytes) {
  const auto length = static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
  if (bytes > maxBytes_ || length + bytes > maxBytes_) {
    throw std::length_error("the list cannot hold this text");
  }
  SendScintilla(SCI_ALLOCATE,
                static_cast<unsigned long>(length + bytes + kEditRoom));
  ThrowIfOutOfMemory();
}

void TMemo::AppendBytes(std::string_view utf8) {
  if (utf8.empty()) {
    return;
  }
  const auto length = static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
  if (utf8.size() > maxBytes_ || length + utf8.size() > maxBytes_) {
    throw std::length_error("the list cannot hold this text");
  }
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                utf8.data());
  ThrowIfOutOfMemory();
}

void TMemo::SetBytes(std::string_view utf8) {
  if (utf8.size() > maxBytes_) {
    throw std::length_error("the list cannot hold this text");
  }
  // No undo reaches past new text: a list put aside gives its memory back
  // before the new text takes any.
  swap_.DropAll();
  const long mask = SendScintilla(SCI_GETMODEVENTMASK);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                utf8.data());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, updateDepth_ > 0 ? 0L : 1L);
  SendScintilla(SCI_SETMODEVENTMASK, mask);
  edits_.Forget();
  if (updateDepth_ > 0) {
    return;
  }
  emit LinesChanged(0, Lines() - 1);
}

std::string_view TMemo::Bytes() const {
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
  if (length == 0) {
    return {};
  }
  const auto* text =
      static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return {text, length};
}

long TMemo::Lines() const { return SendScintilla(SCI_GETLINECOUNT); }

void TMemo::OnModified(int position, int type, int length, int token) {
  if (type & SC_MOD_CONTAINER) {
    if (swap_.OnStep(type, token)) {
      ScheduleFlush();
    }
    return;
  }
  if (type & SC_MOD_INSERTCHECK) {
    // QScintilla hands the length over as an int: a negative one is an
    // insertion too long for it to tell.
    const auto size = static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
    if (length < 0 || size + static_cast<std::uint64_t>(length) > maxBytes_) {
      SendScintilla(SCI_CHANGEINSERTION, std::uintptr_t{0}, "");
      edits_.Refused();
      ScheduleFlush();
    }
    return;
  }
  if (length <= 0 || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) {
    return;
  }
  if (type & SC_PERFORMED_USER) {
    swap_.OnUserEdit();
  }
  if (type & SC_MOD_BEFOREINSERT) {
    edits_.Inserted(position, length);
  } else {
    edits_.Removed(position, length);
  }
  ScheduleFlush();
}

long TMemo::LineOf(long position) const {
  return SendScintilla(SCI_LINEFROMPOSITION,
                       static_cast<unsigned long>(position));
}

void TMemo::ScheduleFlush() {
  if (flushQueued_) {
    return;
  }
  flushQueued_ = true;
  // Edits made outside any event of the list (by code) are announced from
  // the event loop; those of an event when the event has been handled.
  QMetaObject::invokeMethod(
      this,
      [this] {
        flushQueued_ = false;
        if (eventDepth_ == 0) {
          Flush();
        }
      },
      Qt::QueuedConnection);
}

void TMemo::Flush() {
  if (inLongSwap_) {
    return;
  }
  ApplyPendingSwap();
  if (const auto refusal = edits_.TakeRefusal()) {
    // The insertion went nowhere, but a selection it was to replace is
    // already gone: the action's own undo step brings it back.
    if (refusal->removedFirst) {
      SendScintilla(SCI_UNDO);
    }
    // Told after the event, not from inside Scintilla's change: whoever
    // hears it may show a box.
    QMetaObject::invokeMethod(
        this, [this] { emit EditRefused(maxBytes_); }, Qt::QueuedConnection);
  }
  const std::optional<EditTracker::Range> touched = edits_.TakeTouched();
  if (!touched) {
    return;
  }
  const long first = LineOf(touched->first);
  const long last = LineOf(touched->last);
  // QScintilla only says so itself for the notifications left out above.
  emit textChanged();
  emit LinesChanged(first, last);
}

bool TMemo::event(QEvent* event) {
  ++eventDepth_;
  return LeaveEvent(QsciScintilla::event(event));
}

bool TMemo::viewportEvent(QEvent* event) {
  ++eventDepth_;
  return LeaveEvent(QsciScintilla::viewportEvent(event));
}

bool TMemo::LeaveEvent(bool handled) {
  if (--eventDepth_ == 0 && (edits_.Pending() || swap_.Pending())) {
    Flush();
  }
  return handled;
}

long TMemo::FitLength() const { return WrapFitLength(*this); }

void TMemo::resizeEvent(QResizeEvent* event) {
  QsciScintilla::resizeEvent(event);
  MeasureWrapFit(*this);
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (std::optional<QVariant> answer = CaretLineQuery(*this, query)) {
    return *answer;
  }
  return QsciScintilla::inputMethodQuery(query);
}

QByteArray TMemo::fromMimeData(const QMimeData* source,
                               bool& rectangular) const {
  QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
  // Scintilla's line-end conversion of a paste stops at its first NUL and
  // drops the rest without a word: the NULs go, everything else goes in.
  const qsizetype nuls = text.count('\0');
  if (nuls > 0) {
    text.removeIf([](char c) { return c == '\0'; });
    // Told after the event: whoever hears it may show a box.
    auto* self = const_cast<TMemo*>(this);
    QMetaObject::invokeMethod(
        self, [self, nuls] { emit self->NulsLeftOut(nuls); },
        Qt::QueuedConnection);
  }
  return text;
}

void TMemo::selectAll(bool select) {
  if (!select) {
    QsciScintilla::selectAll(false);
    return;
  }
  emit QSCN_SELCHANGED(SelectAllLazily(*this) > 0);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  // A list has no use for tabs: Tab moves on to the next control, as in any
  // other text box of the window; Ctrl+Tab still types one.
  const auto key = event->key();
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
      !(event->modifiers() & Qt::ControlModifier)) {
    QWidget::focusNextPrevChild(key == Qt::Key_Tab &&
                                !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
    // The desktop's other key for the context menu, besides the Menu key.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint(),
                                modifiers);
    contextMenuEvent(&menuEvent);
    return;
  }
  if (SwapsOnRemoval()) {
    // The keys of Scintilla's own map that remove a selection, and typed
    // text, which replaces it.
    if ((key == Qt::Key_X && modifiers == Qt::ControlModifier) ||
        (key == Qt::Key_Delete && modifiers == Qt::ShiftModifier)) {
      cut();
      return;
    }
    if ((key == Qt::Key_Delete && modifiers == Qt::NoModifier) ||
        (key == Qt::Key_Backspace &&
         (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))) {
      SwapOut({});
      return;
    }
    const bool typed =
        !(modifiers &
          (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        ((!event->text().isEmpty() && event->text()[0].isPrint()) ||
         key == Qt::Key_Return || key == Qt::Key_Enter);
    if (typed) {
      SwapOut([this, event] { QsciScintilla::keyPressEvent(event); });
      return;
    }
  }
  QsciScintilla::keyPressEvent(event);
}

void TMemo::undo() {
  QsciScintilla::undo();
  ApplyPendingSwap();
}

void TMemo::redo() {
  QsciScintilla::redo();
  ApplyPendingSwap();
}

void TMemo::cut() {
  if (!SwapsOnRemoval()) {
    QsciScintilla::cut();
    return;
  }
  SendScintilla(SCI_COPY);
  SwapOut({});
}

void TMemo::removeSelectedText() {
  if (!SwapsOnRemoval()) {
    QsciScintilla::removeSelectedText();
    return;
  }
  SwapOut({});
}

bool TMemo::SwapsOnRemoval() const {
  return updateDepth_ == 0 && swap_.AppliesToSelection();
}

void TMemo::SwapOut(const std::function<void()>& edit) {
  edits_.StartOver();
  swap_.SwapOut(edit);
  emit DocumentSwapped();
  if (edits_.WasRefused()) {
    // Nothing went in: the list comes back as if never touched.
    SendScintilla(SCI_UNDO);
    ApplyPendingSwap();
  }
  SyncModified();
  ScheduleFlush();
}

void TMemo::ApplyPendingSwap() {
  if (!swap_.Pending() || inLongSwap_) {
    return;
  }
  bool shown = false;
  const auto show = [this, &shown] {
    shown = swap_.ShowPending([this] {
      // Edits of the action were made in the document now put aside.
      edits_.Forget();
    });
    if (shown) {
      BuildRowTables();
    }
  };
  const DocumentSize size = swap_.PendingSize();
  if (longSwap_ && size.bytes >= longSwapBytes_) {
    const QScopedValueRollback<bool> busy(inLongSwap_, true);
    longSwap_(size.lines, show);
  } else {
    show();
  }
  if (!shown) {
    return;
  }
  emit textChanged();
  emit DocumentSwapped();
  SyncModified();
}

void TMemo::BuildRowTables() {
  // Scintilla gives every line one row until some line takes two, and then
  // builds its per-line row tables for the whole document at once, inside
  // that keystroke: 5-10 ms a million lines, ten keystrokes' worth. A list
  // that has just come in gets them now instead, with the rest of its cost.
  // Hiding a line is what makes them; the line shows again at once, with
  // nothing painted in between.
  SendScintilla(SCI_HIDELINES, 1UL, 1L);
  SendScintilla(SCI_SHOWLINES, 1UL, 1L);
}

void TMemo::SyncModified() {
  // QScintilla keeps the flag from save point notifications, which a
  // change of document and a container step do not send.
  const bool modified = SendScintilla(SCI_GETMODIFY) != 0;
  if (modified != isModified()) {
    if (modified) {
      emit SCN_SAVEPOINTLEFT();
    } else {
      emit SCN_SAVEPOINTREACHED();
    }
  }
}

QMenu* TMemo::CreateContextMenu() {
  QMenu* menu = createStandardContextMenu();
  if (!menu) {
    menu = new QMenu(this);
  }
  // QScintilla's Delete goes straight to Scintilla, past removeSelectedText.
  const QString deleteText =
      QCoreApplication::translate("QsciScintilla", "Delete");
  for (QAction* action : menu->actions()) {
    if (action->text() == deleteText) {
      action->disconnect(this);
      connect(action, &QAction::triggered, this, [this] {
        if (SwapsOnRemoval()) {
          SwapOut({});
        } else {
          SendScintilla(SCI_CLEAR);
        }
      });
    }
  }
  bool separated = false;
  for (QAction* action : menuActions_) {
    if (!action) {
      continue;
    }
    if (!std::exchange(separated, true)) {
      menu->addSeparator();
    }
    menu->addAction(action);
  }
  return menu;
}

void TMemo::SetMenuActions(const QList<QAction*>& actions) {
  menuActions_.clear();
  for (QAction* action : actions) {
    menuActions_.append(action);
  }
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->globalPos();
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  if (event->reason() == QContextMenuEvent::Mouse) {
    // The menu acts on the line clicked ("Código de barras" shows it), as
    // the caret goes there, unless the click is on the selection, which the
    // menu's Cut and Copy are for.
    const QPoint local = viewport()->mapFromGlobal(at);
    const long clicked = SendScintilla(SCI_POSITIONFROMPOINT,
                                       static_cast<unsigned long>(local.x()),
                                       static_cast<long>(local.y()));
    const long from = SendScintilla(SCI_GETSELECTIONSTART);
    const long to = SendScintilla(SCI_GETSELECTIONEND);
    if (clicked >= 0 && (from == to || clicked < from || clicked > to)) {
      SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(clicked));
    }
  } else {
    // From the keyboard, at the caret, just below its line.
    const auto x =
        static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret));
    const auto y =
        static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret));
    const auto height = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0UL));
    const QPoint below = viewport()->rect().contains(QPoint(x, y))
                             ? QPoint(x, y + height)
                             : viewport()->rect().center();
    at = viewport()->mapToGlobal(below);
  }
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}
