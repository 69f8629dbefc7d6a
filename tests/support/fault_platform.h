// The test platform whose file operations fail on demand, for the failure
// paths of the stages, of whole runs and of the whole-run fuzz target. It
// also hands out a directory's names in a chosen order, gives reads of at
// most a few bytes, and notes the files opened for reading. It runs over the
// native file system or over one in memory (MemoryPlatform). It needs no
// test framework, so that the fuzz targets build with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "support/test_platform.h"

namespace tornquil::testing {

// One operation that fails with `error`: the nth of those that match it.
struct Fault {
  static constexpr int kEvery = 0;

  // kOpen, kCreate (of the temporary file of an output, or its opening again
  // to append), kRead, kWrite, kClose, kCommit (the rename over the final
  // name) or kSearchDirectory; kNone: any of the six operations on a file,
  // never a search.
  Operation operation = Operation::kNone;
  // The bare name of the file (of an output: its final name; of a search:
  // the name pattern searched for); empty: any. Its "{}" lets a fault name
  // only the fields after it without g++ warning of a missing initializer.
  std::string file{};
  // Counted from 1 over the operations that match, from the platform's
  // start; kEvery: each one of them.
  int nth = 1;
  int error = 0;  // what the operation returns instead of 0
  // The operations that matched so far, counted by the platform.
  int seen = 0;
};

class FaultPlatform : public TestPlatform {
 public:
  enum class Listing { kAsDelivered, kBytesAscending, kBytesDescending };
  // Every order a directory may deliver its names in, for tests that must
  // not depend on it.
  static constexpr Listing kAllListings[] = {Listing::kAsDelivered, Listing::kBytesAscending,
                                             Listing::kBytesDescending};

  // Over the native file system, or over the files of another platform,
  // counted the same way.
  using TestPlatform::TestPlatform;

  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    if (int error = Count(Operation::kSearchDirectory, directory + name_pattern)) return error;
    if (int error = TestPlatform::FindFiles(directory, name_pattern, found)) return error;
    Order(found->files);
    return 0;
  }
  // The searches of the open output folder count like any other.
  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override {
    if (int error = Count(Operation::kSearchDirectory, folder.path + name_pattern)) return error;
    if (int error = TestPlatform::FindFilesInFolder(folder, name_pattern, found)) return error;
    Order(found->files);
    return 0;
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    opened.emplace_back(BareName(path));
    if (int error = Count(Operation::kOpen, path)) return error;
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    *file = std::make_unique<FaultFile>(*this, path, std::move(*file));
    return 0;
  }
  // The intermediate files, read through the output folder, count as opens
  // like the exports.
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    opened.emplace_back(BareName(path));
    *entry = TestPlatform::LookAt(folder, path);
    if (int error = Count(Operation::kOpen, path)) return error;
    if (int error = TestPlatform::OpenInFolder(folder, path, file, entry)) return error;
    *file = std::make_unique<FaultFile>(*this, path, std::move(*file));
    return 0;
  }
  // Counted as a create of the output's final name, whose writes and closes
  // go on being counted under that name.
  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override {
    std::string path = temporary_path;
    for (const auto& [temporary, final_path] : final_paths) {
      if (temporary == temporary_path) path = final_path;
    }
    if (int error = Count(Operation::kCreate, path)) return error;
    if (int error = TestPlatform::OpenForAppend(folder, temporary_path, file)) return error;
    *file = std::make_unique<FaultFile>(*this, path, std::move(*file));
    return 0;
  }
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    if (int error = Count(Operation::kCreate, path)) return error;
    if (int error = TestPlatform::CreateTemporaryFile(folder, path, file, temporary_path)) {
      return error;
    }
    *file = std::make_unique<FaultFile>(*this, path, std::move(*file));
    final_paths.emplace_back(*temporary_path, path);
    return 0;
  }
  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    if (int error = Count(Operation::kCommit, to)) return error;
    return TestPlatform::RenameOver(folder, from, to);
  }

  std::vector<Fault> faults;
  Listing listing = Listing::kAsDelivered;
  // The most bytes one read of any file gives (0: no limit), as a pipe or a
  // network drive may hand a file out.
  std::size_t read_chunk = 0;
  // Whether a file written takes the write buffer its platform's own file
  // asks for, so that its lines reach it in blocks and a small file's only
  // write is at its commit; off, each line is a write of its own.
  bool buffered = false;
  // Bare names in the order they were opened for reading, failed opens too.
  std::vector<std::string> opened;
  // The path the first fault failed (a search: the directory and the
  // pattern); empty while none has.
  std::string failed_path;
  // Each temporary file made, with the final name it was made for.
  std::vector<std::pair<std::string, std::string>> final_paths;

 private:
  // Puts the names found in the order `listing` asks for.
  void Order(std::vector<std::string>& names) const {
    if (listing == Listing::kBytesAscending) std::sort(names.begin(), names.end());
    if (listing == Listing::kBytesDescending) std::sort(names.rbegin(), names.rend());
  }

  // Counts one operation on `path` against every fault; the error of the
  // first fault it makes fail, 0 when none does.
  int Count(Operation operation, const std::string& path) {
    const std::string_view name = BareName(path);
    int error = 0;
    for (Fault& fault : faults) {
      const bool kind = fault.operation == Operation::kNone
                            ? operation != Operation::kSearchDirectory
                            : fault.operation == operation;
      if (!kind || (!fault.file.empty() && fault.file != name)) continue;
      ++fault.seen;
      if (error != 0 || (fault.nth != Fault::kEvery && fault.seen != fault.nth)) continue;
      error = fault.error;
      if (failed_path.empty()) failed_path = path;
    }
    return error;
  }

  static std::string_view BareName(std::string_view path) {
    const std::size_t delimiter = path.find_last_of("/\\");
    return delimiter == std::string_view::npos ? path : path.substr(delimiter + 1);
  }

  // A file of the platform: every read, write and close is counted under
  // the path it was opened or created for. Unless the platform is buffered
  // it leaves WriteBufferBytes at 0, so that each line is a write of its own
  // and the nth write is the nth line.
  class FaultFile : public File {
   public:
    FaultFile(FaultPlatform& platform, std::string path, std::unique_ptr<File> inner)
        : platform_(platform), path_(std::move(path)), inner_(std::move(inner)) {}
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      *got = 0;
      if (int error = platform_.Count(Operation::kRead, path_)) return error;
      const std::size_t chunk = platform_.read_chunk;
      return inner_->Read(buffer, chunk == 0 ? capacity : std::min(capacity, chunk), got);
    }
    int Write(std::string_view data) override {
      if (int error = platform_.Count(Operation::kWrite, path_)) return error;
      return inner_->Write(data);
    }
    std::size_t WriteBufferBytes() const override {
      return platform_.buffered ? inner_->WriteBufferBytes() : 0;
    }
    // The file is closed either way; a fault replaces the close's own result.
    int Close() override {
      const int error = inner_->Close();
      if (int injected = platform_.Count(Operation::kClose, path_)) return injected;
      return error;
    }

   private:
    FaultPlatform& platform_;
    std::string path_;
    std::unique_ptr<File> inner_;
  };
};

}  // namespace tornquil::testing
