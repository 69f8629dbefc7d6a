// The native platform layer of whichever system the tests were built for, on
// real files in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::TempDir;

std::string ReadAll(File& file) {
  std::string bytes;
  char buffer[7];  // small, so that a file takes several reads
  for (;;) {
    std::size_t got = 0;
    if (file.Read(buffer, sizeof buffer, &got) != 0 || got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

TEST(NativePlatform, FindsMatchingFilesButNoDirectories) {
  TempDir dir;
  for (const char* name :
       {"202306A.CSV", "202305a.csv", "20230.CSV", "202308C.CSVX", "x202309.CSV", "202310D.txt"}) {
    dir.Write(name, "x");
  }
  dir.Write("202307B.CSV/inside.csv", "x");  // a directory whose name matches
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  FoundEntries found;
  EXPECT_EQ(platform->FindFiles(dir.path(), "2??????.CSV", &found), 0);
  std::sort(found.files.begin(), found.files.end());
  // "20230.CSV" would match a search that lets '?' match nothing before the
  // dot; both builds take only names of the pattern's length.
  EXPECT_EQ(found.files, (std::vector<std::string>{"202305a.csv", "202306A.CSV"}));
  EXPECT_EQ(found.not_files, std::vector<std::string>{});
}

TEST(NativePlatform, FindsHiddenFiles) {
  TempDir dir;
  // A leading dot hides a file on POSIX and, by default, under Wine.
  dir.Write(".hidden.csv", "x");
  dir.Write("plain.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  FoundEntries found;
  EXPECT_EQ(platform->FindFiles(dir.path(), "*.CSV", &found), 0);
  std::sort(found.files.begin(), found.files.end());
  EXPECT_EQ(found.files, (std::vector<std::string>{".hidden.csv", "plain.csv"}));
}

TEST(NativePlatform, NoMatchIsNoFailureButASearchThatCannotBeMadeIs) {
  TempDir dir;
  dir.Write("default.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char delimiter = platform->Paths().appended_delimiter;
  FoundEntries found;
  EXPECT_EQ(platform->FindFiles(dir.path(), "2??????.CSV", &found), 0);
  EXPECT_TRUE(found.files.empty());
  // A directory that does not exist, and a file where the directory should be.
  for (const std::string& directory :
       {dir.path() + "missing" + delimiter, dir.path() + "default.csv" + delimiter}) {
    SCOPED_TRACE(directory);
    FoundEntries none;
    EXPECT_NE(platform->FindFiles(directory, "*", &none), 0);
    EXPECT_TRUE(none.files.empty());
  }
}

TEST(NativePlatform, LongPathsAreSearchedWholeOrNotAtAll) {
  TempDir dir;
#ifdef _WIN32
  // A directory Windows can still create, whose search pattern is too long.
  std::string directory = testing::MakeLongDirectory(dir.path(), 245);
#else
  std::string directory = testing::MakeLongDirectory(dir.path(), 300);
#endif
  std::ofstream(directory + "202406Allsensors_A.CSV") << "x";
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  FoundEntries found;
  int error = platform->FindFiles(directory, "2?????Allsensors_?.CSV", &found);
#ifdef _WIN32
  // The ANSI directory search takes no path past 260 characters: it fails,
  // and says so, instead of reporting a directory without files.
  EXPECT_NE(error, 0);
  EXPECT_TRUE(found.files.empty());
#else
  EXPECT_EQ(error, 0);
  EXPECT_EQ(found.files, std::vector<std::string>{"202406Allsensors_A.CSV"});
#endif
}

// Entries named like export files that are no regular files are named apart
// and never opened; links are judged by what they lead to.
TEST(NativePlatform, EntriesThatAreNoRegularFilesAreNamedApart) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, sockets and POSIX links are made with POSIX calls";
#else
  TempDir dir;
  dir.Write("202401A.CSV", "a file");
  dir.Write("sub/x", "");
  const std::string path = dir.path();
  ASSERT_EQ(::mkfifo((path + "202402A.CSV").c_str(), 0666), 0);
  std::filesystem::create_symlink(path + "202401A.CSV", path + "202403A.CSV");  // to a file
  std::filesystem::create_symlink(path + "nowhere.csv", path + "202404A.CSV");  // dangling
  std::filesystem::create_symlink(path + "202405A.CSV", path + "202405A.CSV");  // a loop
  std::filesystem::create_symlink("/dev/zero", path + "202406A.CSV");           // a device
  std::filesystem::create_symlink(path + "sub", path + "202407A.CSV");          // a directory
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  FoundEntries found;
  ASSERT_EQ(platform->FindFiles(path, "2??????.CSV", &found), 0);
  std::sort(found.files.begin(), found.files.end());
  std::sort(found.not_files.begin(), found.not_files.end());
  EXPECT_EQ(found.files, (std::vector<std::string>{"202401A.CSV", "202403A.CSV"}));
  EXPECT_EQ(found.not_files,
            (std::vector<std::string>{"202402A.CSV", "202404A.CSV", "202405A.CSV", "202406A.CSV"}));

  // Opening one by name fails at once (a FIFO without a writer would
  // otherwise wait for ever); only a missing file counts as not found.
  for (const char* name : {"202402A.CSV", "202404A.CSV", "202405A.CSV", "202406A.CSV", "sub"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<File> file;
    int error = platform->OpenForReading(path + name, &file);
    EXPECT_NE(error, 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(platform->IsNotFound(error), std::string_view(name) == "202404A.CSV");
  }
  std::unique_ptr<File> file;
  EXPECT_EQ(platform->OpenForReading(path + "202403A.CSV", &file), 0);
#endif
}

TEST(NativePlatform, OnlyAMissingFileIsNotFound) {
  TempDir dir;
  dir.Write("sub/file.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char delimiter = platform->Paths().appended_delimiter;
  std::unique_ptr<File> file;
  for (const std::string& missing :
       {dir.path() + "missing.csv", dir.path() + "gone" + delimiter + "missing.csv"}) {
    EXPECT_TRUE(platform->IsNotFound(platform->OpenForReading(missing, &file))) << missing;
  }
  EXPECT_FALSE(platform->IsNotFound(platform->OpenForReading(dir.path() + "sub", &file)));
}

TEST(NativePlatform, FileExistsOnlyForFiles) {
  TempDir dir;
  dir.Write("sub/file.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  EXPECT_TRUE(platform->FileExists(dir.path() + "sub/file.csv"));
  EXPECT_FALSE(platform->FileExists(dir.path() + "sub"));
  EXPECT_FALSE(platform->FileExists(dir.path() + "sub/other.csv"));
}

TEST(NativePlatform, SearchesOnlyDirectoriesThatExist) {
  TempDir dir;
  dir.Write("sub/file.csv", "x");
  std::filesystem::create_directories(dir.path() + "empty");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char delimiter = platform->Paths().appended_delimiter;
  EXPECT_TRUE(platform->CanSearchDirectory(dir.path()));
  EXPECT_TRUE(platform->CanSearchDirectory(dir.path() + "empty" + delimiter));
  EXPECT_TRUE(platform->CanSearchDirectory(""));  // the current directory
  EXPECT_FALSE(platform->CanSearchDirectory(dir.path() + "missing" + delimiter));
  EXPECT_FALSE(
      platform->CanSearchDirectory(dir.path() + "sub" + delimiter + "file.csv" + delimiter));
#ifdef _WIN32
  EXPECT_TRUE(platform->CanSearchDirectory("c:"));  // the drive's current directory
#endif
}

TEST(NativePlatform, TellsTheSameFileThroughOtherPaths) {
  TempDir dir;
  dir.Write("sub/file.csv", "x");
  dir.Write("sub/other.csv", "y");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char d = platform->Paths().appended_delimiter;
  const std::string sub = dir.path() + "sub" + d;
  const std::string file = sub + "file.csv";
  EXPECT_TRUE(platform->SameFile(file, file));
  EXPECT_TRUE(platform->SameFile(file, sub + ".." + d + "sub" + d + "file.csv"));
  EXPECT_TRUE(platform->SameFile(sub, dir.path() + "." + d + "sub" + d));  // directories
  EXPECT_FALSE(platform->SameFile(file, sub + "other.csv"));
  EXPECT_FALSE(platform->SameFile(file, sub + "missing.csv"));
  EXPECT_FALSE(platform->SameFile(sub, dir.path()));
  // Neither exists: the names decide, as the system resolves them.
  EXPECT_TRUE(platform->SameFile(sub + "new.csv", sub + "new.csv"));
  EXPECT_FALSE(platform->SameFile(sub + "new.csv", sub + "new2.csv"));
  std::filesystem::create_hard_link(file, sub + "hard.csv");
  EXPECT_TRUE(platform->SameFile(file, sub + "hard.csv"));
#ifdef _WIN32
  EXPECT_TRUE(platform->SameFile(file, sub + "FILE.CSV. "));
  EXPECT_TRUE(platform->SameFile(sub + "new.csv", sub + "NEW.csv."));
#else
  std::filesystem::create_symlink(file, sub + "link.csv");
  EXPECT_TRUE(platform->SameFile(file, sub + "link.csv"));
  EXPECT_FALSE(platform->SameFile(sub + "new.csv", sub + "NEW.csv"));
#endif
}

TEST(NativePlatform, NamesFilesAsTheyAreOnDisk) {
  TempDir dir;
  dir.Write("allsensors.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const std::string path = dir.path();
#ifdef _WIN32
  EXPECT_EQ(platform->NameOnDisk(path + "allsensors.csv"), "allsensors.csv");
  EXPECT_EQ(platform->NameOnDisk(path + "allsensors.csv."), "allsensors.csv");
  EXPECT_EQ(platform->NameOnDisk(path + "default.csv "), "default.csv");
  EXPECT_EQ(platform->NameOnDisk(path + "new.csv. . "), "new.csv");
  // The short alias is "ALLS~FMX.CSV" under Wine and "ALLSEN~1.CSV" where
  // Windows makes 8.3 names; a volume may have none at all.
  int aliases = 0;
  for (const char* alias : {"ALLS~FMX.CSV", "ALLSEN~1.CSV"}) {
    if (!platform->FileExists(path + alias)) continue;
    ++aliases;
    EXPECT_EQ(platform->NameOnDisk(path + alias), "allsensors.csv") << alias;
  }
  if (aliases == 0) GTEST_SKIP() << "this volume has no short names";
#else
  EXPECT_EQ(platform->NameOnDisk(path + "allsensors.csv"), "allsensors.csv");
  EXPECT_EQ(platform->NameOnDisk(path + "allsensors.csv."), "allsensors.csv.");
  EXPECT_EQ(platform->NameOnDisk("default.csv "), "default.csv ");
#endif
}

TEST(NativePlatform, LocksAFileForOneHolderAtATime) {
  TempDir dir;
  dir.Write("held.lock", "left by the user");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const std::string path = dir.path() + "held.lock";
  std::unique_ptr<File> first, second;
  int error = 0;
  ASSERT_EQ(platform->LockFile(path, &first, &error), LockResult::kLocked);
  EXPECT_EQ(platform->LockFile(path, &second, &error), LockResult::kHeldElsewhere);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(first->Close(), 0);
  EXPECT_EQ(platform->LockFile(path, &second, &error), LockResult::kLocked);
  second.reset();  // a holder that goes away releases the lock as well
  EXPECT_EQ(platform->LockFile(path, &first, &error), LockResult::kLocked);
  first.reset();
  EXPECT_EQ(dir.Read("held.lock"), "left by the user");  // opened, never emptied

  ASSERT_EQ(platform->LockFile(dir.path() + "new.lock", &first, &error), LockResult::kLocked);
  EXPECT_EQ(dir.Read("new.lock"), "");
  first.reset();

  const char d = platform->Paths().appended_delimiter;
  EXPECT_EQ(platform->LockFile(dir.path() + "missing" + d + "x.lock", &first, &error),
            LockResult::kFailed);
  EXPECT_NE(error, 0);
  EXPECT_EQ(first, nullptr);
}

TEST(NativePlatform, CreatesDirectoriesWithTheirMissingParents) {
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char delimiter = platform->Paths().appended_delimiter;
  std::vector<std::string> relative = {std::string("a") + delimiter + "b" + delimiter + "c",
                                       std::string("d") + delimiter + "e" + delimiter};
#ifdef _WIN32
  // Windows takes "/" as a delimiter as well, also mixed with "\".
  relative.push_back("f/g\\h/");
#endif
  for (const std::string& path : relative) {
    platform->CreateDirectories(dir.path() + path);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + path)) << path;
  }
  // An existing directory is left as it is.
  platform->CreateDirectories(dir.path() + relative[0]);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + relative[0]));
}

TEST(NativePlatform, FilesKeepEveryByteWrittenAndAreEmptiedWhenCreatedAgain) {
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const std::string path = dir.path() + "bytes.csv";
  const char raw[] = "a;b\r\nc\nd\re\x1a\0\xff\xe4 end";
  const std::string bytes(raw, sizeof raw - 1);  // the NUL byte inside included
  std::unique_ptr<File> file;
  ASSERT_EQ(platform->CreateForWriting(path, &file), 0);
  EXPECT_EQ(file->Write(bytes), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(dir.Read("bytes.csv"), bytes);

  ASSERT_EQ(platform->OpenForReading(path, &file), 0);
  EXPECT_EQ(ReadAll(*file), bytes);
  EXPECT_EQ(file->Close(), 0);

  ASSERT_EQ(platform->CreateForWriting(path, &file), 0);
  EXPECT_EQ(file->Write("new\r\n"), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(dir.Read("bytes.csv"), "new\r\n");
}

TEST(NativePlatform, FailuresAreReportedAsNonZeroErrorsWithADescription) {
  TempDir dir;
  dir.Write("sub/file.csv", "x");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::unique_ptr<File> file;
  int missing = platform->OpenForReading(dir.path() + "missing.csv", &file);
  EXPECT_NE(missing, 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_NE(platform->OpenForReading(dir.path() + "sub", &file), 0);
  EXPECT_NE(platform->CreateForWriting(dir.path() + "nowhere/x/new.csv", &file), 0);
  EXPECT_EQ(file, nullptr);

  std::string description = platform->DescribeError(missing);
  EXPECT_FALSE(description.empty());
  EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;

  // Writing to a file opened for reading fails and says so.
  ASSERT_EQ(platform->OpenForReading(dir.path() + "sub/file.csv", &file), 0);
  EXPECT_NE(file->Write("y"), 0);
  EXPECT_EQ(file->Close(), 0);
}

TEST(NativePlatform, WritingToAFullDeviceReportsTheError) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a device that is always full (/dev/full), which Windows does not have";
#else
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::unique_ptr<File> file;
  ASSERT_EQ(platform->CreateForWriting("/dev/full", &file), 0);
  EXPECT_EQ(file->Write("x"), 28);  // ENOSPC
  EXPECT_EQ(platform->DescribeError(28), "No space left on device");
#endif
}

TEST(NativePlatform, UsesTheDelimitersOfItsSystem) {
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  PathStyle style = platform->Paths();
#ifdef _WIN32
  EXPECT_EQ(style.appended_delimiter, '\\');
  EXPECT_EQ(style.splits_path, "\\/:");
#else
  EXPECT_EQ(style.appended_delimiter, '/');
  EXPECT_EQ(style.splits_path, "/");
#endif
}

TEST(NativePlatform, PosixHasNoRegionalSettings) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows reads the user's regional settings";
#else
  RegionalSettings settings = MakeNativePlatform()->ReadRegionalSettings();
  EXPECT_TRUE(settings.has_group_separator);
  EXPECT_EQ(settings.group_separator, ',');
  EXPECT_EQ(settings.time_separator, ':');
  EXPECT_EQ(settings.morning_designator, "AM");
  EXPECT_EQ(settings.afternoon_designator, "PM");
#endif
}

// Local time minus UTC, in whole minutes, as the bias should state it.
int MinutesAheadOfUtc(const DateTime& local, std::chrono::system_clock::time_point utc) {
  using namespace std::chrono;
  sys_days day = year{local.year} / month{static_cast<unsigned>(local.month)} /
                 static_cast<unsigned>(local.day);
  sys_time<milliseconds> local_as_utc = day + hours{local.hour} + minutes{local.minute} +
                                        seconds{local.second} + milliseconds{local.millisecond};
  milliseconds ahead = local_as_utc - time_point_cast<milliseconds>(utc);
  return static_cast<int>(round<minutes>(ahead).count());
}

TEST(NativePlatform, BiasIsTheDifferenceBetweenUtcAndTheLocalClock) {
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::chrono::system_clock::time_point utc = std::chrono::system_clock::now();
  DateTime local = platform->LocalNow();
  int bias = platform->TimeZoneBiasMinutes();
  EXPECT_EQ(MinutesAheadOfUtc(local, utc), -bias);
  EXPECT_EQ(platform->TimeZoneBiasMinutes(), bias);
}

}  // namespace
}  // namespace tornquil
