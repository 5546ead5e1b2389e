// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileWriter on Windows: a new file beside the target, flushed and put
// in place with ReplaceFileW, waiting out the programs that hold a file for
// a moment.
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

}  // namespace safe_writer

namespace {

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

void SafeFileWriter::Open() {
  const fs::path target = FromUtf8(target_);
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
    const fs::path temp = TempNameBeside(target);
    HANDLE h = Create(temp, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE) {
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
  if (!temp_.empty() && !::FlushFileBuffers(handle_)) {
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
