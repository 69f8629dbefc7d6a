// Windows implementation of the platform layer. Only the ANSI ("A") functions
// are used: names and texts stay in the user's code page, byte for byte, as
// everywhere else in the program.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/wildcard.h"

namespace tornquil {
namespace {

// A failure must never be reported as 0, even if the system forgot to say why.
int LastError() {
  DWORD error = ::GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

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

bool IsDelimiter(char c) {
  return c == '\\' || c == '/';
}

// Reads one regional setting of the user; false when the system cannot tell,
// in which case the caller keeps the default of a platform without settings.
bool ReadLocaleText(LCTYPE type, std::string* text) {
  char buffer[128];
  int length = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  if (length <= 0) return false;
  // The count includes the terminating NUL.
  text->assign(buffer, static_cast<std::size_t>(length - 1));
  return true;
}

// A file or a pipe has no console mode.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

// Whether the link at `path` leads to a regular file: it is opened for no
// access at all (nothing is read, a pipe is not waited for) and asked what
// it is. A link that leads nowhere, or to a directory, is no regular file.
bool IsRegularFile(const std::string& path) {
  HANDLE handle = ::CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                 ::GetFileInformationByHandle(handle, &info) &&
                 (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(handle);
  return regular;
}

class Win32Platform : public Platform {
 public:
  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    std::string pattern = directory + name_pattern;
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
      // Only "no such file" means an empty result. A missing directory says
      // "path not found", and a path past the system's length limit fails
      // with its own error: both are failures, not a directory without
      // export files.
      DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return 0;
      return LastError();
    }
    do {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // The system also matches the generated 8.3 alias of a long name and
      // lets '?' match nothing before a dot; checking the real name again
      // makes both platforms collect exactly the same files.
      if (!MatchesWildcard(entry.cFileName, name_pattern)) continue;
      // A link is judged by what it leads to.
      const bool link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0 ||
          (link && !IsRegularFile(directory + entry.cFileName))) {
        found->not_files.emplace_back(entry.cFileName);
      } else {
        found->files.emplace_back(entry.cFileName);
      }
    } while (::FindNextFileA(search, &entry));
    // The search ends with "no more files"; any other error cut it short.
    int error = ::GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastError();
    ::FindClose(search);
    return error;
  }

  bool FileExists(const std::string& path) override {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  void CreateDirectories(const std::string& path) override {
    // Create each prefix that ends before a delimiter, then the whole path.
    // Prefixes that are no directory to create ("c:", "\\server") just fail.
    for (std::size_t i = 1; i <= path.size(); ++i) {
      if (i == path.size() || IsDelimiter(path[i])) {
        std::string prefix = path.substr(0, i);
        ::CreateDirectoryA(prefix.c_str(), nullptr);
      }
    }
  }

  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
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

  bool IsNotFound(int error) override {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }

  int CreateForWriting(const std::string& path, std::unique_ptr<File>* file) override {
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    *file = std::make_unique<Win32File>(handle);
    return 0;
  }

  std::string DescribeError(int error) override {
    char buffer[512];
    DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, buffer, sizeof buffer, nullptr);
    if (length == 0) return "Unknown error " + std::to_string(error);
    std::string text(buffer, length);
    // System messages end in CR LF; the console line adds its own.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
  }

  RegionalSettings ReadRegionalSettings() override {
    RegionalSettings settings;
    std::string text;
    if (ReadLocaleText(LOCALE_STHOUSAND, &text)) {
      // An empty thousands separator means numbers are written ungrouped.
      settings.has_group_separator = !text.empty();
      if (!text.empty()) settings.group_separator = text[0];
    }
    if (ReadLocaleText(LOCALE_STIME, &text) && !text.empty()) settings.time_separator = text[0];
    // Empty designators are real settings (24-hour locales), so they are kept.
    if (ReadLocaleText(LOCALE_S1159, &text)) settings.morning_designator = text;
    if (ReadLocaleText(LOCALE_S2359, &text)) settings.afternoon_designator = text;
    return settings;
  }

  DateTime LocalNow() override {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return DateTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                    now.wMinute, now.wSecond, now.wMilliseconds};
  }

  int TimeZoneBiasMinutes() override {
    // Asked for every timestamp of a run, so the answer is kept for the rest of
    // the current second: the bias changes only on whole minutes.
    FILETIME utc;
    ::GetSystemTimeAsFileTime(&utc);
    ULARGE_INTEGER ticks;
    ticks.LowPart = utc.dwLowDateTime;
    ticks.HighPart = utc.dwHighDateTime;
    std::uint64_t second = ticks.QuadPart / 10000000u;
    if (second != cached_second_) {
      TIME_ZONE_INFORMATION zone;
      DWORD which = ::GetTimeZoneInformation(&zone);
      if (which == TIME_ZONE_ID_INVALID) return 0;
      int bias = static_cast<int>(zone.Bias);
      if (which == TIME_ZONE_ID_DAYLIGHT) bias += static_cast<int>(zone.DaylightBias);
      if (which == TIME_ZONE_ID_STANDARD) bias += static_cast<int>(zone.StandardBias);
      cached_bias_ = bias;
      cached_second_ = second;
    }
    return cached_bias_;
  }

  PathStyle Paths() override { return kWindowsPaths; }

  std::unique_ptr<File> MakeProgressOutput() override {
    HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(error_output)) return nullptr;
    return std::make_unique<Win32File>(error_output, false);
  }

  std::int64_t MonotonicMilliseconds() override {
    return static_cast<std::int64_t>(::GetTickCount64());
  }

  ClosingConsole ConsoleThatClosesOnExit() override {
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(input) || !IsConsole(error_output)) return {};
    // A command prompt is on the console of every program it starts. A
    // console that holds this process alone was made for it, by a double
    // click in Explorer or a shortcut, and its window closes when it ends.
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) != 1) return {};
    return {std::make_unique<Win32File>(input, false),
            std::make_unique<Win32File>(error_output, false)};
  }

  std::int64_t FileSizeBytes(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return -1;
    }
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

 private:
  std::uint64_t cached_second_ = 0;  // 0 is 1 January 1601: never the current second
  int cached_bias_ = 0;
};

}  // namespace

std::unique_ptr<Platform> MakeNativePlatform() {
  return std::make_unique<Win32Platform>();
}

std::unique_ptr<File> MakeStandardOutput() {
  // Written with WriteFile, never through a text-mode stream: the bytes reach
  // the console or the redirected file exactly as the program made them.
  return std::make_unique<Win32File>(::GetStdHandle(STD_OUTPUT_HANDLE), false);
}

std::unique_ptr<File> MakeStandardError() {
  return std::make_unique<Win32File>(::GetStdHandle(STD_ERROR_HANDLE), false);
}

}  // namespace tornquil
