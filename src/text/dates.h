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

std::optional<DateTime> ReadDate(std::string_view text, std::string_view order_pattern,
                                 char separator, const TextSettings& settings);
std::optional<DateTime> ReadTime(std::string_view text, const TextSettings& settings);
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
