#include "widgets.h"

#include <Qsci/qsciscintillabase.h>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "sequence.h"

// ---------------------------------------------------------------- TEdit --

TEdit::TEdit(QWidget* parent) : QSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setRange(vantrel::kMinValue, vantrel::kMaxValue);
  setSingleStep(1);
  setWrapping(false);
  setGroupSeparatorShown(false);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Plain digits whatever the user's locale: a group separator typed or
  // pasted is refused rather than read as part of the number.
  QLocale plain = QLocale::c();
  plain.setNumberOptions(QLocale::OmitGroupSeparator |
                         QLocale::RejectGroupSeparator);
  setLocale(plain);
}

std::int32_t TEdit::CommitText() {
  interpretText();
  // An emptied field stays empty after interpretText; show what is used.
  if (lineEdit()->text() != textFromValue(value())) {
    lineEdit()->setText(textFromValue(value()));
  }
  return value();
}

// --------------------------------------------------------------- TUpDown --

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* button : {up_, down_}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepUp();
    }
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepDown();
    }
  });
}

void TUpDown::Associate(TEdit* edit) { edit_ = edit; }

std::int32_t TUpDown::Position() {
  if (!edit_) {
    return 0;
  }
  return edit_->CommitText();
}

void TUpDown::SetPosition(std::int32_t value) {
  if (edit_) {
    edit_->setValue(value);
  }
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width();
  const int h = event->size().height();
  up_->setGeometry(0, 0, w, h / 2);
  down_->setGeometry(0, h / 2, w, h - h / 2);
}

// ----------------------------------------------------------------- TMemo --

namespace {

// The notifications the list asks for: enough to refuse an insertion past
// the bound and to know where each edit lands, none that QScintilla would
// turn into work proportional to the text.
constexpr long kEditEvents = QsciScintillaBase::SC_MOD_INSERTCHECK |
                             QsciScintillaBase::SC_MOD_BEFOREINSERT |
                             QsciScintillaBase::SC_MOD_BEFOREDELETE |
                             QsciScintillaBase::SC_MOD_CONTAINER;

// Marks the undo steps that put a whole list aside; no other container
// step is ever recorded, but a foreign one must not move documents.
constexpr long kSwapToken = 0x56A1;

// QScintilla's accessibility bridge, once created, answers every caret
// update (each key, each paint that scrolls) by counting the characters from
// the start of the text to the caret, and Qt creates it when the list is
// shown whether or not an assistive tool listens. Until one does, the list
// is announced by this stand-in, which has nothing to keep up to date.
class MemoAccessible : public QAccessibleWidget {
 public:
  explicit MemoAccessible(QWidget* memo)
      : QAccessibleWidget(memo, QAccessible::EditableText) {}
};

// Asked before QScintilla's factory: Qt tries the most derived class first.
QAccessibleInterface* MemoAccessibleFactory(const QString& /*className*/,
                                            QObject* object) {
  auto* memo = qobject_cast<TMemo*>(object);
  if (memo == nullptr || QAccessible::isActive()) {
    return nullptr;
  }
  return new MemoAccessible(memo);
}

// A tool that starts listening later gets QScintilla's full bridge: the
// stand-ins go, and the next query creates the real one.
class AccessibilityWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) {
      return;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
      if (qobject_cast<TMemo*>(widget) == nullptr) {
        continue;
      }
      QAccessibleInterface* iface =
          QAccessible::queryAccessibleInterface(widget);
      if (dynamic_cast<MemoAccessible*>(iface) != nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
      }
    }
  }
};

// The list's primary selection (X11), read when another program pastes it:
// it is what is selected then, as X11 means it, and nothing once the list
// is gone.
class LazySelection : public QMimeData {
 public:
  explicit LazySelection(TMemo* memo) : memo_(memo) {}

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
    if (!memo_ || !hasFormat(type)) {
      return {};
    }
    const long start = memo_->SendScintilla(TMemo::SCI_GETSELECTIONSTART);
    const long end = memo_->SendScintilla(TMemo::SCI_GETSELECTIONEND);
    QByteArray bytes(static_cast<qsizetype>(end - start) + 1, '\0');
    memo_->SendScintilla(TMemo::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    if (preferred.id() == QMetaType::QString) {
      return QString::fromUtf8(bytes);
    }
    return bytes;
  }

 private:
  QPointer<TMemo> memo_;
};

void InstallMemoAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(MemoAccessibleFactory);
    // Lives as long as the program: Qt keeps the pointer.
    static AccessibilityWatch watch;
    QAccessible::installActivationObserver(&watch);
    return true;
  }();
  (void)installed;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent) {
  InstallMemoAccessible();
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
  setWrapMode(QsciScintilla::WrapNone);
  SendScintilla(SCI_SETHSCROLLBAR, 0L);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scintilla keeps a layout for every line by default, some 270 bytes a
  // line once wrapping has run over a long list; the caret line is enough.
  SendScintilla(SCI_SETLAYOUTCACHE, static_cast<long>(SC_CACHE_CARET));

  // Scintilla sizes its styles in points: 12 pt is 16 px at 96 dpi.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(12);
  setFont(font);

  SendScintilla(SCI_SETMODEVENTMASK, kEditEvents);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int,
                 int, int token,
                 int) { OnModified(position, type, length, token); });
  // Zooming changes how many characters fit a row.
  connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] { Measure(); });
  Measure();
}

TMemo::~TMemo() { DropSwapped(); }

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
  DropSwapped();
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_SETMODEVENTMASK, kEditEvents);
  if (std::exchange(recountAtEnd_, false)) {
    Measure();
    Recount();
  }
  UpdateWrap();
  SendScintilla(SCI_GOTOPOS, 0L);
  setUpdatesEnabled(true);
  viewport()->update();
}

bool TMemo::AppendSequence(std::int32_t first, std::int32_t last,
                           const Progress& progress) {
  const std::uint64_t lines = vantrel::SequenceCount(first, last);
  if (lines == 0) {
    return true;
  }
  const auto length = static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
  const std::uint64_t bytes = lines * vantrel::kLineBytes + length;
  if (bytes > maxBytes_) {
    throw std::length_error("the list cannot hold this many lines");
  }
  // Scintilla catches its own allocation failures and only records them.
  const auto check = [this] {
    if (SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
      SendScintilla(SCI_SETSTATUS, static_cast<long>(SC_STATUS_OK));
      throw std::bad_alloc();
    }
  };
  SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes + 1));
  check();
  // Every generated line has 14 characters; only a list that was not empty
  // may have joined its last line to the first new one.
  if (length > 0) {
    recountAtEnd_ = true;
  } else if (columns_ < 14) {
    longLines_ += lines;
  }
  std::uint64_t done = 0;
  bool stopped = false;
  vantrel::GenerateSequence(
      first, last,
      [&](std::string_view block) {
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(block.size()),
                      block.data());
        check();
        done += block.size() / vantrel::kLineBytes;
        stopped = progress && !progress(done);
        return !stopped;
      },
      vantrel::kBlockLines);
  if (stopped) {
    recountAtEnd_ = true;
  }
  return !stopped;
}

void TMemo::SetBytes(std::string_view utf8) {
  if (utf8.size() > maxBytes_) {
    throw std::length_error("the list cannot hold this text");
  }
  // No undo reaches past new text: a list put aside gives its memory back
  // before the new text takes any.
  DropSwapped();
  const long mask = SendScintilla(SCI_GETMODEVENTMASK);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                utf8.data());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, updateDepth_ > 0 ? 0L : 1L);
  SendScintilla(SCI_SETMODEVENTMASK, mask);
  countStart_ = countEnd_ = -1;
  touchedStart_ = touchedEnd_ = -1;
  if (updateDepth_ > 0) {
    longLines_ = 0;
    recountAtEnd_ = !utf8.empty();
    return;
  }
  Recount();
  UpdateWrap();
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

bool TMemo::Wrapping() const {
  return SendScintilla(SCI_GETWRAPMODE) != SC_WRAP_NONE;
}

