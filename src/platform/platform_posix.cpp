// POSIX implementation of the platform layer. Tornquil reads no locale here:
// the regional settings are the defaults for a platform without them, so a
// user's locale can never change the output.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/platform.h"
#include "platform/wildcard.h"

namespace tornquil {

// The open output folder; closed with the last OutputFolder that holds it.
struct FolderHandle {
  explicit FolderHandle(int descriptor) : descriptor(descriptor) {}
  ~FolderHandle() { ::close(descriptor); }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  const int descriptor;
};

namespace {

int LastError() {
  return errno != 0 ? errno : EIO;
}

// The run writes the current directory as the empty text.
const char* PathOrCurrent(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  ~PosixFile() override {
    if (fd_ >= 0 && owned_) ::close(fd_);
  }

  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) {
        *got = 0;
        return LastError();
      }
    }
  }

  int Write(std::string_view data) override {
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
  }

  // Files the run opened are written in blocks; the standard streams show
  // each line the moment it is written.
  std::size_t WriteBufferBytes() const override { return owned_ ? kFileWriteBufferBytes : 0; }

  int Close() override {
    if (fd_ < 0 || !owned_) return 0;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : LastError();
  }

 private:
  int fd_;
  bool owned_;
};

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

// 0 for a regular file; otherwise the error an open reports for it.
int NotARegularFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EOPNOTSUPP;
}

// Where a name of the output folder is reached from: the open folder and the
// bare name, or (with the folder not open, or a path outside it) the current
// directory and the whole path.
struct Place {
  int directory;
  std::string name;
};

Place PlaceOf(const OutputFolder& folder, const std::string& path) {
  if (folder.handle != nullptr && path.size() > folder.path.size() &&
      path.compare(0, folder.path.size(), folder.path) == 0 &&
      path.find('/', folder.path.size()) == std::string::npos) {
    return Place{folder.handle->descriptor, path.substr(folder.path.size())};
  }
  return Place{AT_FDCWD, path};
}

EntryKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISLNK(info.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool InGroup(gid_t group) {
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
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

class PosixPlatform : public Platform {
 public:
  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return LastError();
    return ListDirectory(dir, AT_FDCWD, directory, name_pattern, found);
  }

  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override {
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

  bool FileExists(const std::string& path) override {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }

  bool CanSearchDirectory(const std::string& directory) override {
    // A directory that can be listed but not searched (no x bit) shows the
    // names of its files but opens none of them.
    if (::access(PathOrCurrent(directory), X_OK) != 0) return false;
    DIR* dir = ::opendir(PathOrCurrent(directory));
    if (dir == nullptr) return false;
    ::closedir(dir);
    return true;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat info;
    return ::stat(PathOrCurrent(path), &info) == 0 && S_ISDIR(info.st_mode);
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat first, second;
    const bool has_first = ::stat(PathOrCurrent(a), &first) == 0;
    const bool has_second = ::stat(PathOrCurrent(b), &second) == 0;
    if (has_first || has_second) {
      return has_first && has_second && first.st_dev == second.st_dev &&
             first.st_ino == second.st_ino;
    }
    return a == b;
  }

  std::string NameOnDisk(const std::string& path) override {
    return path.substr(path.find_last_of('/') + 1);
  }

  int CreateNewDirectory(const std::string& path) override {
    // mkdir fails with EEXIST for any entry of the name, a dangling link too.
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : LastError();
  }

  bool IsAlreadyExists(int error) override { return error == EEXIST; }

  int CreateDirectories(const std::string& path) override {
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

  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    // Looked at before the open, which would wait for a FIFO's writer.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return LastError();
    if (int error = NotARegularFile(info)) return error;
    // Without blocking, in case the name was replaced by a FIFO meanwhile;
    // a regular file reads the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return LastError();
    int error = ::fstat(fd, &info) == 0 ? NotARegularFile(info) : LastError();
    if (error != 0) {
      ::close(fd);
      return error;
    }
    *file = std::make_unique<PosixFile>(fd);
    return 0;
  }

  bool IsNotFound(int error) override { return error == ENOENT || error == ENOTDIR; }

  int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                       EntryFacts* reached_by) override {
    // The last name of the path, a link not followed: a link there is the
    // one link the open follows, and only after the caller was told whose it
    // is. Anything else is opened with O_NOFOLLOW, so that a link put there
    // since is refused rather than followed.
    folder->running_user = ::geteuid();
    *reached_by = EntryFacts{};
    std::string last = path.empty() ? "." : path;
    while (last.size() > 1 && last.back() == '/') last.pop_back();
    struct stat entry;
    if (::lstat(last.c_str(), &entry) != 0) return LastError();
    *reached_by = EntryFacts{KindOf(entry), entry.st_uid};
    const int follow = S_ISLNK(entry.st_mode) ? 0 : O_NOFOLLOW;
    int fd = ::open(last.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
    if (fd < 0) return LastError();
    struct stat info;
    if (::fstat(fd, &info) != 0) {
      const int error = LastError();
      ::close(fd);
      return error;
    }
    folder->path = path;
    folder->handle = std::make_shared<FolderHandle>(fd);
    folder->owner = info.st_uid;
    folder->running_user_in_group = InGroup(info.st_gid);
    folder->group_may_write = (info.st_mode & S_IWGRP) != 0;
    folder->others_may_write = (info.st_mode & S_IWOTH) != 0;
    folder->sticky = (info.st_mode & S_ISVTX) != 0;
    return 0;
  }

  EntryFacts LookAt(const OutputFolder& folder, const std::string& path) override {
    const Place place = PlaceOf(folder, path);
    struct stat info;
    if (::fstatat(place.directory, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return EntryFacts{};
    }
    return EntryFacts{KindOf(info), info.st_uid};
  }

  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    const Place place = PlaceOf(folder, path);
    struct stat info;
    if (::fstatat(place.directory, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      *entry = EntryFacts{};
      return LastError();
    }
    *entry = EntryFacts{KindOf(info), info.st_uid};
    const bool link = S_ISLNK(info.st_mode);
    if (link && !MayFollow(folder, info.st_uid)) return ELOOP;
    // Looked at before the open, which would wait for a FIFO's writer.
    if (link && ::fstatat(place.directory, place.name.c_str(), &info, 0) != 0) return LastError();
    if (int error = NotARegularFile(info)) return error;
    // Without blocking, in case the name was replaced by a FIFO meanwhile;
    // a regular file reads the same either way. A name that was no link
    // when looked at is not followed if it has become one.
    const int follow = link ? 0 : O_NOFOLLOW;
    int fd = ::openat(place.directory, place.name.c_str(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow);
    if (fd < 0) return LastError();
    int error = ::fstat(fd, &info) == 0 ? NotARegularFile(info) : LastError();
    // The file that was opened is the one that was looked at: a file of
    // another owner put in its place meanwhile is not read.
    if (error == 0 && !link && info.st_uid != entry->owner) error = EPERM;
    if (error != 0) {
      ::close(fd);
      return error;
    }
    *file = std::make_unique<PosixFile>(fd);
    return 0;
  }

  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    const std::string directory = final_path.substr(0, final_path.find_last_of('/') + 1);
    const std::string stem = directory + ".tornquil-" + std::to_string(::getpid()) + "-";
    // O_EXCL: a name that exists in any form (a file, a link, a FIFO) is
    // never opened; the next number is tried instead.
    for (unsigned number = 1;; ++number) {
      std::string path = stem + std::to_string(number) + ".tmp";
      const Place place = PlaceOf(folder, path);
      int fd = ::openat(place.directory, place.name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        *file = std::make_unique<PosixFile>(fd);
        *temporary_path = std::move(path);
        return 0;
      }
      if (errno != EEXIST) return LastError();
    }
  }

  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override {
    const Place place = PlaceOf(folder, temporary_path);
    // O_NONBLOCK: should the name have become a FIFO, the open does not wait.
    int fd = ::openat(place.directory, place.name.c_str(),
                      O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return LastError();
    struct stat info;
    int error = ::fstat(fd, &info) == 0 ? NotARegularFile(info) : LastError();
    if (error != 0) {
      ::close(fd);
      return error;
    }
    *file = std::make_unique<PosixFile>(fd);
    return 0;
  }

  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    const Place source = PlaceOf(folder, from);
    const Place target = PlaceOf(folder, to);
    return ::renameat(source.directory, source.name.c_str(), target.directory,
                      target.name.c_str()) == 0
               ? 0
               : LastError();
  }

  int RemoveFile(const OutputFolder& folder, const std::string& path) override {
    const Place place = PlaceOf(folder, path);
    return ::unlinkat(place.directory, place.name.c_str(), 0) == 0 ? 0 : LastError();
  }

  int CheckReplaceable(const OutputFolder& folder, const std::string& path) override {
    const Place place = PlaceOf(folder, path);
    const char* name = place.name.c_str();
    struct stat entry;
    if (::fstatat(place.directory, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? 0 : LastError();
    }
    struct stat target;
    if (S_ISLNK(entry.st_mode) && ::fstatat(place.directory, name, &target, 0) != 0) {
      return 0;  // leads nowhere
    }
    if (!S_ISLNK(entry.st_mode)) target = entry;
    if (int error = NotARegularFile(target)) return error;
    // The file the name stands for: a link is replaced itself, but a user
    // who may not write what it leads to did not mean it to be replaced.
    return ::faccessat(place.directory, name, W_OK, AT_EACCESS) == 0 ? 0 : LastError();
  }

  bool LeadsIntoSystemFiles(const std::string& path) override {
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

  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override {
    const Place place = PlaceOf(folder, path);
    // Read access is enough for flock, so a lock file left by another user
    // serves as well. A link is not followed (O_NOFOLLOW), and O_NONBLOCK
    // keeps a FIFO of that name from hanging the open; anything but a
    // regular file is let go unlocked.
    int fd = ::openat(place.directory, place.name.c_str(),
                      O_RDONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == ELOOP) return LockResult::kNotAFile;
      *error = LastError();
      // An entry that exists but cannot be opened as a file (a socket) is
      // no lock file either.
      struct stat entry;
      if (::fstatat(place.directory, place.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
          !S_ISREG(entry.st_mode)) {
        return LockResult::kNotAFile;
      }
      return LockResult::kCannotOpen;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return LockResult::kNotAFile;
    }
    *lock_file = EntryFacts{EntryKind::kFile, info.st_uid};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int failure = LastError();
      ::close(fd);
      if (failure == EWOULDBLOCK) return LockResult::kHeldElsewhere;
      *error = failure;
      return LockResult::kCannotLock;
    }
    *holder = std::make_unique<PosixFile>(fd);
    return LockResult::kLocked;
  }

  std::string UserName(UserId user) override {
    // The user database, never the locale: the name is bytes like any other.
    char buffer[4096];
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
      return found->pw_name;
    }
    return "uid " + std::to_string(user);
  }

  std::string DescribeError(int error) override { return ::strerror(error); }

  RegionalSettings ReadRegionalSettings() override { return RegionalSettings{}; }

  DateTime LocalNow() override {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    ::localtime_r(&now.tv_sec, &local);
    return DateTime{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    static_cast<int>(now.tv_nsec / 1000000)};
  }

  int TimeZoneBiasMinutes() override {
    // Asked for every timestamp of a run, so the answer is kept for the rest of
    // the current second: the offset changes only on whole minutes.
    time_t now = ::time(nullptr);
    if (now != cached_second_) {
      struct tm local;
      if (::localtime_r(&now, &local) == nullptr) return 0;
      cached_bias_ = static_cast<int>(-local.tm_gmtoff / 60);
      cached_second_ = now;
    }
    return cached_bias_;
  }

  PathStyle Paths() override { return kPosixPaths; }

  std::unique_ptr<File> MakeProgressOutput() override {
    if (::isatty(STDERR_FILENO) != 1) return nullptr;
    return std::make_unique<PosixFile>(STDERR_FILENO, false);
  }

  int ProgressColumns() override {
    winsize size;
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
  }

  std::int64_t MonotonicMilliseconds() override {
    timespec now;
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }

  std::int64_t FileSizeBytes(const std::string& path) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
  }

 private:
  time_t cached_second_ = -1;
  int cached_bias_ = 0;
};

}  // namespace

std::unique_ptr<Platform> MakeNativePlatform() {
  // A file-size limit (ulimit -f) must fail the write that passes it, like a
  // full disk, so that the run ends with its line (EFBIG) and removes its
  // temporary files; the signal would kill it where it stands.
  ::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<PosixPlatform>();
}

int OutOfMemoryError() {
  return ENOMEM;
}

std::vector<Argument> ProcessArguments(int argc, char** argv) {
  std::vector<Argument> args;
  for (int i = 1; i < argc; ++i) args.push_back(Argument{argv[i], true});
  return args;
}

std::unique_ptr<File> MakeStandardOutput() {
  // A console pipe closed early (`tornquil in/ out/ | head -c1`) must end the
  // run like any console that fails, closing the files it has open, with the
  // error number (EPIPE) as exit code; the signal would kill it mid-line.
  // Writes to a pipe given as an output file then fail with EPIPE as well.
  ::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixFile>(STDOUT_FILENO, false);
}

std::unique_ptr<File> MakeStandardError() {
  return std::make_unique<PosixFile>(STDERR_FILENO, false);
}

}  // namespace tornquil
