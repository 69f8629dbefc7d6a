// How the simulated station writes one record: its time text and its values,
// in the station's units, with its missing-value markers.
#pragma once

#include <string_view>
#include <vector>

#include "export_columns.h"
#include "export_options.h"
#include "weather_model.h"

namespace tornquil::make_export {

// Room for the longest time text, "2024-05-30 00:05" or "2024/12/31 23:55".
struct TimeText {
  char bytes[32];
  std::size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

TimeText FormatTime(const StationClock& clock, DateStyle style);

// The same moment as a 20-character text ("2024-05-30T00:05:00Z"), too long
// for a time field: a fault line.
TimeText FormatOverlongTime(const StationClock& clock);

// Writes the record's fields, joined by ",", from `out` on; returns the end.
char* PutRecord(char* out, const std::vector<Column>& columns, const Reading& reading,
                UnitSystem units, std::string_view time);

}  // namespace tornquil::make_export
