// What a run does with the files it writes: each is written under a
// temporary name and takes its final name only when it is complete, so no
// spelling, link or failure makes a run change a file it was not asked to
// write, or leave a cut file under a final name. Every case compares the
// console, the exit code and every file of the input and output directories.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/fault_platform.h"
#include "support/test_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Native;
using testing::TempDir;

using Names = std::vector<std::string>;

const std::string kBanner = CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});

// A month of main and all-sensors records.
void WriteExport(const TempDir& dir) {
  dir.Write("in/202405A.CSV", "Time,Temp\r\n2024/5/1 0:00,20.1\r\n2024/5/1 0:05,20.2\r\n");
  dir.Write("in/202405Allsensors_A.CSV",
            "Time,CH1 Temp\r\n2024/5/1 0:00,5.1\r\n2024/5/1 0:05,5.2\r\n");
}

// The files of a run of the same export into a fresh directory: what every
// committed file must hold.
std::map<std::string, std::string> GoodRun(const std::vector<std::string>& switches) {
  TempDir dir;
  WriteExport(dir);
  std::vector<std::string> args = {dir.Subdirectory("in"), dir.Subdirectory("out") + "res.csv"};
  args.insert(args.end(), switches.begin(), switches.end());
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(args, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Names("out")) files[name] = dir.Read("out/" + name);
  return files;
}

// An output path through a directory that does not exist yet leads back into
// the input directory: the directories are compared once the output
// directory has been made, so the export is refused as a name, whatever the
// spelling, and only the output directory is left behind.
TEST(CommittedOutputs, AnExportReachedThroughANewDirectoryIsRefused) {
  TempDir dir;
  WriteExport(dir);
  const auto before = dir.Snapshot();
  const std::string output = dir.path() + Native("out/../in/202405A.CSV");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({dir.Subdirectory("in"), output}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file " + output + "!\a"}));
  auto after = dir.Snapshot();
  EXPECT_EQ(after.erase("out"), 1u);
  EXPECT_EQ(after, before);
}

// A second argument naming an existing directory without its closing
// delimiter (as two folders dragged onto the program arrive) is that
// directory, not a file name that could only fail after files were written.
TEST(CommittedOutputs, AnExistingDirectoryWithoutItsDelimiterIsTheOutputDirectory) {
  TempDir dir;
  WriteExport(dir);
  fs::create_directory(dir.path() + "converted");
  const std::string converted = dir.path() + "converted";
  const char delimiter = MakeNativePlatform()->Paths().appended_delimiter;
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), converted, "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_NE(result.console.find(" and merge them to " + converted + delimiter + "\r\n"),
            std::string::npos)
      << result.console;
  EXPECT_EQ(dir.Names("converted"), (Names{"240615175003-Tornquil.csv", "EXP05_24.csv",
                                           "allsensors.csv", "default.csv", "tornquil.lock"}));
  EXPECT_EQ(dir.Names(), (Names{"converted", "in"}));
}

