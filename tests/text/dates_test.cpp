// Reading date and time texts leniently and writing them by pattern.
#include "text/dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/convenience_forms.h"
#include "support/text_settings_2025.h"

namespace tornquil {
namespace {

using testing::Settings2025;

// "yyyy-mm-dd hh:mm:ss.zzz", or "fail", so that a mismatch shows every field.
std::string Show(const std::optional<DateTime>& value) {
  // No written date can equal this word, so a table can list failures beside results.
  if (!value) return "fail";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", value->year, value->month,
                value->day, value->hour, value->minute, value->second, value->millisecond);
  return text;
}

// Fields left out are zero, so At(2023, 3, 15) is midnight exactly.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
            int millisecond = 0) {
  return DateTime{year, month, day, hour, minute, second, millisecond};
}

// A year divisible by 100 is a leap year only when 400 divides it too, which parts 2000 from 1900.
// The remaining rows stand on the edges: years 1 and 9999 exist, 0 and 10000 do not, and a zero
// month or day is refused.
TEST(DateExists, FollowsTheGregorianCalendar) {
  EXPECT_TRUE(DateExists(2024, 2, 29));
  EXPECT_TRUE(DateExists(2000, 2, 29));
  EXPECT_FALSE(DateExists(2023, 2, 29));
  EXPECT_FALSE(DateExists(1900, 2, 29));
  EXPECT_TRUE(DateExists(2023, 4, 30));
  EXPECT_FALSE(DateExists(2023, 4, 31));
  EXPECT_TRUE(DateExists(1, 1, 1));
  EXPECT_TRUE(DateExists(9999, 12, 31));
  EXPECT_FALSE(DateExists(0, 1, 1));
  EXPECT_FALSE(DateExists(10000, 1, 1));
  EXPECT_FALSE(DateExists(2023, 0, 1));
  EXPECT_FALSE(DateExists(2023, 13, 1));
  EXPECT_FALSE(DateExists(2023, 1, 0));
}

