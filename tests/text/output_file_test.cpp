/*
 * Checks that an output file reaches its final name only through a successful Commit. A fault
 * platform, set up before Create, makes one chosen operation fail and decides whether lines are
 * gathered in a buffer or written one by one. The first test follows a failure from the line or
 * the commit that meets it to Discard, then looks at the folder; the second builds lines from
 * parts and rooms in both modes and reads the committed file.
 */
#include "text/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/fault_platform.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

constexpr int kDiskFull = ENOSPC;
constexpr int kDenied = EACCES;

// Each operation of an output file that fails says what failed, on the final
// name, with the platform's error number; the final name keeps what it held
// and no temporary file is left.
TEST(OutputFile, EachFailureNamesItsOperationOnTheFinalPath) {
  struct Case {
    const char* what;
    testing::Fault fault;
    bool buffered;
    bool fails_at_commit;  // else at the second line
    Operation operation;
  };
  // Unbuffered, each line is its own write, so nth = 2 lets "first" through and fails "second".
  // Buffered, both lines wait, so the write, close and rename faults only show at Commit.
  const Case cases[] = {
      {"a line that cannot be written",
       {.operation = Operation::kWrite, .nth = 2, .error = kDiskFull},
       false,
       false,
       Operation::kWrite},
      {"the last block, written at the commit",
       {.operation = Operation::kWrite, .error = kDiskFull},
       true,
       true,
       Operation::kWrite},
      {"a close that fails",
       {.operation = Operation::kClose, .error = kDiskFull},
       true,
       true,
       Operation::kClose},
      {"a rename that fails",
       {.operation = Operation::kCommit, .error = kDenied},
       true,
       true,
       Operation::kCommit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("out.csv", "what the final name held\r\n");
    testing::FaultPlatform platform;
    platform.faults = {c.fault};
    platform.buffered = c.buffered;
    const std::string path = dir.path() + "out.csv";
    OutputFile file;
    ASSERT_FALSE(file.Create(platform, OutputFolder{}, path));
    EXPECT_FALSE(file.WriteLine("first"));
    // A Failure tests true when something went wrong. Commit's result replaces this one below, so
    // the same three checks serve both kinds of case.
    Failure failure = file.WriteLine("second");
    if (!c.fails_at_commit) {
      ASSERT_TRUE(failure);
    } else {
      EXPECT_FALSE(failure);
      failure = file.Commit();
    }
    EXPECT_EQ(failure.operation, c.operation);
    EXPECT_EQ(failure.path, path);
    EXPECT_EQ(failure.error, c.fault.error);
    file.Discard();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(dir.Read("out.csv"), "what the final name held\r\n");
  }
}

TEST(OutputFile, PartsOfALineAndRoomsMakeTheFileOnceCommitted) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "buffered" : "a write per line");
    TempDir dir;
    testing::FaultPlatform platform;
    platform.buffered = buffered;
    OutputFile file;
    ASSERT_FALSE(file.Create(platform, OutputFolder{}, dir.path() + "out.csv"));
    EXPECT_FALSE(file.Write("a,"));
    EXPECT_FALSE(file.WriteLine("b"));
    char* room = nullptr;
    EXPECT_FALSE(file.LineRoom(3, &room));
    // Only a buffered file has a block to lend room from; without one the call still succeeds and
    // the caller must write the line whole.
    EXPECT_EQ(room == nullptr, !buffered);
    if (room != nullptr) {
      room[0] = 'c';
      // The pointer marks the end of the text: 3 bytes were asked for, 1 is used, and the other
      // two must not reach the file.
      file.EndLineInRoom(room + 1);
    } else {
      EXPECT_FALSE(file.WriteLine("c"));
    }
    EXPECT_FALSE(dir.Exists("out.csv"));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(dir.Read("out.csv"), CrLf({"a,b", "c"}));
  }
}

}  // namespace
}  // namespace tornquil
