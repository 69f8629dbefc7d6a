// The WSWin side of the merge pass: one data line per combined record.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/console_sink.h"
#include "base/date_time.h"
#include "base/failure.h"
#include "base/run_options.h"
#include "text/field_split.h"
#include "text/output_file.h"
#include "text/text_settings.h"
#include "wswin/month_files.h"
#include "wswin/wswin_columns.h"
#include "wswin/wswin_line.h"

namespace tornquil {

// The columns chosen for one field count, and whether the run was told that
// they are taken by name.
struct CountColumns {
  bool chosen = false;
  bool noticed = false;
  WswinColumns columns;
  bool fields_in_record = false;  // FieldsLieInRecord of the columns and the count
};

// Kept from record to record of one merge pass, whose header never changes.
struct WswinRecordState {
  // Where the fields of the record being written lie, in the record's own
  // text: read only while its line is built.
  std::unique_ptr<FieldSpots> fields = std::make_unique<FieldSpots>();
  int field_count = 0;                        // of the last record
  const FieldArray* header_fields = nullptr;  // the combined header's
  HeaderShape header_shape;
  NamedPositions named_positions{};
  // Indexed by field count: chosen at the first record of each count.
  std::unique_ptr<std::array<CountColumns, kFieldSlots>> by_count =
      std::make_unique<std::array<CountColumns, kFieldSlots>>();
  WswinLineParts parts;            // of the last line
  std::string line;                // the last line, for a file without a block
  std::int64_t lines_written = 0;  // data lines in the file (the code line not included)
  // Data lines whose date and time columns are empty: their record's first
  // field is no date, and WSWin cannot place them.
  std::int64_t lines_without_date = 0;
};

// Takes the combined header for the records to come, before the first
// record: split into `header` (which must outlive the records), and its line
// and that of the main header as written, before any marker removal.
void SetWswinHeader(WswinRecordState& state, const FieldArray& header,
                    std::string_view combined_header_line, std::string_view main_header_line,
                    char separator);

// The WSWin file of a merge pass, open for writing; with -monthly, the files
// of the months instead.
struct WswinFile {
  OutputFile writer;
  MonthFiles* months = nullptr;
};

// Splits `record`, chooses its columns and writes its WSWin line to `file`
// (with -monthly, to the file of its month);
// prints "unknown format - fields: N " instead when no columns fit (and then
// writes nothing). The first record of a field count whose columns are taken
// by name adds a notice saying so. `station_time`: the record's first field
// as ReadStationTimeField read it, if the caller did (TimeFieldReading::station).
Failure WriteWswinRecord(std::string_view record, const std::optional<DateTime>& station_time,
                         const RunOptions& options, const TextSettings& text, ConsoleSink& console,
                         WswinRecordState& state, WswinFile& file);

}  // namespace tornquil