// Each row brings its own order and separator, and the result is compared as text with the time
// included, since a date read alone must come back at midnight.
TEST(ReadDate, ReadsByOrderAndSeparator) {
  struct Case {
    std::string text;
    std::string order;
    char separator;
    std::string expected;
  };
  // For a current year of 2025 the window of two-digit years runs from 1975 to 2074, so 75 reads
  // as 1975 and 74 as 2074. The number of digits written decides, not the value: 0 becomes 2000,
  // while 023 is the year 23 and 000 is the year zero, which fails. Numbers too long for an
  // integer must fail as well, not wrap round into a valid year.
  const Case cases[] = {
      {"2023-03-15", "yyyy-mm-dd", '-', "2023-03-15 00:00:00.000"},
      {"2023/1/5", "yyyy/mm/dd", '/', "2023-01-05 00:00:00.000"},
      // Trailing blanks and control characters are dropped; inner blanks skipped.
      {"2023-03-15 \t\r\n\f\b", "yyyy-mm-dd", '-', "2023-03-15 00:00:00.000"},
      {" 2023 - 03 - 15", "yyyy-mm-dd", '-', "2023-03-15 00:00:00.000"},
      {"20 23-03-15", "yyyy-mm-dd", '-', "2023-03-15 00:00:00.000"},
      // A blank separator closes numbers itself.
      {"2023 03 15", "yyyy mm dd", ' ', "2023-03-15 00:00:00.000"},
      {"2023  03 15", "yyyy mm dd", ' ', "fail"},
      // The order comes from the first Y, M and D of the pattern.
      {"15.03.2023", "dd.mm.yyyy", '.', "2023-03-15 00:00:00.000"},
      {"03/15/2023", "MM/DD/YYYY", '/', "2023-03-15 00:00:00.000"},
      {"15.03", "dd.mm.yyyy", '.', "2025-03-15 00:00:00.000"},
      // Fewer numbers: two are month and day, one is the day of this month.
      {"3-15", "yyyy-mm-dd", '-', "2025-03-15 00:00:00.000"},
      {"15", "yyyy-mm-dd", '-', "2025-06-15 00:00:00.000"},
      {"15-", "yyyy-mm-dd", '-', "2025-06-15 00:00:00.000"},
      {"31", "yyyy-mm-dd", '-', "fail"},  // June has 30 days
      // Two-digit years in the window around 2025; three digits are a full year.
      {"23-03-15", "yyyy-mm-dd", '-', "2023-03-15 00:00:00.000"},
      {"75-03-15", "yyyy-mm-dd", '-', "1975-03-15 00:00:00.000"},
      {"80-03-15", "yyyy-mm-dd", '-', "1980-03-15 00:00:00.000"},
      {"74-03-15", "yyyy-mm-dd", '-', "2074-03-15 00:00:00.000"},
      {"0-1-1", "yyyy-mm-dd", '-', "2000-01-01 00:00:00.000"},
      {"023-03-15", "yyyy-mm-dd", '-', "0023-03-15 00:00:00.000"},
      {"0023-03-15", "yyyy-mm-dd", '-', "0023-03-15 00:00:00.000"},
      {"000-1-1", "yyyy-mm-dd", '-', "fail"},
      // Dates that do not exist.
      {"2023-02-29", "yyyy-mm-dd", '-', "fail"},
      {"2024-02-29", "yyyy-mm-dd", '-', "2024-02-29 00:00:00.000"},
      {"1900-02-29", "yyyy-mm-dd", '-', "fail"},
      {"2000-02-29", "yyyy-mm-dd", '-', "2000-02-29 00:00:00.000"},
      {"2023-02-30", "yyyy-mm-dd", '-', "fail"},
      {"2023-04-31", "yyyy-mm-dd", '-', "fail"},
      {"2023-13-01", "yyyy-mm-dd", '-', "fail"},
      {"2023-00-10", "yyyy-mm-dd", '-', "fail"},
      {"2023-01-00", "yyyy-mm-dd", '-', "fail"},
      {"10000-01-01", "yyyy-mm-dd", '-', "fail"},
      {"65536-01-01", "yyyy-mm-dd", '-', "fail"},
      {"99999999999999999999-1-1", "yyyy-mm-dd", '-', "fail"},
      // Broken texts.
      {"", "yyyy-mm-dd", '-', "fail"},
      {" \t ", "yyyy-mm-dd", '-', "fail"},
      {"-", "yyyy-mm-dd", '-', "fail"},
      {"2023--15", "yyyy-mm-dd", '-', "fail"},
      {"2023-03-", "yyyy-mm-dd", '-', "fail"},
      {"2023-03-15-1", "yyyy-mm-dd", '-', "fail"},
      {"2023-03-15x", "yyyy-mm-dd", '-', "fail"},
      {"2023-03-15\tx", "yyyy-mm-dd", '-', "fail"},
      {"2023-03-15", "yyyy/mm/dd", '/', "fail"},
      {"2023-03-15 14:05", "yyyy-mm-dd", '-', "fail"},
      {"Time", "yyyy-mm-dd", '-', "fail"},
  };
  // June 2025 fills in what a text leaves out: "3-15" takes the year from here, and "15" the year
  // and the month.
  const TextSettings settings = Settings2025();
  for (const Case& c : cases) {
    // The text and the order are added to the message because all rows share this one line; EXPECT
    // lets the rows after a failed one still run.
    EXPECT_EQ(Show(ReadDate(c.text, c.order, c.separator, settings)), c.expected)
        << "text \"" << c.text << "\" order " << c.order;
  }
}

