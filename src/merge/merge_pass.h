// The join of the main records (default.csv) and the extra-sensor records
// (allsensors.csv) by timestamp into the combined CSV, and with -wswin into
// the WSWin import file, in one forward pass.
#pragma once

#include <cstdint>
#include <memory>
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

// The files a merge pass reads and writes.
struct MergePaths {
  std::string main_path;    // default.csv
  std::string extra_path;   // allsensors.csv; a file that cannot be opened is done without
  std::string output_path;  // the combined CSV
  std::string wswin_path;   // the WSWin import file, written with -wswin
  // With -monthly: the folder of the month files (empty, or ending in a
  // delimiter); wswin_path then takes the lines before the first date.
  std::string wswin_directory = {};
};

struct MergeState;

// Joins every record of default.csv with the extra-sensor record of its time
// from allsensors.csv, into the combined CSV and with -wswin the WSWin file
// (with -monthly the month files), in one forward pass. The run calls its
// steps in order, each only after the one before has passed, and says its
// own lines and makes its own checks between them. What is not committed
// when the pass is destroyed is discarded: a final name is taken only by
// Commit.
class MergePass {
 public:
  // The tools every stage gets (the merge says the same notes as collection
  // about the intermediate files it reads) and the files of the pass. With
  // -monthly, `month_check` (may be null) is asked of each month's file when
  // its month first appears, before the file is made.
  MergePass(const StageTools& tools, MergePaths paths, MonthFileCheck* month_check = nullptr);
  MergePass(const MergePass&) = delete;
  MergePass& operator=(const MergePass&) = delete;
  ~MergePass();

  // Opens default.csv: kOpen when it cannot be, and the run has nothing to
  // merge.
  Failure OpenMain();
  // Opens allsensors.csv (the records go without extra-sensor values when it
  // cannot be), writes the combined header and every record, and closes
  // default.csv, all under temporary names. A default.csv without a single
  // line fails with kNoLine before anything is created.
  Failure WriteAll();
  // Gives the written files their final names: the WSWin file first (with
  // -monthly every month's, in the order they were made), so that an output
  // CSV under its final name always comes with the WSWin files of its run,
  // then the output CSV; then closes allsensors.csv.
  Failure Commit();

  // What the pass wrote, so far.
  MergeTotals Totals() const;

 private:
  std::unique_ptr<MergeState> state_;
};

}  // namespace tornquil
