// What a whole run passes over it says on standard error, one "warning: "
// line each: intermediate files left by an earlier run, bytes after an
// end-of-file mark, entries named like export files that are no regular
// files, and files it reads that exist but cannot be opened. The console
// report and every file stay as the run without the notice writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "base/failure.h"
#include "merge/merge_pass.h"
#include "support/fault_platform.h"
#include "support/test_platform.h"
#include "text/numbers.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::CrLf;
using testing::FaultPlatform;
using testing::TempDir;

const std::string kMainHeader = "Time,Indoor(C),";

void WriteMainExport(const TempDir& dir) {
  dir.Write("in/202406A.CSV", CrLf({kMainHeader, "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"}));
}

// The banner and the lines up to the collection, for a run from in/ to out/.
std::string ConsoleStart(const std::string& in, const std::string& out) {
  return CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
               "gathering all files in " + in + " and merge them to " + out, "create CSV",
               "copy all files together"});
}

// The combined header without extra-sensor names of the station's own: the
// built-in names, their degree signs as the header's UTF-8 "℃".
std::string HeaderWithBuiltinNames() {
  return "Time,Indoor(C)" + ReplaceAll(BuiltinHeaderTail(),
                                       "\xF8"
                                       "C",
                                       "\xE2\x84\x83");
}

std::string LeftOverNotice(const std::string& path) {
  return "warning: " + path +
         " is left from an earlier run and takes part in this one: this run found no input for "
         "it";
}

// Every file of a directory, by name.
std::map<std::string, std::string> Files(const TempDir& dir, const std::string& sub) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + sub)) {
    std::string name = entry.path().filename().string();
    files[name] = dir.Read(sub + "/" + name);
  }
  return files;
}

// An all-sensors file left in the output directory takes part when the input
// holds none: the run merges it as before, and says where it came from.
TEST(PassedOver, AnIntermediateFileLeftByAnEarlierRunIsNamed) {
  TempDir dir;
  WriteMainExport(dir);
  const std::string left = CrLf({"Time,CH1", "2024/6/1 0:00,5.0", "2024/6/1 0:05,5.1"});
  dir.Write("out/allsensors.csv", left);
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");

  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "r.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console,
            ConsoleStart(in, out) +
                CrLf({"r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                      "r/w 0/0 lines with 0 errors in 0 files to " + out + "allsensors.csv",
                      "merging all files",
                      "Wrote 3 lines with 3 fields to " + out + "r.csv with 0 errors."}));
  EXPECT_EQ(result.notices, CrLf({LeftOverNotice(out + "allsensors.csv")}));
  EXPECT_EQ(
      Files(dir, "out"),
      (std::map<std::string, std::string>{
          {"allsensors.csv", left},
          {"default.csv", CrLf({"Time,Indoor(C)", "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"})},
          {"r.csv",
           CrLf({"Time,Indoor(C),CH1", "2024/6/1 0:00,21.0,5.0", "2024/6/1 0:05,21.1,5.1"})},
          {"tornquil.lock", ""}}));
}

