// Settings that number and date/time texts are read and written with. Set
// once at the start of a run from the regional settings and the start time;
// the date separator and patterns that a computation needs are passed to it
// instead of being changed here, so no computation can leave a trace.
#pragma once

#include <string>

namespace tornquil {

struct TextSettings {
  char decimal_separator = '.';
  bool has_group_separator = true;  // false: numbers are written without grouping
  char group_separator = ',';
  char time_separator = ':';
  std::string morning_designator = "AM";
  std::string afternoon_designator = "PM";
  // A two-digit year falls into the hundred years that begin this many
  // years before current_year (50 in 2025: 1975 to 2074).
  int two_digit_year_window = 50;
  // From the run's start time: the century of two-digit years and the year and
  // month of dates written without them.
  int current_year = 2000;
  int current_month = 1;
  // Minutes that, added to local time, give UTC: the platform's bias, read
  // once when the run starts. Every record of a run is keyed under it, so a
  // clock change while the run goes on cannot shift the keys of its later
  // records by an hour against the earlier ones and join another time's
  // values to them.
  int time_zone_bias_minutes = 0;
};

// The station writes ":" between hours and minutes whatever the regional
// settings of the computer that reads its files say, so times are read with
// ":" and with the regional time separator alike. (With "." as the regional
// separator, reading with it alone would find no time in any record.)
inline bool IsTimeSeparator(char c, const TextSettings& settings) {
  return c == ':' || c == settings.time_separator;
}

}  // namespace tornquil
