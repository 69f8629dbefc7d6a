// A test platform over the real file system whose directory search returns
// names in a chosen order, and whose files fail on demand, chosen by bare name.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil::testing {

// Wraps a real file; fails the first read, every write or the close.
class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, int read_error, int write_error, int close_error)
      : inner_(std::move(inner)),
        read_error_(read_error),
        write_error_(write_error),
        close_error_(close_error) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    if (read_error_ != 0) {
      *got = 0;
      return read_error_;
    }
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

  int CreateForWriting(const std::string& path, std::unique_ptr<File>* file) override {
    if (int error = Lookup(fail_create, path)) return error;
    if (int error = TestPlatform::CreateForWriting(path, file)) return error;
    Wrap(path, file);
    return 0;
  }

  Listing listing = Listing::kAsDelivered;
  // Bare name (for a search: its name pattern) -> error number.
  std::map<std::string, int> fail_search, fail_open, fail_create, fail_read, fail_write,
      fail_close;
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
    *file = std::make_unique<FaultyFile>(std::move(*file), Lookup(fail_read, path),
                                         Lookup(fail_write, path), Lookup(fail_close, path));
  }
};

}  // namespace tornquil::testing
