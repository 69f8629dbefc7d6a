// Runs into a folder that other users may write: nobody else can feed a run
// a file, have it read through a link, block it unnamed, or swap the folder
// it writes into. Each case plants its entries as another user (uid 65534)
// in a sticky folder that everyone may write, as /tmp is, and runs Tornquil
// as root and as an ordinary user (uid 65533); beside them the shared uses
// that must keep working. They need root to play the users, and are skipped
// without it. Every case compares the console, the notices, the exit code
// and every entry of the folders involved.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::TempDir;

const std::string kBanner = CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});

// The user who plants entries, and the ordinary user whose run they aim at.
const std::string kOther = "setpriv --reuid=65534 --regid=65534 --clear-groups";
const std::string kUser = "setpriv --reuid=65533 --regid=65533 --clear-groups";
constexpr uid_t kOtherId = 65534;
constexpr uid_t kUserId = 65533;
// Two members of a group (gid 64000) that shares one folder, writing files
// the group may write, as such a group sets its umask.
const std::string kFirstMember = "umask 002; setpriv --reuid=65531 --regid=65531 --groups=64000";
const std::string kSecondMember = "umask 002; setpriv --reuid=65532 --regid=65532 --groups=64000";
constexpr gid_t kGroupId = 64000;
constexpr uid_t kSecondMemberId = 65532;

const std::string kMain = "Time,Temp\r\n2024/5/1 0:00,20.1\r\n2024/5/1 0:05,20.2\r\n";
const std::string kAllSensors = "Time,CH1 Temp\r\n2024/5/1 0:00,5.1\r\n2024/5/1 0:05,5.2\r\n";

// The bytes a run over kMain and kAllSensors writes: the intermediate files
// as the exports hold them, and the combined CSV.
const std::string kCombined =
    "Time,Temp,CH1 Temp\r\n2024/5/1 0:00,20.1,5.1\r\n2024/5/1 0:05,20.2,5.2\r\n";

