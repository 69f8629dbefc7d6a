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
#include "platform/wildcard.h"
#include "support/test_platform.h"

#ifndef _WIN32
#include <errno.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::TempDir;

// Names reached by their whole paths, as the stages are driven in tests.
const OutputFolder kByPath;

// Collects what is left of the file until a read reports zero bytes. A failed read ends the loop
// the same way, so a caller sees a failure only as missing bytes. The 18 bytes written further
// down take at least three reads of up to 7 bytes, plus the empty one that marks the end.
std::string ReadAll(File& file) {
  std::string bytes;
  char buffer[7];  // small, so that a file takes several reads
  for (;;) {
    std::size_t got = 0;
    if (file.Read(buffer, sizeof buffer, &got) != 0 || got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

// The pattern asks for "2", six more characters and ".CSV", in either letter case. Each rejected
// name breaks one part of it: "20230.CSV" has five characters before the dot instead of seven,
// "202308C.CSVX" has one too many after it, "x202309.CSV" starts wrongly and "202310D.txt" has
// another extension.
TEST(NativePlatform, FindsMatchingFilesButNoDirectories) {
  TempDir dir;
  for (const char* name :
       {"202306A.CSV", "202305a.csv", "20230.CSV", "202308C.CSVX", "x202309.CSV", "202310D.txt"}) {
    dir.Write(name, "x");
  }
  dir.Write("202307B.CSV/inside.csv", "x");  // a directory whose name matches
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  FoundEntries found;
  // The result is sorted before it is compared, so the test does not depend on the order in which
  // the system lists a directory.
  EXPECT_EQ(platform->FindFiles(dir.path(), "2??????.CSV", &found), 0);
  std::sort(found.files.begin(), found.files.end());
  // "20230.CSV" would match a search that lets '?' match nothing before the
  // dot; both builds take only names of the pattern's length.
  EXPECT_EQ(found.files, (std::vector<std::string>{"202305a.csv", "202306A.CSV"}));
  // A directory is left out of both lists. It is not named among the entries that are no files,
  // even though its name matches.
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

// Callers tell "nothing there" from "could not look" by the return value alone, since the list of
// files is empty in both cases.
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
    // A fresh result for each directory, so that an empty list speaks for this search and not for
    // an earlier one.
    FoundEntries none;
    EXPECT_NE(platform->FindFiles(directory, "*", &none), 0);
    EXPECT_TRUE(none.files.empty());
  }
}

// The pattern adds 22 characters to the directory. On Windows that takes the search past the limit
// although the directory itself could be created; elsewhere the same search has to succeed.
TEST(NativePlatform, LongPathsAreSearchedWholeOrNotAtAll) {
  TempDir dir;
#ifdef _WIN32
  // A directory Windows can still create, whose search pattern is too long.
  std::string directory = testing::MakeLongDirectory(dir.path(), 245);
#else
  std::string directory = testing::MakeLongDirectory(dir.path(), 300);
#endif
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // written and closed before the search starts.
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
  // A link to a directory is listed apart from directories.
  EXPECT_EQ(found.directory_links, std::vector<std::string>{"202407A.CSV"});
  EXPECT_TRUE(found.directories.empty());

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

// The second path lacks its directory as well as its file. Windows has separate error codes for a
// missing file and a missing path, so IsNotFound has to accept both; POSIX reports ENOENT for
// either.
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
  // A directory is there but cannot be read as a file, so whatever the open returns must not pass
  // for a missing file.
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

// Paths are given with their trailing delimiter, as FindFiles gets them. An empty directory can be
// searched, which sets it apart from a missing one, and a file name followed by a delimiter is no
// directory.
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

// When both paths exist, identity is a matter of what they lead to and not of their spelling. When
// one exists and the other does not, they differ. When neither exists, only the names are left to
// compare.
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
  // A hard link is a second name of equal standing, so resolving the paths would still give two
  // different names. The answer has to come from the identity of the file itself.
  std::filesystem::create_hard_link(file, sub + "hard.csv");
  EXPECT_TRUE(platform->SameFile(file, sub + "hard.csv"));
#ifdef _WIN32
  // Windows ignores letter case and drops dots and spaces at the end of a name, so "FILE.CSV. "
  // opens file.csv. The next check wants the same rule for names that do not exist yet, where no
  // file can be asked.
  EXPECT_TRUE(platform->SameFile(file, sub + "FILE.CSV. "));
  EXPECT_TRUE(platform->SameFile(sub + "new.csv", sub + "NEW.csv."));
#else
  std::filesystem::create_symlink(file, sub + "link.csv");
  EXPECT_TRUE(platform->SameFile(file, sub + "link.csv"));
  // Here letter case distinguishes names, so two missing files spelled differently stay two files.
  EXPECT_FALSE(platform->SameFile(sub + "new.csv", sub + "NEW.csv"));
#endif
}

// NameOnDisk returns the last part of the path without its directory. On Windows it gives the name
// the system would really use, also for files that do not exist, such as "default.csv " and
// "new.csv. . ". On POSIX a dot or space at the end belongs to the name and is kept.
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
    // Which alias exists depends on the system and the volume, so one that is absent is passed
    // over rather than counted as a failure.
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
  EntryFacts lock_file;
  ASSERT_EQ(platform->LockFile(kByPath, path, &first, &error, &lock_file), LockResult::kLocked);
  EXPECT_EQ(platform->LockFile(kByPath, path, &second, &error, &lock_file),
            LockResult::kHeldElsewhere);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(first->Close(), 0);
  EXPECT_EQ(platform->LockFile(kByPath, path, &second, &error, &lock_file), LockResult::kLocked);
  second.reset();  // a holder that goes away releases the lock as well
  EXPECT_EQ(platform->LockFile(kByPath, path, &first, &error, &lock_file), LockResult::kLocked);
  first.reset();
  EXPECT_EQ(dir.Read("held.lock"), "left by the user");  // opened, never emptied

  ASSERT_EQ(platform->LockFile(kByPath, dir.path() + "new.lock", &first, &error, &lock_file),
            LockResult::kLocked);
  EXPECT_EQ(dir.Read("new.lock"), "");
  first.reset();

  const char d = platform->Paths().appended_delimiter;
  EXPECT_EQ(platform->LockFile(kByPath, dir.path() + "missing" + d + "x.lock", &first, &error,
                               &lock_file),
            LockResult::kCannotOpen);
  EXPECT_NE(error, 0);
  EXPECT_EQ(first, nullptr);

  // A directory of that name is no lock file, and is left as it is.
  std::filesystem::create_directory(dir.path() + "dir.lock");
  EXPECT_EQ(platform->LockFile(kByPath, dir.path() + "dir.lock", &first, &error, &lock_file),
            LockResult::kNotAFile);
  EXPECT_EQ(first, nullptr);
#ifndef _WIN32
  // Nor is a link, even to a file that could be locked, nor a FIFO, whose open
  // must not wait for a writer.
  std::filesystem::create_symlink("held.lock", dir.path() + "link.lock");
  EXPECT_EQ(platform->LockFile(kByPath, dir.path() + "link.lock", &first, &error, &lock_file),
            LockResult::kNotAFile);
  ASSERT_EQ(::mkfifo((dir.path() + "fifo.lock").c_str(), 0666), 0);
  EXPECT_EQ(platform->LockFile(kByPath, dir.path() + "fifo.lock", &first, &error, &lock_file),
            LockResult::kNotAFile);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(dir.Read("held.lock"), "left by the user");
#endif
}

// The relative paths cover a last part without a delimiter behind it ("c") and one with it ("e").
// In both forms the last part has to be created too, not just its parents.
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
    EXPECT_EQ(platform->CreateDirectories(dir.path() + path), 0) << path;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + path)) << path;
  }
  // An existing directory is left as it is.
  EXPECT_EQ(platform->CreateDirectories(dir.path() + relative[0]), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + relative[0]));
  // A file in the way is reported, at its own place or as a parent.
  dir.Write("file", "x");
  // A directory that already exists counts as success, but a file of the same name must not,
  // although the system may report "already exists" for both.
  EXPECT_NE(platform->CreateDirectories(dir.path() + "file"), 0);
  EXPECT_NE(platform->CreateDirectories(dir.path() + "file" + delimiter + "sub"), 0);
  EXPECT_EQ(dir.Read("file"), "x");
}