void TMemo::OnModified(int position, int type, int length, int token) {
  if (type & SC_MOD_CONTAINER) {
    if (swapping_ || token != kSwapToken) {
      return;
    }
    // The document cannot change while Scintilla is inside its undo: the
    // swap waits until it has returned.
    if ((type & SC_PERFORMED_UNDO) && shown_ > 0) {
      pendingSwap_ = -1;
    } else if ((type & SC_PERFORMED_REDO) && shown_ + 1 < swapped_.size()) {
      pendingSwap_ = 1;
    }
    ScheduleFlush();
    return;
  }
  if (type & SC_MOD_INSERTCHECK) {
    // QScintilla hands the length over as an int: a negative one is an
    // insertion too long for it to tell.
    const auto size = static_cast<std::uint64_t>(SendScintilla(SCI_GETLENGTH));
    if (length < 0 || size + static_cast<std::uint64_t>(length) > maxBytes_) {
      SendScintilla(SCI_CHANGEINSERTION, 0UL, "");
      refused_ = true;
      ScheduleFlush();
    }
    return;
  }
  if (length <= 0 || !(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))) {
    return;
  }
  // A new edit cuts Scintilla's redo chain, and with it the way to any
  // document a redo would have shown.
  if ((type & SC_PERFORMED_USER) && !swapping_) {
    DropAfterShown();
  }
  Settle();
  const long end = position + static_cast<long>(length);
  if (type & SC_MOD_BEFOREINSERT) {
    if (longLines_ > 0) {
      longLines_ -= CountLongLines(LineOf(position), LineOf(position));
    }
    countStart_ = position;
    countEnd_ = end;
    if (touchedStart_ < 0) {
      touchedStart_ = position;
      touchedEnd_ = end;
    } else {
      touchedEnd_ = touchedEnd_ >= position ? touchedEnd_ + length : end;
      touchedStart_ = std::min(touchedStart_, static_cast<long>(position));
    }
  } else {
    if (longLines_ > 0) {
      longLines_ -= CountLongLines(LineOf(position), LineOf(end));
    }
    countStart_ = countEnd_ = position;
    // Today's positions after the removal: those past it move back, those
    // inside it collapse onto its start.
    const auto moved = [&](long pos) {
      return pos <= position ? pos : pos >= end ? pos - length : position;
    };
    if (touchedStart_ < 0) {
      touchedStart_ = touchedEnd_ = position;
    } else {
      touchedStart_ =
          std::min(moved(touchedStart_), static_cast<long>(position));
      touchedEnd_ = std::max(moved(touchedEnd_), static_cast<long>(position));
    }
    removedInAction_ = true;
  }
  ScheduleFlush();
}

long TMemo::LineOf(long position) const {
  return SendScintilla(SCI_LINEFROMPOSITION,
                       static_cast<unsigned long>(position));
}

void TMemo::Settle() {
  if (countStart_ < 0) {
    return;
  }
  const long first = LineOf(countStart_);
  const long last = LineOf(countEnd_);
  countStart_ = countEnd_ = -1;
  longLines_ += CountLongLines(first, last);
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
  ApplyPendingSwap();
  Settle();
  if (std::exchange(refused_, false)) {
    // The insertion went nowhere, but a selection it was to replace is
    // already gone: the action's own undo step brings it back.
    if (std::exchange(removedInAction_, false)) {
      SendScintilla(SCI_UNDO);
      Settle();
    }
    // Told after the event, not from inside Scintilla's change.
    QMetaObject::invokeMethod(
        this,
        [this] {
          RunGuarded(this, [this] {
            TMessageBox::Show(
                this, QMessageBox::Warning,
                QStringLiteral(
                    "O texto não foi inserido: a lista ficaria maior que o "
                    "limite de %1 bytes do editor. A lista ficou como "
                    "estava.")
                    .arg(QLocale().toString(qulonglong{maxBytes_})),
                QMessageBox::Ok);
          });
        },
        Qt::QueuedConnection);
  }
  removedInAction_ = false;
  UpdateWrap();
  if (touchedStart_ < 0) {
    return;
  }
  const long first = LineOf(touchedStart_);
  const long last = LineOf(touchedEnd_);
  touchedStart_ = touchedEnd_ = -1;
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
  if (--eventDepth_ == 0 &&
      (touchedStart_ >= 0 || refused_ || pendingSwap_ != 0)) {
    Flush();
  }
  return handled;
}

