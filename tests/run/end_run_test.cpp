// Every way a failure ends a run, in one table: the console line it gets and
// the exit code, whichever stage or check the failure came from.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/failure.h"
#include "run/end_run.h"
#include "run/run_context.h"
#include "support/stage_run.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

std::string IoLine(const std::string& path, int error) {
  return testing::CrLf({testing::IoErrorLine(path, error)});
}

TEST(EndRun, EachOperationHasItsLineAndExitCode) {
  testing::TestPlatform platform;
  struct Case {
    Failure failure;
    std::string console;
    int exit_code;
    std::string notices = "";
  };
  const Case cases[] = {
      {.failure = {Operation::kSearchDirectory, "in/", ENOENT},
       .console = "Cannot open directory in/!\a\r\n",
       .exit_code = 2},
      {.failure = {Operation::kOpen, "out/default.csv", ENOENT},
       .console = "Cannot open file out/default.csv!\a\r\n",
       .exit_code = 2},
      {.failure = {Operation::kNoLine, "out/default.csv"},
       .console = "No line in file out/default.csv - nothing written!\a\r\n",
       .exit_code = 2},
      // The line names no reason; the notice does.
      {.failure = {Operation::kCreate, "out/r.csv", EACCES},
       .console = "Cannot write file out/r.csv!\a\r\n",
       .exit_code = 5,
       .notices = "warning: cannot write out/r.csv: " + platform.DescribeError(EACCES) +
                  " (error " + std::to_string(EACCES) + ")\r\n"},
      // Without an error number there is no reason to tell.
      {.failure = {Operation::kCreate, "out/r.csv"},
       .console = "Cannot write file out/r.csv!\a\r\n",
       .exit_code = 5},
      {.failure = {Operation::kRefuse, "out/r.csv"},
       .console = "Cannot write file out/r.csv!\a\r\n",
       .exit_code = 5},
      {.failure = {Operation::kRead, "in/202406A.CSV", EIO},
       .console = IoLine("in/202406A.CSV", EIO),
       .exit_code = EIO},
      {.failure = {Operation::kWrite, "out/r.csv", ENOSPC},
       .console = IoLine("out/r.csv", ENOSPC),
       .exit_code = ENOSPC},
      {.failure = {Operation::kClose, "out/r.csv", EFBIG},
       .console = IoLine("out/r.csv", EFBIG),
       .exit_code = EFBIG},
      {.failure = {Operation::kCommit, "out/r.csv", EXDEV},
       .console = IoLine("out/r.csv", EXDEV),
       .exit_code = EXDEV},
      // The console itself failed: nothing more can be said on it.
      {.failure = {Operation::kConsole, "", EPIPE}, .console = "", .exit_code = EPIPE},
      // A name is shown with its control bytes as "?".
      {.failure = {Operation::kOpen,
                   "out/a\x1b"
                   "b.csv"},
       .console = "Cannot open file out/a?b.csv!\a\r\n",
       .exit_code = 2},
  };
  for (const Case& c : cases) {
    testing::StageRun run(platform);
    EXPECT_EQ(run.End(c.failure), c.exit_code) << c.console;
    EXPECT_EQ(run.console.bytes(), c.console);
    EXPECT_EQ(run.notices.bytes(), c.notices);
  }
  testing::StageRun run(platform);
  EXPECT_EQ(run.End(Failure()), -1);  // nothing failed: the run goes on
  EXPECT_EQ(run.console.bytes(), "");
}

// An operation without its row would end the run with no line at all.
TEST(EndRun, EveryOperationButNoneHasOneRow) {
  for (int value = static_cast<int>(Operation::kNone);
       value <= static_cast<int>(Operation::kConsole); ++value) {
    const Operation operation = static_cast<Operation>(value);
    int rows = 0;
    for (const RunEnding& ending : kRunEndings) rows += ending.operation == operation ? 1 : 0;
    EXPECT_EQ(rows, operation == Operation::kNone ? 0 : 1) << "operation " << value;
  }
}

TEST(EndRun, AConsoleThatFailsWithTheLineEndsTheRunWithItsError) {
  testing::TestPlatform platform;
  for (Operation operation : {Operation::kOpen, Operation::kNoLine, Operation::kRefuse}) {
    testing::StageRun run(platform);
    run.console.FailWritesWith(EPIPE);
    EXPECT_EQ(run.End(Failure(operation, "out/default.csv")), EPIPE);
  }
  // The I/O error line is tried, and the run ends with the file's error.
  testing::StageRun run(platform);
  run.console.FailWritesWith(EPIPE);
  EXPECT_EQ(run.End(Failure(Operation::kWrite, "out/r.csv", ENOSPC)), ENOSPC);
}

// The rebuild of allsensors.csv from older exports writes files no start
// check looked at: one it cannot create is an I/O failure with its reason.
TEST(EndRun, TheRebuildTellsWhyAFileCouldNotBeCreated) {
  testing::TestPlatform platform;
  testing::StageRun created(platform);
  EXPECT_EQ(EndRebuild(created.context, Failure(Operation::kCreate, "out/allsensors.csv", EACCES))
                .exit_code(),
            EACCES);
  EXPECT_EQ(created.console.bytes(), IoLine("out/allsensors.csv", EACCES));

  testing::StageRun opened(platform);
  EXPECT_EQ(EndRebuild(opened.context, Failure(Operation::kOpen, "out/tempsensor1.csv", ENOENT))
                .exit_code(),
            2);
  EXPECT_EQ(opened.console.bytes(), "Cannot open file out/tempsensor1.csv!\a\r\n");
}

}  // namespace
}  // namespace tornquil
