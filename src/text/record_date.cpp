/*
 * Reads year-first dates from a record's time field in two ways. ReadRecordDate takes the
 * separator from the text and hands it with the matching pattern to ReadDate. ReadStationTimeField
 * steps through the whole field itself, and its empty result sends KeyOf on to the lenient
 * readers.
 */
#include "text/record_date.h"

#include "base/ascii.h"
#include "text/dates.h"
#include "text/fixed_pattern.h"

namespace tornquil {

char RecordDateSeparator(std::string_view text) {
  return text.size() >= 5 && text[4] == '/' ? '/' : '-';
}

std::string_view YearFirstPattern(char separator) {
  return separator == '/' ? "yyyy/mm/dd" : "yyyy-mm-dd";
}

std::optional<DateTime> ReadRecordDate(std::string_view text, const TextSettings& settings) {
  // Pattern and separator argument must agree, so both come from this one value; a text under five
  // characters gets "-".
  const char separator = RecordDateSeparator(text);
  return ReadDate(text, YearFirstPattern(separator), separator, settings);
}

std::optional<DateTime> ReadStationTimeField(std::string_view text, const TextSettings& settings) {
  if (IsAsciiDigit(settings.decimal_separator) || IsAsciiDigit(settings.time_separator)) {
    return std::nullopt;
  }
  // The length test comes first: it keeps text[4] and the four digit tests below within the text.
  if (text.size() < 5 || (text[4] != '/' && text[4] != '-')) return std::nullopt;
  const char separator = text[4];
  DateTime value;
  std::size_t at = 0;
  // TakeDigits also accepts fewer digits, so without the four digit tests "12/4/5 6:07", whose
  // fifth character is "/" too, would pass as year 12. The length limit alone does not keep
  // seconds out: "2023/3/5 7:05:30" has 16 characters and fails only because text is left after
  // the minute.
  const bool fits = text.size() <= 16 && IsAsciiDigit(text[0]) && IsAsciiDigit(text[1]) &&
                    IsAsciiDigit(text[2]) && IsAsciiDigit(text[3]) &&
                    TakeDigits(text, at, 4, value.year) && TakeChar(text, at, separator) &&
                    TakeDigits(text, at, 2, value.month) && TakeChar(text, at, separator) &&
                    TakeDigits(text, at, 2, value.day) && TakeChar(text, at, ' ') &&
                    TakeDigits(text, at, 2, value.hour) && TakeChar(text, at, ':') &&
                    TakeDigits(text, at, 2, value.minute) && at == text.size();
  if (!fits || !DateExists(value.year, value.month, value.day) || value.hour > 23 ||
      value.minute > 59) {
    return std::nullopt;
  }
  value.second = 0;
  value.millisecond = 0;
  return value;
}

}  // namespace tornquil