// A trailing delimiter makes no difference, and the empty path stands for the current directory,
// as it does for CanSearchDirectory.
TEST(NativePlatform, TellsDirectoriesFromFiles) {
  TempDir dir;
  dir.Write("file.csv", "x");
  std::filesystem::create_directory(dir.path() + "sub");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  EXPECT_TRUE(platform->IsDirectory(dir.path() + "sub"));
  EXPECT_TRUE(platform->IsDirectory(dir.path() + "sub" + platform->Paths().appended_delimiter));
  EXPECT_TRUE(platform->IsDirectory(""));
  EXPECT_FALSE(platform->IsDirectory(dir.path() + "file.csv"));
  EXPECT_FALSE(platform->IsDirectory(dir.path() + "missing"));
}

// Writes `bytes` to a new temporary file beside `path` and renames it there.
void WriteAndReplace(Platform& platform, const std::string& path, std::string_view bytes) {
  std::unique_ptr<File> file;
  std::string temporary;
  ASSERT_EQ(platform.CreateTemporaryFile(kByPath, path, &file, &temporary), 0);
  EXPECT_EQ(file->Write(bytes), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(platform.RenameOver(kByPath, temporary, path), 0);
}

TEST(NativePlatform, FilesKeepEveryByteWrittenAndReplaceTheFileOfTheirName) {
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const std::string path = dir.path() + "bytes.csv";
  // These bytes would suffer in text mode: a lone "\n" could gain a "\r", "\r\n" could lose one,
  // and Windows text mode takes 0x1A for the end of the file when reading. The test thus holds
  // both directions to binary mode.
  const char raw[] = "a;b\r\nc\nd\re\x1a\0\xff\xe4 end";
  // The length is given explicitly because a string built from the pointer alone would stop at the
  // NUL after 11 bytes. The array has 19 bytes with its terminator, which leaves 18.
  const std::string bytes(raw, sizeof raw - 1);  // the NUL byte inside included
  WriteAndReplace(*platform, path, bytes);
  EXPECT_EQ(dir.Read("bytes.csv"), bytes);

  std::unique_ptr<File> file;
  ASSERT_EQ(platform->OpenForReading(path, &file), 0);
  EXPECT_EQ(ReadAll(*file), bytes);
  EXPECT_EQ(file->Close(), 0);

  // The new content is 5 bytes where the old one was 18, so a file overwritten in place without
  // being cut would show the old tail.
  WriteAndReplace(*platform, path, "new\r\n");
  EXPECT_EQ(dir.Read("bytes.csv"), "new\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Two replacements have been made, and neither may leave its temporary file behind.
  EXPECT_EQ(names, std::vector<std::string>{"bytes.csv"});
}

// A temporary file closed between its turns is opened again to add lines at
// its end; nothing is created, and on POSIX no link or FIFO is opened.
TEST(NativePlatform, ATemporaryFileIsOpenedAgainToAppend) {
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  // Through the open folder, as a run reaches its month files.
  OutputFolder folder;
  EntryFacts reached_by;
  ASSERT_EQ(platform->OpenOutputFolder(dir.path(), &folder, &reached_by), 0);
  std::unique_ptr<File> file;
  std::string temporary;
  ASSERT_EQ(platform->CreateTemporaryFile(folder, dir.path() + "month.csv", &file, &temporary), 0);
  EXPECT_EQ(file->Write("first\r\n"), 0);
  EXPECT_EQ(file->Close(), 0);
  for (const char* line : {"second\r\n", "third\r\n"}) {
    ASSERT_EQ(platform->OpenForAppend(folder, temporary, &file), 0);
    EXPECT_EQ(file->WriteBufferBytes(), kFileWriteBufferBytes);
    EXPECT_EQ(file->Write(line), 0);
    EXPECT_EQ(file->Close(), 0);
  }
  EXPECT_EQ(platform->RenameOver(folder, temporary, dir.path() + "month.csv"), 0);
  EXPECT_EQ(dir.Read("month.csv"), "first\r\nsecond\r\nthird\r\n");

  // Nothing is created for a name that is gone.
  EXPECT_NE(platform->OpenForAppend(folder, temporary, &file), 0);
  EXPECT_FALSE(dir.Exists(temporary.substr(dir.path().size())));
  std::filesystem::create_directory(dir.path() + "sub");
  EXPECT_NE(platform->OpenForAppend(folder, dir.path() + "sub", &file), 0);
#ifndef _WIN32
  std::filesystem::create_symlink(dir.path() + "month.csv", dir.path() + "link.tmp");
  EXPECT_EQ(platform->OpenForAppend(folder, dir.path() + "link.tmp", &file), ELOOP);
  ASSERT_EQ(::mkfifo((dir.path() + "fifo.tmp").c_str(), 0666), 0);
  EXPECT_NE(platform->OpenForAppend(folder, dir.path() + "fifo.tmp", &file), 0);
  EXPECT_EQ(dir.Read("month.csv"), "first\r\nsecond\r\nthird\r\n");
#endif
}

TEST(NativePlatform, TemporaryFilesAreNewFilesOfTheirOwnPattern) {
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  const char d = platform->Paths().appended_delimiter;
  std::filesystem::create_directory(dir.path() + "out");
  const std::string final_path = dir.path() + "out" + d + "result.csv";
  std::unique_ptr<File> first, second;
  std::string first_path, second_path;
  ASSERT_EQ(platform->CreateTemporaryFile(kByPath, final_path, &first, &first_path), 0);
  ASSERT_EQ(platform->CreateTemporaryFile(kByPath, final_path, &second, &second_path), 0);
  EXPECT_NE(first_path, second_path);
  for (const std::string& path : {first_path, second_path}) {
    const std::string directory = dir.path() + "out" + d;
    ASSERT_EQ(path.substr(0, directory.size()), directory) << path;
    EXPECT_TRUE(MatchesWildcard(path.substr(directory.size()), kTemporaryFilePattern, LeadBytes()))
        << path;
  }
  EXPECT_EQ(first->Close(), 0);
  EXPECT_EQ(second->Close(), 0);
  EXPECT_EQ(platform->RemoveFile(kByPath, first_path), 0);
  EXPECT_EQ(platform->RemoveFile(kByPath, second_path), 0);
  EXPECT_NE(platform->RemoveFile(kByPath, second_path), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "out"));
}

TEST(NativePlatform, TellsWhichFinalNamesMayBeReplaced) {
  TempDir dir;
  dir.Write("file.csv", "x");
  std::filesystem::create_directory(dir.path() + "sub");
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  EXPECT_EQ(platform->CheckReplaceable(kByPath, dir.path() + "file.csv"), 0);
  EXPECT_EQ(platform->CheckReplaceable(kByPath, dir.path() + "missing.csv"), 0);
  EXPECT_NE(platform->CheckReplaceable(kByPath, dir.path() + "sub"), 0);
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((dir.path() + "fifo.csv").c_str(), 0666), 0);
  std::filesystem::create_symlink("file.csv", dir.path() + "to-file.csv");
  std::filesystem::create_symlink("nowhere.csv", dir.path() + "dangling.csv");
  std::filesystem::create_symlink("fifo.csv", dir.path() + "to-fifo.csv");
  std::filesystem::create_symlink("sub", dir.path() + "to-sub.csv");
  EXPECT_NE(platform->CheckReplaceable(kByPath, dir.path() + "fifo.csv"), 0);
  EXPECT_EQ(platform->CheckReplaceable(kByPath, dir.path() + "to-file.csv"), 0);
  EXPECT_EQ(platform->CheckReplaceable(kByPath, dir.path() + "dangling.csv"), 0);
  EXPECT_NE(platform->CheckReplaceable(kByPath, dir.path() + "to-fifo.csv"), 0);
  EXPECT_NE(platform->CheckReplaceable(kByPath, dir.path() + "to-sub.csv"), 0);
  EXPECT_NE(platform->CheckReplaceable(kByPath, "/dev/null"), 0);

  // A link at the final name is replaced itself; what it leads to is untouched.
  WriteAndReplace(*platform, dir.path() + "to-file.csv", "new");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "to-file.csv"));
  EXPECT_EQ(dir.Read("to-file.csv"), "new");
  EXPECT_EQ(dir.Read("file.csv"), "x");
