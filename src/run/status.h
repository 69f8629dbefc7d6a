// Whether a run goes on after a step, or ends with an exit code. Steps that
// can end the run return a Status; nothing in Tornquil throws.
#pragma once

namespace tornquil {

class [[nodiscard]] Status {
 public:
  static Status Continue() { return Status(-1); }
  static Status Exit(int code) { return Status(code); }

  bool ok() const { return exit_code_ < 0; }
  int exit_code() const { return exit_code_; }

 private:
  explicit Status(int exit_code) : exit_code_(exit_code) {}
  int exit_code_;
};

// Returns from the calling function when `expr` ends the run.
#define TORNQUIL_RETURN_IF_ENDED(expr)   \
  do {                                   \
    ::tornquil::Status status_ = (expr); \
    if (!status_.ok()) return status_;   \
  } while (false)

}  // namespace tornquil
