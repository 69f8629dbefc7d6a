/*
 * Checks how a list of command-line arguments becomes an ExportOptions value, an outcome and an
 * error text. Each argument list gets fresh options and an empty error string, so nothing carries
 * over from one call to the next. The tests cover a full set of options, the defaults that remain
 * when just the output directory is given, and the lists that end in an error or in the help
 * outcome.
 */
#include "export_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tornquil::make_export {
namespace {

TEST(ParseExportOptions, ReadsEveryOption) {
  // Months, interval, layout, seed, date style and faults differ from the defaults checked in the
  // next test, so an option that was skipped would show up here. --faults takes no value: the
  // argument after it has to be read as the next option.
  std::vector<std::string_view> args = {"--out",
                                        "d",
                                        "--start",
                                        "2023-11",
                                        "--months",
                                        "3",
                                        "--interval",
                                        "1",
                                        "--first-day",
                                        "31",
                                        "--days-per-month",
                                        "2",
                                        "--layout",
                                        "old",
                                        "--seed",
                                        "18446744073709551615",
                                        "--faults",
                                        "--date-style",
                                        "dash",
                                        "--units",
                                        "imperial",
                                        "--without-sensor1"};
  ExportOptions o;
  std::string error;
  ASSERT_EQ(ParseExportOptions(args, &o, &error), ParseOutcome::kRun) << error;
  EXPECT_EQ(o.out_dir, "d");
  EXPECT_EQ(o.start_year, 2023);
  EXPECT_EQ(o.start_month, 11);
  EXPECT_EQ(o.months, 3);
  EXPECT_EQ(o.interval, 1);
  EXPECT_EQ(o.first_day, 31);
  EXPECT_EQ(o.days_per_month, 2);
  EXPECT_EQ(o.layout, LayoutId::kOld);
  // This is 2^64 - 1, the largest unsigned 64-bit value; a signed 64-bit type could not hold it.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_TRUE(o.faults);
  EXPECT_EQ(o.date_style, DateStyle::kDash);
  EXPECT_EQ(o.units, UnitSystem::kImperial);
  EXPECT_TRUE(o.with_sensor);
  EXPECT_FALSE(o.with_sensor1);
}

TEST(ParseExportOptions, DefaultsToOneMonthOf92FieldsEveryFiveMinutes) {
  ExportOptions o;
  std::string error;
  ASSERT_EQ(ParseExportOptions({"--out", "d"}, &o, &error), ParseOutcome::kRun);
  EXPECT_EQ(o.layout, LayoutId::k92);
  EXPECT_EQ(o.interval, 5);
  EXPECT_EQ(o.months, 1);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.date_style, DateStyle::kSlash);
  EXPECT_FALSE(o.faults);
}

TEST(ParseExportOptions, RejectsWhatItCannotUse) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // A month needs two digits, so 2024-5 fails where 2023-11 passed above, and trailing text as in
  // 2x spoils a number. In the last case each argument is known, but the layout is still the
  // default k92, so the combination is refused.
  const Case cases[] = {
      {{}, "--out DIR is required"},
      {{"--out"}, "missing value after --out"},
      {{"--out", "d", "--start", "2024-13"}, "invalid value for --start: 2024-13"},
      {{"--out", "d", "--start", "2024-5"}, "invalid value for --start: 2024-5"},
      {{"--out", "d", "--interval", "0"}, "invalid value for --interval: 0"},
      {{"--out", "d", "--months", "2x"}, "invalid value for --months: 2x"},
      {{"--out", "d", "--layout", "95"}, "invalid value for --layout: 95"},
      {{"--out", "d", "--date-style", "dot"}, "invalid value for --date-style: dot"},
      {{"--out", "d", "--verbose"}, "unknown argument: --verbose"},
      {{"--out", "d", "--without-sensor"},
       "--without-sensor and --without-sensor1 go with --layout old"},
  };
  for (const Case& c : cases) {
    ExportOptions o;
    std::string error;
    EXPECT_EQ(ParseExportOptions(c.args, &o, &error), ParseOutcome::kError) << c.error;
    EXPECT_EQ(error, c.error);
  }
  ExportOptions o;
  std::string error;
  EXPECT_EQ(ParseExportOptions({"--out", "d", "--help"}, &o, &error), ParseOutcome::kHelp);
}

}  // namespace
}  // namespace tornquil::make_export
