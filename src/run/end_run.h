// The run's failure policy: what each failed operation ends the run with, its
// console line and exit code. The stages and the run's own checks return a
// Failure, and every one of them ends the run through EndRun, so that changing
// what a failure means is done in this table alone (the other ends are the
// usage's exit 1, and a console that fails under SayOrEndRun with its error number).
#pragma once

#include <string_view>

#include "base/failure.h"
#include "run/run_context.h"
#include "run/status.h"

namespace tornquil {

// Where the system's reason for a failure is told.
enum class ReasonTold {
  kNowhere,
  // In a notice before the line, when the failure has an error number:
  // "cannot write " + path + ": " + reason + " (error " + n + ")".
  kInNotice,
  // In the line, after the path: ": " + reason + " (error " + n + ")".
  kInLine,
};

// The exit code that is the failure's own error number.
inline constexpr int kExitWithErrorNumber = -1;

// One operation's end: the console line is `line_start` + the path as shown +
// (the reason, for kInLine) + `line_end`, CR LF added; an empty `line_start`
// says no line at all. A console that fails while the line is written ends
// the run with its own error number, except where the run ends with the
// failure's error number anyway.
struct RunEnding {
  Operation operation;
  std::string_view line_start;
  std::string_view line_end;
  int exit_code;
  ReasonTold reason = ReasonTold::kNowhere;
};

// Every operation but kNone, which goes on.
inline constexpr RunEnding kRunEndings[] = {
    {Operation::kSearchDirectory, "Cannot open directory ", "!\a", 2},
    {Operation::kOpen, "Cannot open file ", "!\a", 2},
    {Operation::kNoLine, "No line in file ", " - nothing written!\a", 2},
    // The line names no reason; the notice gives the system's, for a disk
    // without free inodes as much as for a folder that cannot be made.
    {Operation::kCreate, "Cannot write file ", "!\a", 5, ReasonTold::kInNotice},
    {Operation::kRefuse, "Cannot write file ", "!\a", 5},
    {Operation::kRead, "I/O error on file ", "", kExitWithErrorNumber, ReasonTold::kInLine},
    {Operation::kWrite, "I/O error on file ", "", kExitWithErrorNumber, ReasonTold::kInLine},
    {Operation::kClose, "I/O error on file ", "", kExitWithErrorNumber, ReasonTold::kInLine},
    {Operation::kCommit, "I/O error on file ", "", kExitWithErrorNumber, ReasonTold::kInLine},
    // The console is what failed: nothing more can be said on it.
    {Operation::kConsole, "", "", kExitWithErrorNumber},
};

// The one exception beside the table, for the rebuild of allsensors.csv from
// older exports, which writes files that no start check looked at: one it
// cannot create is an I/O failure like one it cannot write, named with its
// reason, not "Cannot write file".
inline constexpr RunEnding kRebuildCreateEnding = {Operation::kCreate, "I/O error on file ", "",
                                                   kExitWithErrorNumber, ReasonTold::kInLine};

// Tells the user why `path` cannot be written, in the system's words, as a
// notice: "cannot write " + path + ": " + reason + " (error " + n + ")".
void WarnCannotWrite(RunContext& context, std::string_view path, int error);

// The one place that turns a failure into the end of the run, by its row of
// kRunEndings, and keeps it as the run's `ending`. kNone goes on.
Status EndRun(RunContext& context, const Failure& failure);

// EndRun, with kRebuildCreateEnding for a file the rebuild of older exports
// cannot create.
Status EndRebuild(RunContext& context, const Failure& failure);

}  // namespace tornquil
