// Windows implementation of the platform layer. The ANSI ("A") functions are
// used: names and texts stay in the user's code page, byte for byte, as
// everywhere else in the program. Where the system hands out names (the
// command line, the directory search), they are read as UTF-16 and converted
// without best fit, so that a character the code page lacks never turns into
// a look-alike that names another file.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// CommandLineToArgvW and SHGetKnownFolderPath; these headers need windows.h
// before them.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/console_text.h"
#include "platform/path_text.h"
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

// The lead bytes of a code page: those that start a two-byte character.
LeadBytes LeadBytesOf(UINT code_page) {
  LeadBytes lead;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(byte))) {
      lead.AddRange(static_cast<unsigned char>(byte), static_cast<unsigned char>(byte));
    }
  }
  return lead;
}

// A console window, written to in UTF-16.
class Win32Console : public WideConsole {
 public:
  explicit Win32Console(HANDLE handle) : handle_(handle) {}
  int Write(std::wstring_view text, std::size_t* written) override {
    // Consoles of older systems refuse very long writes; lines are short.
    constexpr std::size_t kLargestConsoleWrite = 8192;
    DWORD n = 0;
    DWORD wanted = static_cast<DWORD>(std::min(text.size(), kLargestConsoleWrite));
    // A surrogate pair is never split between two writes.
    if (wanted < text.size() && IS_HIGH_SURROGATE(text[wanted - 1])) --wanted;
    if (!::WriteConsoleW(handle_, text.data(), wanted, &n, nullptr)) return LastError();
    *written = n;
    return 0;
  }

 private:
  HANDLE handle_;
};

// Text in a code page, shown on a console as the characters it stands for.
class ConsoleTextFile : public File {
 public:
  ConsoleTextFile(std::unique_ptr<WideConsole> console, UINT code_page)
      : console_(std::move(console)), code_page_(code_page), lead_(LeadBytesOf(code_page)) {}

  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return ERROR_NOT_SUPPORTED;
  }

  int Write(std::string_view data) override {
    std::string text = pending_;
    text.append(data);
    pending_.clear();
    // A lead byte whose second byte is still to come waits for it.
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at, lead_)) last = at;
    if (!text.empty() && last == text.size() - 1 && lead_.Contains(text.back())) {
      pending_.assign(1, text.back());
      text.pop_back();
    }
    return WriteWide(text);
  }

  int Close() override {
    std::string rest;
    rest.swap(pending_);
    return WriteWide(rest);
  }

 private:
  int WriteWide(const std::string& text) {
    if (text.empty()) return 0;
    std::wstring wide(text.size(), L'\0');  // never more units than bytes
    int length = ::MultiByteToWideChar(code_page_, 0, text.data(), static_cast<int>(text.size()),
                                       wide.data(), static_cast<int>(wide.size()));
    if (length <= 0) return LastError();
    std::wstring_view rest(wide.data(), static_cast<std::size_t>(length));
    while (!rest.empty()) {
      std::size_t written = 0;
      if (int error = console_->Write(rest, &written)) return error;
      // A write that succeeds without taking a unit would loop for ever.
      if (written == 0) return ERROR_WRITE_FAULT;
      rest.remove_prefix(std::min(written, rest.size()));
    }
    return 0;
  }

  std::unique_ptr<WideConsole> console_;
  UINT code_page_;
  LeadBytes lead_;
  std::string pending_;
};

// Files are shared for reading, writing and deleting, so that a file open in
// another program (or twice in this one) behaves as it does on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Those of the ANSI code page that the "A" functions take names in; it is
// fixed for the life of the process.
const LeadBytes& AnsiLeadBytes() {
  static const LeadBytes lead = LeadBytesOf(CP_ACP);
  return lead;
}

constexpr std::string_view kDelimiters = "\\/";

// The run writes the current directory as the empty text and a drive's
// current directory as "c:"; the system opens them as "." and "c:.".
// A trailing delimiter is dropped where it does not stand for a root.
std::string AsOpenablePath(std::string path) {
  const LeadBytes& lead = AnsiLeadBytes();
  if (path.empty() || EndsInOneOf(path, ":", lead)) return path + ".";
  if (path.size() > 1 && EndsInOneOf(path, kDelimiters, lead) &&
      !EndsInOneOf(std::string_view(path).substr(0, path.size() - 1), ":", lead)) {
    path.pop_back();
  }
  return path;
}

