// What ends a stage early: the operation that failed, the file it was on and
// the platform's error number. Stages return it and never decide what it
// means for the run; the run turns it into its console line and exit code.
#pragma once

#include <string>
#include <utility>

namespace tornquil {

enum class Operation {
  kNone,             // no failure
  kSearchDirectory,  // a directory that cannot be searched (`path` is the directory)
  kOpen,             // a file to read that cannot be opened
  kCreate,           // a file to write that cannot be created
  kRefuse,           // a file to write that would overwrite another of the run's files
  kRead,
  kWrite,
  kClose,
  kCommit,   // a complete file that cannot be renamed over its final name
  kNoLine,   // a file that must hold at least one line holds none
  kConsole,  // the console itself cannot be written to (`path` is empty)
};

struct [[nodiscard]] Failure {
  Failure() = default;
  Failure(Operation operation, std::string path, int error = 0)
      : operation(operation), path(std::move(path)), error(error) {}

  // True when something failed, so that `if (Failure failure = Step())` reads
  // as "if the step failed".
  explicit operator bool() const { return operation != Operation::kNone; }

  Operation operation = Operation::kNone;
  std::string path;
  int error = 0;  // 0 for kRefuse
};

// Returns from the calling function with the failure of `expr`, if any.
#define TORNQUIL_RETURN_IF_FAILED(expr)                         \
  do {                                                          \
    if (::tornquil::Failure failure_ = (expr)) return failure_; \
  } while (false)

}  // namespace tornquil