// A FIFO named like a main export would hold the run for ever, waiting for a
// writer, and a link to /dev/zero would grow one line without end: both are
// passed over, named on standard error, and the run converts the rest.
TEST(PassedOver, EntriesThatAreNoRegularFilesNeitherHoldNorFeedTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and POSIX links are made with POSIX calls";
#else
  TempDir dir;
  WriteMainExport(dir);
  dir.Write("in/202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"}));
  ASSERT_EQ(::mkfifo((dir.path() + "in/202407A.CSV").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() + "in/202408Allsensors_A.CSV");
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  testing::RunResult result = testing::RunExecutable({in, out + "r.csv"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console,
            ConsoleStart(in, out) +
                CrLf({"r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                      "r/w 2/1 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                      "merging all files",
                      "Wrote 3 lines with 3 fields to " + out + "r.csv with 1 errors."}));
  EXPECT_EQ(result.notices,
            CrLf({"warning: " + in + "202407A.CSV is not a regular file: passed over",
                  "warning: " + in + "202408Allsensors_A.CSV is not a regular file: passed over"}));
  EXPECT_EQ(
      Files(dir, "out"),
      (std::map<std::string, std::string>{
          {"allsensors.csv", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"})},
          {"default.csv", CrLf({"Time,Indoor(C)", "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"})},
          {"r.csv", CrLf({"Time,Indoor(C),CH1", "2024/6/1 0:00,21.0,5.0", "2024/6/1 0:05,21.1"})},
          {"tornquil.lock", ""}}));
#endif
}

#ifdef _WIN32
// Windows keeps names in UTF-16: a name the ANSI code page cannot write
// ("2024\u03A96A.CSV", July, with a Greek capital omega) is passed over and
// named with "?" for the omega. It is never read under the look-alike
// "2024O6A.CSV" (June, with the letter O), which reads June twice where June
// is there and fails to open where it is not.
TEST(PassedOver, AnExportNamedOutsideTheCodePageIsNamedAndNeverRead) {
  for (bool june : {true, false}) {
    SCOPED_TRACE(june ? "beside June" : "alone");
    TempDir dir;
    dir.Write("in/202405A.CSV", CrLf({kMainHeader, "2024/5/31 23:55,20.0"}));
    dir.Write("in/202405Allsensors_A.CSV", CrLf({"Time,CH1", "2024/5/31 23:55,5.0"}));
    if (june) dir.Write("in/2024O6A.CSV", CrLf({kMainHeader, "2024/6/1 0:00,21.0"}));
    // Named through the wide name: the narrow functions cannot write it.
    const std::filesystem::path july =
        std::filesystem::path(dir.path() + "in") / L"2024\u03A96A.CSV";
    const std::string july_bytes = CrLf({kMainHeader, "2024/7/1 0:00,22.0"});
    dir.Write("july", july_bytes);
    std::error_code named;
    std::filesystem::rename(dir.path() + "july", july, named);
    // Wine in the C locale cannot put such a name on the Linux disk;
    // scripts/test-windows-locales.sh runs the same case in German.
    if (named) GTEST_SKIP() << "no file can be named 2024\u03A96A.CSV here: " << named.message();
    const std::string in = dir.Subdirectory("in");
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess({in, out + "r.csv"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.console,
              ConsoleStart(in, out) +
                  CrLf({june ? "r/w 4/2 lines with 0 errors in 2 files to " + out + "default.csv"
                             : "r/w 2/1 lines with 0 errors in 1 files to " + out + "default.csv",
                        "r/w 2/1 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                        "merging all files",
                        june ? "Wrote 3 lines with 3 fields to " + out + "r.csv with 1 errors."
                             : "Wrote 2 lines with 3 fields to " + out + "r.csv with 0 errors."}));
    // June came without its all-sensors file, and a notice says so.
    const std::string june_alone =
        june ? CrLf({"warning: 1 main file in " + in +
                     " has no all-sensors file of its month (such as 2024O6Allsensors_A.CSV "
                     "for 2024O6A.CSV): 2024O6A.CSV; its records get no extra-sensor values; "
                     "copy the missing files from the station's card into the folder too"})
             : "";
    EXPECT_EQ(result.notices,
              CrLf({"warning: " + in +
                    "2024?6A.CSV has a name with characters outside this system's code page "
                    "(shown as \"?\"): passed over"}) +
                  june_alone);
    EXPECT_EQ(dir.Read("out/r.csv"),
              june ? CrLf({"Time,Indoor(C),CH1", "2024/5/31 23:55,20.0,5.0", "2024/6/1 0:00,21.0"})
                   : CrLf({"Time,Indoor(C),CH1", "2024/5/31 23:55,20.0,5.0"}));
    std::filesystem::rename(july, dir.path() + "july");
    EXPECT_EQ(dir.Read("july"), july_bytes);
  }
}
#endif

// Older exports: a file of one channel that this run found no input for.
// Everything the run writes is what a run that collected the same file from
// its input writes; only the notice and the channel's report line differ.
TEST(PassedOver, AChannelFileLeftByAnEarlierRunIsNamed) {
  const std::string channel2 = CrLf({"Time,T,D,H,Hu", "2024/6/1 0:05,9.0,1.0,9.0,60"});
  TempDir left, collected;
  for (const TempDir* dir : {&left, &collected}) {
    WriteMainExport(*dir);
    dir->Write("in/2024CH1A.CSV", CrLf({"Time,T,D,H,Hu", "2024/6/1 0:00,5.0,1.0,5.0,70"}));
  }
  left.Write("out/tempsensor2.csv", channel2);
  collected.Write("in/2024CH2A.CSV", channel2);

  testing::TestPlatform platform;
  testing::RunResult with_left = testing::RunInProcess(
      {left.Subdirectory("in"), left.Subdirectory("out") + "r.csv"}, platform);
  testing::RunResult with_input = testing::RunInProcess(
      {collected.Subdirectory("in"), collected.Subdirectory("out") + "r.csv"}, platform);
  EXPECT_EQ(with_left.exit_code, 0);
  EXPECT_EQ(with_input.exit_code, 0);
  EXPECT_EQ(with_left.notices,
            CrLf({LeftOverNotice(left.Subdirectory("out") + "tempsensor2.csv")}));
  EXPECT_EQ(with_input.notices, "");
  EXPECT_EQ(Files(left, "out"), Files(collected, "out"));

  const std::string report = "lines with 0 errors in ";
  std::string console = ReplaceAll(
      ReplaceAll(with_input.console, collected.path(), left.path()),
      "r/w 2/1 " + report + "1 files to " + left.Subdirectory("out") + "tempsensor2.csv",
      "r/w 0/0 " + report + "0 files to " + left.Subdirectory("out") + "tempsensor2.csv");
  EXPECT_NE(console, with_input.console);
  EXPECT_EQ(with_left.console, console);
}

// A file that exists but cannot be opened: the run goes on without it as it
// would without the file, and says so. A file that is not there at all is no
// news. Each case runs beside a reference run whose input lacks the file's
// source, so that every output file can be held against the reference.
TEST(PassedOver, AFileThatExistsButCannotBeOpenedIsNamed) {
  struct Case {
    const char* file;
    int error;
    const char* consequence;  // empty: no notice
    // The input files of the reference run that the failing run has beyond it.
    std::vector<std::string> missing_in_reference;
  };
  const Case cases[] = {
      {"tempsensor1.csv", EACCES, "temperature channel 1 is left empty", {"2024CH1A.CSV"}},
      {"soilsensor1.csv", EACCES, "soil moisture channel 1 is left empty", {"2024SM1A.CSV"}},
      {"Sensor1.csv", EACCES, "its eight columns are left empty", {"202406Sensor1-A.CSV"}},
      {"tempsensor1.csv", ENOENT, "", {"2024CH1A.CSV"}},
  };
  const std::map<std::string, std::string> exports = {
      {"2024CH1A.CSV", CrLf({"Time,T,D,H,Hu", "2024/6/1 0:00,5.0,1.0,5.0,70"})},
      {"2024SM1A.CSV", CrLf({"Time,M", "2024/6/1 0:05,40"})},
      {"202406Sensor1-A.CSV", CrLf({"Time,a,b,c,d,e,f,g,h", "2024/6/1 0:00,1,2,3,4,5,6,7,8"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.error));
    // Sensor1.csv is read only beside a collected Sensor.csv.
    const bool sensor1 = std::string(c.file) == "Sensor1.csv";
    TempDir failing, reference;
    for (const TempDir* dir : {&failing, &reference}) {
      WriteMainExport(*dir);
      for (const auto& [name, bytes] : exports) {
        if (!sensor1 && name.find("Sensor1") != std::string::npos) continue;
        bool missing = std::find(c.missing_in_reference.begin(), c.missing_in_reference.end(),
                                 name) != c.missing_in_reference.end();
        if (dir == &failing || !missing) dir->Write("in/" + name, bytes);
      }
      if (sensor1) {
        dir->Write("in/202406Sensor-A.CSV", CrLf({"Time,s", "2024/6/1 0:00,1"}));
      }
    }
    FaultPlatform platform;
    platform.faults = {{.operation = Operation::kOpen,
                        .file = c.file,
                        .nth = testing::Fault::kEvery,
                        .error = c.error}};
    const std::string out = failing.Subdirectory("out");
    testing::RunResult result =
        testing::RunInProcess({failing.Subdirectory("in"), out + "r.csv"}, platform);
    testing::TestPlatform plain;
    testing::RunResult expected = testing::RunInProcess(
        {reference.Subdirectory("in"), reference.Subdirectory("out") + "r.csv"}, plain);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(expected.exit_code, 0);
    std::string notice = std::string(c.consequence).empty()
                             ? ""
                             : CrLf({"warning: " + out + c.file + " cannot be opened (" +
                                     platform.DescribeError(c.error) + "): " + c.consequence});
    EXPECT_EQ(result.notices, notice);
    std::map<std::string, std::string> written = Files(failing, "out");
    ASSERT_EQ(written.erase(c.file), 1u);  // collected, then not readable
    EXPECT_EQ(written, Files(reference, "out"));
  }
}

// The merge pass without its all-sensors file, and the rebuild of an older
// export without Sensor.csv: either way no record gets extra-sensor values,
// and the notice says why.
TEST(PassedOver, WithoutItsExtraSensorFileTheMergeWritesTheMainRecordsAlone) {
  struct Case {
    const char* file;
    bool older_export;
    const char* consequence;
  };
  const Case cases[] = {
      {"allsensors.csv", false, "the records are written without extra-sensor values"},
      {"Sensor.csv", true,
       "allsensors.csv is rebuilt empty, so no record gets extra-sensor values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    WriteMainExport(dir);
    if (c.older_export) {
      dir.Write("in/202406Sensor-A.CSV", CrLf({"Time,s", "2024/6/1 0:00,1"}));
    } else {
      dir.Write("in/202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"}));
    }
    FaultPlatform platform;
    platform.faults = {{.operation = Operation::kOpen,
                        .file = c.file,
                        .nth = testing::Fault::kEvery,
                        .error = EACCES}};
    const std::string out = dir.Subdirectory("out");
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), out + "r.csv"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.console.ends_with(CrLf(
        {"merging all files", "Wrote 3 lines with 83 fields to " + out + "r.csv with 2 errors."})))
        << result.console;
    EXPECT_EQ(result.notices, CrLf({"warning: " + out + c.file + " cannot be opened (" +
                                    platform.DescribeError(EACCES) + "): " + c.consequence}));
    EXPECT_EQ(dir.Read("out/r.csv"),
              CrLf({HeaderWithBuiltinNames(), "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"}));
    if (c.older_export) {
      EXPECT_EQ(dir.Read("out/allsensors.csv"), "");
    }
  }
}

}  // namespace
}  // namespace tornquil
