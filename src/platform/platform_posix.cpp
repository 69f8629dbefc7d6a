// POSIX implementation of the platform layer. Tornquil reads no locale here:
// the regional settings are the defaults for a platform without them, so a
// user's locale can never change the output.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/wildcard.h"

namespace tornquil {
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

// 0 for a regular file; otherwise the error an open reports for it.
int NotARegularFile(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EOPNOTSUPP;
}

class PosixPlatform : public Platform {
 public:
  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return LastError();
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
      std::string path = directory + std::string(name);
      if (::stat(path.c_str(), &info) != 0) {
        found->not_files.emplace_back(name);
      } else if (S_ISREG(info.st_mode)) {
        found->files.emplace_back(name);
      } else if (!S_ISDIR(info.st_mode)) {
        found->not_files.emplace_back(name);
      } else if (name != "." && name != "..") {
        struct stat own;
        const bool link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        (link ? found->directory_links : found->directories).emplace_back(name);
      }
    }
    ::closedir(dir);
    return error;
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

  int CreateTemporaryFile(const std::string& final_path, std::unique_ptr<File>* file,
                          std::string* temporary_path) override {
    const std::string directory = final_path.substr(0, final_path.find_last_of('/') + 1);
    const std::string stem = directory + ".tornquil-" + std::to_string(::getpid()) + "-";
    // O_EXCL: a name that exists in any form (a file, a link, a FIFO) is
    // never opened; the next number is tried instead.
    for (unsigned number = 1;; ++number) {
      std::string path = stem + std::to_string(number) + ".tmp";
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        *file = std::make_unique<PosixFile>(fd);
        *temporary_path = std::move(path);
        return 0;
      }
      if (errno != EEXIST) return LastError();
    }
  }

  int OpenForAppend(const std::string& temporary_path, std::unique_ptr<File>* file) override {
    // O_NONBLOCK: should the name have become a FIFO, the open does not wait.
    int fd = ::open(temporary_path.c_str(),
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

  int RenameOver(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
  }

  int RemoveFile(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? 0 : LastError();
  }

  int CheckReplaceable(const std::string& path) override {
    struct stat entry;
    if (::lstat(path.c_str(), &entry) != 0) return errno == ENOENT ? 0 : LastError();
    struct stat target;
    if (S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &target) != 0) return 0;  // leads nowhere
    if (!S_ISLNK(entry.st_mode)) target = entry;
    if (int error = NotARegularFile(target)) return error;
    // The file the name stands for: a link is replaced itself, but a user
    // who may not write what it leads to did not mean it to be replaced.
    return ::access(path.c_str(), W_OK) == 0 ? 0 : LastError();
  }

  LockResult LockFile(const std::string& path, std::unique_ptr<File>* holder, int* error) override {
    // Read access is enough for flock, so a lock file left by another user
    // serves as well. A link is not followed (O_NOFOLLOW), and O_NONBLOCK
    // keeps a FIFO of that name from hanging the open; anything but a
    // regular file is let go unlocked.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == ELOOP) return LockResult::kNotAFile;
      *error = LastError();
      // An entry that exists but cannot be opened as a file (a socket) is
      // no lock file either.
      struct stat entry;
      if (::lstat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
        return LockResult::kNotAFile;
      }
      return LockResult::kCannotOpen;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return LockResult::kNotAFile;
    }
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
