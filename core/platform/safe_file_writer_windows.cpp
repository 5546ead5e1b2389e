// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileWriter on Windows: the system names the target's final path; a
// new file beside it, deleted on close until it is whole, flushed and put in
// place with ReplaceFileW, waiting out the programs that hold a file for a
// moment.
#include <filesystem>
#include <string_view>

#include "core/platform/safe_file_writer.h"
#include "core/platform/safe_file_writer_shared.h"
#include "core/platform/windows_api.h"
#include "core/platform/write_all.h"

namespace vantrel {

using namespace safe_writer;
namespace fs = std::filesystem;

namespace safe_writer {

// In the user's language and as UTF-8, like every other text of the
// program: the ANSI form would reach the user as broken characters.
std::string SystemText(SystemError error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = Utf8FromWide(std::wstring_view(buffer, length));
  ::LocalFree(buffer);
  return text;
}

SystemError LastError() { return ::GetLastError(); }

}  // namespace safe_writer

namespace {

// The path the system ends at for name, links and junctions followed as
// they are on opening it; name itself when it does not exist or cannot be
// told.
fs::path FinalPath(const fs::path& name) {
  HANDLE h = ::CreateFileW(
      name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return name;
  }
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    length = ::GetFinalPathNameByHandleW(
        h, final.data(), static_cast<DWORD>(final.size()),
        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < final.size()) {
      break;
    }
    final.assign(length + 1, L'\0');
  }
  ::CloseHandle(h);
  if (length == 0 || length >= final.size()) {
    return name;
  }
  final.resize(length);
  return fs::path(final);
}

// The file the name leads to, or where a new one of that name would be.
fs::path Target(const fs::path& name) {
  std::error_code ec;
  if (fs::exists(name, ec)) {
    return FinalPath(name);
  }
  if (!name.has_filename() || !name.has_parent_path()) {
    return name;
  }
  return FinalPath(name.parent_path()) / name.filename();
}

// Marks a new file for deletion when its last handle closes, a killed
// process included, or takes the mark away again once it is complete.
bool DeleteOnClose(HANDLE h, bool remove) {
  FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove)};
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &info,
                                      sizeof info) != 0;
}

HANDLE Create(const fs::path& path, DWORD disposition) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Indexers and virus scanners open a new or replaced file for a moment;
// what they hold is let go again soon.
bool IsPassing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Puts temp in target's place. ReplaceFileW keeps the target's attributes
// and security; when it fails after moving the target away (1176, 1177),
// or there is no target yet, a plain move finishes the job. Returns 0 or
// the last error; originalGone tells whether the target may already be
// gone, so that temp is then the only copy left.
DWORD PutInPlace(const fs::path& temp, const fs::path& target,
                 bool& originalGone) {
  // Wait while someone holds the target before asking for the swap: some
  // ReplaceFileW implementations leave a scratch file behind each time they
  // find it held.
  for (int attempt = 0; attempt < 40; ++attempt) {
    HANDLE h =
        ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      break;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
      break;
    }
    ::Sleep(50);
  }
  for (int attempt = 0;; ++attempt) {
    if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return 0;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      originalGone = true;
    }
    if (error == ERROR_FILE_NOT_FOUND ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      if (::MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
      }
      error = ::GetLastError();
    }
    if (!IsPassing(error) || attempt == 40) {
      return error;
    }
    ::Sleep(50);
  }
}

}  // namespace

void SafeFileWriter::Open(const std::string& path) {
  (void)path;  // the full path: Windows itself reads ".." from the text
  const fs::path target = Target(FromUtf8(fullPath_));
  target_ = ToUtf8(target);
  // Read-only, held by another program, a folder: the same error as
  // overwriting it in place would give. A device (NUL, a printer port, a
  // console) cannot be replaced, only written to.
  HANDLE probe = Create(target, OPEN_EXISTING);
  if (probe != INVALID_HANDLE_VALUE) {
    if (::GetFileType(probe) != FILE_TYPE_DISK) {
      handle_ = probe;
      return;
    }
    ::CloseHandle(probe);
  } else if (const DWORD error = ::GetLastError();
             error != ERROR_FILE_NOT_FOUND) {
    FailCreate(fullPath_, error);
  }

  for (int attempt = 0; attempt < 100 && !handle_; ++attempt) {
    const fs::path temp =
        target.parent_path() / FromUtf8(TempName(::GetCurrentProcessId()));
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // Where the mark cannot be set the file is still removed on every
      // failure this process lives through.
      DeleteOnClose(h, true);
      handle_ = h;
      temp_ = ToUtf8(temp);
    } else if (::GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (!handle_) {
    HANDLE h = Create(target, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) {
      FailCreate(fullPath_, ::GetLastError());
    }
    handle_ = h;
  }
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (!handle_ || WriteAll(handle_, bytes) != WriteOutcome::kDone) {
    FailWrite();
  }
}

void SafeFileWriter::Commit() {
  if (!handle_) {
    throw StreamWriteError();
  }
  if (!temp_.empty() &&
      (!::FlushFileBuffers(handle_) || !DeleteOnClose(handle_, false))) {
    FailWrite();
  }
  HANDLE h = handle_;
  handle_ = nullptr;
  if (!::CloseHandle(h)) {
    FailWrite();
  }
  if (!temp_.empty()) {
    bool originalGone = false;
    const DWORD error =
        PutInPlace(FromUtf8(temp_), FromUtf8(target_), originalGone);
    if (error != 0) {
      if (originalGone) {
        // The new file is now the only copy of anything: it stays.
        temp_.clear();
      }
      Abort();
      FailCreate(fullPath_, error);
    }
    temp_.clear();
  }
  committed_ = true;
}

void SafeFileWriter::Abort() noexcept {
  if (handle_) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
  }
  if (!temp_.empty()) {
    ::DeleteFileW(FromUtf8(temp_).c_str());
    temp_.clear();
  }
}

}  // namespace vantrel
