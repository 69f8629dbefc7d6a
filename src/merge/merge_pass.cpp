#include "merge/merge_pass.h"

#include <algorithm>
#include <memory>
#include <new>

#include "collect/file_list.h"
#include "stage/file_notes.h"
#include "text/field_split.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/output_file.h"
#include "text/recode.h"
#include "text/timestamp_key.h"
#include "text/working_text.h"
#include "wswin/import_file.h"
#include "wswin/wswin_record.h"

namespace tornquil {
namespace {

// Whether two outputs in the output directory are one file: on disk, or by
// names that differ in ASCII letter case alone. A memory card (FAT32, exFAT)
// and Windows take those for one name; where they are two (ext4), a run onto
// a card would spoil its result the same way, so it is refused everywhere.
bool IsOneFile(Platform& platform, const std::string& a, const std::string& b) {
  return platform.SameFile(a, b) || CompareFileNames(platform.NameOnDisk(a), platform.NameOnDisk(b),
                                                     platform.Paths().lead_bytes) == 0;
}

// The record of allsensors.csv waiting for its main record: parts of the
// extra reader's current line, which stays where it is until the next extra
// line is read, so that the record is never copied.
struct ExtraRecord {
  TimeField time_field;     // before the first separator; empty without one
  std::int64_t moment = 0;  // of the time field
  std::string_view rest;    // from the first separator on; the whole line without one
};

}  // namespace

// The pass from its first line to its last: what it was handed, the files it
// reads and writes, and everything it keeps from record to record, reused so
// that memory stays the same whatever the number of records.
struct MergeState {
  MergeState(const StageTools& tools, MergePaths paths, MonthFileCheck* month_check)
      : tools(tools), paths(std::move(paths)), month_check(month_check) {}

  const StageTools tools;
  const MergePaths paths;
  MonthFileCheck* const month_check;

  LineReader main_reader;   // default.csv
  LineReader extra_reader;  // allsensors.csv, past its header; not open without one
  OutputFile output_csv;
  WswinFile wswin_file;

  // The header line of default.csv where the main reader holds it: nothing
  // reads that reader again before the combined header is written, and a long
  // header is not copied for the time between.
  std::string_view main_header;
  // ChannelHold: the pending record is ahead of the main record's time and
  // waits for a later main record, the one of its own time, instead of the
  // extra file reading on.
  bool hold = false;
  ExtraRecord pending;
  std::unique_ptr<FieldArray> header_fields = std::make_unique<FieldArray>();
  std::string combined;  // a joined record, or one that loses its markers
  WswinRecordState wswin;
  MonthFiles months;  // with -monthly

