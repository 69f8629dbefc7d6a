#include "text/output_file.h"

#include <memory>
#include <utility>

namespace tornquil {

OutputFile::OutputFile(OutputFile&& other) noexcept
    : platform_(other.platform_),
      folder_(std::move(other.folder_)),
      final_path_(std::move(other.final_path_)),
      temporary_path_(std::exchange(other.temporary_path_, std::string())),
      writer_(std::move(other.writer_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    platform_ = other.platform_;
    folder_ = std::move(other.folder_);
    final_path_ = std::move(other.final_path_);
    temporary_path_ = std::exchange(other.temporary_path_, std::string());
    writer_ = std::move(other.writer_);
  }
  return *this;
}

OutputFile::~OutputFile() {
  Discard();
}

Failure OutputFile::Create(Platform& platform, const OutputFolder& folder, std::string final_path) {
  Discard();
  platform_ = &platform;
  folder_ = folder;
  final_path_ = std::move(final_path);
  std::unique_ptr<File> file;
  if (int error = platform.CreateTemporaryFile(folder_, final_path_, &file, &temporary_path_)) {
    temporary_path_.clear();
    return Failure(Operation::kCreate, final_path_, error);
  }
  writer_ = LineWriter(std::move(file));
  return {};
}

Failure OutputFile::WriteFailure(int error) const {
  return Failure(Operation::kWrite, final_path_, error);
}

Failure OutputFile::WriteOutAndClose() {
  // The last block reaches the file only here: its failure is a write's.
  if (int error = writer_.Flush()) {
    (void)writer_.Close();
    return WriteFailure(error);
  }
  if (int error = writer_.Close()) return Failure(Operation::kClose, final_path_, error);
  return {};
}

Failure OutputFile::Pause() {
  return WriteOutAndClose();
}

Failure OutputFile::Resume() {
  if (temporary_path_.empty() || writer_.is_open()) return {};
  std::unique_ptr<File> file;
  if (int error = platform_->OpenForAppend(folder_, temporary_path_, &file)) {
    return WriteFailure(error);
  }
  writer_ = LineWriter(std::move(file));
  return {};
}

Failure OutputFile::Commit() {
  if (temporary_path_.empty()) return {};
  if (Failure failure = WriteOutAndClose()) {
    Discard();
    return failure;
  }
  if (int error = platform_->RenameOver(folder_, temporary_path_, final_path_)) {
    Discard();
    return Failure(Operation::kCommit, final_path_, error);
  }
  temporary_path_.clear();
  return {};
}

void OutputFile::Discard() {
  if (temporary_path_.empty()) return;
  // Closed first: Windows removes a file only once no handle is left open.
  (void)writer_.Close();
  // A temporary file is never user data; one that cannot be removed now is
  // removed by the next run into this directory.
  (void)platform_->RemoveFile(folder_, temporary_path_);
  temporary_path_.clear();
}

}  // namespace tornquil
