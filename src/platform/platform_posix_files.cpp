// The POSIX platform's files: the output folder opened once and every name
// in it reached from the open folder, files opened to read, created under a
// temporary name and renamed over the final one, checked before they are
// replaced, and the lock of the output directory.
#include "platform/platform_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace tornquil {
namespace posix {
namespace {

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

}  // namespace

int PosixPlatform::OpenForReading(const std::string& path, std::unique_ptr<File>* file) {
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

bool PosixPlatform::IsNotFound(int error) {
  return error == ENOENT || error == ENOTDIR;
}

int PosixPlatform::OpenOutputFolder(const std::string& path, OutputFolder* folder,
                                    EntryFacts* reached_by) {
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

EntryFacts PosixPlatform::LookAt(const OutputFolder& folder, const std::string& path) {
  const Place place = PlaceOf(folder, path);
  struct stat info;
  if (::fstatat(place.directory, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryFacts{};
  }
  return EntryFacts{KindOf(info), info.st_uid};
}

int PosixPlatform::OpenInFolder(const OutputFolder& folder, const std::string& path,
                                std::unique_ptr<File>* file, EntryFacts* entry) {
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

int PosixPlatform::CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                                       std::unique_ptr<File>* file, std::string* temporary_path) {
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

int PosixPlatform::OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                                 std::unique_ptr<File>* file) {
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

int PosixPlatform::RenameOver(const OutputFolder& folder, const std::string& from,
                              const std::string& to) {
  const Place source = PlaceOf(folder, from);
  const Place target = PlaceOf(folder, to);
  return ::renameat(source.directory, source.name.c_str(), target.directory, target.name.c_str()) ==
                 0
             ? 0
             : LastError();
}

int PosixPlatform::RemoveFile(const OutputFolder& folder, const std::string& path) {
  const Place place = PlaceOf(folder, path);
  return ::unlinkat(place.directory, place.name.c_str(), 0) == 0 ? 0 : LastError();
}

int PosixPlatform::CheckReplaceable(const OutputFolder& folder, const std::string& path) {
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

LockResult PosixPlatform::LockFile(const OutputFolder& folder, const std::string& path,
                                   std::unique_ptr<File>* holder, int* error,
                                   EntryFacts* lock_file) {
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

std::int64_t PosixPlatform::FileSizeBytes(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace posix

}  // namespace tornquil
