// The whole-second keys by which records of the same minute are joined.
#include "text/timestamp_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/text_settings_2025.h"
#include "text/dates.h"
#include "text/record_date.h"

namespace tornquil {
namespace {

using testing::Settings2025;

TEST(TimeFieldOf, IsTheFirstFieldAndWhetherASeparatorFollows) {
  struct Case {
    std::string line;
    char separator;
    std::string expected;
    bool separated;
  };
  const Case cases[] = {
      {"2023-01-05 12:30,21.5,--", ',', "2023-01-05 12:30", true},
      {"2023-01-05 12:30;21,5;--", ';', "2023-01-05 12:30", true},
      {"2023-01-05 12:30,21.5", ';', "", false},  // no separator of the run: no time field
      {"2023-01-05 12:30", ',', "", false},
      {",21.5,", ',', "", true},
      {"a,b,", ',', "a", true},
      {"", ',', "", false},
  };
  for (const Case& c : cases) {
    const TimeField time_field = TimeFieldOf(c.line, c.separator);
    EXPECT_EQ(time_field.text, c.expected) << c.line;
    EXPECT_EQ(time_field.separated, c.separated) << c.line;
  }
  // Lines are matched by their time field as written: an empty one before a
  // separator is not the empty one of a line without any.
  EXPECT_NE(TimeFieldOf(",1", ','), TimeFieldOf("1", ','));
  EXPECT_EQ(TimeFieldOf("a,1", ','), TimeFieldOf("a,2", ','));
}

TEST(RecordMoment, TakesTheBiasOfTheRun) {
  TextSettings settings = Settings2025();
  settings.time_zone_bias_minutes = -60;
  EXPECT_EQ(RecordMoment("2023-01-05 12:30,", ',', settings), 1672918200);
  settings.time_zone_bias_minutes = -120;
  EXPECT_EQ(RecordMoment("2023-01-05 12:30,", ',', settings), 1672914600);
  EXPECT_EQ(RecordMoment("2023-01-05 12:30;", ';', settings), 1672914600);
  EXPECT_EQ(RecordMoment("2023-01-05 12:30", ';', settings), 1672914600);
  EXPECT_EQ(RecordMoment("Time,", ',', settings), 0);
}

TEST(ReadTimeField, GivesTheMomentAndTheStationReadingOfOneField) {
  // The moment is RecordMoment's; the date and time are ReadStationTimeField's of
  // the field without its separator, and none where that reads nothing.
  TextSettings settings = Settings2025();
  settings.time_zone_bias_minutes = -60;
  for (std::string_view field :
       {"2023-01-05 12:30,", "2024/1/31 23:59,", "2024/1/31 23:59", "2023-01-05 12:30:15,",
        "2023-02-30 12:30,", "05.01.2023 12:30,", "Time,", ",", ""}) {
    const TimeFieldReading reading = ReadTimeField(field, ',', settings);
    EXPECT_EQ(reading.moment, RecordMoment(field, ',', settings)) << field;
    std::string_view text = field;
    if (text.ends_with(',')) text.remove_suffix(1);
    const std::optional<DateTime> station = ReadStationTimeField(text, settings);
    ASSERT_EQ(reading.station.has_value(), station.has_value()) << field;
    if (station) {
      EXPECT_EQ(reading.station->year, station->year);
      EXPECT_EQ(reading.station->month, station->month);
      EXPECT_EQ(reading.station->day, station->day);
      EXPECT_EQ(reading.station->hour, station->hour);
      EXPECT_EQ(reading.station->minute, station->minute);
    }
  }
  EXPECT_TRUE(ReadTimeField("2024/1/31 23:59,", ',', settings).station.has_value());
}

TEST(TimestampKey, KeysOfStationTimeFields) {
  struct Case {
    std::string text;
    std::int64_t expected;
    int bias_minutes = -60;  // UTC+1 in force while the program runs
    char field_separator = ',';
  };
  const Case cases[] = {
      {"2023-01-05 12:30", 1672918200},
      {"2023-01-05 12:30,", 1672918200},
      {"2023-01-05 12:30;", 1672918200, -60, ';'},
      {"2023/1/5 12:30", 1672918200},
      {"2023/01/05 12:30", 1672918200},
      {"2023-1-5 9:05", 1672905900},
      // Seconds, fractions and designators pass the check but are not read.
      {"2023-01-05 12:30:45", 1672918200},
      {"2023-01-05 12:30:45.123", 1672918200},
      {"2023-01-05 1:30 PM", 1672878600},
      {"2023-01-05 12:30 AM", 1672918200},
      // The bias in force at the call shifts every key alike.
      {"2023-01-05 12:30", 1672921800, 0},
      {"2023-01-05 12:30", 1672914600, -120},
      {"2023-01-05 12:30", 1672939800, 300},
      // Texts that are no date-time.
      {"", 0},
      {"Time", 0},
      {"Time,", 0},
      {"Time;", 0, -60, ';'},
      {"Timestamp", 0},
      {"2023-02-30 12:00", 0},
      {"2023-01-05 24:00", 0},
      {"2023-01-05 12:60", 0},
      {"2023-01-05 0:30 AM", 0},
      {"05.01.2023 12:30", 0},
      {"2023-01-05T12:30", 0},
      {"2023-01-05 12:30;", 0},  // ";" is no field separator without -csv
      {"2023-01-05 12:30,,", 0},
      {"2023-01-05 12:30x", 0},
      // They read leniently, but not by the fixed pattern: no key either.
      {"2023-01-05", 0},
      {"12:30", 0},
      {"12:30:45", 0},
      {"2023-01-05  12:30", 0},
      {"2023-001-05 12:30", 0},
      {"2023-01-005 12:30", 0},
      {"02023-01-05 12:30", 0},
      {"2023-01-05 012:30", 0},
      // The minutes take at most two digits: 030 reads as 30 in the check but
      // gives the key of 12:03.
      {"2023-01-05 12:030", 1672916580},
      // Fixed-pattern numbers that are no date (a digit as the fifth
      // character, a year 0 that the check read as 2000) give no key.
      {"0000000005 12:30", 0},
      {"0-01-05 12:30", 0},
      // A blank after the year is taken as the date separator too.
      {"2023 01 05 12:30", 1672918200},
      // The year is taken as written; keys are only compared within one run.
      {"23-1-5 12:30", -61440985800},
      // The one instant whose key is 0 looks like no date-time.
      {"1970-01-01 01:00", 0},
      {"1970-01-01 01:00", 3600, 0},
      {"1969-12-31 23:59", -60, 0},
      {"0001-01-01 00:00", -62135596800, 0},
      {"9999-12-31 23:59", 253402300740, 0},
      {"2024-02-29 00:00", 1709164800, 0},
      {"2024-03-01 00:00", 1709251200, 0},
  };
  const TextSettings settings = Settings2025();
  for (const Case& c : cases) {
    EXPECT_EQ(TimestampKey(c.text, c.field_separator, settings, c.bias_minutes), c.expected)
        << "text \"" << c.text << "\" bias " << c.bias_minutes;
  }
}

TEST(TimestampKey, ReadsColonAndTheRegionalTimeSeparator) {
  TextSettings settings = Settings2025();
  settings.time_separator = '.';
  EXPECT_EQ(TimestampKey("2023-01-05 12.30", ',', settings, -60), 1672918200);
  // The station always writes ":", whatever the computer's regional settings.
  EXPECT_EQ(TimestampKey("2023-01-05 12:30", ',', settings, -60), 1672918200);
  EXPECT_EQ(TimestampKey("2023/1/5 0:05,", ',', settings, -60), 1672873500);
  EXPECT_EQ(TimestampKey("2023-01-05 12;30", ',', settings, -60), 0);
}

TEST(TimestampKey, OnlyTheFirst255CharactersCount) {
  const TextSettings settings = Settings2025();
  std::string padded = "2023-01-05 12:30";
  padded.resize(255, ' ');
  EXPECT_EQ(TimestampKey(padded, ',', settings, -60), 1672918200);
  EXPECT_EQ(TimestampKey(padded + "junk", ',', settings, -60), 1672918200);
  EXPECT_EQ(TimestampKey(padded + ",", ',', settings, -60), 1672918200);
  std::string junk_inside = "2023-01-05 12:30";
  junk_inside.resize(254, ' ');
  EXPECT_EQ(TimestampKey(junk_inside + "x", ',', settings, -60), 0);
}

TEST(TimestampKey, KeysOrderLikeTheLocalTimes) {
  const TextSettings settings = Settings2025();
  const std::string ordered[] = {"1969-12-31 23:59",    "2023-01-05 9:05",  "2023/01/05 09:06",
                                 "2023-01-05 12:30:59", "2023-01-06 00:00", "2024-02-29 23:59"};
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    EXPECT_LT(TimestampKey(ordered[i - 1], ',', settings, -60),
              TimestampKey(ordered[i], ',', settings, -60))
        << ordered[i - 1] << " < " << ordered[i];
  }
  EXPECT_EQ(TimestampKey("2023-01-06 00:00", ',', settings, 0) -
                TimestampKey("2023-01-05 00:00", ',', settings, 0),
            86400);
}

std::uint32_t NextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

TEST(TimestampKey, ArbitraryBytesGiveAKeyOnlyForADateTime) {
  const TextSettings settings = Settings2025();
  const std::string likely = "0123456789-/: .,APMapm";
  std::uint32_t state = 777;
  for (int round = 0; round < 20000; ++round) {
    std::string text(NextRandom(state) % 30, '\0');
    for (char& c : text) {
      std::uint32_t pick = NextRandom(state);
      c = pick % 5 == 0 ? static_cast<char>(pick >> 4) : likely[(pick >> 4) % likely.size()];
    }
    if (TimestampKey(text, ',', settings, -60) == 0) continue;
    std::string_view read = text;
    if (!read.empty() && read.back() == ',') read.remove_suffix(1);
    DateFormat format;
    format.date_separator = read[4];
    ASSERT_TRUE(ReadDateTime(read, format, settings).has_value()) << text;
  }
}

TEST(TimestampKey, MegabyteTexts) {
  const TextSettings settings = Settings2025();
  EXPECT_EQ(TimestampKey(std::string(1 << 20, '2'), ',', settings, -60), 0);
  EXPECT_EQ(TimestampKey(std::string(1 << 20, ','), ',', settings, -60), 0);
  EXPECT_EQ(TimestampKey("2023-01-05 12:30" + std::string(1 << 20, ' '), ',', settings, -60),
            1672918200);
}

}  // namespace
}  // namespace tornquil
