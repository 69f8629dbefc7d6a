// The time field of a record and its moment, the whole-second TimestampKey by
// which records of the same time are joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/date_time.h"
#include "text/text_settings.h"

namespace tornquil {

// The time field of a record line: `text` is its first field, what comes
// before the first separator, never the separator itself; it is what records
// of one time are matched by and their moment is read from. A line without a
// separator has an empty time field, and so has a line that begins with one:
// `separated` tells the two apart, since lines are matched by their time
// field as written, separator included, and it is shown so.
struct TimeField {
  std::string_view text;
  bool separated = false;
  bool operator==(const TimeField&) const = default;
};

inline TimeField TimeFieldOf(std::string_view line, char separator) {
  const std::size_t at = line.find(separator);
  if (at == std::string_view::npos) return {};
  return {line.substr(0, at), true};
}

// Seconds since 1970 of a time field read as local time, shifted to UTC by
// `bias_minutes` (the run's time-zone bias); 0 for a text
// that is no date-time. A trailing `field_separator` is ignored.
std::int64_t TimestampKey(std::string_view text, char field_separator, const TextSettings& settings,
                          int bias_minutes);

// The moment of a record's time field as a run joins records by it: its
// TimestampKey under the time-zone bias of the run, the same for all its
// records.
inline std::int64_t RecordMoment(std::string_view time_field, char field_separator,
                                 const TextSettings& settings) {
  return TimestampKey(time_field, field_separator, settings, settings.time_zone_bias_minutes);
}

// A record's time field read once for all that the merge takes from it: its
// moment, and the date and time when the field is in the station's own form
// (ReadStationTimeField), so that the WSWin date columns need no second
// reading.
struct TimeFieldReading {
  std::int64_t moment = 0;
  std::optional<DateTime> station;
};

// RecordMoment, and the station's reading of the field that gave it.
TimeFieldReading ReadTimeField(std::string_view time_field, char field_separator,
                               const TextSettings& settings);

}  // namespace tornquil
