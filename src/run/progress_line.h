// The progress line of long runs: on a terminal's standard error, the phase,
// the files and lines done and the share of the phase's bytes read. Converting
// years of exports takes a while, and a silent terminal looks like a hang.
//
// The line never touches standard output: it is erased before every console
// line and at the end of the run, so the console keeps exactly its own bytes.
// It is drawn a few times a second at most and not at all in a short run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "platform/platform.h"

namespace tornquil {

class ProgressLine final : public Progress {
 public:
  // The clock is looked at only every this many lines, so that the lines of a
  // run cost one increment and one comparison each.
  static constexpr int kLinesPerClockCheck = 512;
  // A run shorter than this shows nothing.
  static constexpr std::int64_t kFirstDrawAfterMs = 500;
  // At most four redraws a second.
  static constexpr std::int64_t kRedrawEveryMs = 250;

  // `output` is where the line is drawn (a terminal); `platform` gives the clock.
  ProgressLine(std::unique_ptr<File> output, Platform& platform);

  // A new phase, such as "collect default.csv": the number of files it reads
  // (0 when it does not count files) and the bytes it will read (-1 when
  // unknown; the percentage is then left out). Counters start again at 0.
  void BeginPhase(std::string_view phase, int files_total, std::int64_t bytes_total) override;
  // The phase starts reading its next file.
  void BeginFile() override;
  // Wraps a file that the phase reads, so that its bytes count towards the
  // percentage. The wrapper must not outlive this ProgressLine.
  std::unique_ptr<File> CountBytes(std::unique_ptr<File> input) override;

  // One line of the phase done.
  void LineDone() override {
    ++lines_;
    if (--lines_until_clock_check_ == 0) RefreshWhenDue();
  }

  // Draws the line now, whatever the clock says.
  void Refresh();
  // Erases the line when it is shown; the next refresh draws it again.
  void Clear() override;

  // The text of the line, as Refresh draws it.
  std::string Text() const;

 private:
  friend class ByteCountingFile;

  void RefreshWhenDue();
  void Draw(std::string_view bytes);

  std::unique_ptr<File> output_;
  Platform& platform_;
  std::int64_t started_ms_;
  std::int64_t last_draw_ms_ = 0;
  bool drawn_before_ = false;
  bool output_failed_ = false;   // a terminal that fails is left alone
  std::size_t shown_width_ = 0;  // characters of the line on screen; 0 when none

  std::string phase_;
  int files_total_ = 0;
  int files_begun_ = 0;
  std::int64_t lines_ = 0;
  std::int64_t bytes_total_ = -1;
  std::int64_t bytes_read_ = 0;
  int lines_until_clock_check_ = kLinesPerClockCheck;
};

}  // namespace tornquil
