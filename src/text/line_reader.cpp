#include "text/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace tornquil {
namespace {

constexpr char kCtrlZ = 0x1A;

bool EndsLine(char c) {
  return c == '\n' || c == '\r' || c == kCtrlZ;
}

// The first LF, CR or Ctrl-Z in [begin, end), or end, one byte at a time.
const char* FindLineEndByBytes(const char* begin, const char* end) {
  return std::find_if(begin, end, EndsLine);
}

// The first LF, CR or Ctrl-Z in [begin, end), or end.
const char* FindLineEnd(const char* begin, const char* end) {
#if defined(__GNUC__)
  // One pass of 64 bytes a turn where the compiler has vector types (g++ and
  // clang, also for Windows), instead of a search for each of the three:
  // LF, CR and Ctrl-Z all lie at or below 0x1A, so one compare finds every
  // byte that may end the line; the first of them is taken from the compare
  // itself, and those that end none (a tab, say) are passed over.
  if constexpr (std::endian::native == std::endian::little) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    constexpr std::ptrdiff_t kTurn = 64;
    // The first byte of the turn at `at` that is at or below 0x1A, or at + kTurn.
    auto first_low = [](const char* at) {
      Bytes bytes[4];
      std::memcpy(bytes, at, sizeof bytes);
      const auto low0 = bytes[0] <= 0x1A;
      const auto low1 = bytes[1] <= 0x1A;
      const auto low2 = bytes[2] <= 0x1A;
      const auto low3 = bytes[3] <= 0x1A;
      const auto any = (low0 | low1) | (low2 | low3);
      std::uint64_t words[8];
      std::memcpy(words, &any, 16);
      if ((words[0] | words[1]) == 0) return at + kTurn;
      std::memcpy(words, &low0, 16);
      std::memcpy(words + 2, &low1, 16);
      std::memcpy(words + 4, &low2, 16);
      std::memcpy(words + 6, &low3, 16);
      int word = 0;
      while (words[word] == 0) ++word;
      return at + 8 * word + (std::countr_zero(words[word]) >> 3);
    };
    if (end - begin >= kTurn) {
      const char* at = begin;
      for (; end - at >= kTurn; at += kTurn) {
        const char* const low = first_low(at);
        if (low == at + kTurn) continue;
        if (EndsLine(*low)) return low;
        const char* const stop = FindLineEndByBytes(low + 1, at + kTurn);
        if (stop != at + kTurn) return stop;
      }
      if (at == end) return end;
      // The last turn ends at `end`, over bytes already passed: none of
      // those ends the line, so the first that does lies in the rest.
      at = end - kTurn;
      const char* const low = first_low(at);
      return low == end ? end : FindLineEndByBytes(low, end);
    }
  }
#endif
  const char* stop = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
  if (stop == nullptr) stop = end;
  if (const char* cr = static_cast<const char*>(std::memchr(begin, '\r', stop - begin))) stop = cr;
  if (const char* z = static_cast<const char*>(std::memchr(begin, kCtrlZ, stop - begin))) stop = z;
  return stop;
}

}  // namespace

void LineReader::Free::operator()(char* bytes) const {
  std::free(bytes);
}

LineReader::LineReader(std::unique_ptr<File> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {
  Resize(kBufferSize);
}

Failure LineReader::FailureOf(Operation operation, int error) const {
  return Failure(operation, path_, error);
}

Failure LineReader::OutOfMemoryFailure() const {
  return FailureOf(Operation::kRead, OutOfMemoryError());
}

void LineReader::Resize(std::size_t capacity) {
  void* bytes = std::realloc(buffer_.get(), capacity);
  if (bytes == nullptr) throw std::bad_alloc();
  (void)buffer_.release();
  buffer_.reset(static_cast<char*>(bytes));
  capacity_ = capacity;
}

bool LineReader::Fill() {
  if (at_file_end_ || file_ == nullptr) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // One line fills the buffer: it doubles, so that a long line costs a few
    // growths, not one per block read. A line longer than the memory left (a
    // damaged card can hold a gigabyte without a line end) fails like a
    // read: the caller names the file, and the line is never used cut short.
    try {
      Resize(capacity_ * 2);
    } catch (const std::bad_alloc&) {
      error_ = OutOfMemoryError();
      at_file_end_ = true;
      return false;
    }
  } else if (capacity_ > kBufferSize && end_ < kBufferSize) {
    // The long line is read: its memory goes back.
    Resize(kBufferSize);
  }
  std::size_t got = 0;
  int error = file_->Read(buffer_.get() + end_, capacity_ - end_, &got);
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
    if (buffer_.get()[begin_] == '\n') ++begin_;
  }
  return true;
}

bool LineReader::AtEnd() {
  while (begin_ == end_) {
    if (!Fill()) return true;
  }
  if (buffer_.get()[begin_] != kCtrlZ) return false;
  met_end_mark_ = true;
  return true;
}

std::string_view LineReader::ReadLine() {
  if (begin_ == end_ && !Fill()) return std::string_view();
  // Bytes of the line already searched for its end: a long line is searched
  // once, not again after every read.
  std::size_t searched = 0;
  for (;;) {
    const char* data = buffer_.get();
    const char* stop = FindLineEnd(data + begin_ + searched, data + end_);
    if (stop == data + end_) {
      searched = end_ - begin_;
      if (!Fill()) {
        // End of file (or failure) without a line end: what is left is the last line.
        std::string_view line(buffer_.get() + begin_, end_ - begin_);
        begin_ = end_;
        return line;
      }
      continue;
    }
    const std::size_t line_begin = begin_;
    const std::size_t line_end = static_cast<std::size_t>(stop - data);
    ConsumeLineEnd(line_end);
    return std::string_view(data + line_begin, line_end - line_begin);
  }
}

void LineReader::SkipLine() {
  for (;;) {
    if (begin_ == end_ && !Fill()) return;
    const char* data = buffer_.get();
    const char* stop = FindLineEnd(data + begin_, data + end_);
    if (stop != data + end_) {
      ConsumeLineEnd(static_cast<std::size_t>(stop - data));
      return;
    }
    begin_ = end_;  // the whole block belongs to the line
  }
}

void LineReader::ConsumeLineEnd(std::size_t stop) {
  const char* data = buffer_.get();
  begin_ = stop;
  if (data[stop] == '\n') {
    ++begin_;
    ++line_ends_;
  } else if (data[stop] == '\r') {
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
}

Failure LineReader::CountBytesAfterEndMark(std::int64_t* bytes) {
  *bytes = 0;
  if (!met_end_mark_ || begin_ == end_) return ReadFailure();
  // The mark itself is not counted; the buffer is reused to read the rest.
  *bytes = static_cast<std::int64_t>(end_ - begin_ - 1);
  begin_ = end_ = 0;
  while (!at_file_end_ && file_ != nullptr) {
    std::size_t got = 0;
    if (int error = file_->Read(buffer_.get(), capacity_, &got)) {
      error_ = error;
      break;
    }
    if (got == 0) break;
    *bytes += static_cast<std::int64_t>(got);
  }
  at_file_end_ = true;
  // The reader stays at its mark, so that it goes on reading as ended.
  buffer_.get()[0] = kCtrlZ;
  end_ = 1;
  return ReadFailure();
}

Failure LineReader::Close() {
  if (file_ == nullptr) return {};
  int error = file_->Close();
  file_.reset();
  if (error != 0) return FailureOf(Operation::kClose, error);
  return {};
}

}  // namespace tornquil