// The window must move with the settings and not stay fixed at 1975. It opens 50 years before the
// current year: 2060 - 50 = 2010, so 10 is the first year inside, and 09, which would be 2009,
// moves on a century to 2109.
TEST(ReadDate, WindowFollowsTheCurrentYear) {
  TextSettings settings = Settings2025();
  settings.current_year = 2060;  // window 2010 to 2109
  EXPECT_EQ(Show(ReadDate("09-1-2", "yyyy-mm-dd", '-', settings)), "2109-01-02 00:00:00.000");
  EXPECT_EQ(Show(ReadDate("10-1-2", "yyyy-mm-dd", '-', settings)), "2010-01-02 00:00:00.000");
}

// A time without a date comes back on 30 December 1899, so each good row shows that day. ReadTime
// takes no order or separator argument; it finds its separators and designators in the settings.
TEST(ReadTime, ReadsNumbersSeparatorsAndDesignators) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The number after the decimal point counts milliseconds and is no fraction: .5 is 5 ms, .0123
  // is 123 ms, and .1234 fails with four digits that count. With a designator the hour must lie
  // between 1 and 12, so 0:30 AM and 13:00 PM fail; 12 AM becomes hour 0, 12 PM stays 12, and 1 PM
  // becomes 13.
  const Case cases[] = {
      {"12:30", "1899-12-30 12:30:00.000"},
      {"  9:05", "1899-12-30 09:05:00.000"},
      {"12", "1899-12-30 12:00:00.000"},
      {"12:30:45", "1899-12-30 12:30:45.000"},
      {"12:30:45.123", "1899-12-30 12:30:45.123"},
      {"12:30:45.5", "1899-12-30 12:30:45.005"},
      {"1:2:3.4", "1899-12-30 01:02:03.004"},
      {"001:02", "1899-12-30 01:02:00.000"},  // leading zeros do not count as digits
      {"12:30:45.0123", "1899-12-30 12:30:45.123"},
      {"12 :30", "1899-12-30 12:30:00.000"},
      {"12: 30", "1899-12-30 12:30:00.000"},
      // Designators, before or after the numbers, any letter case.
      {"1:30 PM", "1899-12-30 13:30:00.000"},
      {"1:30PM", "1899-12-30 13:30:00.000"},
      {"1:30 pm", "1899-12-30 13:30:00.000"},
      {"12:00 AM", "1899-12-30 00:00:00.000"},
      {"12:00 PM", "1899-12-30 12:00:00.000"},
      {"11:59:59 am", "1899-12-30 11:59:59.000"},
      {"PM1:30", "1899-12-30 13:30:00.000"},
      {"12:30:45.5 PM", "1899-12-30 12:30:45.005"},
      // A designator runs to the next digit or separator, blanks included.
      {"pm 1:30", "fail"},
      {"1:30 PM ", "fail"},
      {"0:30 AM", "fail"},
      {"13:00 PM", "fail"},
      {"12:30 XM", "fail"},
      {"12:30 AM PM", "fail"},
      {"AM12:30PM", "fail"},
      {"12:30 AM5", "fail"},
      {"12:30AM:15", "fail"},
      {"PM", "fail"},
      {"PM:12", "fail"},
      {"12:PM", "fail"},
      // Numbers and separators out of place.
      {"", "fail"},
      {"   ", "fail"},
      {"12:", "fail"},
      {":30", "fail"},
      {".5", "fail"},
      {"12 30", "fail"},
      {"12::30", "fail"},
      {"12:30:45:10", "fail"},
      {"12:30.5", "fail"},
      {"12:30:45.1.2", "fail"},
      {"12:30:45.", "fail"},
      {"12:30:45.1234", "fail"},
      {"123:00", "fail"},
      {"12:30x", "fail"},
      {"12\t30", "fail"},
      // Times that do not exist.
      {"24:00", "fail"},
      {"23:60", "fail"},
      {"12:30:60", "fail"},
      {"23:59:59.999", "1899-12-30 23:59:59.999"},
  };
  const TextSettings settings = Settings2025();
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ReadTime(c.text, settings)), c.expected) << "text \"" << c.text << "\"";
  }
}

