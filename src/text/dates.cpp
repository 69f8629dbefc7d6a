/*
 * Reads dates and times from text and writes them by letter patterns, with order, separators and
 * designators taken from the format and the settings. ReadDateTime cuts a text at the blank before
 * the time, hands the halves to ReadDate and ReadTime and joins the results; text that does not
 * fit gives nullopt. Both writers go through AppendByPattern, which appends to the caller's
 * string. Nothing is kept between calls: what a short date leaves out comes from the current year
 * and month in the settings.
 */
#include "text/dates.h"

#include <cstddef>

#include "base/ascii.h"

namespace tornquil {
namespace {

// Longest text that writing by a pattern produces.
constexpr std::size_t kMaxWrittenText = 255;
// Larger date numbers are not numbers of a date at all.
constexpr unsigned kLargestDateNumber = 65535;

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Control characters and blanks that may trail a date, as in "2023-03-15 ".
bool IsTrailingFiller(char c) {
  return c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == ' ';
}

// Where year, month and day stand among the numbers of a date text: their
// places follow the first "Y", "M" and "D" of the pattern.
struct FieldOrder {
  int year_place = 0;
  int month_place = 1;
  int day_place = 2;
};

// "dd.MM.yyyy" gives day 0, month 1 and year 2. Only the first occurrence of a letter takes a
// place, so the second "d" changes nothing.
FieldOrder OrderOf(std::string_view pattern) {
  int places[3] = {-1, -1, -1};  // year, month, day
  int next_place = 0;
  for (char c : pattern) {
    char upper = ToUpperAscii(c);
    int field = upper == 'Y' ? 0 : upper == 'M' ? 1 : upper == 'D' ? 2 : -1;
    if (field >= 0 && places[field] < 0) places[field] = next_place++;
  }
  // A pattern without all three letters keeps the year-month-day order that
  // the station's exports use.
  if (next_place < 3) return FieldOrder{};
  return FieldOrder{places[0], places[1], places[2]};
}

enum class Designator { kNone, kMorning, kAfternoon };

// The designators of the settings are tried first; "AM" and "PM" are understood beside them.
Designator DesignatorOf(std::string_view word, const TextSettings& settings) {
  if (EqualsIgnoringAsciiCase(word, settings.morning_designator)) return Designator::kMorning;
  if (EqualsIgnoringAsciiCase(word, settings.afternoon_designator)) return Designator::kAfternoon;
  if (EqualsIgnoringAsciiCase(word, "AM")) return Designator::kMorning;
  if (EqualsIgnoringAsciiCase(word, "PM")) return Designator::kAfternoon;
  return Designator::kNone;
}

// Collects the digits lowest first and writes them out backwards. `min_digits` does not count the
// sign: -5 with 2 gives "-05".
void AppendNumber(std::string& out, int value, int min_digits) {
  char digits[12];
  int count = 0;
  // Negated as unsigned, because the smallest int has no positive counterpart.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out += '-';
  for (int i = count; i < min_digits; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

// Writes `value` by `pattern`. Within the long time pattern every "m" is a
// minute, so that "hh:mm" there never shows the month.
void AppendByPattern(std::string& out, std::string_view pattern, const DateTime& value,
                     const DateFormat& format, const TextSettings& settings,
                     bool is_long_time_pattern) {
  // The limit applies to what this call adds, not to what `out` already held.
  const std::size_t start = out.size();
  auto room = [&] { return kMaxWrittenText - (out.size() - start); };
  char previous_letter = 0;
  std::size_t i = 0;
  while (i < pattern.size() && out.size() - start < kMaxWrittenText) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      // Only a quote of the same kind closes the text; without one, the rest of the pattern is
      // taken literally.
      std::size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) close = pattern.size();
      std::string_view quoted = pattern.substr(i + 1, close - i - 1);
      out.append(quoted.substr(0, room()));
      i = close < pattern.size() ? close + 1 : pattern.size();
      continue;
    }
    const char letter = ToUpperAscii(c);
    // "/" and ":" in a pattern stand for the configured separators. They leave `previous_letter`
    // alone, which is how the "mm" in "hh:mm" still sees the "H" before it.
    if (letter < 'A' || letter > 'Z') {
      out += c == '/' ? format.date_separator : c == ':' ? settings.time_separator : c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && ToUpperAscii(pattern[i + run]) == letter) ++run;
    // Longer runs write no names: "MMM" gives the same two digits as "MM".
    const int width = run >= 2 ? 2 : 1;
    char token = letter;
    if (token == 'M' && (is_long_time_pattern || previous_letter == 'H')) token = 'N';
    switch (token) {
      case 'Y':
        // For 2023, "yy" gives "23" and "yyyy" gives "2023"; year 7 in full is "0007".
        if (run <= 2) {
          AppendNumber(out, value.year % 100, 2);
        } else {
          AppendNumber(out, value.year, 4);
        }
        break;
      case 'M':
        AppendNumber(out, value.month, width);
        break;
      case 'D':
        AppendNumber(out, value.day, width);
        break;
      case 'H':
        AppendNumber(out, value.hour, width);
        break;
      case 'N':
        AppendNumber(out, value.minute, width);
        break;
      case 'S':
        AppendNumber(out, value.second, width);
        break;
      default:  // letters without a meaning here stand for themselves
        out.append(pattern.substr(i, run).substr(0, room()));
        break;
    }
    previous_letter = letter;
    i += run;
  }
  // Numbers are appended without asking for room, so the last one may have passed the limit.
  if (out.size() - start > kMaxWrittenText) out.resize(start + kMaxWrittenText);
}

}  // namespace

