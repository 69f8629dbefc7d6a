// A file name can hold bytes that a terminal takes as commands: ESC starts a
// colour or cursor sequence, CR returns to the start of the line, BEL rings.
// The console lines and notices show such bytes as "?"; the files are still
// opened and written under their real names. Only POSIX names can hold them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/shown_name.h"
#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

TEST(ShownName, ControlBytesAndDeleteBecomeQuestionMarks) {
  EXPECT_EQ(ShownName("2\x1b[31mX.CSV"), "2?[31mX.CSV");
  EXPECT_EQ(ShownName(std::string("a\0b\r\n\t\x7f", 8)), "a?b?????");
  // Everything else stays, bytes above 7F too: they are characters of the
  // code page (here "März" in 1252 and "ソ" in 932).
  EXPECT_EQ(ShownName("M\xE4rz \x83\x5C ~"), "M\xE4rz \x83\x5C ~");
}

TEST(ShownName, NamesOnTheConsoleAndInNoticesButNotOnDisk) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names cannot hold control characters";
#else
  TempDir dir;
  const std::string header = "Time,Indoor(C)";
  dir.Write("in/2\x1b[31mX.CSV", CrLf({header, "2024/5/31 23:55,20.0", "2024/5/31 23:55,20.5"}));
  dir.Write("in/202406A.CSV", CrLf({header, "2024/6/1 0:00,21.0"}));
  dir.Write("in/202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"}));
  ASSERT_EQ(::mkfifo((dir.path() + "in/2\aBELL1.CSV").c_str(), 0666), 0);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.path() + "o\rut/";
  const std::string shown_out = dir.path() + "o?ut/";

  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "r\x1b.csv", "-debug"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console,
            CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                  "gathering all files in " + in + " and merge them to " + shown_out,
                  "create CSV, Debug on", "copy all files together",
                  "2?[31mX.CSV line 3 has same time as predecessor: 2024/5/31 23:55, ignored",
                  "r/w 5/2 lines with 1 errors in 2 files to " + shown_out + "default.csv",
                  "r/w 2/1 lines with 0 errors in 1 files to " + shown_out + "allsensors.csv",
                  "merging all files", "2 *2024/5/31 23:55,* --> *2024/6/1 0:00,*",
                  "Wrote 3 lines with 3 fields to " + shown_out + "r?.csv with 1 errors."}));
  EXPECT_EQ(result.notices,
            CrLf({"warning: " + in + "2?BELL1.CSV is not a regular file: passed over",
                  "warning: 1 main file in " + in +
                      " has no all-sensors file of its month (such as 2?[31mAllsensors_X.CSV for "
                      "2?[31mX.CSV): 2?[31mX.CSV; its records get no extra-sensor values; copy "
                      "the missing files from the station's card into the folder too"}));
  EXPECT_EQ(dir.Read("o\rut/r\x1b.csv"),
            CrLf({"Time,Indoor(C),CH1", "2024/5/31 23:55,20.0", "2024/6/1 0:00,21.0,5.0"}));
#endif
}

}  // namespace
}  // namespace tornquil
