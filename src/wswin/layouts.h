// The arrangements of combined records that the WSWin export recognises, and
// which record field feeds each of the 35 WSWin value columns.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "text/field_split.h"
#include "text/text_settings.h"
#include "wswin/convert.h"

namespace tornquil {

inline constexpr int kWswinValueColumns = 35;
using WswinColumnMap = std::array<int, kWswinValueColumns>;

struct InputLayout {
  std::string_view name;
  int field_count;          // the record's field count
  int other_field_count;    // a second count that also matches (92 for Layout91), else 0
  std::string_view marker;  // empty: no marker test
  int marker_field;         // header field that must contain the marker
  WswinColumnMap map;
};

// The first layout whose count and marker match, or nullptr.
const InputLayout* SelectLayout(int field_count, const FieldArray& header);

// The conversion of each of the 35 value columns, from the headings of the
// fields that `layout` maps to them.
using WswinColumnUnits = std::array<UnitConversion, kWswinValueColumns>;
WswinColumnUnits ColumnUnitsOf(const InputLayout& layout, const FieldArray& header);

// Replaces `out` with the WSWin data line of `record`: date and time columns,
// then the 35 converted values, separated by ";". The record field and the
// conversion of every column are chosen once for all records of a field
// count (wswin/wswin_columns.h). A column fed by field 0 (a slot never
// filled) stays empty. `station_time` is field 1 as ReadStationTimeField
// read it, when the caller has read it already; without it, field 1 is read
// here.
void BuildWswinLine(const FieldSpots& record, const std::optional<DateTime>& station_time,
                    const WswinColumnMap& fields, const WswinColumnUnits& units, bool empty,
                    const TextSettings& settings, std::string& out);

}  // namespace tornquil
