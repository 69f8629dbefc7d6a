// Everything one run keeps from its start to its end: the platform, the
// console, the switches, the paths, the lock on the output directory and what
// has been said about which file. The stages never see it: the run hands each
// of them what it needs and turns what they return into console lines and
// exit codes (run/end_run.h, the one place of that policy).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_sink.h"
#include "base/date_time.h"
#include "base/failure.h"
#include "base/progress.h"
#include "base/run_options.h"
#include "platform/platform.h"
#include "run/run_paths.h"
#include "run/status.h"
#include "stage/file_notes.h"
#include "stage/stage_tools.h"
#include "text/text_settings.h"

namespace tornquil {

// The console lines onto the console file and the notices onto standard
// error, with the progress line cleared before either, since it shares the
// terminal with them.
class RunConsole final : public ConsoleSink {
 public:
  RunConsole(File& console, File* notices, Progress& progress)
      : console_(console), notices_(notices), progress_(progress) {}
  int WriteLine(std::string_view line) override;
  void Warn(std::string_view text) override;
  // Writes one line (CR LF added) to standard error as it stands: what a run
  // started from Explorer tells its owner beyond the console report. Returns
  // 0 or the error number; without standard error, what a dropped line
  // would return.
  int Tell(std::string_view line);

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
  // The output directory, opened once its checks have passed; not open
  // before (names are then reached by path).
  OutputFolder output_folder;
  // The output directory's lock, held for the whole run.
  std::unique_ptr<File> lock;
  RunOptions options;
  TextSettings text;
  RunPaths paths;
  DateTime start_time;
  FileNotes notes;
  // Where all-sensors files were listed, the intermediate files of the
  // rebuild an older export gets, which the run makes after all when none
  // of those files holds a line; checked only then (CheckFinalNames).
  std::vector<std::string_view> rebuild_names;
  // The failure that ended the run, once EndRun or EndRebuild has ended it.
  Failure ending;
};

// What the stages are handed.
StageTools StageToolsOf(RunContext& context);

// The run's own console lines (the banner, the usage, the report): writes
// `line` (CR LF added), and a console that cannot be written to ends the run
// there with the error number.
Status SayOrEndRun(RunContext& context, std::string_view line);

}  // namespace tornquil
