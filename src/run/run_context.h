// Everything one run keeps from its start to its end: the platform, the
// console, the switches, the paths, the lock on the output directory and what
// has been said about which file. The stages never see it: the run hands each
// of them what it needs and turns what they return into console lines and
// exit codes (the functions below), so that this policy lives here alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/console_sink.h"
#include "base/date_time.h"
#include "base/failure.h"
#include "base/progress.h"
#include "base/run_options.h"
#include "collect/collect_tools.h"
#include "collect/file_notes.h"
#include "platform/platform.h"
#include "run/run_paths.h"
#include "run/status.h"
#include "text/text_settings.h"

namespace tornquil {

// The console lines onto the console file and the notices onto standard
// error, with the progress line cleared before either, since it shares the
// terminal with them.
class RunConsole final : public ConsoleSink {
 public:
  RunConsole(File& console, File* notices, Progress& progress)
      : console_(console), notices_(notices), progress_(progress) {}
  int Say(std::string_view line) override;
  void Warn(std::string_view text) override;

 private:
  File& console_;
  File* notices_;  // null: notices are dropped
  Progress& progress_;
};

struct RunContext {
  // `notices` is standard error (null: notices are dropped); `progress` the
  // progress line (null: none).
  RunContext(Platform& platform, File& console, File* notices = nullptr,
             Progress* progress = nullptr)
      : platform(platform),
        progress(progress != nullptr ? *progress : no_progress),
        console(console, notices, this->progress) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Platform& platform;
  NoProgress no_progress;
  Progress& progress;
  RunConsole console;
  // The output directory's lock, held for the whole run.
  std::unique_ptr<File> lock;
  RunOptions options;
  TextSettings text;
  RunPaths paths;
  DateTime start_time;
  FileNotes notes;
};

// What the collect stages are handed.
CollectTools CollectToolsOf(RunContext& context);

// Writes one console line (CR LF added). A console that cannot be written to
// ends the run with the error number.
Status Say(RunContext& context, std::string_view line);

// "Cannot open file " / "Cannot write file " + path + "!" + BEL, then the end
// of the run with `exit_code`.
Status CannotOpen(RunContext& context, std::string_view path, int exit_code);
Status CannotWrite(RunContext& context, std::string_view path, int exit_code);

// A directory that cannot be searched: "Cannot open directory " + directory
// + "!" + BEL, then the end of the run with 2.
Status CannotOpenDirectory(RunContext& context, std::string_view directory);

// An unexpected failure to read, write or close `path`: one console line that
// names the file and the reason, then the end of the run with the error number.
Status IoFailure(RunContext& context, std::string_view path, int error);

// The end of the run that a stage's failure means: a directory that cannot be
// searched or an input that cannot be opened ends it with 2, an output that
// cannot be created (or would overwrite another) with 5, with the fatal line
// of each; any other read, write or close failure with its I/O error line and
// its error number; a console that fails silently with its error number.
Status EndRun(RunContext& context, const Failure& failure);

// Returns from the calling function with the end of the run that the
// failure of `expr` means, if it failed.
#define TORNQUIL_END_RUN_IF_FAILED(context, expr)                                            \
  do {                                                                                       \
    if (::tornquil::Failure failure_ = (expr)) return ::tornquil::EndRun(context, failure_); \
  } while (false)

// The same for the rebuild of allsensors.csv from older exports, which writes
// files that no start check looked at: one it cannot create is an I/O
// failure like one it cannot write, named with its reason.
Status EndRebuild(RunContext& context, const Failure& failure);

}  // namespace tornquil
