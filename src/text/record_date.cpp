#include "text/record_date.h"

#include "text/dates.h"

namespace tornquil {

char RecordDateSeparator(std::string_view text) {
  return text.size() >= 5 && text[4] == '/' ? '/' : '-';
}

std::string_view YearFirstPattern(char separator) {
  return separator == '/' ? "yyyy/mm/dd" : "yyyy-mm-dd";
}

std::optional<DateTime> ReadRecordDate(std::string_view text, const TextSettings& settings) {
  const char separator = RecordDateSeparator(text);
  return ReadDate(text, YearFirstPattern(separator), separator, settings);
}

}  // namespace tornquil
