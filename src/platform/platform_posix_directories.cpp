// The POSIX platform's directories: searching them for export files,
// telling whether two paths are one file, making them, and telling the
// system's own file systems.
#include "platform/platform_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <string>
#include <vector>

#include "platform/wildcard.h"

namespace tornquil {
namespace posix {
namespace {

// The run writes the current directory as the empty text.
const char* PathOrCurrent(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

// The directory part of `path` ("./" for a bare name), ending in "/".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Whether the directory `directory` lies on one of the system's own file
// systems: proc, sysfs or devpts (by their magic numbers), or the file system
// of /dev itself. devtmpfs reports the magic number of a tmpfs, so /dev is
// told by its device number, and only where /dev is a file system of its own:
// otherwise that number is the root's, shared by every ordinary folder.
bool OnSystemFileSystem(const std::string& directory) {
#ifdef __linux__
  constexpr long kProcMagic = 0x9fa0;
  constexpr long kSysfsMagic = 0x62656572;
  constexpr long kDevptsMagic = 0x1cd1;
  struct statfs file_system;
  if (::statfs(directory.c_str(), &file_system) == 0) {
    const long magic = static_cast<long>(file_system.f_type);
    if (magic == kProcMagic || magic == kSysfsMagic || magic == kDevptsMagic) return true;
  }
#endif
  struct stat folder, dev, root;
  return ::stat(directory.c_str(), &folder) == 0 && ::stat("/dev", &dev) == 0 &&
         ::stat("/", &root) == 0 && dev.st_dev != root.st_dev && folder.st_dev == dev.st_dev;
}

// Adds the entries of `dir` whose names match `name_pattern` to `found`, and
// closes it. Each is looked at as `prefix` + name from `stat_directory`.
int ListDirectory(DIR* dir, int stat_directory, const std::string& prefix,
                  const std::string& name_pattern, FoundEntries* found) {
  int error = 0;
  for (;;) {
    // readdir tells its end from its failure only by errno.
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    std::string_view name = entry->d_name;
    if (!MatchesWildcard(name, name_pattern, LeadBytes())) continue;
    // Links are followed: a link to a file is a file to collect, one that
    // leads nowhere (or round in a loop) is no file.
    struct stat info;
    std::string path = prefix + std::string(name);
    if (::fstatat(stat_directory, path.c_str(), &info, 0) != 0) {
      found->not_files.emplace_back(name);
    } else if (S_ISREG(info.st_mode)) {
      found->files.emplace_back(name);
    } else if (!S_ISDIR(info.st_mode)) {
      found->not_files.emplace_back(name);
    } else if (name != "." && name != "..") {
      struct stat own;
      const bool link = ::fstatat(stat_directory, path.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(own.st_mode);
      (link ? found->directory_links : found->directories).emplace_back(name);
    }
  }
  ::closedir(dir);
  return error;
}

}  // namespace

int PosixPlatform::FindFiles(const std::string& directory, const std::string& name_pattern,
                             FoundEntries* found) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return LastError();
  return ListDirectory(dir, AT_FDCWD, directory, name_pattern, found);
}

int PosixPlatform::FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                                     FoundEntries* found) {
  if (folder.handle == nullptr) return FindFiles(folder.path, name_pattern, found);
  // A descriptor of its own, which closedir closes, reading the open
  // folder from its start.
  const int descriptor = folder.handle->descriptor;
  int fd = ::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = LastError();
    ::close(fd);
    return error;
  }
  return ListDirectory(dir, descriptor, "", name_pattern, found);
}

bool PosixPlatform::FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool PosixPlatform::CanSearchDirectory(const std::string& directory) {
  // A directory that can be listed but not searched (no x bit) shows the
  // names of its files but opens none of them.
  if (::access(PathOrCurrent(directory), X_OK) != 0) return false;
  DIR* dir = ::opendir(PathOrCurrent(directory));
  if (dir == nullptr) return false;
  ::closedir(dir);
  return true;
}

bool PosixPlatform::IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(PathOrCurrent(path), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixPlatform::SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  const bool has_first = ::stat(PathOrCurrent(a), &first) == 0;
  const bool has_second = ::stat(PathOrCurrent(b), &second) == 0;
  if (has_first || has_second) {
    return has_first && has_second && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
  }
  return a == b;
}

std::string PosixPlatform::NameOnDisk(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

int PosixPlatform::CreateNewDirectory(const std::string& path) {
  // mkdir fails with EEXIST for any entry of the name, a dangling link too.
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : LastError();
}

bool PosixPlatform::IsAlreadyExists(int error) {
  return error == EEXIST;
}

int PosixPlatform::CreateDirectories(const std::string& path) {
  // mkdir each prefix that ends before a '/', then the whole path; a
  // prefix that exists already fails harmlessly. The error of the last
  // mkdir that failed tells why the path is no directory in the end.
  int error = 0;
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string prefix = path.substr(0, i);
      if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) error = LastError();
    }
  }
  struct stat info;
  if (::stat(PathOrCurrent(path), &info) != 0) return error != 0 ? error : LastError();
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

bool PosixPlatform::LeadsIntoSystemFiles(const std::string& path) {
  // Each step of a chain of links, so that /dev/stdout, a link to
  // /proc/self/fd/1, is seen for what it is even where the chain ends in
  // an ordinary file. A chain too long is the system's to refuse.
  std::string step = path;
  for (int hop = 0; hop <= 40; ++hop) {
    if (OnSystemFileSystem(DirectoryOf(step))) return true;
    struct stat entry;
    if (::lstat(step.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return false;
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(step.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return false;
    target.resize(static_cast<std::size_t>(length));
    step = target[0] == '/' ? target : DirectoryOf(step) + target;
  }
  return false;
}

}  // namespace posix

}  // namespace tornquil
