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
  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override {
    return inner_->FindFilesInFolder(folder, name_pattern, found);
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
  int CreateNewDirectory(const std::string& path) override {
    return inner_->CreateNewDirectory(path);
  }
  bool IsAlreadyExists(int error) override { return inner_->IsAlreadyExists(error); }
  int CreateDirectories(const std::string& path) override {
    return inner_->CreateDirectories(path);
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    return inner_->OpenForReading(path, file);
  }
  bool IsNotFound(int error) override { return inner_->IsNotFound(error); }
  int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                       EntryFacts* reached_by) override {
    return inner_->OpenOutputFolder(path, folder, reached_by);
  }
  EntryFacts LookAt(const OutputFolder& folder, const std::string& path) override {
    return inner_->LookAt(folder, path);
  }
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    return inner_->OpenInFolder(folder, path, file, entry);
  }
  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override {
    return inner_->OpenForAppend(folder, temporary_path, file);
  }
  bool LeadsIntoSystemFiles(const std::string& path) override {
    return inner_->LeadsIntoSystemFiles(path);
  }
  int CheckTemporaryNames(const std::string& directory) override {
    return inner_->CheckTemporaryNames(directory);
  }
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    return inner_->CreateTemporaryFile(folder, final_path, file, temporary_path);
  }
  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    return inner_->RenameOver(folder, from, to);
  }
  int RemoveFile(const OutputFolder& folder, const std::string& path) override {
    return inner_->RemoveFile(folder, path);
  }
  int CheckReplaceable(const OutputFolder& folder, const std::string& path) override {
    return inner_->CheckReplaceable(folder, path);
  }
  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override {
    return inner_->LockFile(folder, path, holder, error, lock_file);
  }
  std::string UserName(UserId user) override { return inner_->UserName(user); }
  std::string DescribeError(int error) override { return inner_->DescribeError(error); }
  RegionalSettings ReadRegionalSettings() override { return inner_->ReadRegionalSettings(); }
  DateTime LocalNow() override { return inner_->LocalNow(); }
  int TimeZoneBiasMinutes() override { return inner_->TimeZoneBiasMinutes(); }
  PathStyle Paths() override { return inner_->Paths(); }

  // Not handed on: the progress line, its clock, file sizes, the console
  // that closes with the program, its lines and the Documents folder keep Platform's
  // defaults (none of them), so that a double never draws on the terminal
  // the tests run in, nor waits there for a key, nor writes into the user's
  // own folders. A double that wants them overrides them.

 private:
  std::unique_ptr<Platform> inner_;
};

}  // namespace tornquil::testing
