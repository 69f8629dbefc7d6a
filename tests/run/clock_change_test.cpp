// A clock that changes its offset from UTC while a run goes on (summer time
// beginning in the middle of the merge) changes nothing the run writes: every
// record is keyed under the bias the run started with.
#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// UTC+1 for the first answers, UTC+2 from then on: the offset changes after
// the run has begun and before its merge is done, whenever the run asks.
class ClockChangingPlatform : public testing::TestPlatform {
 public:
  int TimeZoneBiasMinutes() override { return ++answers_ <= kAnswersBeforeTheChange ? -60 : -120; }

 private:
  static constexpr int kAnswersBeforeTheChange = 3;
  int answers_ = 0;
};

const char* const kTimes[] = {"2023/3/26 1:57", "2023/3/26 1:58", "2023/3/26 1:59",
                              "2023/3/26 2:00", "2023/3/26 2:01", "2023/3/26 2:02"};

void WriteExport(const TempDir& dir) {
  std::string main = "Time,Indoor Temperature,Wind\r\n";
  std::string extra = "Time,CH1 Temperature,CH1 Humidity\r\n";
  int n = 0;
  for (const char* time : kTimes) {
    main += std::string(time) + ",2" + std::to_string(n) + ".5,3\r\n";
    extra += std::string(time) + ",5." + std::to_string(n) + ",8" + std::to_string(n) + "\r\n";
    ++n;
  }
  dir.Write("in/202303A.CSV", main);
  dir.Write("in/202303Allsensors_A.CSV", extra);
}

TEST(ClockChange, ABiasThatChangesDuringTheMergeJoinsEveryRecordWithItsOwnTime) {
  const std::string combined =
      CrLf({"Time,Indoor Temperature,Wind,CH1 Temperature,CH1 Humidity",
            "2023/3/26 1:57,20.5,3,5.0,80", "2023/3/26 1:58,21.5,3,5.1,81",
            "2023/3/26 1:59,22.5,3,5.2,82", "2023/3/26 2:00,23.5,3,5.3,83",
            "2023/3/26 2:01,24.5,3,5.4,84", "2023/3/26 2:02,25.5,3,5.5,85"});
  TempDir steady_dir;
  WriteExport(steady_dir);
  testing::TestPlatform steady;
  testing::RunResult steady_run = testing::RunInProcess(
      {steady_dir.Subdirectory("in"), steady_dir.Subdirectory("out") + "r.csv"}, steady);
  ASSERT_EQ(steady_run.exit_code, 0);
  EXPECT_EQ(steady_dir.Read("out/r.csv"), combined);

  TempDir dir;
  WriteExport(dir);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  ClockChangingPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "r.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console,
            CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                  "gathering all files in " + in + " and merge them to " + out, "create CSV",
                  "copy all files together",
                  "r/w 7/6 lines with 0 errors in 1 files to " + out + "default.csv",
                  "r/w 7/6 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                  "merging all files",
                  "Wrote 7 lines with 5 fields to " + out + "r.csv with 0 errors."}));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Read("out/r.csv"), combined);
  EXPECT_EQ(dir.Names("out"),
            (std::vector<std::string>{"allsensors.csv", "default.csv", "r.csv", "tornquil.lock"}));
}

}  // namespace
}  // namespace tornquil
