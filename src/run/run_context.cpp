#include "run/run_context.h"

#include <algorithm>
#include <string>

#include "run/progress.h"

namespace tornquil {

Status Say(RunContext& context, std::string_view line) {
  // The progress line shares the terminal: it goes before the console line does.
  if (context.progress != nullptr) context.progress->Clear();
  std::string text(line);
  text += "\r\n";
  if (int error = context.console.Write(text)) return CloseFilesAndExit(context, error);
  return Status::Continue();
}

void Warn(RunContext& context, std::string_view text) {
  if (context.notices == nullptr) return;
  if (context.progress != nullptr) context.progress->Clear();
  std::string line = "warning: " + std::string(text) + "\r\n";
  (void)context.notices->Write(line);
}

namespace {

// Adds `path` to `paths`; false when it was there already.
bool AddOnce(std::vector<std::string>& paths, std::string_view path) {
  if (std::find(paths.begin(), paths.end(), path) != paths.end()) return false;
  paths.emplace_back(path);
  return true;
}

}  // namespace

void NoteIntermediateWritten(RunContext& context, const std::string& path) {
  AddOnce(context.settled_intermediates, path);
}

void NoteIntermediateRead(RunContext& context, const std::string& path) {
  if (!AddOnce(context.settled_intermediates, path)) return;
  Warn(context, path +
                    " is left from an earlier run and takes part in this one: this run "
                    "found no input for it");
}

void NoteCannotOpen(RunContext& context, std::string_view path, int error,
                    std::string_view consequence) {
  if (context.platform.IsNotFound(error)) return;
  Warn(context, std::string(path) + " cannot be opened (" + context.platform.DescribeError(error) +
                    "): " + std::string(consequence));
}

Status NoteBytesAfterEndMark(RunContext& context, LineReader& reader, std::string_view path) {
  if (!reader.met_end_mark()) return Status::Continue();
  std::int64_t bytes = 0;
  if (int error = reader.CountBytesAfterEndMark(&bytes)) return IoFailure(context, path, error);
  if (bytes > 0 && AddOnce(context.end_marks_noted, path)) {
    Warn(context, std::string(path) + " line " + std::to_string(reader.end_mark_line()) +
                      ": end-of-file mark (Ctrl-Z); the " + std::to_string(bytes) +
                      " bytes after it were not read");
  }
  return Status::Continue();
}

Status CloseFilesAndExit(RunContext& context, int exit_code) {
  MergeFiles& files = context.files;
  (void)files.main_reader.Close();
  (void)files.output_csv.Close();
  (void)files.wswin_file.Close();
  (void)files.extra_reader.Close();
  return Status::Exit(exit_code);
}

Status CannotOpen(RunContext& context, std::string_view path, int exit_code) {
  TORNQUIL_RETURN_IF_ENDED(Say(context, "Cannot open file " + std::string(path) + "!\a"));
  return CloseFilesAndExit(context, exit_code);
}

Status CannotWrite(RunContext& context, std::string_view path, int exit_code) {
  TORNQUIL_RETURN_IF_ENDED(Say(context, "Cannot write file " + std::string(path) + "!\a"));
  return CloseFilesAndExit(context, exit_code);
}

Status CannotOpenDirectory(RunContext& context, std::string_view directory) {
  TORNQUIL_RETURN_IF_ENDED(Say(context, "Cannot open directory " + std::string(directory) + "!\a"));
  return CloseFilesAndExit(context, 2);
}

Status IoFailure(RunContext& context, std::string_view path, int error) {
  std::string line = "I/O error on file " + std::string(path) + ": " +
                     context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                     ")";
  // The console may be what failed; the run ends with `error` either way.
  std::string text = line + "\r\n";
  if (context.progress != nullptr) context.progress->Clear();
  (void)context.console.Write(text);
  return CloseFilesAndExit(context, error);
}

}  // namespace tornquil