// A shell command run as `user` (a setpriv prefix).
void As(const std::string& user, const std::string& command) {
  const std::string line = user + " sh -c '" + command + "'";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

uid_t OwnerOf(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// The console of a good run of the two exports from `in` into `out`, the
// combined CSV named `result`.
std::string GoodConsole(const std::string& in, const std::string& out, const std::string& result) {
  return kBanner + CrLf({"gathering all files in " + in + " and merge them to " + out, "create CSV",
                         "copy all files together",
                         "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                         "r/w 3/2 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                         "merging all files",
                         "Wrote 3 lines with 3 fields to " + out + result + " with 0 errors."});
}

// The entries a good run leaves in the folder `out` (relative to the test
// directory), beside `beside`.
std::map<std::string, std::string> GoodFiles(const std::string& out,
                                             std::map<std::string, std::string> beside = {}) {
  beside[out + "/default.csv"] = kMain;
  beside[out + "/allsensors.csv"] = kAllSensors;
  beside[out + "/res.csv"] = kCombined;
  beside[out + "/tornquil.lock"] = "";
  return beside;
}

class SharedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "playing other users takes root";
    if (std::system("setpriv --help > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    // The exports, readable by everyone; the shared folder, writable by
    // everyone and sticky.
    dir.Write("in/202405A.CSV", kMain);
    dir.Write("in/202405Allsensors_A.CSV", kAllSensors);
    fs::create_directory(dir.path() + "sh");
    fs::permissions(dir.path() + "sh", fs::perms::all | fs::perms::sticky_bit);
  }

  std::string Path(const std::string& name) const { return dir.path() + name; }

  // The entries of the test directory before any run: the exports and the
  // shared folder.
  std::map<std::string, std::string> Untouched() const {
    return {{"in", "<directory>"},
            {"in/202405A.CSV", kMain},
            {"in/202405Allsensors_A.CSV", kAllSensors},
            {"sh", "<directory>"}};
  }

  // The run of `runner` ("" for root) from in/ into `out`.
  testing::RunResult Run(const std::string& runner, const std::string& out,
                         const std::string& in = "in/") {
    const std::vector<std::string> args = {Path(in), Path(out)};
    return runner.empty() ? testing::RunExecutable(args)
                          : testing::RunExecutableAfter(runner, args);
  }

  // The message that refuses `path`, and the notice that says why.
  static std::string Refused(const std::string& path) {
    return kBanner + CrLf({"Cannot write file " + path + "!\a"});
  }
  static std::string ForeignFile(const std::string& path) {
    return CrLf({"warning: " + path +
                 " belongs to nobody: Tornquil uses no file that another user may have put in "
                 "its folder; remove it or use a fresh folder"});
  }
  static std::string ForeignLink(const std::string& path) {
    return CrLf({"warning: " + path +
                 " is a link of nobody: Tornquil follows no link that another user may have put "
                 "in its folder; remove it or use a fresh folder"});
  }

  // The same run as root and as the ordinary user: both are refused, and
  // leave every entry as it was.
  void ExpectBothRefused(const std::string& out, const std::string& path,
                         const std::string& notices) {
    for (const std::string& runner : {std::string(), kUser}) {
      SCOPED_TRACE(runner.empty() ? "as root" : "as an ordinary user");
      const auto before = dir.Snapshot();
      testing::RunResult result = Run(runner, out);
      EXPECT_EQ(result.exit_code, 5);
      EXPECT_EQ(result.console, Refused(path));
      EXPECT_EQ(result.notices, notices);
      EXPECT_EQ(dir.Snapshot(), before);
    }
  }

  TempDir dir;
};

// a) Another user's allsensors.csv, planted where an export without
// all-sensors files would take it for one left by an earlier run, is never
// joined into the result.
TEST_F(SharedFolders, AFileAnotherUserPlantedIsNeitherReadNorReplaced) {
  fs::remove(Path("in/202405Allsensors_A.CSV"));
  As(kOther, "printf \"Time,CH1 Temp\\r\\nEVIL,99.9\\r\\n\" > " + Path("sh/allsensors.csv"));
  ExpectBothRefused("sh/", Path("sh/allsensors.csv"), ForeignFile(Path("sh/allsensors.csv")));
  // With all-sensors files in the export the run would replace it, which
  // the sticky folder forbids the ordinary user: refused up front as well,
  // not at the end with the result unwritten.
  dir.Write("in/202405Allsensors_A.CSV", kAllSensors);
  const auto before = dir.Snapshot();
  testing::RunResult result = Run(kUser, "sh/res.csv");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console, Refused(Path("sh/allsensors.csv")));
  EXPECT_EQ(result.notices, ForeignFile(Path("sh/allsensors.csv")));
  EXPECT_EQ(dir.Snapshot(), before);
  // Root may replace it, and does: nothing of it is read.
  result = Run("", "sh/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("sh/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Snapshot(), GoodFiles("sh", Untouched()));
  EXPECT_EQ(OwnerOf(Path("sh/allsensors.csv")), 0u);
}

// b) A link that another user planted, to a file only root may read: no
// byte of that file reaches a result, however the run is started.
TEST_F(SharedFolders, ALinkAnotherUserPlantedIsNeverFollowed) {
  dir.Write("secret", "Time,root only\r\n2024/5/1 0:00,secret\r\n");
  fs::permissions(Path("secret"), fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(Path("in/202405Allsensors_A.CSV"));
  As(kOther, "ln -s " + Path("secret") + " " + Path("sh/allsensors.csv"));
  ExpectBothRefused("sh/", Path("sh/allsensors.csv"), ForeignLink(Path("sh/allsensors.csv")));
  // The same at a name that the run writes.
  dir.Write("in/202405Allsensors_A.CSV", kAllSensors);
  ExpectBothRefused("sh/", Path("sh/allsensors.csv"), ForeignLink(Path("sh/allsensors.csv")));
}

// c) A lock file that another user keeps locked stops every run, as a lock
// must; the notice says whose file it is.
TEST_F(SharedFolders, ALockHeldByAnotherRunNamesTheLockFilesOwner) {
  As(kOther, "touch " + Path("sh/tornquil.lock"));
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::unique_ptr<File> holder;
  int error = 0;
  EntryFacts lock_file;
  ASSERT_EQ(
      platform->LockFile(OutputFolder{}, Path("sh/tornquil.lock"), &holder, &error, &lock_file),
      LockResult::kLocked);
  const std::string lock = Path("sh/tornquil.lock");
  ExpectBothRefused("sh/", lock,
                    CrLf({"warning: " + lock +
                          " is held by another run into this folder (the file belongs to nobody); "
                          "run again when it has ended, or use another folder"}));
  // Let go, the same file serves this user's run as its lock.
  holder.reset();
  testing::RunResult result = Run(kUser, "sh/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("sh/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Snapshot(), GoodFiles("sh", Untouched()));
  EXPECT_EQ(OwnerOf(lock), kOtherId);
}

// d) The output folder that the user names, made first by another user: a
// link to another folder of the user's is not followed, and a folder of
// that user's own, into which they could swap the result afterwards, is not
// written into.
TEST_F(SharedFolders, AnOutputFolderOfAnotherUserIsRefused) {
  fs::create_directory(Path("mine"));
  dir.Write("mine/EXP05_24.csv", "the user's own\r\n");
  dir.Write("mine/default.csv", "the user's own\r\n");
  ASSERT_EQ(::chown(Path("mine").c_str(), kUserId, kUserId), 0);
  As(kOther, "ln -s " + Path("mine") + " " + Path("sh/out"));
  ExpectBothRefused("sh/out/", Path("sh/out/"),
                    CrLf({"warning: " + Path("sh/out/") +
                          " is a link of nobody: Tornquil writes into no folder that another "
                          "user's link leads to; use a folder of your own"}));
  As(kOther,
     "rm " + Path("sh/out") + "; mkdir " + Path("sh/out") + "; chmod 777 " + Path("sh/out"));
  ExpectBothRefused("sh/out/", Path("sh/out/"),
                    CrLf({"warning: " + Path("sh/out/") +
                          " belongs to nobody, who could change or replace what Tornquil writes "
                          "there; use a folder of your own, or one of a group you are in that "
                          "others may not write"}));
}

// The user's own folder in the shared one: made by the run, existing, or
// reached through the user's own link.
TEST_F(SharedFolders, TheUsersOwnFolderMadeExistingOrLinked) {
  testing::RunResult result = Run(kUser, "sh/new/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("sh/new/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(OwnerOf(Path("sh/new")), kUserId);
  EXPECT_EQ(OwnerOf(Path("sh/new/res.csv")), kUserId);

  As(kUser, "mkdir " + Path("sh/mine") + "; ln -s " + Path("sh/mine") + " " + Path("sh/link"));
  result = Run(kUser, "sh/mine/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("sh/mine/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  // Through the link the run finds its own files of the run before, and
  // replaces them.
  result = Run(kUser, "sh/link/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("sh/link/"), "res.csv"));
  EXPECT_EQ(result.notices, "");

  auto expected = GoodFiles("sh/mine", GoodFiles("sh/new", Untouched()));
  expected["sh/new"] = "<directory>";
  expected["sh/mine"] = "<directory>";
  expected["sh/link"] = "-> " + Path("sh/mine");
  EXPECT_EQ(dir.Snapshot(), expected);
}

// A folder that a group shares (root's, the group's to write, setgid): the
// second member's run replaces every file of the first member's run.
TEST_F(SharedFolders, AGroupSharedFolderServesEachMember) {
  fs::create_directory(Path("group"));
  ASSERT_EQ(::chown(Path("group").c_str(), 0, kGroupId), 0);
  ASSERT_EQ(::chmod(Path("group").c_str(), 02775), 0);
  for (const std::string& member : {kFirstMember, kSecondMember}) {
    testing::RunResult result = Run(member, "group/res.csv");
    EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
    EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("group/"), "res.csv"));
    EXPECT_EQ(result.notices, "");
  }
  auto expected = GoodFiles("group", Untouched());
  expected["group"] = "<directory>";
  EXPECT_EQ(dir.Snapshot(), expected);
  for (const char* name : {"default.csv", "allsensors.csv", "res.csv"}) {
    EXPECT_EQ(OwnerOf(Path("group/") + name), kSecondMemberId) << name;
  }
}

// Root runs into a user's private folder after the user ran there: the
// user's files are replaced, and one left by the user's run takes part as
// any left-over file does.
TEST_F(SharedFolders, RootRunsIntoAUsersPrivateFolder) {
  fs::create_directories(Path("home/user"));
  ASSERT_EQ(::chown(Path("home/user").c_str(), kUserId, kUserId), 0);
  testing::RunResult result = Run(kUser, "home/user/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  result = Run("", "home/user/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("in/"), Path("home/user/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(OwnerOf(Path("home/user/res.csv")), 0u);

  // Without all-sensors files, the user's allsensors.csv is used (put in
  // place of root's, which the user may not write but may replace).
  As(kUser, "printf \"Time,CH1 Temp\\r\\n2024/5/1 0:00,7.7\\r\\n\" > " + Path("home/user/new") +
                "; mv -f " + Path("home/user/new") + " " + Path("home/user/allsensors.csv"));
  fs::remove(Path("in/202405Allsensors_A.CSV"));
  result = Run("", "home/user/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.notices,
            CrLf({"warning: " + Path("home/user/allsensors.csv") +
                  " is left from an earlier run and takes part in this one: this run found no "
                  "input for it"}));
  EXPECT_EQ(dir.Read("home/user/res.csv"),
            "Time,Temp,CH1 Temp\r\n2024/5/1 0:00,20.1,7.7\r\n2024/5/1 0:05,20.2\r\n");
  const std::string out = Path("home/user/");
  EXPECT_EQ(result.console,
            kBanner + CrLf({"gathering all files in " + Path("in/") + " and merge them to " + out,
                            "create CSV", "copy all files together",
                            "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                            "r/w 0/0 lines with 0 errors in 0 files to " + out + "allsensors.csv",
                            "merging all files",
                            "Wrote 3 lines with 3 fields to " + out + "res.csv with 1 errors."}));
}

// The exports may belong to anyone: reading another user's is allowed.
TEST_F(SharedFolders, TheExportsOfAnotherUserAreRead) {
  As(kOther, "mkdir " + Path("sh/theirs") + "; cp " + Path("in/202405A.CSV") + " " +
                 Path("in/202405Allsensors_A.CSV") + " " + Path("sh/theirs/"));
  testing::RunResult result = Run(kUser, "sh/mine/res.csv", "sh/theirs/");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(Path("sh/theirs/"), Path("sh/mine/"), "res.csv"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Read("sh/mine/res.csv"), kCombined);
}

// A temporary file of another user's name pattern is left alone: only the
// user's own are taken for what a killed run of theirs left.
TEST_F(SharedFolders, OnlyTheUsersOwnTemporaryFilesAreRemoved) {
  As(kUser, "mkdir " + Path("sh/mine") + "; chmod 1777 " + Path("sh/mine") + "; touch " +
                Path("sh/mine/.tornquil-1-1.tmp"));
  As(kOther, "touch " + Path("sh/mine/.tornquil-2-1.tmp"));
  testing::RunResult result = Run(kUser, "sh/mine/res.csv");
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(dir.Names("sh/mine"),
            (std::vector<std::string>{".tornquil-2-1.tmp", "allsensors.csv", "default.csv",
                                      "res.csv", "tornquil.lock"}));
}

// Swaps the output folder for a link to another folder once the run has
// opened and checked it, as another user could where the folder above is
// theirs to write.
class SwapAfterChecksPlatform : public testing::TestPlatform {
 public:
  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override {
    fs::rename(out, held);
    fs::create_directory_symlink(elsewhere, out);
    return TestPlatform::LockFile(folder, path, holder, error, lock_file);
  }
  std::string out, held, elsewhere;
};

// Once checked, the output folder is the folder the run writes into, down to
// the lock file and the last commit, whatever is put in place of its path.
TEST(OutputFolderHeld, AFolderSwappedAfterTheChecksChangesNothing) {
  TempDir dir;
  dir.Write("in/202405A.CSV", kMain);
  dir.Write("in/202405Allsensors_A.CSV", kAllSensors);
  dir.Write("elsewhere/default.csv", "the user's other data\r\n");
  fs::create_directory(dir.path() + "out");
  SwapAfterChecksPlatform platform;
  platform.out = dir.path() + "out";
  platform.held = dir.path() + "held";
  platform.elsewhere = dir.path() + "elsewhere";
  testing::RunResult result =
      testing::RunInProcess({dir.path() + "in/", dir.path() + "out/res.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console, GoodConsole(dir.path() + "in/", dir.path() + "out/", "res.csv"));
  EXPECT_EQ(result.notices, "");
  auto expected = GoodFiles("held", {{"in", "<directory>"},
                                     {"in/202405A.CSV", kMain},
                                     {"in/202405Allsensors_A.CSV", kAllSensors},
                                     {"held", "<directory>"},
                                     {"elsewhere", "<directory>"},
                                     {"elsewhere/default.csv", "the user's other data\r\n"},
                                     {"out", "-> " + dir.path() + "elsewhere"}});
  EXPECT_EQ(dir.Snapshot(), expected);
}

// Says that allsensors.csv, once the run opens it to read, belongs to
// another user: a file put there after the checks.
class ForeignAtReadPlatform : public testing::TestPlatform {
 public:
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    const int error = TestPlatform::OpenInFolder(folder, path, file, entry);
    if (path.ends_with("allsensors.csv")) entry->owner = kStranger;
    return error;
  }
  static constexpr UserId kStranger = 1999999999;
};

// A file of another user met as the run reads it is not read: the run ends
// there, and no result is written.
TEST(OutputFolderHeld, AFileOfAnotherUserMetWhenReadIsNotRead) {
  TempDir dir;
  dir.Write("in/202405A.CSV", kMain);
  dir.Write("out/allsensors.csv", kAllSensors);
  ForeignAtReadPlatform platform;
  const std::string out = dir.path() + "out/";
  testing::RunResult result =
      testing::RunInProcess({dir.path() + "in/", out + "res.csv"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(
      result.console,
      kBanner + CrLf({"gathering all files in " + dir.path() + "in/ and merge them to " + out,
                      "create CSV", "copy all files together",
                      "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                      "r/w 0/0 lines with 0 errors in 0 files to " + out + "allsensors.csv",
                      "merging all files", "Cannot write file " + out + "allsensors.csv!\a"}));
  EXPECT_EQ(result.notices,
            CrLf({"warning: " + out +
                  "allsensors.csv belongs to uid 1999999999: Tornquil uses no file that another "
                  "user may have put in its folder; remove it or use a fresh folder"}));
  EXPECT_EQ(dir.Names("out"),
            (std::vector<std::string>{"allsensors.csv", "default.csv", "tornquil.lock"}));
  EXPECT_EQ(dir.Read("out/allsensors.csv"), kAllSensors);
}

}  // namespace
}  // namespace tornquil

#endif  // !_WIN32