#else
  dir.Write("readonly.csv", "x");
  std::filesystem::permissions(dir.path() + "readonly.csv", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_NE(platform->CheckReplaceable(kByPath, dir.path() + "readonly.csv"), 0);
  std::filesystem::permissions(dir.path() + "readonly.csv", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
#endif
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
  std::string temporary;
  EXPECT_NE(
      platform->CreateTemporaryFile(kByPath, dir.path() + "nowhere/x/new.csv", &file, &temporary),
      0);
  EXPECT_EQ(file, nullptr);
  EXPECT_NE(platform->RenameOver(kByPath, dir.path() + "missing.csv", dir.path() + "new.csv"), 0);

  std::string description = platform->DescribeError(missing);
  EXPECT_FALSE(description.empty());
  EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;

  // Writing to a file opened for reading fails and says so.
  ASSERT_EQ(platform->OpenForReading(dir.path() + "sub/file.csv", &file), 0);
  EXPECT_NE(file->Write("y"), 0);
  EXPECT_EQ(file->Close(), 0);
}

TEST(NativePlatform, WritingPastTheFileSizeLimitReportsTheError) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file-size limit per process";
#else
  TempDir dir;
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::unique_ptr<File> file;
  std::string temporary;
  ASSERT_EQ(platform->CreateTemporaryFile(kByPath, dir.path() + "big.csv", &file, &temporary), 0);
  // The signal that would kill the process is ignored by the platform: the
  // write fails with EFBIG instead, as on a full disk with ENOSPC.
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int error = file->Write("12345678");
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(platform->DescribeError(28), "No space left on device");
  EXPECT_EQ(file->Close(), 0);
#endif
}

