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
  // a console that cannot be written to.
  virtual int Say(std::string_view line) = 0;
  // Writes "warning: " + text as one line to standard error, for what the run
  // passes over and the console report has no line for. A notice that cannot
  // be written is dropped: it never changes how the run ends.
  virtual void Warn(std::string_view text) = 0;
};

// Says `line`; a console that cannot be written to is the stage's failure.
inline Failure SayLine(ConsoleSink& console, std::string_view line) {
  if (int error = console.Say(line)) return Failure(Operation::kConsole, {}, error);
  return {};
}

}  // namespace tornquil
