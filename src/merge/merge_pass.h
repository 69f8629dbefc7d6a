// The join of the main records (default.csv) and the extra-sensor records
// (allsensors.csv) by timestamp into the combined CSV, and with -wswin into
// the WSWin import file, in one forward pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/console_sink.h"
#include "base/failure.h"
#include "base/progress.h"
#include "base/run_options.h"
#include "platform/platform.h"
#include "text/field_split.h"
#include "text/line_reader.h"
#include "text/output_file.h"
#include "text/text_settings.h"
#include "wswin/wswin_record.h"

namespace tornquil {

struct MergeTotals {
  std::int64_t linesRead = 0;  // of default.csv, header included: the lines of the combined CSV
  std::int32_t headerFieldCount = 0;
  std::int64_t mismatchCount = 0;
  std::int32_t recordFieldCount = 0;       // of the last combined record (with -wswin)
  std::int64_t wswinLinesWritten = 0;      // lines in the WSWin file, its code line included
  std::int64_t wswinLinesWithoutDate = 0;  // WSWin data lines with empty date and time columns
  std::int64_t firstLineWithoutDate = 0;   // the combined CSV's line of the first one's record
};

// The record of allsensors.csv waiting for its main record: parts of the
// extra reader's current line, which stays where it is until the next extra
// line is read, so that the record is never copied.
struct ExtraRecord {
  std::string_view firstField;  // up to and including the first separator; empty without one
  std::int64_t key = 0;
  std::string_view rest;  // from the first separator on; the whole line without one
};

// The column names used when no all-sensors header is found: a leading ","
// and 81 names, with the degree sign as byte F8 and the a umlaut as byte E4.
const std::string& BuiltinHeaderTail();

// What the run hands the pass: the files it reads, the paths it writes, and
// how.
struct MergeInputs {
  Platform& platform;
  ConsoleSink& console;
  Progress& progress;
  const RunOptions& options;
  const TextSettings& text;
  LineReader& main_reader;  // default.csv, open at its first line
  std::string main_path;
  LineReader& extra_reader;  // allsensors.csv, open past its header, or not open
  std::string extra_path;
  std::string output_path;  // the combined CSV
  std::string wswin_path;   // the WSWin import file, written with -wswin
};

// The pass from its first line to its last: the files it writes, which the
// caller commits, and everything it keeps from record to record, reused so
// that memory stays the same whatever the number of records.
struct MergePass {
  OutputFile output_csv;
  WswinFile wswin_file;
  MergeTotals totals;

  // The header line of default.csv where the main reader holds it: nothing
  // reads that reader again before the combined header is written, and a long
  // header is not copied for the time between.
  std::string_view main_header;
  bool hold = false;
  ExtraRecord pending;
  std::unique_ptr<FieldArray> header = std::make_unique<FieldArray>();
  std::string combined;  // a joined record, or one that loses its markers
  WswinRecordState wswin;
};

// Reads the header line of default.csv. Without one (an empty file)
// `*has_header` is false and nothing is created. Otherwise the output CSV is
// created; with -wswin a WSWin path that names the same file is refused
// first, leaving the output CSV untouched.
Failure BeginMergePass(const MergeInputs& inputs, MergePass& pass, bool* has_header);

// Completes the combined header with the extra-sensor columns `tail` (from
// its first separator on; empty: the built-in names), creates the WSWin file
// with -wswin and writes the header line.
Failure WriteMergeHeader(const MergeInputs& inputs, MergePass& pass, std::string tail);

// Joins every further record of default.csv with the extra-sensor record of
// its time and writes it.
Failure MergeRecords(const MergeInputs& inputs, MergePass& pass);

}  // namespace tornquil
