// A final name among the system's own files is refused before anything is
// written, like /dev/null today: an output folder on proc, sysfs or devpts,
// or on the file system of /dev itself, and a final name that is a link
// leading there. A commit would otherwise replace /dev/stdout, or a
// process's file, with a regular file. A tmpfs as such is an ordinary place
// to write (/tmp and /run/user are one on many machines).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

#ifndef _WIN32
namespace fs = std::filesystem;
using testing::CrLf;
using testing::TempDir;

const std::string kBanner = CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});
const std::string kMain = CrLf({"Time,Temp", "2024/6/1 0:00,20.1", "2024/6/1 0:05,20.2"});
const std::string kExtra = CrLf({"Time,CH1 Temp", "2024/6/1 0:00,5.1", "2024/6/1 0:05,5.2"});

void WriteExport(const TempDir& dir) {
  dir.Write("in/202406A.CSV", kMain);
  dir.Write("in/202406Allsensors_A.CSV", kExtra);
}

std::string Notice(const std::string& path) {
  return "warning: cannot write " + path +
         ": it lies in or leads into the system's own files (/dev, /proc, /sys), which Tornquil "
         "never replaces\r\n";
}

TEST(SystemFolders, AnOutputFolderOnProcSysfsOrDevptsIsRefused) {
  std::vector<std::string> folders = {"/proc/self/", "/proc/", "/sys/kernel/", "/sys/"};
  if (fs::is_directory("/dev/pts")) folders.push_back("/dev/pts/");
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    TempDir dir;
    WriteExport(dir);
    const auto before = dir.Snapshot();
    const std::string output = folder + "r.csv";
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), output, "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file " + output + "!\a"}));
    EXPECT_EQ(result.notices, Notice(output));
    EXPECT_FALSE(fs::exists(folder + "tornquil.lock"));
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// A link's target is followed hop by hop: /dev/stdout leads to
// /proc/self/fd/1 and on to whatever the console is; any hop among the
// system's files refuses the name. The link itself stays.
TEST(SystemFolders, AFinalNameThatIsALinkIntoThemIsRefused) {
  struct Case {
    const char* name;
    const char* target;
  };
  const Case cases[] = {
      {"r.csv", "/proc/self/fd/1"},
      {"r.csv", "/dev/stdout"},
      {"default.csv", "/proc/self/fd/2"},
      {"allsensors.csv", "/sys/kernel/notes"},
      {"r.csv", "hop.csv"},  // a link to a link into /proc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.target);
    TempDir dir;
    WriteExport(dir);
    fs::create_directories(dir.path() + "out");
    fs::create_symlink("/proc/self/fd/1", dir.path() + "out/hop.csv");
    fs::create_symlink(c.target, dir.path() + "out/" + c.name);
    const auto before = dir.Snapshot();
    const std::string path = dir.path() + "out/" + c.name;
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), dir.path() + "out/r.csv"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file " + path + "!\a"}));
    EXPECT_EQ(result.notices, Notice(path));
    EXPECT_EQ(dir.Snapshot(), before);
    EXPECT_EQ(fs::read_symlink(path), c.target);
  }
}

// Names of the run that it does not write now, such as Sensor.csv beside a
// newer export, are not looked at.
TEST(SystemFolders, ALinkTheRunDoesNotWriteIsLeftAlone) {
  TempDir dir;
  WriteExport(dir);
  fs::create_directories(dir.path() + "out");
  fs::create_symlink("/proc/self/fd/1", dir.path() + "out/Sensor.csv");
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "r.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"Sensor.csv", "allsensors.csv",
                                                        "default.csv", "r.csv", "tornquil.lock"}));
  EXPECT_EQ(fs::read_symlink(dir.path() + "out/Sensor.csv"), "/proc/self/fd/1");
}

// Whether this process may make a private mount namespace (root, or a
// system that lets users have one); the tests below need one.
bool CanUnshareMounts() {
  return std::system("unshare -m true >/dev/null 2>&1") == 0;
}

// In a private mount namespace, with a tmpfs over /dev as on a machine
// whose /dev is devtmpfs: `tornquil in/ /dev/stdout > result` is refused,
// and /dev holds nothing of the run afterwards.
TEST(SystemFolders, DevStdoutInAPrivateDevIsRefused) {
  if (!CanUnshareMounts()) GTEST_SKIP() << "no private mount namespace here";
  TempDir dir;
  WriteExport(dir);
  const auto before = dir.Snapshot();
  const std::string listing = dir.path() + "dev-after";
  const std::string prefix =
      "unshare -m sh -c 'mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 && "
      "ln -s /proc/self/fd/1 /dev/stdout || exit 99; \"$0\" \"$@\"; code=$?; ls -A /dev > " +
      listing + "; exit $code'";
  testing::RunResult result =
      testing::RunExecutableAfter(prefix, {dir.Subdirectory("in"), "/dev/stdout", "-wswin"});
  if (result.exit_code == 99) GTEST_SKIP() << "no tmpfs can be put over /dev here";
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console, kBanner + CrLf({"Cannot write file /dev/stdout!\a"}));
  EXPECT_EQ(result.notices, Notice("/dev/stdout"));
  EXPECT_EQ(dir.Read("dev-after"), "null\nstdout\n");
  fs::remove(listing);
  EXPECT_EQ(dir.Snapshot(), before);
}

// A tmpfs that is not /dev is written like any folder.
TEST(SystemFolders, AnOutputFolderOnATmpfsIsWritten) {
  if (!CanUnshareMounts()) GTEST_SKIP() << "no private mount namespace here";
  TempDir dir;
  WriteExport(dir);
  fs::create_directories(dir.path() + "out");
  const std::string out = dir.Subdirectory("out");
  const std::string listing = dir.path() + "out-after";
  const std::string prefix = "unshare -m sh -c 'mount -t tmpfs tmpfs " + out +
                             " || exit 99; \"$0\" \"$@\"; code=$?; ls -A " + out + " > " + listing +
                             "; cat " + out + "r.csv >> " + listing + "; exit $code'";
  testing::RunResult result =
      testing::RunExecutableAfter(prefix, {dir.Subdirectory("in"), out + "r.csv"});
  if (result.exit_code == 99) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
  EXPECT_EQ(result.notices, "");
  EXPECT_TRUE(result.console.ends_with(CrLf(
      {"merging all files", "Wrote 3 lines with 3 fields to " + out + "r.csv with 0 errors."})))
      << result.console;
  EXPECT_EQ(dir.Read("out-after"),
            "allsensors.csv\ndefault.csv\nr.csv\ntornquil.lock\n" +
                CrLf({"Time,Temp,CH1 Temp", "2024/6/1 0:00,20.1,5.1", "2024/6/1 0:05,20.2,5.2"}));
  EXPECT_EQ(dir.Names("out"), std::vector<std::string>{});  // the tmpfs is gone with its files
}
#endif

}  // namespace
}  // namespace tornquil