#ifdef _WIN32
// Folder names in argument 2 ending in blanks or dots are the folders
// Windows shows under that name: the run writes into the existing
// "converted", says so, and never makes "converted " beside it.
TEST(CommittedOutputs, FolderNamesEndingInBlanksOrDotsAreTheFoldersWindowsShows) {
  struct Case {
    const char* argument;  // below the test directory
    const char* folder;    // where the run writes, below the test directory
    Names top;             // what the test directory holds afterwards
  };
  const Case cases[] = {
      {"converted ", "converted", {"converted", "in"}},
      {"converted \\", "converted", {"converted", "in"}},
      {"converted. .\\", "converted", {"converted", "in"}},
      {"converted\\ ", "converted", {"converted", "in"}},
      {"fresh \\sub.\\", "fresh\\sub", {"converted", "fresh", "in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    WriteExport(dir);
    fs::create_directory(dir.path() + "converted");
    const std::string in = dir.Subdirectory("in");
    const std::string folder = dir.path() + c.folder + "\\";
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess({in, dir.path() + c.argument}, platform);
    EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
    EXPECT_EQ(
        result.console,
        kBanner + CrLf({"gathering all files in " + in + " and merge them to " + folder,
                        "create CSV", "copy all files together",
                        "r/w 3/2 lines with 0 errors in 1 files to " + folder + "default.csv",
                        "r/w 3/2 lines with 0 errors in 1 files to " + folder + "allsensors.csv",
                        "merging all files",
                        "Wrote 3 lines with 3 fields to " + folder +
                            "240615175003-Tornquil.csv with 0 errors."}));
    EXPECT_EQ(result.notices, "");
    EXPECT_EQ(dir.Names(), c.top);
    EXPECT_EQ(dir.Names(c.folder), (Names{"240615175003-Tornquil.csv", "allsensors.csv",
                                          "default.csv", "tornquil.lock"}));
  }
}

// Another program holds the result open, sharing reading and writing but not
// its deletion, which the rename over it needs: the run is refused before it
// writes anything (the output CSV), or before the merge (the WSWin file),
// and the held file keeps its bytes.
TEST(CommittedOutputs, AFileHeldOpenWithoutSharingItsDeletionIsRefusedUpFront) {
  for (const char* held : {"r.csv", "EXP05_24.csv"}) {
    SCOPED_TRACE(held);
    TempDir dir;
    WriteExport(dir);
    dir.Write(std::string("out/") + held, "an earlier result\r\n");
    const std::string path = dir.path() + "out\\" + held;
    // _SH_DENYNO shares reading and writing, as an editor or a spreadsheet
    // holding the file may.
    const int handle = _sopen(path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYNO);
    ASSERT_GE(handle, 0);
    const std::string in = dir.Subdirectory("in");
    const std::string out = dir.Subdirectory("out");
    testing::RunResult result = testing::RunExecutable({in, out + "r.csv", "-wswin"});
    _close(handle);
    testing::TestPlatform platform;
    EXPECT_EQ(result.exit_code, 5);
    const std::string refused = "Cannot write file " + path + "!\a";
    if (std::string(held) == "r.csv") {
      EXPECT_EQ(result.console, kBanner + CrLf({refused}));
      EXPECT_EQ(dir.Names("out"), Names{"r.csv"});
    } else {
      EXPECT_EQ(
          result.console,
          kBanner + CrLf({"gathering all files in " + in + " and merge them to " + out,
                          "create CSV, create WSWin-CSV", "copy all files together",
                          "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                          "r/w 3/2 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                          refused}));
      EXPECT_EQ(dir.Names("out"),
                (Names{"EXP05_24.csv", "allsensors.csv", "default.csv", "tornquil.lock"}));
    }
    EXPECT_EQ(result.notices, CrLf({"warning: cannot write " + path + ": " +
                                    platform.DescribeError(32) + " (error 32)"}));
    EXPECT_EQ(dir.Read(std::string("out/") + held), "an earlier result\r\n");
  }
}
#endif

// A killed run leaves its temporary files; the next run into the directory
// removes them while it holds the lock, and names none of them anywhere.
// Only names exactly as a run makes them are its leftovers: a user's file
// that the search pattern matches too stays, in whatever letter case.
TEST(CommittedOutputs, TemporaryFilesOfAKilledRunAreRemovedByTheNextRun) {
  TempDir dir;
  WriteExport(dir);
  dir.Write("out/.tornquil-4242-1.tmp", "half a file");
  dir.Write("out/.tornquil-4242-12.tmp", "half another");
  dir.Write("out/.tornquil-4242-2.TMP", "a user's file: another letter case");
  dir.Write("out/.Tornquil-final.TMP", "a user's file");
  dir.Write("out/.tornquil-notes.tmp", "a user's notes");
  dir.Write("out/.tornquil-4242-.tmp", "no number");
  dir.Write("out/tornquil-4242-1.tmp", "not ours: no leading dot");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), dir.Subdirectory("out")}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console.find(".tmp"), std::string::npos) << result.console;
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Names("out"),
            (Names{".Tornquil-final.TMP", ".tornquil-4242-.tmp", ".tornquil-4242-2.TMP",
                   ".tornquil-notes.tmp", "240615175003-Tornquil.csv", "allsensors.csv",
                   "default.csv", "tornquil-4242-1.tmp", "tornquil.lock"}));
  EXPECT_EQ(dir.Read("out/.tornquil-notes.tmp"), "a user's notes");
}

