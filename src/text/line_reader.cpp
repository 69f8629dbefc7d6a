#include "text/line_reader.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

namespace tornquil {
namespace {

constexpr char kCtrlZ = 0x1A;

// The first LF, CR or Ctrl-Z in [begin, end), or end.
const char* FindLineEnd(const char* begin, const char* end) {
  const char* stop = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
  if (stop == nullptr) stop = end;
  if (const char* cr = static_cast<const char*>(std::memchr(begin, '\r', stop - begin))) stop = cr;
  if (const char* z = static_cast<const char*>(std::memchr(begin, kCtrlZ, stop - begin))) stop = z;
  return stop;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<File> file)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

bool LineReader::Fill() {
  if (at_file_end_ || file_ == nullptr) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  std::size_t got = 0;
  int error = file_->Read(buffer_.get() + end_, kBufferSize - end_, &got);
  if (error != 0) {
    error_ = error;
    at_file_end_ = true;
    return false;
  }
  if (got == 0) {
    at_file_end_ = true;
    return false;
  }
  end_ += got;
  if (skip_lf_) {
    skip_lf_ = false;
    if (buffer_[begin_] == '\n') ++begin_;
  }
  return true;
}

bool LineReader::AppendToLongLine(const char* data, std::size_t size) {
  try {
    long_line_.append(data, size);
    return true;
  } catch (const std::bad_alloc&) {
    // A line longer than the memory left (a damaged card can hold a
    // gigabyte without a line end) fails like a read: the caller names the
    // file, and the line is never used cut short.
    error_ = OutOfMemoryError();
    at_file_end_ = true;
    begin_ = end_ = 0;
    return false;
  }
}

bool LineReader::AtEnd() {
  while (begin_ == end_) {
    if (!Fill()) return true;
  }
  if (buffer_[begin_] != kCtrlZ) return false;
  met_end_mark_ = true;
  return true;
}

std::string_view LineReader::ReadLine() {
  long_line_.clear();
  bool long_line = false;
  for (;;) {
    if (begin_ == end_ && !Fill()) break;
    const char* data = buffer_.get();
    const char* stop = FindLineEnd(data + begin_, data + end_);
    if (stop == data + end_) {
      // No line end in the buffer: read more. When the buffer is full, the
      // line is longer than the buffer and continues in long_line_.
      if (begin_ == 0 && end_ == kBufferSize) {
        if (!AppendToLongLine(data, end_)) return long_line_;
        long_line = true;
        begin_ = end_ = 0;
      }
      if (!Fill()) {
        // End of file (or failure) without a line end: what is left is the last line.
        if (long_line) {
          (void)AppendToLongLine(buffer_.get() + begin_, end_ - begin_);
          begin_ = end_;
          return long_line_;
        }
        std::string_view line(buffer_.get() + begin_, end_ - begin_);
        begin_ = end_;
        return line;
      }
      continue;
    }
    std::size_t line_begin = begin_;
    std::size_t line_end = static_cast<std::size_t>(stop - data);
    begin_ = line_end;
    if (*stop == '\n') {
      ++begin_;
      ++line_ends_;
    } else if (*stop == '\r') {
      ++begin_;
      ++line_ends_;
      if (begin_ < end_) {
        if (data[begin_] == '\n') ++begin_;
      } else {
        skip_lf_ = true;
      }
    } else {
      // A Ctrl-Z is not consumed: from there on the file reads as ended.
      met_end_mark_ = true;
    }
    if (long_line) {
      (void)AppendToLongLine(data + line_begin, line_end - line_begin);
      return long_line_;
    }
    return std::string_view(data + line_begin, line_end - line_begin);
  }
  if (long_line) return long_line_;
  return std::string_view();
}

int LineReader::CountBytesAfterEndMark(std::int64_t* bytes) {
  *bytes = 0;
  if (!met_end_mark_ || begin_ == end_) return error_;
  // The mark itself is not counted; the buffer is reused to read the rest.
  *bytes = static_cast<std::int64_t>(end_ - begin_ - 1);
  begin_ = end_ = 0;
  while (!at_file_end_ && file_ != nullptr) {
    std::size_t got = 0;
    if (int error = file_->Read(buffer_.get(), kBufferSize, &got)) {
      error_ = error;
      break;
    }
    if (got == 0) break;
    *bytes += static_cast<std::int64_t>(got);
  }
  at_file_end_ = true;
  // The reader stays at its mark, so that it goes on reading as ended.
  buffer_[0] = kCtrlZ;
  end_ = 1;
  return error_;
}

int LineReader::Close() {
  if (file_ == nullptr) return 0;
  int error = file_->Close();
  file_.reset();
  return error;
}

}  // namespace tornquil
