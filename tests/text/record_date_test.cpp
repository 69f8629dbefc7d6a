// The time field as the station writes it, read straight, against the
// lenient readers that every other text goes through.
#include "text/record_date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "text/dates.h"

namespace tornquil {
namespace {

// "yyyy-mm-dd hh:mm:ss", or "none".
std::string Show(const std::optional<DateTime>& value) {
  if (!value) return "none";
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value->year, value->month,
                value->day, value->hour, value->minute, value->second);
  return text;
}

// What the lenient readers make of a time field, read year first with the
// separator the field itself uses, as the merge reads it.
std::optional<DateTime> ReadLeniently(std::string_view text, const TextSettings& settings) {
  const char separator = RecordDateSeparator(text);
  DateFormat format;
  format.date_separator = separator;
  format.short_date_pattern = YearFirstPattern(separator);
  format.long_time_pattern = "hh:mm";
  return ReadDateTime(text, format, settings);
}

TEST(ReadStationTimeField, ReadsTheStationsFormAndLeavesEveryOtherText) {
  const TextSettings settings;
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"2024/1/31 23:50", "2024-01-31 23:50:00"},
      {"2024-01-31 23:50", "2024-01-31 23:50:00"},
      {"2024/12/1 0:00", "2024-12-01 00:00:00"},
      {"2024/2/29 7:05", "2024-02-29 07:05:00"},
      {"2024/1/31 3:5", "2024-01-31 03:05:00"},
      // Left to the lenient readers:
      {"2024/1/31 23:50:10", "none"},  // seconds
      {"2024/1/31 23:50 ", "none"},    // a trailing blank
      {"24/1/31 23:50", "none"},       // a two-digit year
      {"2024.1.31 23:50", "none"},     // another date separator
      {"2024/1/31  23:50", "none"},    // two blanks
      {"2024/001/31 23:50", "none"},   // a three-digit month
      {"2024/1/31", "none"},           // a date alone
      {"2024/2/30 0:00", "none"},      // no such day
      {"2023/2/29 0:00", "none"},
      {"2024/1/31 24:00", "none"},  // past 23:59
      {"2024/1/31 23:60", "none"},
      {"0000/1/1 0:00", "none"},
      {"2024/1/31 11:50 PM", "none"},
      {"2024-1-31 23.50", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ReadStationTimeField(c.text, settings)), c.expected) << c.text;
  }
  // A digit as a separator of the settings leaves every text to the lenient readers.
  TextSettings digit_separator;
  digit_separator.decimal_separator = '2';
  EXPECT_EQ(Show(ReadStationTimeField("2024/1/31 23:50", digit_separator)), "none");
}

TEST(ReadStationTimeField, GivesWhatTheLenientReadersGive) {
  // Every day of a leap year and of a common year, of the year 1900 and of
  // the year 2000, with both separators, one- and two-digit numbers and
  // hours and minutes across the day: whatever the direct reading takes,
  // the lenient reading gives the same.
  TextSettings settings;
  settings.time_separator = '.';  // a regional separator beside ":"
  int compared = 0;
  for (int year : {1900, 2000, 2023, 2024}) {
    for (char separator : {'/', '-'}) {
      for (int month = 0; month <= 13; ++month) {
        for (int day = 0; day <= 32; ++day) {
          for (int hour : {0, 1, 9, 12, 23, 24}) {
            for (int minute : {0, 5, 59, 60}) {
              for (bool padded : {false, true}) {
                char text[40];
                std::snprintf(text, sizeof text,
                              padded ? "%04d%c%02d%c%02d %02d:%02d" : "%d%c%d%c%d %d:%d", year,
                              separator, month, separator, day, hour, minute);
                std::optional<DateTime> direct = ReadStationTimeField(text, settings);
                if (!direct) continue;
                ++compared;
                ASSERT_EQ(Show(direct), Show(ReadLeniently(text, settings))) << text;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace tornquil
