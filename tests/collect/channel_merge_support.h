// Shared fixture of the channel merge tests: a temporary work directory, a
// platform whose file operations fail on demand, and a way to run one merge.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure.h"
#include "stage/stage_tools.h"
#include "support/fault_platform.h"
#include "support/stage_run.h"
#include "support/test_platform.h"

namespace tornquil::testing {

// Four record times five minutes apart, in the order the merges expect.
constexpr std::string_view kT1 = "2024-01-05 12:00";
constexpr std::string_view kT2 = "2024-01-05 12:05";
constexpr std::string_view kT3 = "2024-01-05 12:10";
constexpr std::string_view kT4 = "2024-01-05 12:15";

struct MergeResult {
  int exit_code = 0;  // 0: the run goes on
  std::string console;
};

class ChannelMergeTest : public ::testing::Test {
 protected:
  using Merge = Failure (*)(const StageTools&, const std::string&);

  // Runs `merge` over `directory` (the test's own when empty); a failure
  // ends it as the rebuild of a run ends.
  MergeResult Run(Merge merge, char separator = ',', bool empty = false,
                  const std::string& directory = "") {
    StageRun run(platform);
    run.context.options.csv = separator == ';';
    run.context.options.separator = separator;
    run.context.options.empty = empty;
    const int exit_code =
        run.EndRebuild(merge(run.Tools(), directory.empty() ? dir.path() : directory));
    return {exit_code == -1 ? 0 : exit_code, run.console.bytes()};
  }

  // The console line of a read, write or create failure.
  std::string IoFailureLine(const std::string& name, int error) {
    return CrLf({IoErrorLine(dir.path() + name, error)});
  }

  TempDir dir;
  FaultPlatform platform;
};

}  // namespace tornquil::testing
