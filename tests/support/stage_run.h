// One stage of a run driven on its own: a run context over a platform with
// its console and notices recorded, the collaborators the stage is handed,
// and the stage's failure ended as the run ends it, so that a test sees the
// console line and exit code a user would.
#pragma once

#include "base/failure.h"
#include "run/end_run.h"
#include "run/run_context.h"
#include "support/test_platform.h"

namespace tornquil::testing {

struct StageRun {
  // The stage keys records under the platform's bias, as a run started now would.
  explicit StageRun(Platform& platform) : context(platform, console, &notices) {
    context.text.time_zone_bias_minutes = platform.TimeZoneBiasMinutes();
  }

  StageTools Tools() { return StageToolsOf(context); }

  // -1 when the stage went through; otherwise the run's exit code, with the
  // console line that the run writes for `failure` written.
  int End(const Failure& failure) { return failure ? EndRun(context, failure).exit_code() : -1; }
  // The same for the channel merges, which the run ends as the rebuild of
  // allsensors.csv.
  int EndRebuild(const Failure& failure) {
    return failure ? tornquil::EndRebuild(context, failure).exit_code() : -1;
  }

  RecordingFile console;
  RecordingFile notices;
  RunContext context;
};

}  // namespace tornquil::testing
