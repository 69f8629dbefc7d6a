#include "wswin/wswin_columns.h"

#include <algorithm>

#include "wswin/heading_names.h"

namespace tornquil {
namespace {

// A layout whose count fits stands unless this many of its values or more
// come from fields whose headings name other values. One or two such values
// are quirks of the classic layouts (Layout104Rel12 reads the pressure as
// wind direction too) and keep their bytes.
constexpr int kContradictionsThatRejectALayout = 3;

// Values (1-based positions) that the layout reads from a field whose heading
// names another value.
int Contradictions(const InputLayout& layout, const NamedPositions& named_positions) {
  int contradictions = 0;
  for (int position = 1; position <= kWswinValueColumns; ++position) {
    const int named = named_positions[layout.map[position - 1]];
    if (named != 0 && named != position) ++contradictions;
  }
  return contradictions;
}

// Mapping by name needs the outdoor temperature among the record's fields:
// without it the header is none of a station that Tornquil knows, and a line
// of empty values would pass for data.
bool HasOutdoorTemperature(int field_count, const NamedPositions& named_positions) {
  for (int field = 1; field <= field_count; ++field) {
    if (named_positions[field] == kOutdoorTemperaturePosition) return true;
  }
  return false;
}

bool IsLeafWetness(int position) {
  return position >= kFirstLeafWetnessPosition && position <= kLastLeafWetnessPosition;
}

// Each value takes the first of the record's fields whose heading names it.
// Values convert by their own headings; the leaf wetness values are divided
// by 6.6 without a unit, as in the fixed layouts, whatever their field number.
WswinColumns ColumnsByName(int field_count, const FieldArray& header,
                           const NamedPositions& named_positions) {
  WswinColumns columns;
  columns.source = ColumnSource::kNames;
  for (int field = field_count; field >= 1; --field) {
    if (int position = named_positions[field]) columns.fields[position - 1] = field;
  }
  for (int position = 1; position <= kWswinValueColumns; ++position) {
    const int field = columns.fields[position - 1];
    if (field == 0) continue;
    ++columns.values_found;
    UnitConversion conversion = UnitConversionOf(header[field]);
    if (conversion == UnitConversion::kNone && IsLeafWetness(position)) {
      conversion = UnitConversion::kSixPointSix;
    }
    columns.units[position - 1] = conversion;
  }
  return columns;
}

}  // namespace

NamedPositions NamedPositionsOf(const FieldArray& header) {
  NamedPositions named_positions{};
  for (int field = 1; field <= kMaxFields; ++field) {
    named_positions[field] = static_cast<std::uint8_t>(WswinPositionNamedBy(header[field]));
  }
  return named_positions;
}

WswinColumns ChooseWswinColumns(int field_count, const FieldArray& header,
                                const NamedPositions& named_positions) {
  const InputLayout* layout = SelectLayout(field_count, header);
  if (layout != nullptr &&
      Contradictions(*layout, named_positions) < kContradictionsThatRejectALayout) {
    WswinColumns columns;
    columns.source = ColumnSource::kLayout;
    columns.layout = layout;
    columns.fields = layout->map;
    columns.units = ColumnUnitsOf(*layout, header);
    return columns;
  }
  // A split never gives more fields than a FieldArray holds.
  const int fields = std::min(field_count, kMaxFields);
  WswinColumns columns;
  if (HasOutdoorTemperature(fields, named_positions)) {
    columns = ColumnsByName(fields, header, named_positions);
  }
  columns.layout = layout;
  return columns;
}

bool HeaderDescribes(const HeaderShape& shape, std::string_view record, char separator) {
  const int separators = static_cast<int>(std::count(record.begin(), record.end(), separator));
  if (separators == shape.combined_separators || separators == shape.main_separators) return true;
  const bool ends_with_separator = !record.empty() && record.back() == separator;
  return ends_with_separator &&
         (separators == shape.combined_separators + 1 || separators == shape.main_separators + 1);
}

}  // namespace tornquil
