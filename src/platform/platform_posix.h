// What the files of the POSIX platform share, and nothing outside
// src/platform/ includes: the open output folder, the file on a descriptor
// and the platform class, whose members are defined by concern in
// platform_posix.cpp (the process, the user, the clocks, the terminal),
// platform_posix_directories.cpp and platform_posix_files.cpp.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/file.h"
#include "platform/output_folder.h"
#include "platform/platform.h"

namespace tornquil {

// The open output folder; closed with the last OutputFolder that holds it.
struct FolderHandle {
  explicit FolderHandle(int descriptor) : descriptor(descriptor) {}
  ~FolderHandle() { ::close(descriptor); }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  const int descriptor;
};

namespace posix {

int LastError();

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

class PosixPlatform : public Platform {
 public:
  // platform_posix_directories.cpp: searching, comparing and making directories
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
  bool LeadsIntoSystemFiles(const std::string& path) override;

  // platform_posix_files.cpp: the output folder and its files, opened, created, replaced and locked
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
  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override;
  std::int64_t FileSizeBytes(const std::string& path) override;

  // platform_posix.cpp: the user, the system's words, the clocks and the terminal
  std::string UserName(UserId user) override;
  std::string DescribeError(int error) override;
  RegionalSettings ReadRegionalSettings() override;
  DateTime LocalNow() override;
  int TimeZoneBiasMinutes() override;
  PathStyle Paths() override;
  std::unique_ptr<File> MakeProgressOutput() override;
  int ProgressColumns() override;
  std::int64_t MonotonicMilliseconds() override;

 private:
  time_t cached_second_ = -1;
  int cached_bias_ = 0;
};

}  // namespace posix
}  // namespace tornquil
