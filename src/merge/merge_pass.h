// The join of the main records (default.csv) and the extra-sensor records
// (allsensors.csv) by timestamp into the combined CSV, and with -wswin into
// the WSWin import file, in one forward pass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run_context.h"

namespace tornquil {

struct MergeTotals {
  std::int64_t linesRead = 0;  // of default.csv, header included: the lines of the combined CSV
  std::int32_t headerFieldCount = 0;
  std::int64_t mismatchCount = 0;
  std::int32_t recordFieldCount = 0;   // of the last combined record (with -wswin)
  std::int64_t wswinLinesWritten = 0;  // lines in the WSWin file, its code line included
};

// The record of allsensors.csv waiting for its main record.
struct ExtraRecord {
  std::string firstField;  // up to and including the first separator; empty without one
  std::int64_t key = 0;
  std::string rest;  // from the first separator on; the whole line without one
};

// The column names used when no all-sensors header is found: a leading ","
// and 81 names, with the degree sign as byte F8 and the a umlaut as byte E4.
const std::string& BuiltinHeaderTail();

// Runs the pass over context.files.main_reader (open, at its first line) and
// context.files.extra_reader (open past its header, or not open). Creates the
// output CSV (and with -wswin the WSWin file) at the first line.
Status MergePass(RunContext& context, MergeTotals* totals);

}  // namespace tornquil