#ifndef _WIN32
// A temporary file of another user, in a folder both may write, is none of
// this run's leftovers: it may be that user's run, writing it right now
// under a lock of its own elsewhere, or a file kept on purpose.
TEST(CommittedOutputs, TemporaryFilesOfAnotherUserStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  WriteExport(dir);
  dir.Write("out/.tornquil-4242-1.tmp", "another user's");
  dir.Write("out/.tornquil-4242-2.tmp", "this user's leftover");
  const std::string theirs = dir.path() + "out/.tornquil-4242-1.tmp";
  ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), dir.Subdirectory("out")}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Names("out"), (Names{".tornquil-4242-1.tmp", "240615175003-Tornquil.csv",
                                     "allsensors.csv", "default.csv", "tornquil.lock"}));
  EXPECT_EQ(dir.Read("out/.tornquil-4242-1.tmp"), "another user's");
}
#endif

// A file Windows gives a short name only once the run has made it: the
// output named by that short name would replace the intermediate file. The
// name is looked at again just before the output takes it.
class ShortNamePlatform : public testing::TestPlatform {
 public:
  std::string NameOnDisk(const std::string& path) override {
    const std::string alias = "ALLS~FMX.CSV";
    if (path.ends_with(alias)) {
      const std::string real = path.substr(0, path.size() - alias.size()) + "allsensors.csv";
      if (FileExists(real)) return "allsensors.csv";
    }
    return TestPlatform::NameOnDisk(path);
  }
};

TEST(CommittedOutputs, AShortNameThatCameToLeadToAFileOfTheRunIsRefusedBeforeTheCommit) {
  TempDir dir;
  WriteExport(dir);
  const std::string out = dir.Subdirectory("out");
  ShortNamePlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "ALLS~FMX.CSV", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_NE(result.console.find("merging all files\r\n"), std::string::npos) << result.console;
  EXPECT_TRUE(result.console.ends_with("\r\nCannot write file " + out + "ALLS~FMX.CSV!\a\r\n"))
      << result.console;
  // Neither the output nor the WSWin file was committed; the intermediate
  // files are whole.
  const auto good = GoodRun({"-wswin"});
  EXPECT_EQ(dir.Names("out"), (Names{"allsensors.csv", "default.csv", "tornquil.lock"}));
  EXPECT_EQ(dir.Read("out/allsensors.csv"), good.at("allsensors.csv"));
}