TEST(NativePlatform, UsesTheDelimitersOfItsSystem) {
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  PathStyle style = platform->Paths();
#ifdef _WIN32
  EXPECT_EQ(style.appended_delimiter, '\\');
  // The colon splits a path too, since "c:name" is a file in the current directory of drive c with
  // no backslash in between.
  EXPECT_EQ(style.splits_path, "\\/:");
#else
  EXPECT_EQ(style.appended_delimiter, '/');
  EXPECT_EQ(style.splits_path, "/");
#endif
}

// Fixed values stand in for the user's settings: a comma between groups, a colon in times, and AM
// and PM.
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
  // The local calendar fields are read as if they were UTC, so subtracting the real UTC time
  // leaves the offset of the zone.
  sys_days day = year{local.year} / month{static_cast<unsigned>(local.month)} /
                 static_cast<unsigned>(local.day);
  sys_time<milliseconds> local_as_utc = day + hours{local.hour} + minutes{local.minute} +
                                        seconds{local.second} + milliseconds{local.millisecond};
  milliseconds ahead = local_as_utc - time_point_cast<milliseconds>(utc);
  // The two clocks are read one after the other, so the difference is a little off a whole minute.
  // With UTC at 12:00:00.000 and local time at 14:00:00.005 it is 120 minutes and 5 ms, which
  // rounds to 120.
  return static_cast<int>(round<minutes>(ahead).count());
}

TEST(NativePlatform, BiasIsTheDifferenceBetweenUtcAndTheLocalClock) {
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  std::chrono::system_clock::time_point utc = std::chrono::system_clock::now();
  DateTime local = platform->LocalNow();
  int bias = platform->TimeZoneBiasMinutes();
  // The bias is what must be added to local time to get UTC, hence the opposite sign: a zone two
  // hours ahead of UTC has a bias of -120.
  EXPECT_EQ(MinutesAheadOfUtc(local, utc), -bias);
  EXPECT_EQ(platform->TimeZoneBiasMinutes(), bias);
}

}  // namespace
}  // namespace tornquil
