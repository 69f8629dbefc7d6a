// The join of the main records (default.csv) and the extra-sensor records
// (allsensors.csv) by timestamp into the combined CSV, and with -wswin into
// the WSWin import file, in one forward pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "stage/stage_tools.h"
#include "wswin/month_files.h"

namespace tornquil {

// What the merge counted, for the run's report lines.
struct MergeTotals {
  std::int64_t linesRead = 0;  // of default.csv, header included: the lines of the combined CSV
  // Of the combined header, counted before -empty removes markers from it.
  std::int32_t headerFieldCount = 0;
  // Main records whose time field is not, as text, that of the all-sensors
  // record they met: the report's "errors" (with -debug, a line each).
  std::int64_t mismatchCount = 0;
  std::int32_t recordFieldCount = 0;       // of the last combined record (with -wswin)
  std::int64_t wswinLinesWritten = 0;      // lines in the WSWin file, its code line included
  std::int64_t wswinLinesWithoutDate = 0;  // WSWin data lines with empty date and time columns
  std::int64_t firstLineWithoutDate = 0;   // the combined CSV's line of the first one's record
  // With -monthly: each month's file, in the order they were made.
  std::vector<WswinFileCounts> monthFiles;
};

// The column names used when no all-sensors header is found: a leading ","
// and 81 names, with the degree sign as byte F8 and the a umlaut as byte E4.
const std::string& BuiltinHeaderTail();

// What the run hands the merge: the tools every stage gets (the merge says
// the same notes as collection about the intermediate files it reads), the
// files it reads and writes, and the run's say in two moments of it.
struct MergeInputs {
  StageTools tools;
  std::string main_path;    // default.csv
  std::string extra_path;   // allsensors.csv; a file that cannot be opened is done without
  std::string output_path;  // the combined CSV
  std::string wswin_path;   // the WSWin import file, written with -wswin
  // With -monthly: the folder of the month files (empty, or ending in a
  // delimiter), and what is asked of each one's path before it is made
  // (may be empty); wswin_path then takes the lines before the first date.
  std::string wswin_directory = {};
  std::function<Failure(const std::string& path)> check_month_file = nullptr;
  // Said on the console once default.csv is open, as the merge begins
  // (nothing when empty).
  std::string_view begin_line = {};
  // Asked once every line is written, just before the outputs take their
  // final names: a failure leaves every final name as it was. May be empty.
  std::function<Failure()> check_before_commit = nullptr;
};

// Joins every record of default.csv with the extra-sensor record of its time
// from allsensors.csv, into the combined CSV and with -wswin the WSWin file,
// in one forward pass; commits both and closes every file it opened. The
// header's extra-sensor columns are those of allsensors.csv (the built-in
// names without one). A default.csv without a single line fails with
// Operation::kNoLine, and nothing is written.
Failure MergeIntermediateFiles(const MergeInputs& inputs, MergeTotals* totals);

}  // namespace tornquil
