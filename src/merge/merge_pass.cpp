#include "merge/merge_pass.h"

#include <algorithm>

#include "text/numbers.h"
#include "text/recode.h"
#include "text/timestamp_key.h"
#include "text/working_text.h"
#include "wswin/import_file.h"

namespace tornquil {
namespace {

// "17 *" + the main first field + "* --> *" + the extra first field + "*".
std::string MismatchLine(std::int64_t line_number, std::string_view main_field,
                         std::string_view extra_field) {
  std::string number = std::to_string(line_number);
  std::string line;
  line.reserve(number.size() + main_field.size() + extra_field.size() + 10);
  line += number;
  line += " *";
  line += main_field;
  line += "* --> *";
  line += extra_field;
  line += '*';
  return line;
}

// The next line of allsensors.csv becomes the pending record; an exhausted or
// unopened file gives an empty record with key 0 and sets `*exhausted`.
Failure ReadExtraRecord(const MergeInputs& inputs, ExtraRecord& record, bool* exhausted = nullptr) {
  LineReader& reader = inputs.extra_reader;
  std::string_view line;
  const bool has_line = reader.is_open() && !reader.AtEnd();
  if (exhausted != nullptr) *exhausted = !has_line;
  if (has_line) line = reader.ReadLine();
  if (reader.is_open() && reader.error() != 0) {
    return Failure(Operation::kRead, inputs.extra_path, reader.error());
  }
  const char separator = inputs.options.separator;
  record.firstField = TimeFieldOf(line, separator);
  // The rest begins with the separator, which the joined record keeps.
  record.rest = record.firstField.empty() ? line : line.substr(record.firstField.size() - 1);
  record.key = RecordKey(inputs.platform, record.firstField, separator, inputs.text);
  return {};
}

Failure WriteRecord(const MergeInputs& inputs, std::string_view line, MergePass& pass) {
  const RunOptions& options = inputs.options;
  MergeTotals& totals = pass.totals;
  std::string_view first_field = TimeFieldOf(line, options.separator);
  std::int64_t key = RecordKey(inputs.platform, first_field, options.separator, inputs.text);

  ExtraRecord& pending = pass.pending;
  if (!pass.hold) TORNQUIL_RETURN_IF_FAILED(ReadExtraRecord(inputs, pending));
  // Extra records older than this main record have no main record of their
  // own (a gap in the main file, or lines rejected while collecting): all of
  // them are passed over, so that a record is only ever joined with the
  // extra values of its own time. An exhausted file ends the search.
  bool exhausted = false;
  while (key > pending.key && !exhausted) {
    TORNQUIL_RETURN_IF_FAILED(ReadExtraRecord(inputs, pending, &exhausted));
  }
  if (key < pending.key) pass.hold = true;
  if (first_field != pending.firstField) {
    ++totals.mismatchCount;
    if (options.debug) {
      TORNQUIL_RETURN_IF_FAILED(
          SayLine(inputs.console, MismatchLine(totals.linesRead, first_field, pending.firstField)));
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
    TORNQUIL_RETURN_IF_FAILED(WriteWswinRecord(record, options, inputs.text, inputs.console,
                                               pass.wswin, pass.wswin_file));
    totals.recordFieldCount = pass.wswin.field_count;
    if (without_date == 0 && pass.wswin.lines_without_date == 1) {
      totals.firstLineWithoutDate = totals.linesRead;
    }
  }
  if (int error = WriteTextLine(pass.output_csv, record)) {
    return Failure(Operation::kWrite, inputs.output_path, error);
  }
  return {};
}

}  // namespace

Failure BeginMergePass(const MergeInputs& inputs, MergePass& pass, bool* has_header) {
  *has_header = false;
  LineReader& main_reader = inputs.main_reader;
  if (!main_reader.AtEnd()) {
    std::string_view line = main_reader.ReadLine();
    // A read failure may have cut the line short: it is not merged.
    if (main_reader.error() == 0) {
      pass.main_header = line;
      *has_header = true;
    }
  }
  if (int error = main_reader.error()) return Failure(Operation::kRead, inputs.main_path, error);
  if (!*has_header) return {};
  pass.totals.linesRead = 1;

  if (inputs.options.wswin && inputs.platform.SameFile(inputs.wswin_path, inputs.output_path)) {
    // Both files are written line by line side by side: one name for both
    // would mix their lines in one file.
    return Failure(Operation::kRefuse, inputs.wswin_path);
  }
  return pass.output_csv.Create(inputs.platform, inputs.output_path);
}

Failure WriteMergeHeader(const MergeInputs& inputs, MergePass& pass, std::string tail) {
  const RunOptions& options = inputs.options;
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
  pass.totals.headerFieldCount = SplitFields(header, options.separator, *pass.header);
  if (options.wswin) {
    SetWswinHeader(pass.wswin, *pass.header, header, main_header, options.separator);
  }
  if (options.empty) StripEmptyMarkersInPlace(header);
  if (options.wswin) {
    pass.wswin_file.path = inputs.wswin_path;
    TORNQUIL_RETURN_IF_FAILED(
        CreateWswinFile(inputs.platform, inputs.wswin_path, &pass.wswin_file.writer));
    pass.totals.wswinLinesWritten = 1;
  }
  RecodeHeaderLineInPlace(header,
                          {.csv = options.csv, .ansi = options.ansi, .ascii = options.ascii});
  if (int error = WriteTextLine(pass.output_csv, header)) {
    return Failure(Operation::kWrite, inputs.output_path, error);
  }
  inputs.progress.LineDone();
  return {};
}

Failure MergeRecords(const MergeInputs& inputs, MergePass& pass) {
  LineReader& main_reader = inputs.main_reader;
  while (!main_reader.AtEnd()) {
    std::string_view line = main_reader.ReadLine();
    // A read failure may have cut the line short: it is not merged.
    if (main_reader.error() != 0) break;
    ++pass.totals.linesRead;
    TORNQUIL_RETURN_IF_FAILED(WriteRecord(inputs, line, pass));
    inputs.progress.LineDone();
  }
  if (int error = main_reader.error()) return Failure(Operation::kRead, inputs.main_path, error);
  pass.totals.wswinLinesWritten += pass.wswin.lines_written;
  pass.totals.wswinLinesWithoutDate = pass.wswin.lines_without_date;
  return {};
}

}  // namespace tornquil
