// Lenient reading of date and time texts and writing by pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/date_time.h"
#include "text/text_settings.h"

namespace tornquil {

// The date settings of one computation: passed to each call rather than kept
// program-wide.
struct DateFormat {
  char date_separator = '-';
  std::string_view short_date_pattern = "yyyy-mm-dd";
  std::string_view long_time_pattern = "hh:nn:ss";
};

std::optional<DateTime> ReadDate(std::string_view text, std::string_view order_pattern,
                                 char separator, const TextSettings& settings);
std::optional<DateTime> ReadTime(std::string_view text, const TextSettings& settings);
std::optional<DateTime> ReadDateTime(std::string_view text, const DateFormat& format,
                                     const TextSettings& settings);

std::string WriteDateTime(std::string_view pattern, const DateTime& value, const DateFormat& format,
                          const TextSettings& settings);
// The short date pattern, then (unless the time is 00:00:00) a blank and the long time pattern.
std::string DateTimeText(const DateTime& value, const DateFormat& format,
                         const TextSettings& settings);

}  // namespace tornquil
