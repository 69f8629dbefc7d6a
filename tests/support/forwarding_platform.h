// A platform that hands every call on to another one: the base of the test
// and fuzz doubles, which override only the calls they fix or make fail. A
// call added to Platform is forwarded here, once, for all of them. Kept
// beside the tests and outside src/, since nothing of the program needs it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace tornquil::testing {

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}

  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    return inner_->FindFiles(directory, name_pattern, found);
  }
  bool FileExists(const std::string& path) override { return inner_->FileExists(path); }
  bool CanSearchDirectory(const std::string& directory) override {
    return inner_->CanSearchDirectory(directory);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    return inner_->SameFile(a, b);
  }
  std::string NameOnDisk(const std::string& path) override { return inner_->NameOnDisk(path); }
  bool IsDirectory(const std::string& path) override { return inner_->IsDirectory(path); }
  int CreateDirectories(const std::string& path) override {
    return inner_->CreateDirectories(path);
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    return inner_->OpenForReading(path, file);
  }
  bool IsNotFound(int error) override { return inner_->IsNotFound(error); }
  int CreateTemporaryFile(const std::string& final_path, std::unique_ptr<File>* file,
                          std::string* temporary_path) override {
    return inner_->CreateTemporaryFile(final_path, file, temporary_path);
  }
  int OpenForAppend(const std::string& temporary_path, std::unique_ptr<File>* file) override {
    return inner_->OpenForAppend(temporary_path, file);
  }
  int RenameOver(const std::string& from, const std::string& to) override {
    return inner_->RenameOver(from, to);
  }
  int RemoveFile(const std::string& path) override { return inner_->RemoveFile(path); }
  int CheckReplaceable(const std::string& path) override { return inner_->CheckReplaceable(path); }
  LockResult LockFile(const std::string& path, std::unique_ptr<File>* holder, int* error) override {
    return inner_->LockFile(path, holder, error);
  }
  std::string DescribeError(int error) override { return inner_->DescribeError(error); }
  RegionalSettings ReadRegionalSettings() override { return inner_->ReadRegionalSettings(); }
  DateTime LocalNow() override { return inner_->LocalNow(); }
  int TimeZoneBiasMinutes() override { return inner_->TimeZoneBiasMinutes(); }
  PathStyle Paths() override { return inner_->Paths(); }

  // Not handed on: the progress line, its clock, file sizes and the console
  // that closes with the program keep Platform's defaults (none of them), so
  // that a double never draws on the terminal the tests run in, nor waits
  // there for a key. A double that wants them overrides them.

 private:
  std::unique_ptr<Platform> inner_;
};

}  // namespace tornquil::testing
