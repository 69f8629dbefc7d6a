// The bundled sample with records taken out, and read under other regional
// settings: every record that keeps its extra record must come out exactly as
// in the golden files, and a record without one is written alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(TORNQUIL_SOURCE_DIR) + "/examples/export/";
const std::string kGolden = std::string(TORNQUIL_SOURCE_DIR) + "/tests/golden/wswin/";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The CR LF lines of `bytes`, without their line ends.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Copies the sample into `dir`/in, leaving out the lines of `file` whose
// first field is one of `times`.
void CopySampleWithout(const testing::TempDir& dir, const std::string& file,
                       const std::vector<std::string>& times) {
  for (const fs::directory_entry& entry : fs::directory_iterator(kSample)) {
    const std::string name = entry.path().filename().string();
    std::string bytes = ReadBytes(entry.path().string());
    if (name == file) {
      std::vector<std::string> kept;
      for (const std::string& line : Lines(bytes)) {
        bool drop = false;
        for (const std::string& time : times) drop = drop || line.rfind(time + ",", 0) == 0;
        if (!drop) kept.push_back(line);
      }
      ASSERT_EQ(kept.size() + times.size(), Lines(bytes).size()) << "every time is in " << file;
      bytes = JoinCrLf(kept);
    }
    dir.Write("in/" + name, bytes);
  }
}

// Index of the first line that starts with `prefix`.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return i;
  }
  ADD_FAILURE() << prefix << " not found";
  return 0;
}

// Two main records missing in a row: the next record is joined with the
// extra values of its own time, not with those of the missing records.
TEST(SampleGaps, AfterTwoMissingMainRecordsEachRecordKeepsItsOwnExtraValues) {
  testing::TempDir dir;
  CopySampleWithout(dir, "202406A.CSV", {"2024/6/1 8:15", "2024/6/1 8:20"});
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), dir.Subdirectory("out"), "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  const std::string out = dir.Subdirectory("out");
  EXPECT_NE(result.console.find("Wrote 575 lines with 92 fields to " + out +
                                "240615175003-Tornquil.csv with 0 errors.\r\n"),
            std::string::npos)
      << result.console;

  // Golden lines, without the two missing records: nothing else changes.
  struct Output {
    std::string name;
    std::string first_missing;  // how the 8:15 record's line starts there
  };
  const Output outputs[] = {{"240615175003-Tornquil.csv", "2024/6/1 8:15,"},
                            {"EXP05_24.csv", "01.06.2024;08:15;"}};
  for (const Output& output : outputs) {
    std::vector<std::string> expected = Lines(ReadBytes(kGolden + output.name));
    auto at =
        expected.begin() + static_cast<std::ptrdiff_t>(IndexOf(expected, output.first_missing));
    expected.erase(at, at + 2);
    EXPECT_EQ(dir.Read("out/" + output.name), JoinCrLf(expected)) << output.name;
  }
}

// Under regional settings whose time separator is "." the station's "0:05"
// still reads as a time: one missing extra record makes one mismatch, and
// the WSWin lines keep their date and time columns.
TEST(SampleGaps, RegionalTimeSeparatorDoesNotHideTheStationsTimes) {
  testing::TempDir dir;
  CopySampleWithout(dir, "202406Allsensors_A.CSV", {"2024/6/1 8:15"});
  testing::TestPlatform platform;
  platform.regional.time_separator = '.';
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), dir.Subdirectory("out"), "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  const std::string out = dir.Subdirectory("out");
  EXPECT_NE(result.console.find("Wrote 577 lines with 92 fields to " + out +
                                "240615175003-Tornquil.csv with 1 errors.\r\n"),
            std::string::npos)
      << result.console;

  // The combined CSV is the golden one, but the 8:15 record stands alone.
  std::vector<std::string> expected = Lines(ReadBytes(kGolden + "240615175003-Tornquil.csv"));
  std::string& record = expected[IndexOf(expected, "2024/6/1 8:15,")];
  std::vector<std::string> main = Lines(ReadBytes(kSample + "202406A.CSV"));
  record = main[IndexOf(main, "2024/6/1 8:15,")];
  EXPECT_EQ(dir.Read("out/240615175003-Tornquil.csv"), JoinCrLf(expected));

  // Every WSWin data line has its date and its time, in WSWin's "hh:mm".
  std::vector<std::string> wswin = Lines(dir.Read("out/EXP05_24.csv"));
  ASSERT_GE(wswin.size(), 2u);
  for (std::size_t i = 1; i < wswin.size(); ++i) {
    EXPECT_EQ(wswin[i].substr(0, 10), i < 289 ? "31.05.2024" : "01.06.2024") << i;
    EXPECT_EQ(wswin[i].substr(10, 1) + wswin[i].substr(13, 1) + wswin[i].substr(16, 1), ";:;") << i;
  }
  EXPECT_EQ(wswin[1].substr(0, 17), "31.05.2024;00:00;");
  EXPECT_EQ(wswin.back().substr(0, 17), "01.06.2024;23:55;");

  // The record without its extra values has its WSWin line too, taken by
  // column name: the golden line's date, time and 11 main values, then the
  // 24 extra-sensor columns empty.
  std::vector<std::string> golden = Lines(ReadBytes(kGolden + "EXP05_24.csv"));
  ASSERT_EQ(wswin.size(), golden.size());
  const std::size_t alone = IndexOf(golden, "01.06.2024;08:15;");
  std::size_t main_end = 0;
  for (int column = 0; column < 13; ++column) main_end = golden[alone].find(';', main_end) + 1;
  EXPECT_EQ(wswin[alone], golden[alone].substr(0, main_end - 1) + std::string(24, ';'));
  golden[alone] = wswin[alone];
  EXPECT_TRUE(wswin == golden);
  EXPECT_EQ(result.notices,
            "warning: no WSWin layout for records of 21 fields: WSWin values taken by column name, "
            "11 of 35 found\r\n");
}

}  // namespace
}  // namespace tornquil
