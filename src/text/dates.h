// Lenient reading of date and time texts and writing by pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "text/text_settings.h"

namespace tornquil {

// The date settings of one computation: passed to each call rather than kept
// program-wide.
struct DateFormat {
  char date_separator = '-';
  std::string_view short_date_pattern = "yyyy-mm-dd";
  std::string_view long_time_pattern = "hh:nn:ss";
};

// Whether the day exists in the Gregorian calendar, years 1 to 9999.
bool DateExists(int year, int month, int day);

// The lenient readers. Each gives the date or time that `text` reads as, or
// none for a text that is none, or names a day or time that does not exist.

// A date of one to three numbers between `separator`s (blanks between them
// are passed over, and fillers at the end). `order_pattern` is a date
// pattern such as "dd.mm.yyyy" that only gives the order of year, month and
// day, by the first of its letters Y, M and D. Two numbers are month and day
// and one is the day, in the current year and month of `settings`; a year of
// one or two digits falls into their two-digit year window.
std::optional<DateTime> ReadDate(std::string_view text, std::string_view order_pattern,
                                 char separator, const TextSettings& settings);
// A time of one to three numbers between time separators (":" or the
// regional one), seconds with milliseconds after the decimal separator, and
// a morning or afternoon designator before or after them. The date is the
// day from which days are counted.
std::optional<DateTime> ReadTime(std::string_view text, const TextSettings& settings);
// A date, a time, or a date, a blank and a time, the date read by the short
// date pattern and separator of `format`.
std::optional<DateTime> ReadDateTime(std::string_view text, const DateFormat& format,
                                     const TextSettings& settings);

// The writers append to `out`, so that a caller builds a line in a reused
// buffer and allocates nothing per record.

// Appends `value` written by `pattern`.
void AppendDateTime(std::string& out, std::string_view pattern, const DateTime& value,
                    const DateFormat& format, const TextSettings& settings);
// Appends the short date pattern, then (unless the time is 00:00:00) a blank
// and the long time pattern.
void AppendDateTimeText(std::string& out, const DateTime& value, const DateFormat& format,
                        const TextSettings& settings);

}  // namespace tornquil
