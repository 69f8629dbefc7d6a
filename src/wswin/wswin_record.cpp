#include "wswin/wswin_record.h"

#include <algorithm>
#include <string>

namespace tornquil {
namespace {

// Once per field count: the user learns that WSWin values were taken by
// column name, and how many of them were found.
void NoticeColumnsByName(ConsoleSink& console, int field_count, const WswinColumns& columns) {
  std::string text = columns.layout != nullptr
                         ? "the column names contradict the WSWin layout for records of "
                         : "no WSWin layout for records of ";
  text += std::to_string(field_count) + " fields: WSWin values taken by column name, " +
          std::to_string(columns.values_found) + " of " + std::to_string(kWswinValueColumns) +
          " found";
  console.Warn(text);
}

}  // namespace

void SetWswinHeader(WswinRecordState& state, const FieldArray& header,
                    std::string_view combined_header_line, std::string_view main_header_line,
                    char separator) {
  state.header_fields = &header;
  state.header_shape.combined_separators = static_cast<int>(
      std::count(combined_header_line.begin(), combined_header_line.end(), separator));
  state.header_shape.main_separators =
      static_cast<int>(std::count(main_header_line.begin(), main_header_line.end(), separator));
  state.named_positions = NamedPositionsOf(header);
  state.by_count->fill(CountColumns{});
}

Failure WriteWswinRecord(std::string_view record, const std::optional<DateTime>& station_time,
                         const RunOptions& options, const TextSettings& text, ConsoleSink& console,
                         WswinRecordState& state, WswinFile& file) {
  const char separator = options.separator;
  state.field_count = LocateFields(record, separator, *state.fields);
  CountColumns& chosen = (*state.by_count)[state.field_count];
  if (!chosen.chosen) {
    chosen.columns =
        ChooseWswinColumns(state.field_count, *state.header_fields, state.named_positions);
    chosen.fields_in_record = FieldsLieInRecord(chosen.columns.fields, state.field_count);
    chosen.chosen = true;
  }
  const WswinColumns& columns = chosen.columns;
  if (columns.source == ColumnSource::kNone ||
      (columns.source == ColumnSource::kNames &&
       !HeaderDescribes(state.header_shape, record, separator))) {
    // No line for such a record: repeating the last record's line would put a
    // wrong time stamp's values into the file, and an empty line is no data.
    return SayOrFail(console,
                     "unknown format - fields: " + std::to_string(state.field_count) + " ");
  }
  if (columns.source == ColumnSource::kNames && !chosen.noticed) {
    NoticeColumnsByName(console, state.field_count, columns);
    chosen.noticed = true;
  }
  const std::size_t room =
      MakeWswinLineParts(*state.fields, station_time, columns.units, columns.fields, options.empty,
                         text, state.parts, chosen.fields_in_record);
  // The line is put straight into the file's block. A file without one gets
  // it from a line of its own, and so do the month files, which choose their
  // file by the line's date column.
  char* at = nullptr;
  if (file.months == nullptr) TORNQUIL_RETURN_IF_FAILED(file.writer.LineRoom(room, &at));
  if (at != nullptr) {
    file.writer.EndLineInRoom(
        PutWswinLine(*state.fields, columns.fields, columns.units, options.empty, state.parts, at));
  } else {
    state.line.resize(room);
    char* const begin = state.line.data();
    state.line.resize(
        static_cast<std::size_t>(PutWswinLine(*state.fields, columns.fields, columns.units,
                                              options.empty, state.parts, begin) -
                                 begin));
    if (file.months != nullptr) {
      TORNQUIL_RETURN_IF_FAILED(WriteMonthLine(*file.months, state.line, state.field_count));
    } else {
      TORNQUIL_RETURN_IF_FAILED(file.writer.WriteLine(state.line));
    }
  }
  ++state.lines_written;
  // The line begins with its date column, which is empty for no date.
  if (!state.parts.station_time && state.parts.text.starts_with(';')) ++state.lines_without_date;
  return {};
}

}  // namespace tornquil