// The volume and file index that tell one file (or directory) on disk; false
// when there is no such entry.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};
bool ReadFileIdentity(const std::string& path, FileIdentity* identity) {
  // No access asked for, so nobody's use of the file is disturbed; backup
  // semantics let a directory be opened too.
  HANDLE handle = ::CreateFileA(AsOpenablePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool read = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  if (!read) return false;
  *identity = FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                           information.nFileIndexLow};
  return true;
}

// The full path as the system resolves it: relative parts and "..", trailing
// dots and blanks gone, and, where the file exists, short (8.3) names
// replaced by long ones. The path itself when the system cannot say.
std::string ResolvedPath(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  DWORD length =
      ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = ::GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  std::string long_path(MAX_PATH, '\0');
  length = ::GetLongPathNameA(full.c_str(), long_path.data(), static_cast<DWORD>(long_path.size()));
  if (length >= long_path.size()) {
    long_path.resize(length);
    length = ::GetLongPathNameA(full.c_str(), long_path.data(), length);
  }
  if (length == 0 || length >= long_path.size()) return full;  // no such file (yet)
  long_path.resize(length);
  return long_path;
}

// Names compared as the file system compares them: letter case ignored, for
// every letter of the code page and not only for ASCII.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  auto wide = [](const std::string& text) {
    std::wstring result(text.size(), L'\0');
    int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                       result.data(), static_cast<int>(result.size()));
    result.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return result;
  };
  const std::wstring first = wide(a);
  const std::wstring second = wide(b);
  return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// Converts `text` into the code page; false when the conversion fails.
bool Narrow(UINT code_page, DWORD flags, const wchar_t* text, BOOL* lost, std::string* out) {
  int size = ::WideCharToMultiByte(code_page, flags, text, -1, nullptr, 0, nullptr, lost);
  if (size <= 0) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (::WideCharToMultiByte(code_page, flags, text, -1, bytes.data(), size, nullptr, lost) !=
      size) {
    return false;
  }
  bytes.pop_back();  // the terminating NUL
  *out = std::move(bytes);
  return true;
}

// One argument in the ANSI code page that the "A" functions take. Without
// WC_NO_BEST_FIT_CHARS the system writes a look-alike for a character the
// code page lacks (an "L" for U+0141, the Polish L with stroke), which names
// another file; with it, such a character becomes the default character "?",
// and the argument is marked as not exact.
Argument InCodePage(const wchar_t* text) {
  const UINT code_page = ::GetACP();
  Argument argument;
  BOOL lost = FALSE;
  if (Narrow(code_page, WC_NO_BEST_FIT_CHARS, text, &lost, &argument.text)) {
    argument.exact = !lost;
    return argument;
  }
  // Code pages that hold every character (UTF-8, GB18030) take neither the
  // flag nor the question; there only text that is no valid UTF-16 is lost.
  argument.exact = Narrow(code_page, WC_ERR_INVALID_CHARS, text, nullptr, &argument.text);
  if (!argument.exact) Narrow(code_page, 0, text, nullptr, &argument.text);
  return argument;
}