std::uint64_t TMemo::CountLongLines(long firstLine, long lastLine) const {
  const auto start = SendScintilla(SCI_POSITIONFROMLINE,
                                   static_cast<unsigned long>(firstLine));
  const auto end = lastLine + 1 < Lines()
                       ? SendScintilla(SCI_POSITIONFROMLINE,
                                       static_cast<unsigned long>(lastLine + 1))
                       : SendScintilla(SCI_GETLENGTH);
  if (start < 0 || end <= start) {
    return 0;
  }
  // Columns each byte may take on screen, by a generous count: a tab up to
  // a full tab stop, a control character its boxed name, a character
  // outside ASCII up to two (wide faces) for its first byte.
  const long tab = std::max(1L, SendScintilla(SCI_GETTABWIDTH));
  std::uint64_t count = 0;
  long columns = 0;
  // Copied a slice at a time: asking for a pointer into the text would move
  // Scintilla's gap, and a copy of a large range would double its memory.
  constexpr long kSlice = 1 << 20;
  std::string slice;
  for (long from = start; from < end; from += kSlice) {
    const long to = std::min<long>(end, from + kSlice);
    slice.resize(static_cast<std::size_t>(to - from) + 1);
    SendScintilla(SCI_GETTEXTRANGE, from, to, slice.data());
    for (long i = 0; i < to - from; ++i) {
      const auto c =
          static_cast<unsigned char>(slice[static_cast<std::size_t>(i)]);
      if (c == '\n') {
        count += columns > columns_ ? 1 : 0;
        columns = 0;
      } else if (c >= 0x20 && c < 0x7F) {
        ++columns;
      } else if (c == '\t') {
        columns += tab;
      } else if (c == '\r') {
        // drawn as nothing
      } else if (c >= 0xC0) {
        columns += 2;
      } else if (c >= 0x80) {
        columns += 1;
      } else {
        columns += 5;
      }
    }
  }
  return count + (columns > columns_ ? 1 : 0);
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QsciScintilla::resizeEvent(event);
  Measure();
}

void TMemo::Measure() {
  long glyph = 1;
  for (const char* probe : {"0", "W", "M", "@"}) {
    glyph = std::max(
        glyph, SendScintilla(SCI_TEXTWIDTH,
                             static_cast<unsigned long>(STYLE_DEFAULT), probe));
  }
  long width = viewport()->width() - SendScintilla(SCI_GETMARGINLEFT) -
               SendScintilla(SCI_GETMARGINRIGHT);
  for (int margin = 0; margin < margins(); ++margin) {
    width -= marginWidth(margin);
  }
  // One column less for the caret after the last character.
  const long columns = std::max(0L, width / glyph - 1);
  if (columns == columns_) {
    return;
  }
  columns_ = columns;
  if (updateDepth_ > 0) {
    recountAtEnd_ = true;
    return;
  }
  Recount();
  UpdateWrap();
}

void TMemo::Recount() {
  countStart_ = countEnd_ = -1;
  longLines_ = CountLongLines(0, Lines() - 1);
}

void TMemo::UpdateWrap() {
  if (updateDepth_ > 0) {
    return;
  }
  const bool wrap = longLines_ > 0;
  if (wrap != Wrapping()) {
    SendScintilla(SCI_SETWRAPMODE,
                  static_cast<long>(wrap ? SC_WRAP_WORD : SC_WRAP_NONE));
  }
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  // QScintilla answers these from the caret's "paragraph", the run of
  // non-blank lines around it: in a list, the whole list, walked and copied
  // on every keystroke and caret move. An input method needs the caret's
  // line, and a window of it where the line is very long.
  constexpr long kReach = 1024;
  if (query == Qt::ImCursorPosition || query == Qt::ImSurroundingText) {
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = LineOf(pos);
    const long start = std::max(
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)),
        pos - kReach);
    const long end =
        query == Qt::ImCursorPosition
            ? pos
            : std::min(SendScintilla(SCI_GETLINEENDPOSITION,
                                     static_cast<unsigned long>(line)),
                       pos + kReach);
    std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, text.data());
    const QString part = QString::fromUtf8(text.data(), end - start);
    if (query == Qt::ImCursorPosition) {
      return static_cast<int>(part.size());
    }
    return part;
  }
  if (query == Qt::ImCurrentSelection &&
      SendScintilla(SCI_GETSELECTIONEND) -
              SendScintilla(SCI_GETSELECTIONSTART) >
          kReach) {
    return QString();  // not a copy of half the list per query
  }
  return QsciScintilla::inputMethodQuery(query);
}

