// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/windows_save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <string>
#include <vector>

#include "core/platform/windows_api.h"
#include "gui/modal/save_folders.h"
// After windows.h.
#include <objbase.h>
#include <shobjidl.h>

namespace {

std::wstring Wide(const QString& text) { return text.toStdWString(); }

QString TakeText(PWSTR text) {
  const QString taken = text ? QString::fromWCharArray(text) : QString();
  ::CoTaskMemFree(text);
  return taken;
}

// Releases a COM pointer when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) {
      p_->Release();
    }
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Refuses a quoted name while the dialog is open to correct it: Windows
// would take `Pedido "urgente" 12` for the file urgente and save that. The
// name is read as typed, before the dialog splits it, both when the file
// named exists (the overwrite question comes first) and when it does not.
// COM interfaces have no virtual destructor: objects go through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class QuoteRefusingEvents final : public IFileDialogEvents {
 public:
  explicit QuoteRefusingEvents(const QStringList& suffixes)
      : suffixes_(suffixes) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid,
                                           void** object) override {
    if (riid == IID_IUnknown || riid == IID_IFileDialogEvents) {
      *object = static_cast<IFileDialogEvents*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack of the one call that shows the dialog.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override {
    return Refused(dialog) ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  OnOverwrite(IFileDialog* dialog, IShellItem*,
              FDE_OVERWRITE_RESPONSE* response) override {
    if (Refused(dialog)) {
      *response = FDEOR_REFUSE;
      return S_OK;
    }
    return E_NOTIMPL;
  }
  // The suffix added to a bare name follows the file type chosen.
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override {
    UINT type = 0;
    if (suffixes_.size() > 1 && SUCCEEDED(dialog->GetFileTypeIndex(&type)) &&
        type >= 1) {
      const QString suffix =
          suffixes_.value(static_cast<qsizetype>(type) - 1, suffixes_.first());
      dialog->SetDefaultExtension(Wide(suffix).c_str());
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*,
                                             IShellItem*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnShareViolation(
      IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
    return E_NOTIMPL;
  }

 private:
  bool Refused(IFileDialog* dialog) {
    PWSTR typed = nullptr;
    if (FAILED(dialog->GetFileName(&typed))) {
      return false;
    }
    const QString refusal = QuotedNameRefusal(TakeText(typed));
    if (refusal.isEmpty()) {
      return false;
    }
    HWND owner = nullptr;
    ComPtr<IOleWindow> window;
    if (SUCCEEDED(dialog->QueryInterface(
            IID_IOleWindow, reinterpret_cast<void**>(window.Out())))) {
      window->GetWindow(&owner);
    }
    ::MessageBoxW(owner, Wide(refusal).c_str(), L"Vantrel",
                  MB_OK | MB_ICONWARNING);
    return true;
  }

  QStringList suffixes_;
};
#pragma GCC diagnostic pop

// "Shown text (patterns)": the text and the patterns as Windows wants them
// ("*.txt;*.text"). Where Qt would hide the bracket, the last one is left
// out of the text.
struct FileType {
  std::wstring name;
  std::wstring patterns;
};

FileType TypeOf(const QString& filter, bool hideDetails) {
  static const QRegularExpression bracket(
      QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = bracket.match(filter);
  if (!match.hasMatch()) {
    return {Wide(filter), L"*.*"};
  }
  const QString patterns =
      match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(';');
  return {Wide(hideDetails ? match.captured(1) : filter), Wide(patterns)};
}

}  // namespace

bool AskWithWindowsDialog(QWidget* parent, const SaveFileRequest& request,
                          const QString& folder,
                          std::optional<SaveFileChoice>* choice) {
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileSaveDialog, nullptr,
                                CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                reinterpret_cast<void**>(dialog.Out())))) {
    return false;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST |
                     FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);

  std::vector<FileType> types;
  for (const QString& filter : request.filters) {
    types.push_back(TypeOf(filter, request.hideFilterDetails));
  }
  // Windows' own pairs of pointers into the texts kept in types.
  std::vector<COMDLG_FILTERSPEC> filters;
  for (const FileType& type : types) {
    filters.push_back({type.name.c_str(), type.patterns.c_str()});
  }
  if (!filters.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(filters.size()), filters.data());
    dialog->SetFileTypeIndex(1);
  }
  if (!request.suffixes.isEmpty()) {
    dialog->SetDefaultExtension(Wide(request.suffixes.first()).c_str());
  }
  if (!request.title.isEmpty()) {
    dialog->SetTitle(Wide(request.title).c_str());
  }

  // A proposed name with a folder of its own opens there.
  const QFileInfo proposed(InFolder(folder, request.fileName));
  const QString start = request.fileName.isEmpty() ? folder : proposed.path();
  ComPtr<IShellItem> startItem;
  if (SUCCEEDED(::SHCreateItemFromParsingName(
          Wide(QDir::toNativeSeparators(start)).c_str(), nullptr,
          IID_IShellItem, reinterpret_cast<void**>(startItem.Out())))) {
    dialog->SetFolder(startItem.get());
  }
  if (!request.fileName.isEmpty()) {
    dialog->SetFileName(Wide(proposed.fileName()).c_str());
  }

  QuoteRefusingEvents events(request.suffixes);
  DWORD cookie = 0;
  const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));
  HWND owner = nullptr;
  if (parent) {
    owner = reinterpret_cast<HWND>(parent->window()->winId());
  }
  const HRESULT shown = dialog->Show(owner);
  if (advised) {
    dialog->Unadvise(cookie);
  }
  choice->reset();
  if (FAILED(shown)) {
    // Cancelling is an answer; any other failure leaves the question to
    // Qt's dialog.
    return shown == HRESULT_FROM_WIN32(ERROR_CANCELLED);
  }
  ComPtr<IShellItem> result;
  PWSTR path = nullptr;
  if (FAILED(dialog->GetResult(result.Out())) ||
      FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    return true;
  }
  UINT type = 1;
  dialog->GetFileTypeIndex(&type);
  *choice = SaveFileChoice{QDir::fromNativeSeparators(TakeText(path)),
                           type >= 1 ? static_cast<int>(type) - 1 : 0};
  return true;
}
