// The same measurements written by a console and by a gateway make the same
// WSWin file: the console's records through their fixed layout, the
// gateway's, which no layout fits, through their column names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_generator.h"
#include "support/test_platform.h"

namespace tornquil::make_export {
namespace {

using tornquil::testing::RunInProcess;
using tornquil::testing::RunResult;
using tornquil::testing::TempDir;
using tornquil::testing::TestPlatform;

// Two days of five-minute records, the second with rain, in the
// arrangement and units given.
void Generate(const std::string& directory, LayoutId layout, UnitSystem units) {
  ExportOptions options;
  options.out_dir = directory;
  options.start_year = 2024;
  options.start_month = 6;
  options.first_day = 3;
  options.days_per_month = 2;
  options.interval = 5;
  options.layout = layout;
  options.units = units;
  ExportTotals totals;
  std::string error;
  ASSERT_TRUE(GenerateExports(options, &totals, &error)) << error;
}

struct Conversion {
  RunResult run;
  std::string wswin;
};

Conversion Convert(const TempDir& dir, const std::string& name, LayoutId layout, UnitSystem units,
                   const std::vector<std::string>& switches) {
  Generate(dir.path() + name, layout, units);
  std::vector<std::string> args = {dir.Subdirectory(name), dir.Subdirectory(name + "-out")};
  args.insert(args.end(), switches.begin(), switches.end());
  TestPlatform platform;
  Conversion conversion{RunInProcess(args, platform), ""};
  conversion.wswin = dir.Read(name + "-out/EXP06_24.csv");
  return conversion;
}

std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1) {
    columns.push_back(line.substr(start, end - start));
  }
  columns.push_back(line.substr(start));
  return columns;
}

TEST(GatewayArrangement, GivesTheSameWswinFileAsTheConsole) {
  struct Case {
    UnitSystem units;
    std::vector<std::string> switches;
  };
  const Case cases[] = {
      {UnitSystem::kMetric, {"-wswin"}},
      {UnitSystem::kMetric, {"-wswin", "-csv", "-empty"}},
      {UnitSystem::kImperial, {"-wswin"}},
      {UnitSystem::kImperial, {"-wswin", "-csv", "-empty"}},
  };
  for (const Case& c : cases) {
    const std::string label = (c.units == UnitSystem::kMetric ? "metric" : "imperial") +
                              std::string(c.switches.size() > 1 ? " -csv -empty" : "");
    TempDir dir;
    Conversion console = Convert(dir, "console", LayoutId::k92, c.units, c.switches);
    Conversion gateway = Convert(dir, "gateway", LayoutId::kGateway, c.units, c.switches);
    EXPECT_EQ(console.run.exit_code, 0) << label;
    EXPECT_EQ(gateway.run.exit_code, 0) << label;
    EXPECT_EQ(console.run.console.find("unknown format"), std::string::npos) << label;
    EXPECT_EQ(gateway.run.console.find("unknown format"), std::string::npos) << label;
    EXPECT_EQ(console.run.notices, "") << label;
    // 30 main fields and 72 all-sensors fields after the time: the count of
    // Layout102, which the gateway's column names contradict.
    EXPECT_EQ(gateway.run.notices,
              "warning: the column names contradict the WSWin layout for records of 102 fields: "
              "WSWin values taken by column name, 35 of 35 found\r\n")
        << label;

    EXPECT_TRUE(console.wswin == gateway.wswin) << label;
    // 576 records, each with its line, every value of the console's first
    // record and its four temperature channels there.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = console.wswin.find("\r\n", at)) != std::string::npos; at += 2) {
      ++lines;
    }
    EXPECT_EQ(lines, 577u) << label;
    std::string first = console.wswin.substr(console.wswin.find("\r\n") + 2);
    std::vector<std::string> columns = Columns(first.substr(0, first.find("\r\n")));
    ASSERT_EQ(columns.size(), 37u) << label;
    for (int column = 0; column < 2 + 19; ++column) {
      EXPECT_NE(columns[column], "") << label << " column " << column + 1;
    }
  }
}

// The gateway's daily rain comes from its tipping bucket, not from the piezo
// gauge beside it, whose heading also ends in "Daily Rain".
TEST(GatewayArrangement, TakesTheDailyRainOfTheTippingBucket) {
  TempDir dir;
  Conversion gateway = Convert(dir, "gateway", LayoutId::kGateway, UnitSystem::kMetric, {"-wswin"});
  std::string main = dir.Read("gateway/202406A.CSV");
  std::string last = main.substr(main.rfind("\r\n", main.size() - 3) + 2);
  // Field 20 is the bucket's daily rain, field 27 the piezo gauge's.
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = last.find(',', start)) != std::string::npos; start = end + 1) {
    fields.push_back(last.substr(start, end - start));
  }
  ASSERT_GE(fields.size(), 27u);
  ASSERT_NE(fields[19], fields[26]) << last;
  std::string wswin_last =
      gateway.wswin.substr(gateway.wswin.rfind("\r\n", gateway.wswin.size() - 3) + 2);
  std::vector<std::string> columns = Columns(wswin_last.substr(0, wswin_last.size() - 2));
  std::string daily_rain = fields[19];
  daily_rain.replace(daily_rain.find('.'), 1, ",");
  EXPECT_EQ(columns[2 + 8], daily_rain);
}

}  // namespace
}  // namespace tornquil::make_export
