// What the files of the Windows platform share, and nothing outside
// src/platform/ includes: windows.h, the file on a handle, the code page of
// names and the platform class, whose members are defined by concern in
// platform_win32.cpp (arguments, code page, the user's folders),
// platform_win32_directories.cpp, platform_win32_files.cpp,
// platform_win32_console.cpp and platform_win32_clock.cpp.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/file.h"
#include "platform/path_text.h"
#include "platform/platform.h"

namespace tornquil::win32 {

// A failure must never be reported as 0, even if the system forgot to say why.
int LastError();

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t kLargestTransfer = 1u << 30;

class Win32File : public File {
 public:
  explicit Win32File(HANDLE handle, bool owned = true) : handle_(handle), owned_(owned) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE && owned_) ::CloseHandle(handle_);
  }

  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    DWORD n = 0;
    DWORD wanted = static_cast<DWORD>(std::min(capacity, kLargestTransfer));
    if (!::ReadFile(handle_, buffer, wanted, &n, nullptr)) {
      *got = 0;
      // The writing end of a pipe was closed: that is the end of the input.
      if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
      return LastError();
    }
    *got = n;
    return 0;
  }

  int Write(std::string_view data) override {
    while (!data.empty()) {
      DWORD n = 0;
      DWORD wanted = static_cast<DWORD>(std::min(data.size(), kLargestTransfer));
      if (!::WriteFile(handle_, data.data(), wanted, &n, nullptr)) return LastError();
      // A write that succeeds without taking a byte would loop for ever.
      if (n == 0) return ERROR_WRITE_FAULT;
      data.remove_prefix(n);
    }
    return 0;
  }

  // Files the run opened are written in blocks; the standard streams show
  // each line the moment it is written.
  std::size_t WriteBufferBytes() const override { return owned_ ? kFileWriteBufferBytes : 0; }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE || !owned_) return 0;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) ? 0 : LastError();
  }

 private:
  HANDLE handle_;
  bool owned_;
};

// Files are shared for reading, writing and deleting, so that a file open in
// another program (or twice in this one) behaves as it does on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lead bytes of a code page: those that start a two-byte character.
LeadBytes LeadBytesOf(UINT code_page);

// Those of the ANSI code page that the "A" functions take names in; it is
// fixed for the life of the process.
const LeadBytes& AnsiLeadBytes();

// One argument in the ANSI code page that the "A" functions take. Without
// WC_NO_BEST_FIT_CHARS the system writes a look-alike for a character the
// code page lacks (an "L" for U+0141, the Polish L with stroke), which names
// another file; with it, such a character becomes the default character "?",
// and the argument is marked as not exact.
Argument InCodePage(const wchar_t* text);

class Win32Platform : public Platform {
 public:
  // platform_win32_directories.cpp: searching, comparing and making directories
  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override;
  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override;
  bool FileExists(const std::string& path) override;
  bool CanSearchDirectory(const std::string& directory) override;
  bool IsDirectory(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::string NameOnDisk(const std::string& path) override;
  int CreateNewDirectory(const std::string& path) override;
  bool IsAlreadyExists(int error) override;
  int CreateDirectories(const std::string& path) override;

  // platform_win32_files.cpp: opening, creating, replacing and locking files
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override;
  bool IsNotFound(int error) override;
  int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                       EntryFacts* reached_by) override;
  EntryFacts LookAt(const OutputFolder& folder, const std::string& path) override;
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override;
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override;
  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override;
  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override;
  int RemoveFile(const OutputFolder& folder, const std::string& path) override;
  int CheckReplaceable(const OutputFolder& folder, const std::string& path) override;
  int CheckTemporaryNames(const std::string& directory) override;
  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override;
  std::int64_t FileSizeBytes(const std::string& path) override;

  // platform_win32_clock.cpp: the regional settings and the clocks
  RegionalSettings ReadRegionalSettings() override;
  DateTime LocalNow() override;
  int TimeZoneBiasMinutes() override;
  std::int64_t MonotonicMilliseconds() override;

  // platform_win32_console.cpp: the console window and the progress line
  std::unique_ptr<File> MakeProgressOutput() override;
  int ProgressColumns() override;
  ClosingConsole ConsoleThatClosesOnExit() override;
  std::unique_ptr<ConsoleLines> LinesOfClosingConsole() override;

  // platform_win32.cpp: the user, the system's words and folders
  std::string UserName(UserId user) override;
  std::string DescribeError(int error) override;
  PathStyle Paths() override;
  bool DocumentsFolder(Argument* folder) override;

 private:
  std::uint64_t cached_second_ = 0;  // 0 is 1 January 1601: never the current second
  int cached_bias_ = 0;
};

}  // namespace tornquil::win32