void TMemo::selectAll(bool select) {
  if (!select) {
    QsciScintilla::selectAll(false);
    return;
  }
  // Scintilla's own select-all claims the primary selection with a copy of
  // the whole list, made three times over (its text, a byte array, UTF-16):
  // seconds and several times the list's memory on a long list, at every
  // Ctrl+A. Here the selection is set without a claim and claimed lazily.
  // Caret at the start, anchor at the end, as Scintilla puts them.
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_SETSELECTION, 0UL, length);
  // Marks the selection as changed, so the caret's move is reported with
  // the next paint as any other.
  SendScintilla(SCI_SETSELECTIONNCARET, 0UL, 0L);
  QClipboard* clipboard = QApplication::clipboard();
  if (length > 0 && clipboard->supportsSelection()) {
    clipboard->setMimeData(new LazySelection(this), QClipboard::Selection);
  }
  emit QSCN_SELCHANGED(length > 0);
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
  if (key == Qt::Key_B && modifiers == Qt::ControlModifier) {
    emit PreviewRequested();
    return;
  }
  if (key == Qt::Key_F8 && modifiers == Qt::NoModifier) {
    emit NextInvalidRequested();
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
  if (updateDepth_ > 0 || isReadOnly() ||
      SendScintilla(SCI_GETUNDOCOLLECTION) == 0) {
    return false;
  }
  const long length = SendScintilla(SCI_GETLENGTH);
  return length >= kSwapBytes && SendScintilla(SCI_GETSELECTIONS) == 1 &&
         SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_STREAM &&
         SendScintilla(SCI_GETSELECTIONSTART) == 0 &&
         SendScintilla(SCI_GETSELECTIONEND) == length;
}

void TMemo::SwapOut(const std::function<void()>& edit) {
  Settle();
  DropAfterShown();
  if (swapped_.empty()) {
    void* list = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, list);
    swapped_.push_back({list, 0, 0});
    shown_ = 0;
  }
  swapped_[shown_].longLines = longLines_;
  swapped_[shown_].columns = columns_;
  // What a new document does not inherit from the one it replaces.
  const long codePage = SendScintilla(SCI_GETCODEPAGE);
  const long eolMode = SendScintilla(SCI_GETEOLMODE);
  const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
  const long indent = SendScintilla(SCI_GETINDENT);
  const long useTabs = SendScintilla(SCI_GETUSETABS);
  // The list's own step: its redo shows the new document again.
  SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(kSwapToken), 0L);
  SendScintilla(SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
  void* fresh = SendScintillaPtrResult(SCI_GETDOCPOINTER);
  SendScintilla(SCI_ADDREFDOCUMENT, 0UL, fresh);
  swapped_.push_back({fresh, 0, columns_});
  shown_ = swapped_.size() - 1;
  SendScintilla(SCI_SETCODEPAGE, codePage);
  SendScintilla(SCI_SETEOLMODE, eolMode);
  SendScintilla(SCI_SETTABWIDTH, tabWidth);
  SendScintilla(SCI_SETINDENT, indent);
  SendScintilla(SCI_SETUSETABS, useTabs);
  longLines_ = 0;
  countStart_ = countEnd_ = -1;
  touchedStart_ = touchedEnd_ = 0;
  removedInAction_ = false;
  // The new document's first step, undone as one with what is typed over
  // the list, as Scintilla undoes a replaced selection.
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(kSwapToken), 0L);
  if (edit) {
    edit();
  }
  SendScintilla(SCI_ENDUNDOACTION);
  emit DocumentSwapped();
  if (refused_) {
    // Nothing went in: the list comes back as if never touched.
    SendScintilla(SCI_UNDO);
    ApplyPendingSwap();
  }
  SyncModified();
  ScheduleFlush();
}

void TMemo::ApplyPendingSwap() {
  const int step = std::exchange(pendingSwap_, 0);
  if (step < 0 && shown_ > 0) {
    Show(shown_ - 1);
  } else if (step > 0 && shown_ + 1 < swapped_.size()) {
    Show(shown_ + 1);
  }
}

void TMemo::Show(std::size_t index) {
  Settle();
  swapped_[shown_].longLines = longLines_;
  swapped_[shown_].columns = columns_;
  const bool back = index < shown_;
  shown_ = index;
  SendScintilla(SCI_SETDOCPOINTER, 0UL, swapped_[index].document);
  // Edits of the action were counted in the document now put aside.
  countStart_ = countEnd_ = -1;
  touchedStart_ = touchedEnd_ = -1;
  if (swapped_[index].columns == columns_) {
    longLines_ = swapped_[index].longLines;
  } else {
    Recount();
  }
  // The shown document's own half of the swap, so that its undo and redo
  // chain stands where the user left it.
  swapping_ = true;
  SendScintilla(back ? SCI_UNDO : SCI_REDO);
  swapping_ = false;
  if (back) {
    // Where Scintilla leaves the caret when it undoes a removal: after the
    // text it put back, in view.
    SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_GETLENGTH));
  }
  UpdateWrap();
  emit textChanged();
  emit DocumentSwapped();
  SyncModified();
}

