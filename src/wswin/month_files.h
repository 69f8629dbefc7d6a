// With -monthly, the WSWin lines of a merge pass go to one file per month,
// EXPmm_yy.csv after the month of each line's date column, as WSWin's import
// finds its files: one month to a name. Records come in time order, so one
// file is written at a time; the others wait closed, and a month that comes
// back (a station clock set back) has its lines added at its file's end.
// Every file is committed at the end of the pass, with the combined CSV.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "platform/platform.h"
#include "text/output_file.h"

namespace tornquil {

// What a WSWin file holds, for the run's report.
struct WswinFileCounts {
  std::string path;
  std::int64_t lines = 1;        // its code line included
  std::int32_t field_count = 0;  // of the record of its last data line
  // Data lines with empty date and time columns, and the combined CSV's line
  // of the first one's record.
  std::int64_t lines_without_date = 0;
  std::int64_t first_line_without_date = 0;
};

// Asked of each month's file when its month first appears, before the file
// is made: a failure ends the pass there, with nothing committed. The run
// gives the pass its own look at the name, which reads the output folder as
// it is at that moment and says why it refuses one among the pass's lines.
class MonthFileCheck {
 public:
  virtual Failure Check(const std::string& path) = 0;

 protected:
  ~MonthFileCheck() = default;
};

struct MonthFile {
  WswinFileCounts counts;  // without its path, which is the file's own
  OutputFile file;
};

struct MonthFiles {
  Platform* platform = nullptr;
  const OutputFolder* folder = nullptr;  // where the month files are made
  std::string directory;                 // of the month files: empty, or ending in a delimiter
  // The run's single WSWin file: it takes the lines before the first dated
  // one, and is the one file when no line has a date.
  std::string first_path;
  // Asked before each file is made, when its month first appears. May be
  // null.
  MonthFileCheck* check = nullptr;
  // The combined CSV's line of the record whose line is written next.
  std::int64_t record_line = 0;

  std::vector<MonthFile> files;  // in the order they were made
  std::size_t current = kNoFile;
  // "mmyy" of the current file's month, as its lines' date columns write it.
  std::array<char, 4> current_month{};
  bool current_dated = false;

  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
};

// Writes a WSWin data line (its date column "dd.mm.yyyy", or empty) to the
// file of its month; a line without a date goes to the file of the line
// before it, or before any dated line to `first_path`. A month's file is
// made, after `check`, the first time the month appears.
Failure WriteMonthLine(MonthFiles& months, std::string_view line, int field_count);

// At the end of the pass: makes the file of `first_path` when no line made a
// file (after `check`), so that there is always one, then commits every file
// in the order they were made.
Failure CommitMonthFiles(MonthFiles& months);

// Each file's counts, in the order the files were made.
std::vector<WswinFileCounts> MonthFileCounts(const MonthFiles& months);

}  // namespace tornquil
