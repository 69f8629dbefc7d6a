// Lines far beyond anything a station writes: a record of 10 MB and records of
// 100,000 fields go through the collection and the merge pass whole, and the
// WSWin step splits them into its 299 fields without a crash. Every line is
// held once at a time, so such a run needs memory for the line and no more.
#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// `count` fields after the time field, each holding `value`.
std::string ManyFields(const std::string& time, int count, const std::string& value) {
  std::string line = time;
  line.reserve(time.size() + count * (value.size() + 1));
  for (int n = 0; n < count; ++n) line.append(",").append(value);
  return line;
}

TEST(LongLines, TenMegabytesAndOneHundredThousandFieldsGoThroughWhole) {
  const std::string huge_field(10 * 1024 * 1024, '7');
  const std::string main_long = "2024/6/1 0:05," + huge_field + ",2";
  const std::string main_wide = ManyFields("2024/6/1 0:10", 99'999, "3.5");
  const std::string extra_wide = ManyFields("2024/6/1 0:10", 99'999, "--");

  TempDir dir;
  dir.Write("in/202406A.CSV", CrLf({"Time,A,B", "2024/6/1 0:00,1,2", main_long, main_wide}));
  dir.Write("in/202406Allsensors_A.CSV",
            CrLf({"Time,X", "2024/6/1 0:00,5", "2024/6/1 0:05,6", extra_wide}));

  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.path() + testing::Native("in/"),
                             dir.path() + testing::Native("out/result.csv"), "-wswin", "-debug"},
                            platform);
  const std::string out = dir.path() + testing::Native("out/");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console.substr(result.console.find("r/w ")),
            CrLf({"r/w 4/3 lines with 0 errors in 1 files to " + out + "default.csv",
                  "r/w 4/3 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                  "merging all files", "unknown format - fields: 4 ", "unknown format - fields: 4 ",
                  "unknown format - fields: 299 ",
                  "Wrote 4 lines with 4 fields to " + out + "result.csv with 0 errors.",
                  "WSWin-File " + out + "EXP06_24.csv with 1 lines (299 fields) created."}));
  EXPECT_EQ(dir.Read("out/default.csv"),
            CrLf({"Time,A,B", "2024/6/1 0:00,1,2", main_long, main_wide}));
  const std::string header = "Time,A,B,X";
  EXPECT_EQ(dir.Read("out/result.csv"),
            CrLf({header, "2024/6/1 0:00,1,2,5", main_long + ",6",
                  main_wide + extra_wide.substr(extra_wide.find(','))}));
}

TEST(LongLines, ChannelFilesOfOlderExportsTakeLongLinesToo) {
  const std::string huge_value(10 * 1024 * 1024, '9');
  TempDir dir;
  dir.Write("in/202406A.CSV", CrLf({"Time,A", "2024/6/1 0:00,1", "2024/6/1 0:05,2"}));
  // A line of 10 MB has four separators, so it is the channel's line.
  dir.Write("in/2024CH1A.CSV", CrLf({"Time,T,D,H,Hu", "2024/6/1 0:00,1,2,3," + huge_value,
                                     ManyFields("2024/6/1 0:05", 99'999, "4")}));
  dir.Write("in/2024SM1A.CSV", CrLf({"Time,M", "2024/6/1 0:05,40"}));

  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(
      {dir.path() + testing::Native("in/"), dir.path() + testing::Native("out/result.csv")},
      platform);
  EXPECT_EQ(result.exit_code, 0) << result.console.substr(0, 2000);
  const std::string allsensors = dir.Read("out/allsensors.csv");
  // The wide channel line was dropped by the collection (wrong structure);
  // the long one reaches the combined record whole.
  EXPECT_NE(allsensors.find("2024/6/1 0:00,1,2,3," + huge_value + ","), std::string::npos);
  const std::string combined = dir.Read("out/result.csv");
  EXPECT_NE(combined.find("\r\n2024/6/1 0:00,1,1,2,3," + huge_value + ","), std::string::npos);
  EXPECT_NE(combined.find("\r\n2024/6/1 0:05,2,,,,,"), std::string::npos);
}

}  // namespace
}  // namespace tornquil
