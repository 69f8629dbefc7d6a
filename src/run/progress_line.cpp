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

namespace {

// Characters as a terminal shows them: the bytes that begin one in UTF-8.
// (The line's own texts are ASCII, where every byte is one.)
bool BeginsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Cuts `text` to at most `width` characters; returns how many are left.
std::size_t CutToWidth(std::string& text, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!BeginsCharacter(text[at])) continue;
    if (characters == width) {
      text.resize(at);
      break;
    }
    ++characters;
  }
  return characters;
}

// The most characters the line may have: one column short of the terminal's
// width. A line as wide as the window or wider wraps, and "\r" then goes back
// to its last row only, leaving a stale row above at every redraw.
std::size_t WidestLine(Platform& platform) {
  const int columns = platform.ProgressColumns();
  return columns > 1 ? static_cast<std::size_t>(columns - 1) : std::string::npos;
}

}  // namespace

void ProgressLine::Refresh() {
  std::string text = Text();
  const std::size_t widest = WidestLine(platform_);
  const std::size_t width = CutToWidth(text, widest);
  std::string bytes = "\r" + text;
  // A shorter line is padded with blanks over what is left of the longer one
  // (as far as a window made narrower since still shows).
  const std::size_t padded = std::min(shown_width_, widest);
  if (width < padded) bytes.append(padded - width, ' ');
  Draw(bytes);
  shown_width_ = width;
}

void ProgressLine::Clear() {
  if (shown_width_ == 0) return;
  std::string bytes = "\r";
  bytes.append(std::min(shown_width_, WidestLine(platform_)), ' ');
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
