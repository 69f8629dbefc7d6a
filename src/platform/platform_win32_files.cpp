// The Windows platform's files: opened to read, created under a temporary
// name and renamed over the final one, checked before they are replaced,
// and the lock of the output directory.
#include "platform/platform_win32.h"

#include <string>

namespace tornquil {
namespace win32 {

int Win32Platform::OpenForReading(const std::string& path, std::unique_ptr<File>* file) {
  // A directory cannot be opened this way (no backup semantics): it fails
  // like any other file that cannot be read.
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  // A pipe or a character device opened by name is no file to read.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return ERROR_NOT_SUPPORTED;
  }
  *file = std::make_unique<Win32File>(handle);
  return 0;
}

bool Win32Platform::IsNotFound(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int Win32Platform::OpenOutputFolder(const std::string& path, OutputFolder* folder,
                                    EntryFacts* reached_by) {
  // Folder permissions are the system's own affair here: the folder keeps
  // its path, and every entry in it counts as the running user's.
  *folder = OutputFolder{};
  *reached_by = EntryFacts{};
  if (!CanSearchDirectory(path)) return ERROR_PATH_NOT_FOUND;
  folder->path = path;
  *reached_by = EntryFacts{EntryKind::kDirectory, kRootUser};
  return 0;
}

EntryFacts Win32Platform::LookAt(const OutputFolder& folder, const std::string& path) {
  (void)folder;
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryFacts{};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {EntryKind::kLink, kRootUser};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {EntryKind::kDirectory, kRootUser};
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return {EntryKind::kOther, kRootUser};
  return EntryFacts{EntryKind::kFile, kRootUser};
}

int Win32Platform::OpenInFolder(const OutputFolder& folder, const std::string& path,
                                std::unique_ptr<File>* file, EntryFacts* entry) {
  *entry = LookAt(folder, path);
  return OpenForReading(path, file);
}

int Win32Platform::CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                                       std::unique_ptr<File>* file, std::string* temporary_path) {
  (void)folder;
  const std::string directory =
      final_path.substr(0, FindLastOf(final_path, "\\/:", AnsiLeadBytes()) + 1);
  const std::string stem = directory + ".tornquil-" + std::to_string(::GetCurrentProcessId()) + "-";
  // CREATE_NEW: a name that exists in any form is never opened; the next
  // number is tried instead.
  for (unsigned number = 1;; ++number) {
    std::string path = stem + std::to_string(number) + ".tmp";
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      *file = std::make_unique<Win32File>(handle);
      *temporary_path = std::move(path);
      return 0;
    }
    const DWORD failure = ::GetLastError();
    if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) return LastError();
  }
}

int Win32Platform::OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                                 std::unique_ptr<File>* file) {
  (void)folder;
  // FILE_APPEND_DATA alone: every write goes to the end. A reparse point
  // (a link) is opened itself, never followed, and then refused.
  HANDLE handle =
      ::CreateFileA(temporary_path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION info;
  int error = 0;
  if (!::GetFileInformationByHandle(handle, &info)) {
    error = LastError();
  } else if (::GetFileType(handle) != FILE_TYPE_DISK ||
             (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
                 0) {
    error = ERROR_NOT_SUPPORTED;
  }
  if (error != 0) {
    ::CloseHandle(handle);
    return error;
  }
  *file = std::make_unique<Win32File>(handle);
  return 0;
}

int Win32Platform::RenameOver(const OutputFolder& folder, const std::string& from,
                              const std::string& to) {
  (void)folder;
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return LastError();
}

int Win32Platform::RemoveFile(const OutputFolder& folder, const std::string& path) {
  (void)folder;
  return ::DeleteFileA(path.c_str()) ? 0 : LastError();
}

int Win32Platform::CheckReplaceable(const OutputFolder& folder, const std::string& path) {
  (void)folder;
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return IsNotFound(::GetLastError()) ? 0 : LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ERROR_DIRECTORY;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return ERROR_NOT_SUPPORTED;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_ACCESS_DENIED;
  // Opened with the access the commit's rename needs to replace it, and
  // nothing more: a file another program holds open without sharing its
  // deletion fails here, whatever else it shares, and not only at the end
  // of the run when the other files have been replaced.
  HANDLE handle = ::CreateFileA(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    // A link that leads nowhere is replaced like a file.
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (link && IsNotFound(failure)) return 0;
    return LastError();
  }
  const bool on_disk = ::GetFileType(handle) == FILE_TYPE_DISK;
  ::CloseHandle(handle);
  return on_disk ? 0 : ERROR_NOT_SUPPORTED;
}

int Win32Platform::CheckTemporaryNames(const std::string& directory) {
  // The longest name CreateTemporaryFile makes for the handful of files of
  // one run: two digits of its number. The ANSI functions take a full path
  // of at most MAX_PATH - 1 characters, except one that begins "\\?\",
  // which the system takes as it stands, at any length.
  if (directory.starts_with("\\\\?\\")) return 0;
  const std::string longest =
      directory + ".tornquil-" + std::to_string(::GetCurrentProcessId()) + "-99.tmp";
  char full[MAX_PATH];
  const DWORD length = ::GetFullPathNameA(longest.c_str(), MAX_PATH, full, nullptr);
  if (length == 0) return LastError();
  return length >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : 0;
}

LockResult Win32Platform::LockFile(const OutputFolder& folder, const std::string& path,
                                   std::unique_ptr<File>* holder, int* error,
                                   EntryFacts* lock_file) {
  (void)folder;
  *lock_file = EntryFacts{EntryKind::kFile, kRootUser};
  // A link is opened as itself, never followed, and anything but a regular
  // file on disk is let go unlocked.
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = LastError();
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return LockResult::kNotAFile;
    }
    return LockResult::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::CloseHandle(handle);
    return LockResult::kNotAFile;
  }
  // One byte, which may lie past the end of the (empty) file.
  OVERLAPPED at = {};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const int failure = LastError();
    ::CloseHandle(handle);
    if (failure == ERROR_LOCK_VIOLATION) return LockResult::kHeldElsewhere;
    *error = failure;
    return LockResult::kCannotLock;
  }
  *holder = std::make_unique<Win32File>(handle);
  return LockResult::kLocked;
}

std::int64_t Win32Platform::FileSizeBytes(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return -1;
  }
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace win32

}  // namespace tornquil
