#include "text/timestamp_key.h"

#include <cstddef>

#include "text/dates.h"
#include "text/fixed_pattern.h"
#include "text/record_date.h"

namespace tornquil {
namespace {

// Only this much of a time field is looked at.
constexpr std::size_t kCountedLength = 255;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given Gregorian date (negative before it),
// by whole 400-year eras so that no loop depends on the year.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// TimestampKey; `*station` gets the station's reading of the text, if any.
std::int64_t KeyOf(std::string_view text, char field_separator, const TextSettings& settings,
                   int bias_minutes, std::optional<DateTime>* station) {
  text = text.substr(0, kCountedLength);
  if (text.size() <= 4) return 0;
  if (text.back() == field_separator) {
    text.remove_suffix(1);
    if (text.size() < 5) return 0;
  }

  // The station's own form, as nearly every record has it, needs no lenient
  // reading: its numbers are those of the key.
  if (std::optional<DateTime> value = ReadStationTimeField(text, settings)) {
    const std::int64_t local_seconds =
        DaysFromCivil(value->year, value->month, value->day) * kSecondsPerDay + value->hour * 3600 +
        value->minute * 60;
    if (station != nullptr) *station = value;
    return local_seconds + 60 * static_cast<std::int64_t>(bias_minutes);
  }

  // The export writes its date separator right after the four-digit year.
  const char separator = text[4];
  const char date_pattern[] = {'Y', 'Y', 'Y', 'Y', separator, 'M', 'M', separator, 'D', 'D'};
  DateFormat format;
  format.date_separator = separator;
  format.short_date_pattern = std::string_view(date_pattern, sizeof date_pattern);
  format.long_time_pattern = "hh:nn";
  // The lenient readers decide whether the text is a date-time at all ...
  if (!ReadDateTime(text, format, settings)) return 0;

  // ... and the fixed pattern "yyyy-mm-dd hh:nn" gives the numbers of the key,
  // so seconds and designators never move a record to another minute.
  std::size_t position = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  const bool fits =
      TakeDigits(text, position, 4, year) && TakeChar(text, position, separator) &&
      TakeDigits(text, position, 2, month) && TakeChar(text, position, separator) &&
      TakeDigits(text, position, 2, day) && TakeChar(text, position, ' ') &&
      TakeDigits(text, position, 2, hour) &&
      (TakeChar(text, position, ':') || TakeChar(text, position, settings.time_separator)) &&
      TakeDigits(text, position, 2, minute);
  // A text that only reads leniently (a date alone, two blanks, a three-digit
  // month) or whose fixed-pattern numbers are no date has no key.
  if (!fits || !DateExists(year, month, day) || hour > 23 || minute > 59) return 0;

  const std::int64_t local_seconds =
      DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60;
  return local_seconds + 60 * static_cast<std::int64_t>(bias_minutes);
}

}  // namespace

std::int64_t TimestampKey(std::string_view text, char field_separator, const TextSettings& settings,
                          int bias_minutes) {
  return KeyOf(text, field_separator, settings, bias_minutes, nullptr);
}

TimeFieldReading ReadTimeField(std::string_view time_field, char field_separator,
                               const TextSettings& settings) {
  TimeFieldReading time;
  time.moment =
      KeyOf(time_field, field_separator, settings, settings.time_zone_bias_minutes, &time.station);
  return time;
}

}  // namespace tornquil
