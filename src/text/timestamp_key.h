// The time field of a record and the whole-second key by which records of the
// same moment are joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/date_time.h"
#include "text/text_settings.h"

namespace tornquil {

// The time field of a record line, its first field, with the separator after
// it: the text by which records of one moment are matched and their key is
// read. Empty when the line holds no separator.
inline std::string_view TimeFieldOf(std::string_view line, char separator) {
  const std::size_t at = line.find(separator);
  return at == std::string_view::npos ? std::string_view() : line.substr(0, at + 1);
}

// Seconds since 1970 of a time field read as local time, shifted to UTC by
// `bias_minutes` (the run's time-zone bias); 0 for a text
// that is no date-time. A trailing `field_separator` is ignored.
std::int64_t TimestampKey(std::string_view text, char field_separator, const TextSettings& settings,
                          int bias_minutes);

// The key of a record's time field as a run joins records by it: under the
// time-zone bias of the run, the same for all its records.
inline std::int64_t RecordKey(std::string_view time_field, char field_separator,
                              const TextSettings& settings) {
  return TimestampKey(time_field, field_separator, settings, settings.time_zone_bias_minutes);
}

// A record's time field read once for all that the merge takes from it: its
// key, and the date and time when the field is in the station's own form
// (ReadStationTimeField), so that the WSWin date columns need no second
// reading.
struct TimeFieldReading {
  std::int64_t key = 0;
  std::optional<DateTime> station;
};

// RecordKey, and the station's reading of the field that gave it.
TimeFieldReading ReadTimeField(std::string_view time_field, char field_separator,
                               const TextSettings& settings);

}  // namespace tornquil