// A regional time separator may be the same character as the decimal separator, and then the
// position decides what a dot means. Regional designators are added to AM and PM and do not
// replace them.
TEST(ReadTime, UsesTheRegionalSeparatorAndDesignators) {
  TextSettings settings = Settings2025();
  settings.time_separator = '.';  // the same character as the decimal separator
  settings.morning_designator = "vm";
  settings.afternoon_designator = "nm";
  EXPECT_EQ(Show(ReadTime("12.30", settings)), "1899-12-30 12:30:00.000");
  // The first two dots part hours, minutes and seconds, and the third starts the milliseconds, so
  // 5 is read as 5 ms. A fourth dot has no place left and fails.
  EXPECT_EQ(Show(ReadTime("12.30.45.5", settings)), "1899-12-30 12:30:45.005");
  EXPECT_EQ(Show(ReadTime("12.30.45.5.1", settings)), "fail");
  EXPECT_EQ(Show(ReadTime("1.30 NM", settings)), "1899-12-30 13:30:00.000");
  EXPECT_EQ(Show(ReadTime("12.00 vm", settings)), "1899-12-30 00:00:00.000");
  EXPECT_EQ(Show(ReadTime("1.30 PM", settings)), "1899-12-30 13:30:00.000");
  // The station's own ":" reads in every regional setting.
  EXPECT_EQ(Show(ReadTime("12:30", settings)), "1899-12-30 12:30:00.000");
  EXPECT_EQ(Show(ReadTime("0:05:30", settings)), "1899-12-30 00:05:30.000");
  // Both separators may occur in one text. The dot is a time separator here, so 45 is the seconds;
  // with the default settings above, "12:30.5" fails.
  EXPECT_EQ(Show(ReadTime("12:30.45", settings)), "1899-12-30 12:30:45.000");
  EXPECT_EQ(Show(ReadTime(":30", settings)), "fail");
}

// Under a regional setting with a dot, both the colon and the dot must lead to the same time.
TEST(ReadDateTime, ReadsTheStationsColonInEveryRegionalSetting) {
  TextSettings settings = Settings2025();
  settings.time_separator = '.';
  DateFormat format;
  format.date_separator = '/';
  format.short_date_pattern = "yyyy/mm/dd";
  EXPECT_EQ(Show(ReadDateTime("2024/6/1 0:05", format, settings)), "2024-06-01 00:05:00.000");
  EXPECT_EQ(Show(ReadDateTime("2024/6/1 0.05", format, settings)), "2024-06-01 00:05:00.000");
  // The dot now separates the parts of the date as well as those of the time. The first dot of the
  // text lies inside the date, yet the text must still be split before 0:05.
  format.date_separator = '.';
  format.short_date_pattern = "yyyy.mm.dd";
  EXPECT_EQ(Show(ReadDateTime("2024.6.1 0:05", format, settings)), "2024-06-01 00:05:00.000");
}

// A text with a date and a time is cut in two, and each half must be good on its own: "2023-02-30
// 12:00" fails by its date and "2023-01-05 24:00" by its time.
TEST(ReadDateTime, SplitsAtTheBlankBeforeTheFirstTimeSeparator) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Without a time separator the whole text is a date; without a blank before the separator it is
  // a time. In "1:30 PM" the blank comes after the colon, so nothing is cut off and the result is
  // 13:30. In " 12:30" the blank comes before it, which leaves an empty date, and the text fails
  // although ReadTime accepts leading blanks.
  const Case cases[] = {
      {"2023-01-05 12:30", "2023-01-05 12:30:00.000"},
      {"2023-01-05 12:30:45", "2023-01-05 12:30:45.000"},
      {"2023-01-05 1:30 PM", "2023-01-05 13:30:00.000"},
      {"2023-01-05  12:30", "2023-01-05 12:30:00.000"},
      {"2023-03-15", "2023-03-15 00:00:00.000"},
      {"23-03-15 14:05", "2023-03-15 14:05:00.000"},
      {"12:30", "1899-12-30 12:30:00.000"},
      {"1:30 PM", "1899-12-30 13:30:00.000"},
      {"2023-01-05T12:30", "fail"},
      {"05.01.2023 12:30", "fail"},
      {"2023/01/05 12:30", "fail"},
      {"2023-02-30 12:00", "fail"},
      {"2023-01-05 24:00", "fail"},
      {"2023-01-05 12:60", "fail"},
      {" 12:30", "fail"},
      {"x 12:30", "fail"},
      {"", "fail"},
      {"Time", "fail"},
  };
  const TextSettings settings = Settings2025();
  DateFormat format;
  format.date_separator = '-';
  format.short_date_pattern = "yyyy-mm-dd";
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ReadDateTime(c.text, format, settings)), c.expected)
        << "text \"" << c.text << "\"";
  }
}

