/*
 * Checks the helpers that turn clock values and scaled integers into record text, and the calendar
 * and sine arithmetic beside them. Expected results are written out literally, so a change in
 * padding, sign or rounding fails here.
 */
#include "record_text.h"

#include <gtest/gtest.h>

#include <string>

#include "output_file.h"

namespace tornquil::make_export {
namespace {

TEST(FormatTime, WritesBothDateStyles) {
  struct Case {
    int year, month, day, minute;
    DateStyle style;
    std::string text;
  };
  // The fourth number is the minute of the day: 23 * 60 + 55 = 1435 gives 23:55. The slash style
  // pads just the minutes, the dash style pads month, day and hour too.
  const Case cases[] = {
      {2024, 5, 30, 5, DateStyle::kSlash, "2024/5/30 0:05"},
      {2024, 12, 31, 23 * 60 + 55, DateStyle::kSlash, "2024/12/31 23:55"},
      {2024, 5, 30, 5, DateStyle::kDash, "2024-05-30 00:05"},
      {2024, 12, 1, 13 * 60, DateStyle::kDash, "2024-12-01 13:00"},
  };
  for (const Case& c : cases) {
    StationClock clock = MakeClock(c.year, c.month, c.day, c.minute);
    EXPECT_EQ(FormatTime(clock, c.style).view(), c.text);
  }
  EXPECT_EQ(FormatOverlongTime(MakeClock(2024, 5, 30, 5)).view(), "2024-05-30T00:05:00Z");
}

TEST(PutFixed, WritesTenthsAndHundredthsWithTheirSign) {
  struct Case {
    long long value;
    int decimals;
    std::string text;
  };
  // The value counts units of the last decimal. For -3 with one decimal the integer part is 0,
  // which has no sign of its own, so the minus must be written separately.
  const Case cases[] = {
      {215, 1, "21.5"},   {-3, 1, "-0.3"}, {0, 1, "0.0"},           {-125, 1, "-12.5"},
      {2992, 2, "29.92"}, {5, 2, "0.05"},  {1234567, 0, "1234567"}, {-7, 0, "-7"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    // PutFixed returns the end of the text, and the string is built from that range without
    // relying on a terminating null.
    char* end = PutFixed(buffer, c.value, c.decimals);
    EXPECT_EQ(std::string(buffer, end), c.text) << c.value;
  }
}

TEST(MakeClock, CountsDaysWeekdaysAndLeapYears) {
  StationClock clock = MakeClock(2024, 3, 1, 0);
  EXPECT_EQ(clock.day_number, 19783);  // 2024-03-01
  EXPECT_EQ(clock.weekday, 4);         // a Friday
  EXPECT_EQ(clock.day_of_year, 60);    // after a 29-day February
  EXPECT_EQ(MakeClock(1970, 1, 1, 0).day_number, 0);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

// Arguments are phase and period, the result is in thousandths; -360 falls on the same point as
// 1080.
TEST(SinePermille, FollowsTheSineAtItsKeyPoints) {
  EXPECT_EQ(SinePermille(0, 1440), 0);
  EXPECT_EQ(SinePermille(360, 1440), 1000);
  EXPECT_EQ(SinePermille(720, 1440), 0);
  EXPECT_EQ(SinePermille(1080, 1440), -1000);
  EXPECT_EQ(SinePermille(120, 1440), 500);  // sin 30°
  EXPECT_EQ(SinePermille(-360, 1440), -1000);
}

}  // namespace
}  // namespace tornquil::make_export
