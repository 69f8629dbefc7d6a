#include "merge/merge_pass.h"

#include <memory>

#include "collect/file_list.h"
#include "merge/recode.h"
#include "run/progress.h"
#include "text/field_split.h"
#include "text/numbers.h"
#include "text/timestamp_key.h"
#include "wswin/import_file.h"
#include "wswin/wswin_record.h"

namespace tornquil {
namespace {

// Everything the pass holds besides the open files: one pending extra record,
// the header fields and reusable line buffers, so that memory stays the same
// whatever the number of records.
struct PassState {
  bool hold = false;
  ExtraRecord pending;
  std::unique_ptr<FieldArray> header = std::make_unique<FieldArray>();
  std::string combined;
  std::string stripped;
  WswinRecordState wswin;
};

std::string_view FirstField(std::string_view line, char separator) {
  std::size_t at = line.find(separator);
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at + 1);
}

std::int64_t KeyOf(RunContext& context, std::string_view first_field) {
  return TimestampKey(first_field, context.options.separator, context.text,
                      context.platform.TimeZoneBiasMinutes());
}

std::string DefaultCsvPath(const RunContext& context) {
  return context.paths.output_directory + "default.csv";
}

std::string OutputCsvPath(const RunContext& context) {
  return context.paths.output_directory + context.paths.output_file_name;
}

// The next line of allsensors.csv becomes the pending record; an exhausted or
// unopened file gives an empty record with key 0 and sets `*exhausted`.
Status ReadExtraRecord(RunContext& context, ExtraRecord& record, bool* exhausted = nullptr) {
  LineReader& reader = context.files.extra_reader;
  std::string_view line;
  const bool has_line = reader.is_open() && !reader.AtEnd();
  if (exhausted != nullptr) *exhausted = !has_line;
  if (has_line) line = reader.ReadLine();
  if (reader.is_open() && reader.error() != 0) {
    return IoFailure(context, context.paths.output_directory + "allsensors.csv", reader.error());
  }
  std::size_t at = line.find(context.options.separator);
  if (at == std::string_view::npos) {
    record.firstField.clear();
    record.rest.assign(line);
  } else {
    record.firstField.assign(line.substr(0, at + 1));
    record.rest.assign(line.substr(at));
  }
  record.key = KeyOf(context, record.firstField);
  return Status::Continue();
}

Status HeaderStep(RunContext& context, std::string_view main_header, PassState& state,
                  MergeTotals& totals) {
  const RunOptions& options = context.options;
  std::string output_path = OutputCsvPath(context);
  if (options.wswin) {
    // Both files are written line by line side by side: one name for both
    // would mix their lines in one file. The output CSV is left untouched.
    std::string wswin_path = context.paths.output_directory + NameWswinFile(context);
    if (context.platform.SameFile(wswin_path, output_path)) {
      return CannotWrite(context, wswin_path, 5);
    }
  }
  std::unique_ptr<File> file;
  if (context.platform.CreateForWriting(output_path, &file) != 0) {
    return CannotWrite(context, output_path, 5);
  }
  context.files.output_csv = LineWriter(std::move(file));

  std::string tail;
  TORNQUIL_RETURN_IF_ENDED(
      ProbeHeaderTail(context, context.paths.output_directory + "allsensors.csv", &tail));
  if (tail.empty()) tail = BuiltinHeaderTail();
  // The built-in names carry the DOS degree sign; the station writes U+2103.
  tail = ReplaceAll(tail,
                    "\xF8"
                    "C",
                    "\xE2\x84\x83");
  if (options.csv) tail = ReplaceAll(tail, ",", ";");

  std::string header(main_header);
  header += tail;
  totals.headerFieldCount = SplitFields(header, options.separator, *state.header);
  if (options.wswin) {
    SetWswinHeader(state.wswin, *state.header, header, main_header, options.separator);
  }
  if (options.empty) header = StripEmptyMarkers(header);
  if (options.wswin) {
    TORNQUIL_RETURN_IF_ENDED(CreateWswinFile(context));
    totals.wswinLinesWritten = 1;
  }
  header = RecodeHeaderLine(header, options);
  if (int error = WriteTextLine(context.files.output_csv, header)) {
    return IoFailure(context, output_path, error);
  }
  return Status::Continue();
}

Status RecordStep(RunContext& context, std::string_view line, PassState& state,
                  MergeTotals& totals) {
  const RunOptions& options = context.options;
  std::string_view first_field = FirstField(line, options.separator);
  std::int64_t key = KeyOf(context, first_field);

  ExtraRecord& pending = state.pending;
  if (!state.hold) TORNQUIL_RETURN_IF_ENDED(ReadExtraRecord(context, pending));
  // Extra records older than this main record have no main record of their
  // own (a gap in the main file, or lines rejected while collecting): all of
  // them are passed over, so that a record is only ever joined with the
  // extra values of its own time. An exhausted file ends the search.
  bool exhausted = false;
  while (key > pending.key && !exhausted) {
    TORNQUIL_RETURN_IF_ENDED(ReadExtraRecord(context, pending, &exhausted));
  }
  if (key < pending.key) state.hold = true;
  if (first_field != pending.firstField) {
    ++totals.mismatchCount;
    if (options.debug) {
      TORNQUIL_RETURN_IF_ENDED(Say(context, std::to_string(totals.linesRead) + " *" +
                                                std::string(first_field) + "* --> *" +
                                                pending.firstField + "*"));
    }
  } else {
    state.hold = false;
  }

  state.combined.assign(line);
  if (!state.hold) state.combined += pending.rest;
  std::string_view record = state.combined;
  if (options.empty) {
    StripEmptyMarkers(state.combined, state.stripped);
    record = state.stripped;
  }
  if (options.wswin) {
    TORNQUIL_RETURN_IF_ENDED(WriteWswinRecord(context, record, state.wswin));
    totals.recordFieldCount = state.wswin.field_count;
  }
  if (int error = WriteTextLine(context.files.output_csv, record)) {
    return IoFailure(context, OutputCsvPath(context), error);
  }
  return Status::Continue();
}

}  // namespace

Status MergePass(RunContext& context, MergeTotals* totals) {
  *totals = MergeTotals{};
  PassState state;
  LineReader& main_reader = context.files.main_reader;
  while (!main_reader.AtEnd()) {
    std::string_view line = main_reader.ReadLine();
    // A read failure may have cut the line short: it is not merged, the run
    // ends below with the error.
    if (main_reader.error() != 0) break;
    ++totals->linesRead;
    if (totals->linesRead == 1) {
      TORNQUIL_RETURN_IF_ENDED(HeaderStep(context, line, state, *totals));
    } else {
      TORNQUIL_RETURN_IF_ENDED(RecordStep(context, line, state, *totals));
    }
    if (context.progress != nullptr) context.progress->LineDone();
  }
  if (main_reader.error() != 0)
    return IoFailure(context, DefaultCsvPath(context), main_reader.error());
  totals->wswinLinesWritten += state.wswin.lines_written;
  return Status::Continue();
}

}  // namespace tornquil