// A run whose write fails (a full disk) keeps the earlier result: the files
// it could not finish never take their names.
TEST(CommittedOutputs, AFailedRunKeepsTheEarlierResult) {
  const std::pair<const char*, int> cases[] = {
      {"res.csv", 1}, {"EXP05_24.csv", 0}, {"default.csv", 1}};
  for (const auto& [full_at, full_after] : cases) {
    SCOPED_TRACE(full_at);
    TempDir dir;
    WriteExport(dir);
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform plain;
    ASSERT_EQ(
        testing::RunInProcess({dir.Subdirectory("in"), out + "res.csv", "-wswin"}, plain).exit_code,
        0);
    // The next month arrives; the disk is full this time.
    dir.Write("in/202406A.CSV", "Time,Temp\r\n2024/6/1 0:00,21.1\r\n");
    const auto before = dir.Snapshot();
    // The disk is full after `full_after` lines of `full_at`.
    testing::FaultPlatform platform;
    platform.faults = {
        {.operation = Operation::kWrite, .file = full_at, .nth = full_after + 1, .error = ENOSPC}};
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), out + "res.csv", "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, ENOSPC);
    EXPECT_TRUE(result.console.ends_with(CrLf({testing::IoErrorLine(out + full_at, ENOSPC)})))
        << result.console;
    // Files committed before the failure hold this run's whole content;
    // the rest are as they were. No temporary file is left.
    auto after = dir.Snapshot();
    for (const auto& [name, bytes] : after) {
      if (before.at(name) == bytes) continue;
      EXPECT_TRUE(name == "out/default.csv" || name == "out/allsensors.csv") << name;
      EXPECT_TRUE(bytes.find("2024/6/1 0:00") != std::string::npos) << name;
    }
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at("out/res.csv"), before.at("out/res.csv"));
    EXPECT_EQ(after.at("out/EXP05_24.csv"), before.at("out/EXP05_24.csv"));
  }
}

#ifndef _WIN32

// Links at the final names, to files that exist or that the run makes: a
// link is replaced by the commit, never written through, unless it has come
// to lead to a file of the run, which is refused.
TEST(CommittedOutputs, LinksAtFinalNamesAreReplacedOrRefusedButNeverWrittenThrough) {
  struct Case {
    const char* what;
    const char* link;    // below out/
    const char* target;  // where the link leads, relative to out/
    int exit_code;
    bool replaced;  // the link became the run's file
  };
  const Case cases[] = {
      {"the output CSV to default.csv, made by the run", "res.csv", "default.csv", 5, false},
      {"the output CSV to allsensors.csv, made by the run", "res.csv", "allsensors.csv", 5, false},
      {"the output CSV to an export name the run never makes", "res.csv", "../in/202407A.CSV", 0,
       true},
      {"the WSWin file to an export", "EXP05_24.csv", "../in/202405A.CSV", 0, true},
      {"the WSWin file to default.csv", "EXP05_24.csv", "default.csv", 0, true},
      {"an intermediate file to an export", "default.csv", "../in/202405A.CSV", 0, true},
      {"an intermediate file to a file of the user", "allsensors.csv", "../keep.csv", 0, true},
  };
  const auto good = GoodRun({"-wswin"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteExport(dir);
    dir.Write("keep.csv", "the user's own file\r\n");
    fs::create_directory(dir.path() + "out");
    fs::create_symlink(c.target, dir.path() + "out/" + c.link);
    auto before = dir.Snapshot();
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + "in/", dir.path() + "out/res.csv", "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.console;
    auto after = dir.Snapshot();
    // Nothing outside out/ changed, and nothing appeared there.
    for (const auto& [name, bytes] : before) {
      if (name.starts_with("out")) continue;
      EXPECT_EQ(after[name], bytes) << name;
    }
    for (const auto& [name, bytes] : after) {
      if (name.starts_with("out")) continue;
      EXPECT_TRUE(before.contains(name)) << name;
    }
    const std::string link = std::string("out/") + c.link;
    if (c.replaced) {
      EXPECT_FALSE(fs::is_symlink(dir.path() + link));
      EXPECT_EQ(after[link], good.at(c.link));
    } else {
      EXPECT_TRUE(fs::is_symlink(dir.path() + link));
      EXPECT_TRUE(result.console.ends_with("Cannot write file " + dir.path() + link + "!\a\r\n"))
          << result.console;
    }
    // What the run committed is whole.
    for (const std::string& name : dir.Names("out")) {
      if (name == c.link || name == "tornquil.lock") continue;
      EXPECT_EQ(after["out/" + name], good.at(name == "res.csv" ? "res.csv" : name)) << name;
    }
  }
}

// The lock file is the one file opened in place: a link or anything but a
// regular file of that name is refused before anything is written.
TEST(CommittedOutputs, ALockFileThatIsNoRegularFileIsRefused) {
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link");
    TempDir dir;
    WriteExport(dir);
    dir.Write("elsewhere.lock", "");
    fs::create_directory(dir.path() + "out");
    const std::string lock = dir.path() + "out/tornquil.lock";
    if (fifo) {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0);
    } else {
      fs::create_symlink("../elsewhere.lock", lock);
    }
    const auto before = dir.Snapshot();
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + "in/", dir.path() + "out/"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file " + lock + "!\a"}));
    EXPECT_EQ(result.notices,
              CrLf({"warning: " + lock +
                    " is a link or no regular file; Tornquil keeps its lock file under that "
                    "name: remove it and run again"}));
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// Run as an ordinary user (CI runs as root, whom no permission stops).
class AsOrdinaryUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && std::system("setpriv --help > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no setpriv to drop root's rights";
    }
    // The user "nobody" must reach the test directory.
    fs::permissions(dir.path(), fs::perms::all);
  }
  TempDir dir;
};

