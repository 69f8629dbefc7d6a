// What a stage tells the progress line of long runs: its phase, the files and
// lines it has done, and the bytes it reads. The run chooses what stands
// behind it: the line on a terminal, or NoProgress, which does nothing, so
// that no stage asks whether there is a progress line at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/file.h"

namespace tornquil {

class Progress {
 public:
  virtual ~Progress() = default;
  // A new phase, such as "collect default.csv": the number of files it reads
  // (0 when it does not count files) and the bytes it will read (-1 when
  // unknown). Counters start again at 0.
  virtual void BeginPhase(std::string_view phase, int files_total, std::int64_t bytes_total) = 0;
  // The phase starts reading its next file.
  virtual void BeginFile() = 0;
  // Wraps a file that the phase reads, so that its bytes count towards the
  // phase. The wrapper must not outlive this Progress.
  virtual std::unique_ptr<File> CountBytes(std::unique_ptr<File> input) = 0;
  // One line of the phase done.
  virtual void LineDone() = 0;
  // Erases the line when it is shown, before other text takes its place.
  virtual void Clear() = 0;
};

class NoProgress final : public Progress {
 public:
  void BeginPhase(std::string_view, int, std::int64_t) override {}
  void BeginFile() override {}
  std::unique_ptr<File> CountBytes(std::unique_ptr<File> input) override { return input; }
  void LineDone() override {}
  void Clear() override {}
};

}  // namespace tornquil