// The month is checked before it indexes the table. 2024-02-29 exists, 2023-02-29 does not.
bool DateExists(int year, int month, int day) {
  static constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  int days = kDaysInMonth[month - 1];
  if (month == 2 && IsLeapYear(year)) days = 29;
  return day <= days;
}

// Collects up to three numbers, then gives them their meaning by the order of the pattern. With
// "dd.MM.yyyy" and ".", "15.3" is 15 March of the current year and "15" is that day of the current
// month.
std::optional<DateTime> ReadDate(std::string_view text, std::string_view order_pattern,
                                 char separator, const TextSettings& settings) {
  while (!text.empty() && IsTrailingFiller(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  const FieldOrder order = OrderOf(order_pattern);

  unsigned numbers[3] = {0, 0, 0};
  int count = 0;
  bool year_in_full = false;
  // The digit buffer is kept as its value (held above the limit once it gets
  // there, so a long run of digits cannot overflow) and its length.
  unsigned value = 0;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    bool closes_number = false;
    if (IsAsciiDigit(c)) {
      if (value <= kLargestDateNumber) value = value * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      closes_number = i + 1 == text.size();
    } else if (c == ' ' && separator != ' ') {
      continue;
    } else if (c == separator) {
      closes_number = true;
    } else {
      return std::nullopt;
    }
    if (!closes_number) continue;
    // No digits since the last separator means a doubled or leading one, as in "15..3". One
    // separator after the last number is accepted, as in "15.3.".
    if (count == 3 || digits == 0 || value > kLargestDateNumber) return std::nullopt;
    // Digits are counted with leading zeros, so "0023" means the year 23 and is not moved into a
    // century.
    if (count == order.year_place && digits > 2) year_in_full = true;
    numbers[count++] = value;
    value = 0;
    digits = 0;
  }
  if (count == 0) return std::nullopt;

  int year = settings.current_year;
  int month = settings.current_month;
  int day = 0;
  if (count == 3) {
    year = static_cast<int>(numbers[order.year_place]);
    month = static_cast<int>(numbers[order.month_place]);
    day = static_cast<int>(numbers[order.day_place]);
  } else if (count == 2) {
    const bool month_first = order.month_place < order.day_place;
    month = static_cast<int>(numbers[month_first ? 0 : 1]);
    day = static_cast<int>(numbers[month_first ? 1 : 0]);
  } else {
    day = static_cast<int>(numbers[0]);
  }
  if (year < 100 && !year_in_full) {
    // Two-digit years fall into the century window that ends
    // `two_digit_year_window` years after the current year.
    const int pivot = settings.current_year - settings.two_digit_year_window;
    // `pivot` is the first year of the window. With the current year 2023 and a window of 50 it is
    // 1973: 73 becomes 1973, while 72 first becomes 1972, lies before the pivot and ends as 2072.
    year += pivot / 100 * 100;
    if (year < pivot) year += 100;
  }
  if (!DateExists(year, month, day)) return std::nullopt;
  DateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

// Walks through the text once, with `number_expected` telling whether a number must come next.
// Minutes, seconds and milliseconds that are absent stay 0, so "14" is 14:00.
std::optional<DateTime> ReadTime(std::string_view text, const TextSettings& settings) {
  const char decimal_separator = settings.decimal_separator;
  auto is_time_separator = [&](char c) { return IsTimeSeparator(c, settings); };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size() || is_time_separator(text[i]) || text[i] == decimal_separator) {
    return std::nullopt;
  }

  int numbers[4] = {0, 0, 0, 0};  // hour, minute, second, millisecond
  int count = 0;
  // False when the text begins with a word, since a designator is refused below where a number is
  // due.
  bool number_expected = IsAsciiDigit(text[i]);
  bool decimal_seen = false;
  Designator designator = Designator::kNone;
  while (i < text.size()) {
    const char c = text[i];
    if (IsAsciiDigit(c)) {
      if (!number_expected || count == 4) return std::nullopt;
      const std::size_t max_digits = count == 3 ? 3 : 2;
      std::size_t significant = 0;
      int value = 0;
      for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        // Leading zeros do not count towards the limit, so "007" reads as 7. The limit also keeps
        // `value` from overflowing.
        if (value != 0 || text[i] != '0') {
          if (++significant > max_digits) return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
      }
      numbers[count++] = value;
      number_expected = false;
      continue;
    }
    if (c == ' ') {  // skipped, but it does not separate numbers
      ++i;
      continue;
    }
    // Only the hour and the minute can be followed by a time separator.
    if (is_time_separator(c) && !number_expected && (count == 1 || count == 2)) {
      number_expected = true;
      ++i;
      continue;
    }
    // Milliseconds need all three numbers before them. This test comes after the one for time
    // separators, so a character that serves as both separates hour, minute and second first and
    // only then starts the milliseconds.
    if (c == decimal_separator && !number_expected && count == 3 && !decimal_seen) {
      decimal_seen = true;
      number_expected = true;
      ++i;
      continue;
    }
    if (is_time_separator(c) || c == decimal_separator) return std::nullopt;

    if (designator != Designator::kNone || number_expected) return std::nullopt;
    const std::size_t start = i;
    while (i < text.size() && !IsAsciiDigit(text[i]) && !is_time_separator(text[i]) &&
           text[i] != decimal_separator) {
      ++i;
    }
    designator = DesignatorOf(text.substr(start, i - start), settings);
    if (designator == Designator::kNone) return std::nullopt;
    if (count > 0) {
      // A designator after the numbers ends the time.
      if (i < text.size()) return std::nullopt;
    } else {
      number_expected = true;
    }
  }
  // A number still expected here means that the text broke off, as in "14:".
  if (count == 0 || number_expected) return std::nullopt;

  int hour = numbers[0];
  if (designator != Designator::kNone) {
    // With a designator the hour runs from 1 to 12: "12:30 AM" is 0:30, "12:30 PM" stays 12:30 and
    // "1:30 PM" is 13:30.
    if (hour == 0 || hour > 12) return std::nullopt;
    if (designator == Designator::kAfternoon && hour != 12) hour += 12;
    if (designator == Designator::kMorning && hour == 12) hour = 0;
  }
  // Two digits allow values up to 99, so the ranges are checked here.
  if (hour > 23 || numbers[1] > 59 || numbers[2] > 59 || numbers[3] > 999) return std::nullopt;
  DateTime time;  // on the day from which days are counted
  time.hour = hour;
  time.minute = numbers[1];
  time.second = numbers[2];
  time.millisecond = numbers[3];
  return time;
}

// In "15.03.2023 14:05" the ":" is at 13 and the last blank before it at 10: the date is read from
// the first ten characters, the time from what follows the blank. Searching backwards from the ":"
// keeps the blank before a closing "PM" out of it.
std::optional<DateTime> ReadDateTime(std::string_view text, const DateFormat& format,
                                     const TextSettings& settings) {
  // ":" first: a regional separator such as "." may also stand in the date.
  std::size_t time_separator = text.find(':');
  if (time_separator == std::string_view::npos) time_separator = text.find(settings.time_separator);
  if (time_separator == std::string_view::npos) {
    return ReadDate(text, format.short_date_pattern, format.date_separator, settings);
  }
  // At position 0 the subtraction would wrap around and the search would cover the whole text.
  const std::size_t blank =
      time_separator == 0 ? std::string_view::npos : text.rfind(' ', time_separator - 1);
  // No blank before the separator means a time without a date.
  if (blank == std::string_view::npos) return ReadTime(text, settings);

  std::optional<DateTime> date =
      ReadDate(text.substr(0, blank), format.short_date_pattern, format.date_separator, settings);
  if (!date) return std::nullopt;
  std::optional<DateTime> time = ReadTime(text.substr(blank + 1), settings);
  if (!time) return std::nullopt;
  date->hour = time->hour;
  date->minute = time->minute;
  date->second = time->second;
  date->millisecond = time->millisecond;
  return date;
}

// Here an "m" is a minute only where the letter before it was an "h"; otherwise it is the month.
void AppendDateTime(std::string& out, std::string_view pattern, const DateTime& value,
                    const DateFormat& format, const TextSettings& settings) {
  AppendByPattern(out, pattern, value, format, settings, false);
}

void AppendDateTimeText(std::string& out, const DateTime& value, const DateFormat& format,
                        const TextSettings& settings) {
  AppendByPattern(out, format.short_date_pattern, value, format, settings, false);
  // Midnight is written as the date alone. Milliseconds are not looked at, so 00:00:00.250 also
  // shows no time.
  if (value.hour == 0 && value.minute == 0 && value.second == 0) return;
  out += ' ';
  AppendByPattern(out, format.long_time_pattern, value, format, settings, true);
}

}  // namespace tornquil