// The separator of the format is required, not just preferred: with "/" set, a date written with
// "-" fails even though its numbers are in the right order.
TEST(ReadDateTime, TakesTheDateSeparatorOfTheFormat) {
  const TextSettings settings = Settings2025();
  DateFormat format;
  format.date_separator = '/';
  format.short_date_pattern = "yyyy/mm/dd";
  EXPECT_EQ(Show(ReadDateTime("2023/03/15 07:30", format, settings)), "2023-03-15 07:30:00.000");
  EXPECT_EQ(Show(ReadDateTime("2023-03-15 07:30", format, settings)), "fail");
}

// Patterns are read from left to right, and the meaning of "m" depends on the token before it.
// Letter case does not matter for the tokens, as "yyMMDD" and "mm_YY" show.
TEST(WriteDateTime, WritesEveryTokenOfThePattern) {
  struct Case {
    std::string pattern;
    DateTime value;
    std::string expected;
  };
  // Month 1, day 5, hour 9, minute 7 and second 3 are all different and have one digit each, so a
  // mixed-up field or a missing leading zero shows in the output.
  const DateTime jan5 = At(2023, 1, 5, 9, 7, 3);
  // In "hh:mm:mm" the first "mm" follows the hour and gives minute 07; the second follows a
  // minute, so it is the month again, 01. One or two "y" write two digits, three or more write
  // four. Quoted text is copied without reading tokens in it, and a quote left open runs to the
  // end of the pattern.
  const Case cases[] = {
      {"yyMMDD", jan5, "230105"},
      {"hhnnss", jan5, "090703"},
      {"yyMMDD", At(2024, 6, 15, 17, 50, 3), "240615"},
      {"hhnnss", At(2024, 6, 15, 17, 50, 3), "175003"},
      {"dd.mm.yyyy", jan5, "05.01.2023"},
      {"d.m.y", jan5, "5.1.23"},
      {"h:n:s", jan5, "9:7:3"},
      {"yyyy/mm/dd", jan5, "2023-01-05"},  // "/" is the date separator
      {"mm_YY", jan5, "01_23"},
      // "m" after an hour token is the minute, also across the time separator.
      {"hh:mm", jan5, "09:07"},
      {"hh:mm:mm", jan5, "09:07:01"},
      {"mm hh", jan5, "01 09"},
      {"yyy", At(5, 1, 1), "0005"},
      {"yyyyyy", jan5, "2023"},
      {"yy", At(5, 1, 1), "05"},
      {"y", At(2000, 1, 1), "00"},
      {"'at' hh", jan5, "at 09"},
      {"\"y:m\"yy", jan5, "y:m23"},
      {"yy'open", jan5, "23open"},
      {"yyyy-mm-ddThh:nn", jan5, "2023-01-05T09:07"},
      {"", jan5, ""},
  };
  const TextSettings settings = Settings2025();
  const DateFormat format;  // date separator "-"
  for (const Case& c : cases) {
    EXPECT_EQ(WriteDateTime(c.pattern, c.value, format, settings), c.expected)
        << "pattern " << c.pattern;
  }
}