  // The counts the pass itself needs as it goes; the totals are made of them
  // at its end.
  std::int64_t lines_read = 0;
  std::int32_t header_field_count = 0;
  std::int64_t mismatch_count = 0;
  std::int64_t first_line_without_date = 0;
};

namespace {

// A time field as the line has it, with the separator after it if there is
// one.
void AppendAsWritten(std::string& line, const TimeField& time_field, char separator) {
  line += time_field.text;
  if (time_field.separated) line += separator;
}

// "17 *" + the main time field + "* --> *" + the extra time field + "*", each
// with its separator.
std::string MismatchLine(std::int64_t line_number, const TimeField& main_field,
                         const TimeField& extra_field, char separator) {
  std::string number = std::to_string(line_number);
  std::string line;
  line.reserve(number.size() + main_field.text.size() + extra_field.text.size() + 12);
  line += number;
  line += " *";
  AppendAsWritten(line, main_field, separator);
  line += "* --> *";
  AppendAsWritten(line, extra_field, separator);
  line += '*';
  return line;
}

// A time field already read, and the moment it gave.
struct KnownTime {
  TimeField time_field;
  std::int64_t moment = 0;
};

// The next line of allsensors.csv becomes the pending record; an exhausted or
// unopened file gives an empty record with moment 0 and sets `*exhausted`. A
// time field that is the same text as `known`'s has its moment without a
// second reading, as nearly every extra record has its main record's time.
Failure ReadExtraRecord(const MergeState& pass, LineReader& reader, ExtraRecord& record,
                        const KnownTime& known, bool* exhausted = nullptr) {
  std::string_view line;
  const bool has_line = reader.is_open() && !reader.AtEnd();
  if (exhausted != nullptr) *exhausted = !has_line;
  if (has_line) line = reader.ReadLine();
  TORNQUIL_RETURN_IF_FAILED(reader.ReadFailure());
  const char separator = pass.tools.options.separator;
  record.time_field = TimeFieldOf(line, separator);
  // The rest begins with the separator, which the joined record keeps.
  record.rest = record.time_field.separated ? line.substr(record.time_field.text.size()) : line;
  record.moment = record.time_field == known.time_field
                      ? known.moment
                      : RecordMoment(record.time_field.text, separator, pass.tools.text);
  return {};
}

Failure WriteRecord(MergeState& pass, std::string_view line) {
  const RunOptions& options = pass.tools.options;
  const TimeField time_field = TimeFieldOf(line, options.separator);
  // Read once: the moment here, the date and time for the WSWin line below.
  const TimeFieldReading time = ReadTimeField(time_field.text, options.separator, pass.tools.text);
  const std::int64_t moment = time.moment;
  const KnownTime known{time_field, moment};

  ExtraRecord& pending = pass.pending;
  if (!pass.hold)
    TORNQUIL_RETURN_IF_FAILED(ReadExtraRecord(pass, pass.extra_reader, pending, known));
  // Extra records older than this main record have no main record of their
  // own (a gap in the main file, or lines rejected while collecting): all of
  // them are passed over, so that a record is only ever joined with the
  // extra values of its own time. An exhausted file ends the search.
  bool exhausted = false;
  while (moment > pending.moment && !exhausted) {
    TORNQUIL_RETURN_IF_FAILED(ReadExtraRecord(pass, pass.extra_reader, pending, known, &exhausted));
  }
  if (moment < pending.moment) pass.hold = true;
  if (time_field != pending.time_field) {
    ++pass.mismatch_count;
    if (options.debug) {
      TORNQUIL_RETURN_IF_FAILED(SayOrFail(
          pass.tools.console,
          MismatchLine(pass.lines_read, time_field, pending.time_field, options.separator)));
    }
  } else {
    pass.hold = false;
  }

  // A record written alone goes out as it was read, unless it loses markers.
  const std::string_view rest = pass.hold ? std::string_view() : pending.rest;
  std::string_view record = line;
  if (!rest.empty() || options.empty) {
    AssignWorkingText(pass.combined, line, rest);
    if (options.empty) StripEmptyMarkersInPlace(pass.combined);
    record = pass.combined;
  }
  if (options.wswin) {
    const std::int64_t without_date = pass.wswin.lines_without_date;
    pass.months.record_line = pass.lines_read;
    TORNQUIL_RETURN_IF_FAILED(WriteWswinRecord(record, time.station, options, pass.tools.text,
                                               pass.tools.console, pass.wswin, pass.wswin_file));
    if (without_date == 0 && pass.wswin.lines_without_date == 1) {
      pass.first_line_without_date = pass.lines_read;
    }
  }
  return pass.output_csv.WriteLine(record);
}

// Opens allsensors.csv, past its header: without it the records go without
// extra-sensor values.
Failure OpenExtraFile(MergeState& pass) {
  const StageTools& tools = pass.tools;
  std::unique_ptr<File> file;
  int error = 0;
  TORNQUIL_RETURN_IF_FAILED(OpenIntermediate(tools, pass.paths.extra_path, &file, &error));
  if (error != 0) {
    NoteCannotOpen(tools.platform, tools.console, pass.paths.extra_path, error,
                   "the records are written without extra-sensor values");
    return {};
  }
  NoteIntermediateRead(tools.notes, tools.console, pass.paths.extra_path);
  pass.extra_reader = LineReader(std::move(file), pass.paths.extra_path);
  pass.extra_reader.SkipLine();  // its header: the combined header comes from elsewhere
  return pass.extra_reader.ReadFailure();
}

// Reads the header line of default.csv; a file without one fails with
// kNoLine before anything is created. Otherwise the output CSV is created;
// with -wswin a WSWin path that names the same file is refused first,
// leaving the output CSV untouched.
Failure BeginMergePass(MergeState& pass) {
  LineReader& main_reader = pass.main_reader;
  bool has_header = false;
  if (!main_reader.AtEnd()) {
    pass.main_header = main_reader.ReadLine();
    has_header = true;
  }
  // A read failure may have cut the line short: it is not merged.
  TORNQUIL_RETURN_IF_FAILED(main_reader.ReadFailure());
  // Without a single line there is no header to build the output from.
  if (!has_header) return Failure(Operation::kNoLine, pass.paths.main_path);
  pass.lines_read = 1;

  Platform& platform = pass.tools.platform;
  // With -monthly each month's name is looked at when its month appears.
  const RunOptions& options = pass.tools.options;
  if (options.wswin && !options.monthly &&
      IsOneFile(platform, pass.paths.wswin_path, pass.paths.output_path)) {
    // Both files are written line by line side by side: one name for both
    // would mix their lines in one file.
    return Failure(Operation::kRefuse, pass.paths.wswin_path);
  }
  return pass.output_csv.Create(platform, pass.tools.folder, pass.paths.output_path);
}

// Completes the combined header with the extra-sensor columns of
// allsensors.csv (the built-in names without them), creates the WSWin file
// with -wswin and writes the header line.
Failure WriteMergeHeader(MergeState& pass) {
  const RunOptions& options = pass.tools.options;
  // The extra-sensor columns from the first separator on, looked up in the
  // collected all-sensors file, which holds the run's separator.
  std::string tail;
  TORNQUIL_RETURN_IF_FAILED(ProbeHeaderTail(pass.tools.platform, pass.tools.folder,
                                            pass.paths.extra_path, options.separator, &tail));
  if (tail.empty()) tail = BuiltinHeaderTail();
  // The built-in names carry the DOS degree sign; the station writes U+2103.
  if (tail.find("\xF8"
                "C") != std::string::npos) {
    tail = ReplaceAll(tail,
                      "\xF8"
                      "C",
                      "\xE2\x84\x83");
  }
  if (options.csv) std::replace(tail.begin(), tail.end(), ',', ';');

  // The header is built, recoded and written in one string, so that a long
  // header line is held no more than once beside the reader's.
  std::string header;
  AssignWorkingText(header, pass.main_header, tail);
  std::string().swap(tail);
  const std::string_view main_header = std::string_view(header).substr(0, pass.main_header.size());
  pass.header_field_count = SplitFields(header, options.separator, *pass.header_fields);
  if (options.wswin) {
    SetWswinHeader(pass.wswin, *pass.header_fields, header, main_header, options.separator);
  }
  if (options.empty) StripEmptyMarkersInPlace(header);
  if (options.monthly) {
    pass.months.platform = &pass.tools.platform;
    pass.months.folder = &pass.tools.folder;
    pass.months.directory = pass.paths.wswin_directory;
    pass.months.first_path = pass.paths.wswin_path;
    pass.months.check = pass.month_check;
    pass.wswin_file.months = &pass.months;
  } else if (options.wswin) {
    TORNQUIL_RETURN_IF_FAILED(CreateWswinFile(pass.tools.platform, pass.tools.folder,
                                              pass.paths.wswin_path, &pass.wswin_file.writer));
  }
  RecodeHeaderLineInPlace(header,
                          {.csv = options.csv, .ansi = options.ansi, .ascii = options.ascii});
  TORNQUIL_RETURN_IF_FAILED(pass.output_csv.WriteLine(header));
  pass.tools.progress.LineDone();
  return {};
}

// Joins every further record of default.csv with the extra-sensor record of
// its time and writes it.
Failure MergeRecords(MergeState& pass) {
  LineReader& main_reader = pass.main_reader;
  try {
    while (!main_reader.AtEnd()) {
      std::string_view line = main_reader.ReadLine();
      // A read failure may have cut the line short: it is not merged.
      TORNQUIL_RETURN_IF_FAILED(main_reader.ReadFailure());
      ++pass.lines_read;
      TORNQUIL_RETURN_IF_FAILED(WriteRecord(pass, line));
      pass.tools.progress.LineDone();
    }
  } catch (const std::bad_alloc&) {
    // The joined line of a record too long for the memory left fails as a
    // read of the record's file, as a record too long to read does.
    return main_reader.OutOfMemoryFailure();
  }
  return main_reader.ReadFailure();
}

// Says what the reading found after an end mark, and closes default.csv.
Failure FinishReading(MergeState& pass) {
  const StageTools& tools = pass.tools;
  TORNQUIL_RETURN_IF_FAILED(NoteBytesAfterEndMark(tools.notes, tools.console, pass.main_reader));
  TORNQUIL_RETURN_IF_FAILED(NoteBytesAfterEndMark(tools.notes, tools.console, pass.extra_reader));
  // A failing close is an I/O failure like any other, since the file may not
  // hold what was read.
  return pass.main_reader.Close();
}

MergeTotals TotalsOf(const MergeState& pass, bool wswin) {
  MergeTotals totals;
  totals.linesRead = pass.lines_read;
  totals.headerFieldCount = pass.header_field_count;
  totals.mismatchCount = pass.mismatch_count;
  totals.recordFieldCount = pass.wswin.field_count;
  totals.wswinLinesWritten = wswin ? 1 + pass.wswin.lines_written : 0;  // the code line first
  totals.wswinLinesWithoutDate = pass.wswin.lines_without_date;
  totals.firstLineWithoutDate = pass.first_line_without_date;
  totals.monthFiles = MonthFileCounts(pass.months);
  return totals;
}

}  // namespace

MergePass::MergePass(const StageTools& tools, MergePaths paths, MonthFileCheck* month_check)
    : state_(std::make_unique<MergeState>(tools, std::move(paths), month_check)) {}

// The files not committed are discarded as the state's own files go.
MergePass::~MergePass() = default;

Failure MergePass::OpenMain() {
  MergeState& pass = *state_;
  const StageTools& tools = pass.tools;
  std::unique_ptr<File> file;
  int error = 0;
  TORNQUIL_RETURN_IF_FAILED(OpenIntermediate(tools, pass.paths.main_path, &file, &error));
  if (error != 0) return Failure(Operation::kOpen, pass.paths.main_path, error);
  NoteIntermediateRead(tools.notes, tools.console, pass.paths.main_path);
  pass.main_reader = LineReader(tools.progress.CountBytes(std::move(file)), pass.paths.main_path);
  return {};
}

Failure MergePass::WriteAll() {
  MergeState& pass = *state_;
  pass.tools.progress.BeginPhase("merge", 0,
                                 pass.tools.platform.FileSizeBytes(pass.paths.main_path));
  TORNQUIL_RETURN_IF_FAILED(OpenExtraFile(pass));
  TORNQUIL_RETURN_IF_FAILED(BeginMergePass(pass));
  TORNQUIL_RETURN_IF_FAILED(WriteMergeHeader(pass));
  TORNQUIL_RETURN_IF_FAILED(MergeRecords(pass));
  return FinishReading(pass);
}

Failure MergePass::Commit() {
  MergeState& pass = *state_;
  if (pass.tools.options.monthly) {
    TORNQUIL_RETURN_IF_FAILED(CommitMonthFiles(pass.months));
  } else if (pass.tools.options.wswin) {
    TORNQUIL_RETURN_IF_FAILED(pass.wswin_file.writer.Commit());
  }
  TORNQUIL_RETURN_IF_FAILED(pass.output_csv.Commit());
  return pass.extra_reader.Close();
}

MergeTotals MergePass::Totals() const {
  return TotalsOf(*state_, state_->tools.options.wswin);
}

}  // namespace tornquil
