// What a user most likely forgot or mistyped, a run says on standard error in
// one "warning: " line: extra-sensor files not copied, a switch written the
// Windows way as argument 2, an output name meant as a folder, and export
// files a few folders down. Standard output stays as it was, and where
// nothing is amiss the run says nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "collect/export_file_types.h"
#include "run/passed_over_notices.h"
#include "run/run_paths.h"
#include "support/test_platform.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::TempDir;

const std::string kMain = CrLf({"Time,Indoor(C)", "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"});
const std::string kJuly = CrLf({"Time,Indoor(C)", "2024/7/1 0:00,22.0"});
const std::string kAllSensors = CrLf({"Time,CH1", "2024/6/1 0:00,5.0"});
const std::string kChannel = CrLf({"Time,T,D,H,Hu", "2024/6/1 0:00,5.0,1.0,5.0,70"});

// The current directory for one scope: the runs that write into it.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : previous_(fs::current_path()) {
    fs::current_path(path);
  }
  ~InDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST(MissingNotices, ExtraSensorFilesNotCopiedAreNamed) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // in in/
    std::string notice;  // after "warning: "; "{in}" the input folder; empty: none
  };
  const std::string tail =
      " get no extra-sensor values; copy the missing files from the station's card into the "
      "folder too";
  const std::vector<Case> cases = {
      {"main records alone",
       {{"202406A.CSV", kMain}},
       "no extra-sensor file is in {in} (an all-sensors file such as 202406Allsensors_A.CSV "
       "beside 202406A.CSV, or an older export's Sensor, CH and SM files): the results hold the "
       "main records only, and their extra-sensor columns stay empty; copy those files from the "
       "station's card into the folder too"},
      {"a newer export with its all-sensors file",
       {{"202406A.CSV", kMain}, {"202406Allsensors_A.CSV", kAllSensors}},
       ""},
      {"two main files of one month and its all-sensors file",
       {{"202406A.CSV", kMain}, {"202406B.CSV", kJuly}, {"202406Allsensors_A.CSV", kAllSensors}},
       ""},
      {"an older export", {{"202406A.CSV", kMain}, {"2024CH1A.CSV", kChannel}}, ""},
      {"one month without its all-sensors file",
       {{"202406A.CSV", kMain}, {"202407A.CSV", kJuly}, {"202406Allsensors_A.CSV", kAllSensors}},
       "1 main file in {in} has no all-sensors file of its month (such as "
       "202407Allsensors_A.CSV for 202407A.CSV): 202407A.CSV; its records" +
           tail},
      {"two months without",
       {{"202405A.CSV", kMain},
        {"202406A.CSV", kMain},
        {"202407B.CSV", kJuly},
        {"202406Allsensors_A.CSV", kAllSensors}},
       "2 main files in {in} have no all-sensors file of their month (such as "
       "202405Allsensors_A.CSV for 202405A.CSV): 202405A.CSV, 202407B.CSV; their records" +
           tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, reference;
    for (const auto& [name, bytes] : c.files) dir.Write("in/" + name, bytes);
    const std::string in = dir.Subdirectory("in");
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess({in, out + "r.csv", "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.notices,
              c.notice.empty() ? "" : CrLf({"warning: " + ReplaceAll(c.notice, "{in}", in)}));
    // The console is that of a run that says nothing on standard error.
    std::string expected = CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                                 "gathering all files in " + in + " and merge them to " + out,
                                 "create CSV, create WSWin-CSV", "copy all files together"});
    EXPECT_TRUE(result.console.starts_with(expected)) << result.console;
    EXPECT_NE(result.console.find("\r\nWSWin-File " + out), std::string::npos) << result.console;
  }
}

// The console of the run with nothing but the main records: twenty "r/w"
// lines, as before, nineteen of them 0/0.
TEST(MissingNotices, MainRecordsAloneKeepTheirConsole) {
  TempDir dir;
  dir.Write("in/202406A.CSV", kMain);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "r.csv"}, platform);
  std::vector<std::string> lines = {
      "",
      "Talvoren Tornquil v0.7Beta1",
      "",
      "gathering all files in " + in + " and merge them to " + out,
      "create CSV",
      "copy all files together",
      "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv"};
  for (const ExportFileType& type : kExportFileTypes) {
    if (type.target == kMainRecords.target) continue;
    lines.push_back("r/w 0/0 lines with 0 errors in 0 files to " + out + std::string(type.target));
  }
  lines.push_back("merging all files");
  lines.push_back("Wrote 3 lines with 73 fields to " + out + "r.csv with 0 errors.");
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, expected);
  EXPECT_TRUE(result.notices.starts_with("warning: no extra-sensor file is in " + in));
}