// A directory that can be listed but not searched shows its files' names
// but opens none of them: the run ends before anything is made, instead of
// passing over every export and merging what an earlier run left.
TEST_F(AsOrdinaryUser, AnInputDirectoryThatCannotBeSearchedEndsTheRun) {
  WriteExport(dir);
  dir.Write("out/default.csv", "Time,Temp\r\n2020/1/1 0:00,1.0\r\n");
  fs::permissions(dir.path() + "out", fs::perms::all);
  fs::permissions(dir.path() + "in", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read);
  const auto before = dir.Snapshot();
  testing::RunResult result = testing::RunExecutableAfter(
      testing::AsOrdinaryUser(), {dir.path() + "in/", dir.path() + "out/"});
  fs::permissions(dir.path() + "in", fs::perms::all);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console, kBanner + CrLf({"Cannot open directory " + dir.path() + "in/!\a"}));
  EXPECT_EQ(dir.Snapshot(), before);
}

// A folder the user may not write into: the run ends at the lock file, with
// the system's reason, before anything is written.
TEST_F(AsOrdinaryUser, AnOutputDirectoryThatCannotBeWrittenEndsTheRunAtTheLockFile) {
  WriteExport(dir);
  fs::create_directory(dir.path() + "ro");
  fs::permissions(dir.path() + "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  const auto before = dir.Snapshot();
  testing::RunResult result = testing::RunExecutableAfter(testing::AsOrdinaryUser(),
                                                          {dir.path() + "in/", dir.path() + "ro/"});
  EXPECT_EQ(result.exit_code, 5);
  const std::string lock = dir.path() + "ro/tornquil.lock";
  EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file " + lock + "!\a"}));
  testing::TestPlatform platform;
  EXPECT_EQ(result.notices,
            CrLf({"warning: cannot write " + lock + ": " + platform.DescribeError(EACCES) +
                  " (error " + std::to_string(EACCES) + ")"}));
  EXPECT_EQ(dir.Snapshot(), before);
  // A final name the user may not write is refused the same way, up front.
  fs::permissions(dir.path() + "ro", fs::perms::all);
  dir.Write("ro/default.csv", "read-only\r\n");
  fs::permissions(dir.path() + "ro/default.csv",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  result = testing::RunExecutableAfter(testing::AsOrdinaryUser(),
                                       {dir.path() + "in/", dir.path() + "ro/"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console,
            kBanner + CrLf({"Cannot write file " + dir.path() + "ro/default.csv!\a"}));
  EXPECT_EQ(dir.Read("ro/default.csv"), "read-only\r\n");
}

// Intermediate files this run does not write are not looked at: a
// read-only soilsensor3.csv, or a folder named Sensor.csv, left beside a
// newer export stops nothing and stays as it was.
TEST_F(AsOrdinaryUser, FilesTheRunDoesNotWriteAreNotLookedAt) {
  WriteExport(dir);
  fs::create_directories(dir.path() + "o/Sensor.csv");
  dir.Write("o/soilsensor3.csv", "read-only\r\n");
  fs::permissions(dir.path() + "o", fs::perms::all);
  fs::permissions(dir.path() + "o/soilsensor3.csv",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string in = dir.path() + "in/";
  const std::string o = dir.path() + "o/";
  testing::RunResult result =
      testing::RunExecutableAfter(testing::AsOrdinaryUser(), {in, o + "r.csv"});
  EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
  EXPECT_EQ(result.console,
            kBanner + CrLf({"gathering all files in " + in + " and merge them to " + o,
                            "create CSV", "copy all files together",
                            "r/w 3/2 lines with 0 errors in 1 files to " + o + "default.csv",
                            "r/w 3/2 lines with 0 errors in 1 files to " + o + "allsensors.csv",
                            "merging all files",
                            "Wrote 3 lines with 3 fields to " + o + "r.csv with 0 errors."}));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Names("o"), (Names{"Sensor.csv", "allsensors.csv", "default.csv", "r.csv",
                                   "soilsensor3.csv", "tornquil.lock"}));
  EXPECT_EQ(dir.Read("o/soilsensor3.csv"), "read-only\r\n");
  EXPECT_EQ(dir.Read("o/r.csv"),
            CrLf({"Time,Temp,CH1 Temp", "2024/5/1 0:00,20.1,5.1", "2024/5/1 0:05,20.2,5.2"}));
  EXPECT_TRUE(fs::is_directory(dir.path() + "o/Sensor.csv"));
}

// A file-size limit fails the write that passes it, like a full disk: the
// run ends with its line and EFBIG, and leaves no cut file.
TEST(CommittedOutputs, AFileSizeLimitEndsTheRunWithItsLine) {
  TempDir dir;
  WriteExport(dir);
  std::string big = "Time,Temp\r\n";
  for (int minute = 0; minute < 5000; ++minute) {
    big += "2024/5/" + std::to_string(2 + minute / 1440) + " " + std::to_string(minute / 60 % 24) +
           ":" + std::to_string(minute % 60) + ",20.1,padding to make the file grow\r\n";
  }
  dir.Write("in/202405B.CSV", big);
  testing::RunResult result =
      testing::RunExecutableAfter("ulimit -f 64;", {dir.path() + "in/", dir.path() + "out/"});
  EXPECT_EQ(result.exit_code, EFBIG);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"", testing::IoErrorLine(dir.path() + "out/default.csv", EFBIG)})))
      << result.console;
  EXPECT_EQ(dir.Names("out"), Names{"tornquil.lock"});
}

// A damaged card can hold a gigabyte without a line end. A line that does
// not fit into the memory left fails as a read of its file: the run ends
// with the I/O error line and ENOMEM, and leaves no temporary file. Run
// under a memory limit, so neither under AddressSanitizer, whose shadow
// memory the limit would take, nor under Wine.
TEST(CommittedOutputs, ALineLongerThanTheMemoryLeftEndsTheRunWithItsLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a memory limit and AddressSanitizer do not go together";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "a memory limit and AddressSanitizer do not go together";
#endif
#endif
  TempDir dir;
  std::string line = "Time,Temp\r\n2024/5/1 0:00,";
  line.append(std::size_t{160} << 20, '7');  // 160 MB, no line end
  dir.Write("in/202405A.CSV", line);
  line = std::string();
  testing::RunResult result =
      testing::RunExecutableAfter("ulimit -v 100000;", {dir.path() + "in/", dir.path() + "out/"});
  EXPECT_EQ(result.exit_code, ENOMEM);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"", testing::IoErrorLine(dir.path() + "in/202405A.CSV", ENOMEM)})))
      << result.console;
  EXPECT_EQ(dir.Names("out"), Names{"tornquil.lock"});
}

#endif  // !_WIN32

}  // namespace
}  // namespace tornquil
