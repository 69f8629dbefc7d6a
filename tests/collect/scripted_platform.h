// A test platform over the real file system whose directory search returns
// names in a chosen order, and whose files fail on demand, chosen by bare name.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_platform.h"

namespace tornquil::testing {

// Wraps a real file; fails the first read (or the n-th), every write or the
// close. Reads give at most `read_chunk` bytes (0: no limit).
class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, int read_error, int write_error, int close_error,
             std::size_t read_chunk = 0, int failing_read = 1)
      : inner_(std::move(inner)),
        read_error_(read_error),
        write_error_(write_error),
        close_error_(close_error),
        read_chunk_(read_chunk),
        failing_read_(failing_read) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    if (read_error_ != 0 && ++reads_ == failing_read_) {
      *got = 0;
      return read_error_;
    }
    if (read_chunk_ != 0) capacity = std::min(capacity, read_chunk_);
    return inner_->Read(buffer, capacity, got);
  }
  int Write(std::string_view data) override {
    return write_error_ != 0 ? write_error_ : inner_->Write(data);
  }
  int Close() override {
    int error = inner_->Close();
    return close_error_ != 0 ? close_error_ : error;
  }

 private:
  std::unique_ptr<File> inner_;
  int read_error_;
  int write_error_;
  int close_error_;
  std::size_t read_chunk_;
  int failing_read_;
  int reads_ = 0;
};

class ScriptedPlatform : public TestPlatform {
 public:
  enum class Listing { kAsDelivered, kBytesAscending, kBytesDescending };
  // Every order a directory may deliver its names in, for tests that must
  // not depend on it.
  static constexpr Listing kAllListings[] = {Listing::kAsDelivered, Listing::kBytesAscending,
                                             Listing::kBytesDescending};

  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    if (int error = Lookup(fail_search, name_pattern)) return error;
    if (int error = TestPlatform::FindFiles(directory, name_pattern, found)) return error;
    std::vector<std::string>& names = found->files;
    if (listing == Listing::kBytesAscending) std::sort(names.begin(), names.end());
    if (listing == Listing::kBytesDescending) std::sort(names.rbegin(), names.rend());
    return 0;
  }

  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    opened.push_back(BareName(path));
    if (int error = Lookup(fail_open, path)) return error;
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    Wrap(path, file);
    return 0;
  }

  int CreateTemporaryFile(const std::string& path, std::unique_ptr<File>* file,
                          std::string* temporary_path) override {
    if (int error = Lookup(fail_create, path)) return error;
    if (int error = TestPlatform::CreateTemporaryFile(path, file, temporary_path)) return error;
    Wrap(path, file);
    return 0;
  }

  Listing listing = Listing::kAsDelivered;
  // Bare name (for a search: its name pattern) -> error number.
  std::map<std::string, int> fail_search, fail_open, fail_create, fail_read, fail_write, fail_close;
  // Bare name -> the number of the read that fails and its error number.
  std::map<std::string, std::pair<int, int>> fail_nth_read;
  // Largest read of any file (0: no limit).
  std::size_t read_chunk = 0;
  // Bare names in the order they were opened for reading.
  std::vector<std::string> opened;

 private:
  static std::string BareName(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  static int Lookup(const std::map<std::string, int>& errors, const std::string& path) {
    auto found = errors.find(BareName(path));
    return found == errors.end() ? 0 : found->second;
  }
  void Wrap(const std::string& path, std::unique_ptr<File>* file) {
    int read_error = Lookup(fail_read, path);
    int failing_read = 1;
    auto nth = fail_nth_read.find(BareName(path));
    if (nth != fail_nth_read.end()) std::tie(failing_read, read_error) = nth->second;
    *file = std::make_unique<FaultyFile>(std::move(*file), read_error, Lookup(fail_write, path),
                                         Lookup(fail_close, path), read_chunk, failing_read);
  }
};

}  // namespace tornquil::testing
