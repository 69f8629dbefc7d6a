// The Windows platform's directories: searching them for export files,
// telling whether two paths are one file, and making them.
#include "platform/platform_win32.h"

#include <string>
#include <vector>

#include "platform/wildcard.h"

namespace tornquil {
namespace win32 {
namespace {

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

// `text`, in the ANSI code page, as UTF-16 for the wide functions.
std::wstring Widened(const std::string& text) {
  if (text.empty()) return std::wstring();
  std::wstring wide(text.size(), L'\0');  // never more units than bytes
  int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                     wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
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

}  // namespace

// Searched with the wide functions: the ANSI ones hand out a name that the
// code page cannot write as a look-alike ("2024O6A.CSV" for "2024Ω6A.CSV"),
// which names another file or none.
int Win32Platform::FindFiles(const std::string& directory, const std::string& name_pattern,
                             FoundEntries* found) {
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

int Win32Platform::FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                                     FoundEntries* found) {
  return FindFiles(folder.path, name_pattern, found);
}

bool Win32Platform::FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::CanSearchDirectory(const std::string& directory) {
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

bool Win32Platform::IsDirectory(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(AsOpenablePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32Platform::SameFile(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  const bool has_first = ReadFileIdentity(a, &first);
  const bool has_second = ReadFileIdentity(b, &second);
  if (has_first || has_second) {
    return has_first && has_second && first.volume == second.volume &&
           first.index_high == second.index_high && first.index_low == second.index_low;
  }
  return EqualIgnoringCase(ResolvedPath(a), ResolvedPath(b));
}

std::string Win32Platform::NameOnDisk(const std::string& path) {
  const std::string resolved = ResolvedPath(path);
  return resolved.substr(FindLastOf(resolved, "\\/:", AnsiLeadBytes()) + 1);
}

int Win32Platform::CreateNewDirectory(const std::string& path) {
  // Fails with ERROR_ALREADY_EXISTS for a file of the name as well.
  return ::CreateDirectoryA(path.c_str(), nullptr) ? 0 : LastError();
}

bool Win32Platform::IsAlreadyExists(int error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

int Win32Platform::CreateDirectories(const std::string& path) {
  // Create each prefix that ends before a delimiter, then the whole path.
  // Prefixes that are no directory to create ("c:", "\\server") or that
  // exist already just fail; the error of the last other failure tells why
  // the path is no directory in the end. The second byte of a character is
  // no delimiter: "表" (95 5C) is one name.
  int error = 0;
  auto create = [&error](const std::string& prefix) {
    if (!::CreateDirectoryA(prefix.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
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

}  // namespace win32

}  // namespace tornquil