// The "/" and ":" of a pattern stand for the separators in use and are not copied: "/" follows the
// DateFormat and ":" the TextSettings, which turns 14:05 into 14.05.
TEST(WriteDateTime, SeparatorsComeFromTheSettings) {
  TextSettings settings = Settings2025();
  settings.time_separator = '.';
  DateFormat format;
  format.date_separator = '/';
  EXPECT_EQ(WriteDateTime("yyyy/mm/dd hh:nn", At(2023, 3, 15, 14, 5), format, settings),
            "2023/03/15 14.05");
}

// The limit holds for the three ways in which text is produced: tokens, quoted text and plain
// characters.
TEST(WriteDateTime, IsCutAt255Characters) {
  const TextSettings settings = Settings2025();
  const DateFormat format;
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += "yyyy-mm-dd";
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "2023-01-05";
  // The full result would have 100 * 10 = 1000 characters. 255 of them are 25 whole dates and the
  // five characters "2023-", so the cut falls inside a date.
  expected.resize(255);
  EXPECT_EQ(WriteDateTime(pattern, At(2023, 1, 5), format, settings), expected);
  EXPECT_EQ(WriteDateTime("'" + std::string(1000, 'q') + "'", At(2023, 1, 5), format, settings),
            std::string(255, 'q'));
  EXPECT_EQ(WriteDateTime(std::string(1 << 20, 'x'), At(2023, 1, 5), format, settings),
            std::string(255, 'x'));
}

// The time is left out when hour, minute and second are all zero. Milliseconds do not count, so
// 500 ms after midnight still gives the bare date. The seconds do count even though the pattern
// "hh:mm" never shows them: 30 seconds past midnight gives "00:00".
TEST(DateTimeText, LeavesOutMidnight) {
  struct Case {
    DateTime value;
    std::string expected;
  };
  const Case cases[] = {
      {At(2023, 3, 15, 14, 5, 59), "15.03.2023 14:05"},
      {At(2023, 3, 15, 0, 0, 0), "15.03.2023"},
      {At(2023, 3, 15, 0, 0, 0, 500), "15.03.2023"},
      {At(2023, 3, 15, 0, 0, 30), "15.03.2023 00:00"},
      {At(2023, 3, 15, 0, 1, 0), "15.03.2023 00:01"},
      {At(1899, 12, 30, 12, 30), "30.12.1899 12:30"},
  };
  const TextSettings settings = Settings2025();
  DateFormat format;
  format.short_date_pattern = "dd.mm.yyyy";
  format.long_time_pattern = "hh:mm";
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeText(c.value, format, settings), c.expected);
    // The appending form must keep what the string already holds and then add exactly the text
    // that DateTimeText returns.
    std::string appended = "x";
    AppendDateTimeText(appended, c.value, format, settings);
    EXPECT_EQ(appended, "x" + c.expected);
  }
}

// Here "mm" is the minute even with no hour token before it, unlike in WriteDateTime, where "mm
// hh" starts with the month. The short date pattern keeps its own reading, so the "mm" of "mm_YY"
// is still month 03 while the same letters in the time pattern give minute 05.
TEST(DateTimeText, EveryMOfTheLongTimePatternIsTheMinute) {
  const TextSettings settings = Settings2025();
  DateFormat format;
  format.short_date_pattern = "mm_YY";
  format.long_time_pattern = "mm";
  EXPECT_EQ(DateTimeText(At(2023, 3, 15, 14, 5), format, settings), "03_23 05");
  format.long_time_pattern = "hh:mm:ss";
  EXPECT_EQ(DateTimeText(At(2023, 3, 15, 14, 5, 9), format, settings), "03_23 14:05:09");
}

