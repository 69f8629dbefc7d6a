#include "merge/merge_pass.h"

#include "text/numbers.h"
#include "text/recode.h"
#include "text/timestamp_key.h"
#include "wswin/import_file.h"

namespace tornquil {
namespace {

std::string_view FirstField(std::string_view line, char separator) {
  std::size_t at = line.find(separator);
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at + 1);
}

std::int64_t KeyOf(const MergeInputs& inputs, std::string_view first_field) {
  return TimestampKey(first_field, inputs.options.separator, inputs.text,
                      inputs.platform.TimeZoneBiasMinutes());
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
  std::size_t at = line.find(inputs.options.separator);
  if (at == std::string_view::npos) {
    record.firstField.clear();
    record.rest.assign(line);
  } else {
    record.firstField.assign(line.substr(0, at + 1));
    record.rest.assign(line.substr(at));
  }
  record.key = KeyOf(inputs, record.firstField);
  return {};
}

Failure WriteRecord(const MergeInputs& inputs, std::string_view line, MergePass& pass) {
  const RunOptions& options = inputs.options;
  MergeTotals& totals = pass.totals;
  std::string_view first_field = FirstField(line, options.separator);
  std::int64_t key = KeyOf(inputs, first_field);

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
      TORNQUIL_RETURN_IF_FAILED(SayLine(inputs.console, std::to_string(totals.linesRead) + " *" +
                                                            std::string(first_field) + "* --> *" +
                                                            pending.firstField + "*"));
    }
  } else {
    pass.hold = false;
  }

  pass.combined.assign(line);
  if (!pass.hold) pass.combined += pending.rest;
  std::string_view record = pass.combined;
  if (options.empty) {
    StripEmptyMarkers(pass.combined, pass.stripped);
    record = pass.stripped;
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
      pass.main_header.assign(line);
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
  tail = ReplaceAll(tail,
                    "\xF8"
                    "C",
                    "\xE2\x84\x83");
  if (options.csv) tail = ReplaceAll(tail, ",", ";");

  std::string header = pass.main_header;
  header += tail;
  pass.totals.headerFieldCount = SplitFields(header, options.separator, *pass.header);
  if (options.wswin) {
    SetWswinHeader(pass.wswin, *pass.header, header, pass.main_header, options.separator);
  }
  if (options.empty) header = StripEmptyMarkers(header);
  if (options.wswin) {
    pass.wswin_file.path = inputs.wswin_path;
    TORNQUIL_RETURN_IF_FAILED(
        CreateWswinFile(inputs.platform, inputs.wswin_path, &pass.wswin_file.writer));
    pass.totals.wswinLinesWritten = 1;
  }
  header = RecodeHeaderLine(header, options);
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
