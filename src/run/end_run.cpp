/*
 * Turns a failure into the end of the run: its operation picks a row of kRunEndings, and EndBy
 * makes of that row a notice, a console line and an exit status. EndBy stores the failure in
 * context.ending before it writes anything, and TellWhatToDo reads it there to choose its advice.
 */
#include "run/end_run.h"

#include <string>

#include "base/shown_name.h"

namespace tornquil {
namespace {

Status EndBy(RunContext& context, const RunEnding& ending, const Failure& failure) {
  context.ending = failure;
  const int error = failure.error;
  const std::string path = ShownName(failure.path);
  if (ending.reason == ReasonTold::kInNotice && error != 0) {
    WarnCannotWrite(context, failure.path, error);
  }
  const bool exits_with_error = ending.exit_code == kExitWithErrorNumber;
  // A failed read with error 5 exits with 5, while a failed open exits with 2 whatever its error.
  const int exit_code = exits_with_error ? error : ending.exit_code;
  if (ending.line_start.empty()) return Status::Exit(exit_code);
  std::string line(ending.line_start);
  line += path;
  if (ending.reason == ReasonTold::kInLine) {
    line += ": " + context.platform.DescribeError(error) + " (error " + std::to_string(error) + ")";
  }
  line += ending.line_end;
  const int console_error = context.console.WriteLine(line);
  // The console may be what failed; a run that ends with the failure's
  // error number ends with it either way.
  if (console_error != 0 && !exits_with_error) return Status::Exit(console_error);
  return Status::Exit(exit_code);
}

}  // namespace

void WarnCannotWrite(RunContext& context, std::string_view path, int error) {
  context.console.Warn("cannot write " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       ")");
}

Status EndRun(RunContext& context, const Failure& failure) {
  if (!failure) return Status::Continue();
  for (const RunEnding& ending : kRunEndings) {
    if (ending.operation == failure.operation) return EndBy(context, ending, failure);
  }
  // Reached by an operation without a row: the run ends without a line, but its failure is still
  // kept.
  context.ending = failure;
  return Status::Exit(failure.error);
}

Status EndRebuild(RunContext& context, const Failure& failure) {
  if (failure.operation == Operation::kCreate) {
    return EndBy(context, kRebuildCreateEnding, failure);
  }
  return EndRun(context, failure);
}

}  // namespace tornquil