// A small deterministic generator, so that a failure can be replayed.
std::uint32_t NextRandom(std::uint32_t& state) {
  // Unsigned arithmetic wraps round by definition, so the sequence is the same on every platform.
  // The lowest 8 bits are dropped because they repeat after short periods in such a generator.
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Random texts have no known result to compare with, so the test checks what must hold for any of
// them: a value that was read is a date and time that exists, and a written text stays within 255
// characters.
TEST(Dates, ArbitraryBytesNeverBreakTheReaders) {
  const TextSettings settings = Settings2025();
  const DateFormat format;
  const std::string likely = "0123456789-/: .,APMapm\t\r";
  std::uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    // The length lies between 0 and 39, so the empty text occurs as well.
    std::string text(NextRandom(state) % 40, '\0');
    for (char& c : text) {
      std::uint32_t pick = NextRandom(state);
      // About one character in four is an arbitrary byte; the others come from the characters of
      // dates and times, so that some texts get past the first checks of the readers. The choice
      // uses the two lowest bits and the character the bits from the fourth up, which keeps the
      // two apart.
      c = pick % 4 == 0 ? static_cast<char>(pick >> 4) : likely[(pick >> 4) % likely.size()];
    }
    for (const std::optional<DateTime>& value :
         {ReadDate(text, "yyyy-mm-dd", '-', settings), ReadTime(text, settings),
          ReadDateTime(text, format, settings)}) {
      // A refusal is a correct answer to random text; only values that were read are checked.
      if (!value) continue;
      ASSERT_TRUE(DateExists(value->year, value->month, value->day)) << text;
      ASSERT_LE(value->hour, 23) << text;
      ASSERT_LE(value->minute, 59) << text;
      ASSERT_LE(value->second, 59) << text;
      ASSERT_LE(value->millisecond, 999) << text;
    }
    // The same bytes now serve as a pattern, which may hold open quotes, stray letters and control
    // characters.
    ASSERT_LE(WriteDateTime(text, At(2023, 1, 5, 9, 7, 3), format, settings).size(), 255u);
  }
}

// Each text holds about a million characters. A reader that went over the text again for each
// character would need some 2^40 steps, and the test would seem to hang; no time is measured.
TEST(Dates, MegabyteTextsReadInOnePass) {
  const TextSettings settings = Settings2025();
  const DateFormat format;
  const std::string zeros(1 << 20, '0');
  const std::string blanks(1 << 20, ' ');
  EXPECT_EQ(Show(ReadDate(zeros, "yyyy-mm-dd", '-', settings)), "fail");
  // Leading zeros add nothing to the value, however many there are, so this is the single number
  // 5: the fifth day of the current month. The zeros alone give day 0 and fail.
  EXPECT_EQ(Show(ReadDate(zeros + "5", "yyyy-mm-dd", '-', settings)), "2025-06-05 00:00:00.000");
  EXPECT_EQ(Show(ReadDate("2023-03-15" + blanks, "yyyy-mm-dd", '-', settings)),
            "2023-03-15 00:00:00.000");
  // A number this long must be refused without overflowing on the way.
  EXPECT_EQ(Show(ReadDate(std::string(1 << 20, '9'), "yyyy-mm-dd", '-', settings)), "fail");
  EXPECT_EQ(Show(ReadTime(zeros + "12:30", settings)), "1899-12-30 12:30:00.000");
  EXPECT_EQ(Show(ReadTime(blanks + "12:30" + blanks, settings)), "1899-12-30 12:30:00.000");
  // Letters without digits form one long designator that matches none of the known ones.
  EXPECT_EQ(Show(ReadTime(std::string(1 << 20, 'P'), settings)), "fail");
  EXPECT_EQ(Show(ReadDateTime("2023-01-05" + blanks + "12:30", format, settings)),
            "2023-01-05 12:30:00.000");
  // Separators alone, and blanks alone in the next check, hold no number and must fail after the
  // search for the place to split.
  EXPECT_EQ(Show(ReadDateTime(std::string(1 << 20, ':'), format, settings)), "fail");
  EXPECT_EQ(Show(ReadDateTime(blanks, format, settings)), "fail");
}

}  // namespace
}  // namespace tornquil
