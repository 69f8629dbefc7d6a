#include "run/run_context.h"

#include <string>

#include "base/shown_name.h"

namespace tornquil {

int RunConsole::WriteLine(std::string_view line) {
  progress_.Clear();
  // A line goes out in one write, so that the lines of two programs on one
  // console never mix; a very long one (a debug line quoting a damaged
  // record) goes with its line end after it rather than be copied.
  constexpr std::size_t kCopiedLineLength = 64 * 1024;
  if (line.size() > kCopiedLineLength) {
    if (int error = console_.Write(line)) return error;
    return console_.Write("\r\n");
  }
  std::string text;
  text.reserve(line.size() + 2);
  text += line;
  text += "\r\n";
  return console_.Write(text);
}

void RunConsole::Warn(std::string_view text) {
  if (notices_ == nullptr) return;
  progress_.Clear();
  std::string line = "warning: " + std::string(text) + "\r\n";
  (void)notices_->Write(line);
}

int RunConsole::Tell(std::string_view line) {
  if (notices_ == nullptr) return 0;
  progress_.Clear();
  std::string text(line);
  text += "\r\n";
  return notices_->Write(text);
}

StageTools StageToolsOf(RunContext& context) {
  return StageTools{context.platform, context.output_folder, context.console, context.progress,
                    context.notes,    context.options,       context.text};
}

Status SayOrEndRun(RunContext& context, std::string_view line) {
  if (int error = context.console.WriteLine(line)) return Status::Exit(error);
  return Status::Continue();
}

namespace {

Status SayAndExit(RunContext& context, const std::string& line, int exit_code) {
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, line + "\a"));
  return Status::Exit(exit_code);
}

Status IoFailure(RunContext& context, std::string_view path, int error) {
  // The console may be what failed; the run ends with `error` either way.
  (void)context.console.WriteLine("I/O error on file " + ShownName(path) + ": " +
                                  context.platform.DescribeError(error) + " (error " +
                                  std::to_string(error) + ")");
  return Status::Exit(error);
}

}  // namespace

void WarnCannotWrite(RunContext& context, std::string_view path, int error) {
  context.console.Warn("cannot write " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       ")");
}

Status EndRun(RunContext& context, const Failure& failure) {
  if (failure) context.ending = failure;
  const std::string& path = failure.path;
  switch (failure.operation) {
    case Operation::kNone:
      return Status::Continue();
    case Operation::kSearchDirectory:
      return SayAndExit(context, "Cannot open directory " + ShownName(path) + "!", 2);
    case Operation::kOpen:
      return SayAndExit(context, "Cannot open file " + ShownName(path) + "!", 2);
    case Operation::kNoLine:
      return SayAndExit(context, "No line in file " + ShownName(path) + " - nothing written!", 2);
    case Operation::kCreate:
      // The line names no reason; the notice gives the system's, for a
      // disk without free inodes as much as for a folder that cannot be made.
      if (failure.error != 0) WarnCannotWrite(context, path, failure.error);
      return SayAndExit(context, "Cannot write file " + ShownName(path) + "!", 5);
    case Operation::kRefuse:
      return SayAndExit(context, "Cannot write file " + ShownName(path) + "!", 5);
    case Operation::kRead:
    case Operation::kWrite:
    case Operation::kClose:
    case Operation::kCommit:
      return IoFailure(context, path, failure.error);
    case Operation::kConsole:
      return Status::Exit(failure.error);
  }
  return Status::Exit(failure.error);
}

Status EndRebuild(RunContext& context, const Failure& failure) {
  if (failure.operation == Operation::kCreate) {
    context.ending = failure;
    return IoFailure(context, failure.path, failure.error);
  }
  return EndRun(context, failure);
}

}  // namespace tornquil
