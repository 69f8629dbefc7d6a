#include "text/line_writer.h"

#include <cstring>

namespace tornquil {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

LineWriter::LineWriter(std::unique_ptr<File> file) : file_(std::move(file)) {
  // A buffer of at least one line end, so that a line end always fits.
  capacity_ = file_->WriteBufferBytes();
  if (capacity_ != 0 && capacity_ < kLineEnd.size()) capacity_ = kLineEnd.size();
  if (capacity_ != 0) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

LineWriter::~LineWriter() {
  if (file_ != nullptr) (void)Flush();
}

int LineWriter::Flush() {
  if (used_ == 0) return 0;
  const std::size_t used = used_;
  used_ = 0;
  return file_->Write(std::string_view(buffer_.get(), used));
}

int LineWriter::Close() {
  if (file_ == nullptr) return 0;
  int error = Flush();
  int close_error = file_->Close();
  file_.reset();
  buffer_.reset();
  return error != 0 ? error : close_error;
}

int WriteText(LineWriter& writer, std::string_view text) {
  if (writer.capacity_ == 0) {
    writer.line_.append(text);
    return 0;
  }
  if (writer.used_ + text.size() > writer.capacity_) {
    if (int error = writer.Flush()) return error;
    if (text.size() > writer.capacity_) {
      // A text longer than the buffer goes to the file from where it lies:
      // copying it would hold it twice.
      return writer.file_->Write(text);
    }
  }
  if (!text.empty()) std::memcpy(writer.buffer_.get() + writer.used_, text.data(), text.size());
  writer.used_ += text.size();
  return 0;
}

int WriteTextLine(LineWriter& writer, std::string_view text) {
  if (writer.capacity_ == 0) {
    // One Write per line: the line and its line end in one piece.
    writer.line_.append(text);
    writer.line_.append(kLineEnd);
    const int error = writer.file_->Write(writer.line_);
    writer.line_.clear();
    return error;
  }
  if (writer.used_ + text.size() + kLineEnd.size() <= writer.capacity_) {
    // Nearly every line: it goes into the buffer with its line end.
    char* at = writer.buffer_.get() + writer.used_;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    std::memcpy(at + text.size(), kLineEnd.data(), kLineEnd.size());
    writer.used_ += text.size() + kLineEnd.size();
    return 0;
  }
  // A line that does not fit goes into the next block, whole, or, longer
  // than a block, from where it lies.
  if (int error = writer.Flush()) return error;
  if (int error = WriteText(writer, text)) return error;
  return WriteText(writer, kLineEnd);
}

int LineRoom(LineWriter& writer, std::size_t bytes, char** room) {
  *room = nullptr;
  if (writer.capacity_ < kLineEnd.size() || bytes > writer.capacity_ - kLineEnd.size()) return 0;
  if (bytes + kLineEnd.size() > writer.capacity_ - writer.used_) {
    if (int error = writer.Flush()) return error;
  }
  *room = writer.buffer_.get() + writer.used_;
  return 0;
}

void EndLineInRoom(LineWriter& writer, const char* end) {
  char* const at = writer.buffer_.get() + writer.used_;
  const std::size_t length = static_cast<std::size_t>(end - at);
  std::memcpy(at + length, kLineEnd.data(), kLineEnd.size());
  writer.used_ += length + kLineEnd.size();
}

}  // namespace tornquil
