/*
 * Keeps one status line up to date by drawing it over itself after a carriage return. Phases,
 * files and lines move the counters, and wrapped files add the bytes read through them. Drawing on
 * these events goes through RefreshWhenDue, which holds it back by the clock, while Refresh draws
 * at once. The width last drawn is remembered, so that a shorter text or Clear can blank out what
 * is on screen.
 */
#include "run/progress_line.h"

#include <algorithm>
#include <utility>

namespace tornquil {

// Counts the bytes read through it; the rest passes straight to the file.
class ByteCountingFile : public File {
 public:
  ByteCountingFile(std::unique_ptr<File> inner, ProgressLine& progress)
      : inner_(std::move(inner)), progress_(progress) {}

  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    int error = inner_->Read(buffer, capacity, got);
    // Added whether or not the read failed, so the inner file has to set *got in both cases.
    progress_.bytes_read_ += static_cast<std::int64_t>(*got);
    return error;
  }
  int Write(std::string_view data) override { return inner_->Write(data); }
  int Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<File> inner_;
  ProgressLine& progress_;
};

ProgressLine::ProgressLine(std::unique_ptr<File> output, Platform& platform)
    : output_(std::move(output)),
      platform_(platform),
      started_ms_(platform.MonotonicMilliseconds()) {}

void ProgressLine::BeginPhase(std::string_view phase, int files_total, std::int64_t bytes_total) {
  phase_.assign(phase);
  files_total_ = files_total;
  files_begun_ = 0;
  lines_ = 0;
  bytes_total_ = bytes_total;
  bytes_read_ = 0;
  RefreshWhenDue();
}

void ProgressLine::BeginFile() {
  ++files_begun_;
  RefreshWhenDue();
}

std::unique_ptr<File> ProgressLine::CountBytes(std::unique_ptr<File> input) {
  return std::make_unique<ByteCountingFile>(std::move(input), *this);
}

std::string ProgressLine::Text() const {
  std::string text = phase_;
  text += ':';
  if (files_total_ > 0) {
    text.append(" file ").append(std::to_string(files_begun_));
    text.append("/").append(std::to_string(files_total_)).append(",");
  }
  text.append(" ").append(std::to_string(lines_)).append(" lines");
  if (bytes_total_ > 0) {
    // Whole percent, rounded down: 500 of 1200 bytes gives 41. The cap keeps it at 100 when more
    // bytes are read than announced.
    std::int64_t percent = std::min<std::int64_t>(100, bytes_read_ * 100 / bytes_total_);
    text.append(", ").append(std::to_string(percent)).append("%");
  }
  return text;
}

void ProgressLine::RefreshWhenDue() {
  // Reset before the early returns: LineDone tests for exactly 0, so a countdown left at 0 would
  // go negative and stop triggering clock checks.
  lines_until_clock_check_ = kLinesPerClockCheck;
  std::int64_t now = platform_.MonotonicMilliseconds();
  if (now - started_ms_ < kFirstDrawAfterMs) return;
  // Until the first draw last_draw_ms_ is only its initial 0, not a time to measure from.
  if (drawn_before_ && now - last_draw_ms_ < kRedrawEveryMs) return;
  Refresh();
  last_draw_ms_ = now;
  drawn_before_ = true;
}

void ProgressLine::Refresh() {
  std::string text = Text();
  std::string bytes = "\r" + text;
  // A shorter line is padded with blanks over what is left of the longer one.
  if (text.size() < shown_width_) bytes.append(shown_width_ - text.size(), ' ');
  Draw(bytes);
  shown_width_ = text.size();
}

void ProgressLine::Clear() {
  // With nothing on screen no byte is written, so callers can clear before each console line at no
  // cost.
  if (shown_width_ == 0) return;
  std::string bytes = "\r";
  bytes.append(shown_width_, ' ');
  bytes += '\r';
  Draw(bytes);
  shown_width_ = 0;
}

void ProgressLine::Draw(std::string_view bytes) {
  // The line is only a courtesy: a failing terminal neither ends the run nor
  // changes its exit code; it just gets no more progress.
  if (output_failed_) return;
  if (output_->Write(bytes) != 0) output_failed_ = true;
}

}  // namespace tornquil