// `text`, in the ANSI code page, as UTF-16 for the wide functions.
std::wstring Widened(const std::string& text) {
  if (text.empty()) return std::wstring();
  std::wstring wide(text.size(), L'\0');  // never more units than bytes
  int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                     wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

// Lines typed or pasted into a console window, read as the UTF-16 the console
// holds and converted as arguments are: a folder dragged into the window
// arrives as the characters of its name, whatever the console's code page.
class Win32ConsoleLines : public ConsoleLines {
 public:
  explicit Win32ConsoleLines(HANDLE handle) : handle_(handle) {}

  int ReadLine(Argument* line, bool* ended) override {
    *ended = false;
    std::wstring text;
    for (;;) {
      wchar_t buffer[4096];
      DWORD got = 0;
      if (!::ReadConsoleW(handle_, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
        return LastError();
      }
      if (got == 0) break;
      text.append(buffer, got);
      // A line mode console hands over the line with its CR LF at Enter; a
      // CR that ends a short read is Enter of a console switched to keys.
      if (text.find(L'\n') != std::wstring::npos) break;
      if (text.back() == L'\r' && got < std::size(buffer)) break;
    }
    const std::size_t end = text.find_first_of(L"\r\n");
    const bool has_line_end = end != std::wstring::npos;
    if (has_line_end) text.resize(end);
    // Nothing at all, or Ctrl+Z at the start of a line, is the end of the
    // console's input, as for every console program.
    if ((!has_line_end && text.empty()) || (!text.empty() && text[0] == L'\x1a')) {
      *ended = true;
      *line = Argument{};
      return 0;
    }
    *line = InCodePage(text.c_str());
    return 0;
  }

 private:
  HANDLE handle_;
};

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

// A standard stream: on a console window its text is shown as the characters
// it stands for; redirected to a file or a pipe it gets the bytes unchanged,
// so that logs, scripts and the tests see exactly what the program wrote.
std::unique_ptr<File> MakeStreamFile(HANDLE handle) {
  if (IsConsole(handle)) {
    return MakeConsoleTextFile(std::make_unique<Win32Console>(handle), CP_ACP);
  }
  return std::make_unique<Win32File>(handle, false);
}

class Win32Platform : public Platform {
 public:
  // Searched with the wide functions: the ANSI ones hand out a name that the
  // code page cannot write as a look-alike ("2024O6A.CSV" for "2024Ω6A.CSV"),
  // which names another file or none.
  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    const std::wstring pattern = Widened(directory + name_pattern);
    // Every other call takes the path through an ANSI function, which stops
    // at MAX_PATH: a search that went further would list files that no open
    // can reach. It fails as the ANSI search does.
    if (pattern.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    WIN32_FIND_DATAW wide_entry;
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &wide_entry);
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
      // Without best fit: a character the code page lacks becomes "?".
      const Argument name = InCodePage(wide_entry.cFileName);
      const DWORD attributes = wide_entry.dwFileAttributes;
      // The system also matches the generated 8.3 alias of a long name and
      // lets '?' match nothing before a dot; checking the real name again
      // makes both platforms collect exactly the same files.
      if (!MatchesWildcard(name.text, name_pattern, AnsiLeadBytes())) continue;
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (name.text == "." || name.text == "..") continue;
        // Only symbolic links and junctions lead elsewhere; other reparse
        // points (a cloud folder's placeholders) are folders in place.
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                          (wide_entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                           wide_entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        (link ? found->directory_links : found->directories).push_back(name.text);
        continue;
      }
      if (!name.exact) {
        found->unwritable_names.push_back(name.text);
        continue;
      }
      // A link is judged by what it leads to.
      const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 ||
          (link && !IsRegularFile(directory + name.text))) {
        found->not_files.push_back(name.text);
      } else {
        found->files.push_back(name.text);
      }
    } while (::FindNextFileW(search, &wide_entry));
    // The search ends with "no more files"; any other error cut it short.
    int error = ::GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastError();
    ::FindClose(search);
    return error;
  }

  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override {
    return FindFiles(folder.path, name_pattern, found);
  }

  bool FileExists(const std::string& path) override {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool CanSearchDirectory(const std::string& directory) override {
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((directory + "*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      return true;
    }
    // Only a directory without any entry finds nothing at all: a drive's
    // root has no "." entry. A missing directory, a file, or a path the
    // system cannot take give other errors.
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }

  bool IsDirectory(const std::string& path) override {
    DWORD attributes = ::GetFileAttributesA(AsOpenablePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    FileIdentity first, second;
    const bool has_first = ReadFileIdentity(a, &first);
    const bool has_second = ReadFileIdentity(b, &second);
    if (has_first || has_second) {
      return has_first && has_second && first.volume == second.volume &&
             first.index_high == second.index_high && first.index_low == second.index_low;
    }
    return EqualIgnoringCase(ResolvedPath(a), ResolvedPath(b));
  }

  std::string NameOnDisk(const std::string& path) override {
    const std::string resolved = ResolvedPath(path);
    return resolved.substr(FindLastOf(resolved, "\\/:", AnsiLeadBytes()) + 1);
  }

  int CreateNewDirectory(const std::string& path) override {
    // Fails with ERROR_ALREADY_EXISTS for a file of the name as well.
    return ::CreateDirectoryA(path.c_str(), nullptr) ? 0 : LastError();
  }

  bool IsAlreadyExists(int error) override {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  }

  int CreateDirectories(const std::string& path) override {
    // Create each prefix that ends before a delimiter, then the whole path.
    // Prefixes that are no directory to create ("c:", "\\server") or that
    // exist already just fail; the error of the last other failure tells why
    // the path is no directory in the end. The second byte of a character is
    // no delimiter: "表" (95 5C) is one name.
    int error = 0;
    auto create = [&error](const std::string& prefix) {
      if (!::CreateDirectoryA(prefix.c_str(), nullptr) &&
          ::GetLastError() != ERROR_ALREADY_EXISTS) {
        error = LastError();
      }
    };
    const LeadBytes& lead = AnsiLeadBytes();
    for (std::size_t i = 0; i < path.size(); i = NextCharacter(path, i, lead)) {
      if (i > 0 && kDelimiters.find(path[i]) != std::string_view::npos) create(path.substr(0, i));
    }
    create(path);
    DWORD attributes = ::GetFileAttributesA(AsOpenablePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return error != 0 ? error : LastError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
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

  int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                       EntryFacts* reached_by) override {
    // Folder permissions are the system's own affair here: the folder keeps
    // its path, and every entry in it counts as the running user's.
    *folder = OutputFolder{};
    *reached_by = EntryFacts{};
    if (!CanSearchDirectory(path)) return ERROR_PATH_NOT_FOUND;
    folder->path = path;
    *reached_by = EntryFacts{EntryKind::kDirectory, kRootUser};
    return 0;
  }

  EntryFacts LookAt(const OutputFolder& folder, const std::string& path) override {
    (void)folder;
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryFacts{};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {EntryKind::kLink, kRootUser};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {EntryKind::kDirectory, kRootUser};
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return {EntryKind::kOther, kRootUser};
    return EntryFacts{EntryKind::kFile, kRootUser};
  }

  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    *entry = LookAt(folder, path);
    return OpenForReading(path, file);
  }

  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    (void)folder;
    const std::string directory =
        final_path.substr(0, FindLastOf(final_path, "\\/:", AnsiLeadBytes()) + 1);
    const std::string stem =
        directory + ".tornquil-" + std::to_string(::GetCurrentProcessId()) + "-";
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

  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override {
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
               (info.dwFileAttributes &
                (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      error = ERROR_NOT_SUPPORTED;
    }
    if (error != 0) {
      ::CloseHandle(handle);
      return error;
    }
    *file = std::make_unique<Win32File>(handle);
    return 0;
  }

  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    (void)folder;
    if (::MoveFileExA(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    return LastError();
  }

  int RemoveFile(const OutputFolder& folder, const std::string& path) override {
    (void)folder;
    return ::DeleteFileA(path.c_str()) ? 0 : LastError();
  }

  int CheckReplaceable(const OutputFolder& folder, const std::string& path) override {
    (void)folder;
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return IsNotFound(::GetLastError()) ? 0 : LastError();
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

  int CheckTemporaryNames(const std::string& directory) override {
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

  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override {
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

  std::string UserName(UserId user) override { return "uid " + std::to_string(user); }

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

  PathStyle Paths() override {
    PathStyle style = kWindowsPaths;
    style.lead_bytes = AnsiLeadBytes();
    return style;
  }

  std::unique_ptr<File> MakeProgressOutput() override {
    HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(error_output)) return nullptr;
    return MakeStreamFile(error_output);
  }

  int ProgressColumns() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    // A line wraps at the buffer's width, whatever part of it the window shows.
    return info.dwSize.X > 0 ? info.dwSize.X : 0;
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
    return {std::make_unique<Win32File>(input, false), MakeStreamFile(error_output)};
  }

  std::unique_ptr<ConsoleLines> LinesOfClosingConsole() override {
    if (ConsoleThatClosesOnExit().input == nullptr) return nullptr;
    return std::make_unique<Win32ConsoleLines>(::GetStdHandle(STD_INPUT_HANDLE));
  }

  bool DocumentsFolder(Argument* folder) override {
    // The wide call: the "A" ones would hand over a look-alike for a
    // character of the path that the code page lacks, naming another folder.
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
    if (SUCCEEDED(result) && path != nullptr) *folder = InCodePage(path);
    ::CoTaskMemFree(path);
    return SUCCEEDED(result) && !folder->text.empty();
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

int OutOfMemoryError() {
  return ERROR_NOT_ENOUGH_MEMORY;
}

std::vector<Argument> ProcessArguments(int argc, char** argv) {
  // The C runtime's argv has already been through the lossy conversion, so
  // the command line is read and split again as the system holds it.
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<Argument> args;
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) args.push_back(Argument{argv[i], true});
    return args;
  }
  for (int i = 1; i < count; ++i) args.push_back(InCodePage(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::unique_ptr<File> MakeConsoleTextFile(std::unique_ptr<WideConsole> console,
                                          unsigned code_page) {
  return std::make_unique<ConsoleTextFile>(std::move(console), code_page);
}

std::unique_ptr<File> MakeStandardOutput() {
  // Never through a text-mode stream: a redirected stream gets the bytes
  // exactly as the program made them.
  return MakeStreamFile(::GetStdHandle(STD_OUTPUT_HANDLE));
}

std::unique_ptr<File> MakeStandardError() {
  return MakeStreamFile(::GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace tornquil