// "/wswin" and "--csv" as argument 2 are the switches that were meant,
// written the wrong way: ignored with a notice, never taken as an output
// path. The results go to the current directory, as without the word.
TEST(MissingNotices, ASwitchWrittenTheWindowsWayIsNoOutputPath) {
  for (const std::string word : {"/wswin", "/WSWin", "--csv", "--Monthly"}) {
    SCOPED_TRACE(word);
    TempDir dir;
    dir.Write("in/202406A.CSV", kMain);
    dir.Write("in/202406Allsensors_A.CSV", kAllSensors);
    fs::create_directories(dir.path() + "plain");
    fs::create_directories(dir.path() + "mistyped");
    const std::string in = dir.Subdirectory("in");
    testing::TestPlatform platform;
    testing::RunResult plain, mistyped;
    {
      InDirectory here(dir.path() + "plain");
      plain = testing::RunInProcess({in, "-debug"}, platform);
    }
    // Taken as a path, the word would name the root folder: the run would
    // write there.
    ASSERT_FALSE(IsOutputPath(word));
    {
      InDirectory here(dir.path() + "mistyped");
      mistyped = testing::RunInProcess({in, word, "-debug"}, platform);
    }
    std::string meant = "-" + word.substr(word[0] == '/' ? 1 : 2);
    for (char& c : meant) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(mistyped.exit_code, 0);
    EXPECT_EQ(mistyped.notices,
              CrLf({"warning: argument 2 \"" + word +
                    "\" is no switch and is ignored; to ask for that switch, write " + meant}));
    EXPECT_EQ(plain.notices, "");
    EXPECT_EQ(ReplaceAll(mistyped.console, "Tornquil.csv", ""),
              ReplaceAll(plain.console, "Tornquil.csv", ""));
    EXPECT_NE(mistyped.console.find("and merge them to \r\ncreate CSV, Debug on\r\n"),
              std::string::npos)
        << mistyped.console;
    EXPECT_EQ(dir.Names("mistyped").size(), dir.Names("plain").size());
    EXPECT_TRUE(dir.Exists("mistyped/default.csv"));
  }
}

// An output argument without a closing delimiter and without an extension
// that names no folder is the combined CSV's name, as ever, and a notice says
// so. An existing folder, a closing delimiter or an extension draw none.
TEST(MissingNotices, AnOutputNameMeantAsAFolderIsExplained) {
  struct Case {
    std::string argument;  // below the test's directory; "{cwd}" alone: relative
    bool notice;
  };
  const std::vector<Case> cases = {
      {"june-out", true},   {"{cwd}june-out", true}, {"existing", false},
      {"june-out/", false}, {"june-out.csv", false}, {"june.out", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    dir.Write("in/202406A.CSV", kMain);
    dir.Write("in/202406Allsensors_A.CSV", kAllSensors);
    fs::create_directories(dir.path() + "existing");
    const std::string in = dir.Subdirectory("in");
    const bool relative = c.argument.starts_with("{cwd}");
    const std::string argument =
        relative ? c.argument.substr(5) : dir.path() + testing::Native(c.argument);
    testing::TestPlatform platform;
    testing::RunResult result;
    {
      InDirectory here(dir.path());
      result = testing::RunInProcess({in, argument, "-wswin"}, platform);
    }
    const std::string d(1, platform.Paths().appended_delimiter);
    const std::string others = relative ? "the current folder" : dir.path();
    EXPECT_EQ(result.exit_code, 0) << result.console;
    EXPECT_EQ(result.notices,
              c.notice ? CrLf({"warning: argument 2 \"" + argument +
                               "\" names the combined CSV file " + argument +
                               ", since no folder of that name exists: the other files "
                               "(default.csv, allsensors.csv, the WSWin file, tornquil.lock) go "
                               "to " +
                               others + "; write it as " + argument + d + " (with a closing " + d +
                               ") to have a folder made for all the results"})
                       : "");
    if (c.notice) {
      EXPECT_NE(result.console.find("\r\nWrote 3 lines with 3 fields to " + argument +
                                    " with 1 errors.\r\n"),
                std::string::npos)
          << result.console;
      EXPECT_TRUE(dir.Exists("june-out"));
      EXPECT_TRUE(dir.Exists("EXP06_24.csv"));
    }
  }
}

// The hint search follows no link to a directory: the folder it leads to
// may be anywhere, or lead round in a loop.
TEST(MissingNotices, TheHintSearchFollowsNoDirectoryLink) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX links are made with POSIX calls";
#else
  TempDir dir;
  dir.Write("elsewhere/202405A.CSV", kMain);
  fs::create_directories(dir.path() + "in");
  fs::create_directory_symlink(dir.path() + "elsewhere", dir.path() + "in/card");
  fs::create_directory_symlink(dir.path() + "in", dir.path() + "in/loop");
  testing::TestPlatform platform;
  const std::string in = dir.Subdirectory("in");
  EXPECT_EQ(NoMainRecordsNotice(platform, in),
            "no file named like a monthly main export (2??????.CSV, such as 202405A.CSV) is in " +
                in +
                ": there is nothing to convert; copy the station's files into that folder, or "
                "give the folder that holds them");
#endif
}

// The hint search gives up after its number of entries, wherever they stand.
TEST(MissingNotices, TheHintSearchStopsAfterItsEntries) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.Write(std::string("in/") + name, "");
  dir.Write("in/x/y/202405A.CSV", kMain);
  testing::TestPlatform platform;
  const std::string in = dir.Subdirectory("in");
  const std::string found = NoMainRecordsNotice(platform, in, 5);
  EXPECT_NE(found.find("202405A.CSV is one"), std::string::npos) << found;
  // in/ lists four entries, in/x/ one, and in/x/y/ holds the export.
  const std::string cut = NoMainRecordsNotice(platform, in, 4);
  EXPECT_EQ(cut.find("is one"), std::string::npos) << cut;
  EXPECT_NE(NoMainRecordsNotice(platform, in).find("202405A.CSV is one"), std::string::npos);
}

}  // namespace
}  // namespace tornquil