void TMemo::DropAfterShown() {
  while (swapped_.size() > shown_ + 1) {
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, swapped_.back().document);
    swapped_.pop_back();
  }
  if (swapped_.size() == 1) {
    DropSwapped();
  }
}

void TMemo::DropSwapped() {
  for (const Swapped& kept : swapped_) {
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, kept.document);
  }
  swapped_.clear();
  shown_ = 0;
  pendingSwap_ = 0;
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
  menu->addSeparator();
  QAction* preview = menu->addAction(QStringLiteral("Código de barras"), this,
                                     &TMemo::PreviewRequested);
  preview->setObjectName(QStringLiteral("previewAction"));
  preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  QAction* next = menu->addAction(QStringLiteral("Próxima linha inválida"),
                                  this, &TMemo::NextInvalidRequested);
  next->setObjectName(QStringLiteral("nextInvalidAction"));
  next->setShortcut(QKeySequence(Qt::Key_F8));
  return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// ------------------------------------------------------------ ListBudget --

std::uint64_t ListBudget::MaxLines(std::uint64_t availableBytes,
                                   std::uint64_t maxLines) {
  return std::min(availableBytes / 2 / kBytesPerLine, maxLines);
}

// ----------------------------------------------------------- TSaveDialog --

namespace {

// Qt's own dialog reads a name with double quotes as a list of quoted names
// and would save `Pedido "urgente" 12` as urgente.txt. No name on the
// desktop this tool is made for may hold a double quote, so such a name is
// refused while the dialog is still open to correct it.
class NameCheckingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name && name->text().contains(QLatin1Char('"'))) {
      TMessageBox::Show(
          this, QMessageBox::Warning,
          QStringLiteral("O nome \"%1\" não serve: um nome de arquivo não "
                         "pode conter aspas (\").")
              .arg(name->text()),
          QMessageBox::Ok);
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

TSaveDialog::Answer& TSaveDialog::NextAnswer() {
  static Answer answer;
  return answer;
}

void TSaveDialog::SetNextAnswer(Answer answer) {
  NextAnswer() = std::move(answer);
}

QFileDialog* TSaveDialog::CreateDialog(QWidget* parent) const {
  auto* dialog = new NameCheckingFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(DefaultExt);
  // Entries carry their pattern twice: Qt hides the last bracket, so the
  // user reads the entry as written ("Arquivo txt (*.txt)", "Todos os
  // Arquivos").
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters(Filter);
  if (!Filter.isEmpty()) {
    dialog->selectNameFilter(Filter.first());
  }
  dialog->setSizeGripEnabled(true);
  dialog->selectFile(FileName);
  return dialog;
}

bool TSaveDialog::Execute(QWidget* parent) {
  if (Answer answer = std::exchange(NextAnswer(), nullptr)) {
    const QString chosen = answer(FileName);
    if (chosen.isEmpty()) {
      return false;
    }
    FileName = chosen;
    return true;
  }
  const std::unique_ptr<QFileDialog> dialog(CreateDialog(parent));
  if (dialog->exec() != QDialog::Accepted ||
      dialog->selectedFiles().size() != 1) {
    return false;
  }
  FileName = dialog->selectedFiles().first();
  return true;
}

// ---------------------------------------------------------- error report --

TMessageBox::Answer& TMessageBox::NextAnswer() {
  static Answer answer;
  return answer;
}

void TMessageBox::SetNextAnswer(Answer answer) {
  NextAnswer() = std::move(answer);
}

QMessageBox::StandardButton TMessageBox::Show(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton) {
  const Shown shown{icon, QStringLiteral("Vantrel"), text, buttons};
  if (Answer answer = std::exchange(NextAnswer(), nullptr)) {
    return answer(shown);
  }
  QMessageBox box(icon, shown.title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) {
    box.setDefaultButton(defaultButton);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowErrorReport(QWidget* parent, const QString& message) {
  const std::string text = vantrel::ErrorBoxText(message.toStdString());
  TMessageBox::Show(parent, QMessageBox::Critical, QString::fromStdString(text),
                    QMessageBox::Ok);
}

void RunGuarded(QWidget* parent, const std::function<void()>& action) {
  QString message;
  try {
    action();
    return;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  try {
    ShowErrorReport(parent, message);
  } catch (...) {
    // Nothing is left to tell the user with; the window must still live.
    qCritical("Vantrel: %s", qUtf8Printable(message));
  }
}

// ------------------------------------------------------------ BusyCursor --

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
