#include "run/run_context.h"

#include <string>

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

}  // namespace tornquil
