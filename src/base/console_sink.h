// Where the lines a stage prints go: console lines (the report and debug lines
// that standard output carries) and notices (standard error). The run owns
// the console and decides what a console failure means; a stage only passes
// the failure on.
#pragma once

#include <string_view>

#include "base/failure.h"

namespace tornquil {

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Writes one console line (CR LF added); returns 0 or the error number of
  // a console that cannot be written to. What that error means is for the
  // caller: a stage says its lines with SayOrFail, the run with SayOrEndRun.
  virtual int WriteLine(std::string_view line) = 0;
  // Writes "warning: " + text as one line to standard error, for what the run
  // passes over and the console report has no line for. A notice that cannot
  // be written is dropped: it never changes how the run ends.
  virtual void Warn(std::string_view text) = 0;
};

// A stage's console line: writes `line`, and a console that cannot be
// written to is the stage's failure (kConsole with the error number), which
// the run ends as it ends any other.
inline Failure SayOrFail(ConsoleSink& console, std::string_view line) {
  if (int error = console.WriteLine(line)) return Failure(Operation::kConsole, {}, error);
  return {};
}

}  // namespace tornquil
