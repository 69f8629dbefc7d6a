// The date that begins a record's time field. Exports write it year first,
// as "2023-03-15" or "2023/03/15"; the character after the four-digit year
// tells which.
#pragma once

#include <optional>
#include <string_view>

#include "base/date_time.h"
#include "text/text_settings.h"

namespace tornquil {

// "/" when the fifth character of `text` is one, "-" otherwise.
char RecordDateSeparator(std::string_view text);

// "yyyy/mm/dd" or "yyyy-mm-dd", the reading pattern of that separator.
std::string_view YearFirstPattern(char separator);

// The date at the start of `text` (which may go on after it), read with the
// separator the text itself uses; none when it does not read as a date.
std::optional<DateTime> ReadRecordDate(std::string_view text, const TextSettings& settings);

// The time field as the station writes it, "yyyy/m/d h:mm" or "yyyy-mm-dd
// hh:mm" (month, day, hour and minute of one or two digits, nothing after), read
// straight: the merge reads one per record, and for such a text the lenient
// readers of dates and times give this same date and time under settings
// whose decimal and time separators are no digits. None for any other text,
// and for a date that does not exist or a time past 23:59: those are left to
// the lenient readers.
std::optional<DateTime> ReadStationTimeField(std::string_view text, const TextSettings& settings);

}  // namespace tornquil
