// Listing the export files of one type in name order, and probing the header
// line of the collected all-sensors file.
#include "collect/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "support/code_page_932.h"
#include "support/fault_platform.h"
#include "support/stage_run.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::FaultPlatform;
using testing::TempDir;
using Names = std::vector<std::string>;

int Sign(int order) {
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TEST(CompareFileNames, BytesWithAsciiLettersFolded) {
  struct Case {
    std::string_view a;
    std::string_view b;
    int expected;
  };
  const Case cases[] = {
      {"202305a.csv", "202306A.CSV", -1},
      {"202306A.CSV", "202306a.csv", 0},
      {"202301Allsensors_A.CSV", "202302allsensors_a.csv", -1},
      {"202312A.CSV", "202401A.CSV", -1},
      {"2023", "2023A", -1},  // a prefix comes first
      {"", "", 0},
      {"a_", "aA", -1},    // "_" (5F) before every letter, once letters are folded
      {"a-", "a.", -1},    // "-" (2D) before "." (2E)
      {"a\xE4", "aZ", 1},  // bytes above 7F are compared unsigned and not folded
      {"\xC4", "\xE4", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareFileNames(c.a, c.b)), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareFileNames(c.b, c.a)), -c.expected) << c.b << " " << c.a;
  }
}

// In code page 932 the second byte of a character is no letter: "ア" (83 41)
// and 83 61 are different characters, and 83 5A sorts before 83 61.
TEST(CompareFileNames, SecondBytesOfADoubleByteCodePageAreNotFolded) {
  const LeadBytes lead = testing::WindowsPathsInCodePage932().lead_bytes;
  struct Case {
    std::string_view a;
    std::string_view b;
    int in_932;
    int byte_by_byte;
  };
  const Case cases[] = {
      {"\x83\x41.csv", "\x83\x61.csv", -1, 0},
      {"\x83\x5A", "\x83\x61", -1, 1},
      {"\x83\x41"
       "A.csv",
       "\x83\x41"
       "a.csv",
       0, 0},  // a letter after the character folds
      {"A\x83\x41", "a\x83\x41", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareFileNames(c.a, c.b, lead)), c.in_932) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareFileNames(c.b, c.a, lead)), -c.in_932) << c.b << " " << c.a;
    EXPECT_EQ(Sign(CompareFileNames(c.a, c.b)), c.byte_by_byte) << c.a << " " << c.b;
  }
}

TEST(SplitPattern, AtTheLastPathDelimiter) {
  struct Case {
    std::string pattern;
    PathStyle style;
    std::string directory;
    std::string name_pattern;
  };
  const std::string long_directory(250, 'd');
  const Case cases[] = {
      {"in/sub/2??????.CSV", kPosixPaths, "in/sub/", "2??????.CSV"},
      {"2??????.CSV", kPosixPaths, "", "2??????.CSV"},
      {"in\\x/2*.CSV", kPosixPaths, "in\\x/", "2*.CSV"},
      {"c:\\in/sub\\2*.CSV", kWindowsPaths, "c:\\in/sub\\", "2*.CSV"},
      {"c:2*.CSV", kWindowsPaths, "c:", "2*.CSV"},
      // "表" (95 5C) in code page 932 holds no delimiter.
      {"o\\\x95\x5C"
       "allsensors.csv",
       testing::WindowsPathsInCodePage932(), "o\\",
       "\x95\x5C"
       "allsensors.csv"},
      {"o\\\x95\x5C"
       "allsensors.csv",
       kWindowsPaths, "o\\\x95\\", "allsensors.csv"},
      {"in/", kPosixPaths, "in/", ""},
      // Nothing is cut, however long the path.
      {long_directory + "/2??????.CSV", kPosixPaths, long_directory + "/", "2??????.CSV"},
      {std::string(260, 'n') + "/x", kPosixPaths, std::string(260, 'n') + "/", "x"},
  };
  for (const Case& c : cases) {
    PatternParts parts = SplitPattern(c.pattern, c.style);
    EXPECT_EQ(parts.directory, c.directory) << c.pattern;
    EXPECT_EQ(parts.name_pattern, c.name_pattern) << c.pattern;
  }
}

// The names a listing finds, or "<failed>" when the search failed.
Names Listed(FaultPlatform& platform, const std::string& pattern) {
  FoundEntries found;
  if (ListMatchingFiles(platform, pattern, &found) != 0) return Names{"<failed>"};
  return found.files;
}

TEST(ListMatchingFiles, SortedCaseInsensitivelyWhateverTheDirectoryOrder) {
  TempDir dir;
  for (const char* name : {"202401A.CSV", "202306A.CSV", "202312a.csv", "202305a.csv",
                           "202306A.TXT", "20230A.CSV", "default.csv"}) {
    dir.Write(name, "x");
  }
  dir.Write("202307A.CSV/inside.csv", "x");  // a directory that matches the pattern
  for (FaultPlatform::Listing listing : FaultPlatform::kAllListings) {
    FaultPlatform platform;
    platform.listing = listing;
    EXPECT_EQ(Listed(platform, dir.path() + "2??????.CSV"),
              (Names{"202305a.csv", "202306A.CSV", "202312a.csv", "202401A.CSV"}));
  }
}

// POSIX holds names that differ only in letter case side by side: every one
// is listed, the folded name first, then the bytes.
TEST(ListMatchingFiles, NamesEqualButForCaseAreAllListedInByteOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "names that differ only in letter case cannot coexist on a Windows file system";
#endif
  TempDir dir;
  dir.Write("202306a.csv", "lower");
  dir.Write("202306A.CSV", "upper");
  dir.Write("202306A.csv", "mixed");
  dir.Write("202305B.CSV", "x");
  dir.Write("202307a.CSV", "x");
  for (FaultPlatform::Listing listing : FaultPlatform::kAllListings) {
    FaultPlatform platform;
    platform.listing = listing;
    EXPECT_EQ(Listed(platform, dir.path() + "2??????.CSV"),
              (Names{"202305B.CSV", "202306A.CSV", "202306A.csv", "202306a.csv", "202307a.CSV"}));
  }
}

// On a Japanese Windows: the directory is searched whole, "ソ" (83 5C) and
// all, and the names are ordered with their second bytes unfolded.
TEST(ListMatchingFiles, DoubleByteCharactersInTheDirectoryAndTheNames) {
  class JapaneseListing : public testing::TestPlatform {
   public:
    PathStyle Paths() override { return testing::WindowsPathsInCodePage932(); }
    int FindFiles(const std::string& directory, const std::string& name_pattern,
                  FoundEntries* found) override {
      searched = directory + "|" + name_pattern;
      found->files = {"2\x83\x61.CSV", "2\x83\x5A.CSV", "2\x83\x41.CSV"};
      return 0;
    }
    std::string searched;
  };
  JapaneseListing platform;
  const std::string directory = "in\\" + std::string(testing::kSo) + "\\";
  FoundEntries found;
  ASSERT_EQ(ListMatchingFiles(platform, directory + "2*.CSV", &found), 0);
  EXPECT_EQ(platform.searched, directory + "|2*.CSV");
  // Folded byte by byte, 83 41 and 83 61 would be equal and 83 5A last.
  EXPECT_EQ(found.files, (Names{"2\x83\x41.CSV", "2\x83\x5A.CSV", "2\x83\x61.CSV"}));
}

TEST(ListMatchingFiles, ListsHiddenFilesButNoDirectories) {
  TempDir dir;
  dir.Write(".hidden.CSV", "x");
  dir.Write("visible.csv", "x");
  dir.Write("folder.csv/inside.txt", "x");
  FaultPlatform platform;
  EXPECT_EQ(Listed(platform, dir.path() + "*.CSV"), (Names{".hidden.CSV", "visible.csv"}));
  EXPECT_EQ(Listed(platform, dir.path() + "folder.csv"), Names{});
}

// No match is an empty list; a directory that cannot be searched is a
// failure, never an empty list.
TEST(ListMatchingFiles, NoMatchIsAnEmptyListAndNoDirectoryAFailure) {
  TempDir dir;
  dir.Write("default.csv", "x");
  FaultPlatform platform;
  EXPECT_EQ(Listed(platform, dir.path() + "2??????.CSV"), Names{});
  EXPECT_EQ(Listed(platform, dir.path() + testing::Native("missing/2??????.CSV")),
            Names{"<failed>"});
}

// Runs the probe over `dir` with `pattern`; the console must stay silent
// unless the run ends.
struct ProbeResult {
  bool ok;
  int exit_code;
  std::string tail;
  std::string console;
};
ProbeResult Probe(FaultPlatform& platform, const std::string& pattern, bool csv = false) {
  testing::StageRun run(platform);
  std::string tail = "left over";
  const int exit_code =
      run.End(ProbeHeaderTail(platform, OutputFolder{}, pattern, csv ? ';' : ',', &tail));
  return ProbeResult{exit_code == -1, exit_code, tail, run.console.bytes()};
}

TEST(ProbeHeaderTail, FirstListedFileWhoseFirstLineHoldsTheSeparator) {
  TempDir dir;
  dir.Write("a.csv", "");                               // empty
  dir.Write("B.csv", "no separator\r\nt,second line");  // first line only
  dir.Write("c.csv", "t,x,y\r\nu,z");
  dir.Write("d.csv", "t,never read");
  FaultPlatform platform;
  ProbeResult result = Probe(platform, dir.path() + "*.csv");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.tail, ",x,y");
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(platform.opened, (Names{"a.csv", "B.csv", "c.csv"}));
}

// The collected all-sensors file, whatever the letter case of its name, is
// probed for the run's separator; any other file for ",".
TEST(ProbeHeaderTail, SeparatorChosenByTheNameAndTheRun) {
  struct Case {
    const char* name;
    const char* pattern;
    bool csv;
    const char* first_line;
    const char* tail;
  };
  const Case cases[] = {
      {"allsensors.csv", "allsensors.csv", false, "Time,CH1 Temperature,CH1 Humidity",
       ",CH1 Temperature,CH1 Humidity"},
      {"allsensors.csv", "allsensors.csv", false, "Time;CH1 Temperature;CH1 Humidity", ""},
      {"allsensors.csv", "allsensors.csv", true, "Time,CH1 Temperature,CH1 Humidity", ""},
      {"allsensors.csv", "allsensors.csv", true, "Time;CH1 Temperature;CH1 Humidity",
       ";CH1 Temperature;CH1 Humidity"},
      {"allsensors.csv", "allsensors.csv", true, "Time,A(x;y),B", ";y),B"},
      // The search finds the name in other letter case, and reports it as on disk.
      {"Allsensors.csv", "allsensors.csv", true, "Time,CH1 Temperature;CH1 Humidity",
       ";CH1 Humidity"},
      {"ALLSENSORS.CSV", "allsensors.csv", false, "Time,CH1;CH2", ",CH1;CH2"},
      {"ALLSENSORS.CSV", "allsensors.csv", true, "Time,CH1", ""},
      {"other.csv", "*.csv", false, ",starts with the separator", ",starts with the separator"},
      {"other.csv", "*.csv", true, "Time;A,B", ",B"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(c.name, std::string(c.first_line) + "\r\n");
    FaultPlatform platform;
    ProbeResult result = Probe(platform, dir.path() + c.pattern, c.csv);
    EXPECT_TRUE(result.ok) << c.name;
#ifndef _WIN32
    // Where names keep their letter case, another case is another file,
    // which opening "allsensors.csv" would never read.
    if (std::string_view(c.pattern) == "allsensors.csv" && std::string_view(c.name) != c.pattern) {
      EXPECT_EQ(result.tail, "") << c.name;
      EXPECT_EQ(platform.opened, Names{});
      continue;
    }
#endif
    EXPECT_EQ(result.tail, c.tail) << c.name << " " << c.first_line << " csv " << c.csv;
    EXPECT_EQ(platform.opened, Names{c.name});
  }
}

#ifndef _WIN32
// A stray ALLSENSORS.CSV beside the collected allsensors.csv (POSIX holds
// both) is listed first by the case-blind search, yet never probed.
TEST(ProbeHeaderTail, ANameWithoutWildcardsProbesThatFileAlone) {
  for (bool csv : {false, true}) {
    TempDir dir;
    dir.Write("ALLSENSORS.CSV", "Time,CH2 Temperature,CH1 Temperature\r\n");
    dir.Write("Allsensors.csv", "Time,CH3 Temperature,CH1 Temperature\r\n");
    dir.Write("allsensors.csv", csv ? "Time;CH1 Temperature;CH2 Temperature\r\n"
                                    : "Time,CH1 Temperature,CH2 Temperature\r\n");
    FaultPlatform platform;
    ProbeResult result = Probe(platform, dir.path() + "allsensors.csv", csv);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.tail,
              csv ? ";CH1 Temperature;CH2 Temperature" : ",CH1 Temperature,CH2 Temperature");
    EXPECT_EQ(result.console, "");
    EXPECT_EQ(platform.opened, Names{"allsensors.csv"});
  }
}
#endif

TEST(ProbeHeaderTail, NoMatchOpensNothing) {
  TempDir dir;
  FaultPlatform platform;
  ProbeResult result = Probe(platform, dir.path() + "allsensors.csv");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.tail, "");
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(platform.opened, Names{});
}

TEST(ProbeHeaderTail, ADirectorySearchThatFailsEndsTheRunWithTwo) {
  TempDir dir;
  dir.Write("allsensors.csv", "Time;CH1\r\n");
  FaultPlatform platform;
  platform.faults = {
      {.operation = Operation::kSearchDirectory, .file = "allsensors.csv", .error = 5}};
  ProbeResult result = Probe(platform, dir.path() + "allsensors.csv");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console, CrLf({"Cannot open directory " + dir.path() + "!\a"}));
  EXPECT_EQ(platform.opened, Names{});
}

TEST(ProbeHeaderTail, AFileThatCannotBeOpenedIsSkippedSilently) {
  TempDir dir;
  dir.Write("1.csv", "t,locked");
  dir.Write("2.csv", "t,free");
  FaultPlatform platform;
  platform.faults = {{.operation = Operation::kOpen, .file = "1.csv", .error = 13}};
  ProbeResult result = Probe(platform, dir.path() + "?.csv");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.tail, ",free");
  EXPECT_EQ(result.console, "");
}

TEST(ProbeHeaderTail, AReadOrCloseFailureEndsTheRunWithItsErrorNumber) {
  for (bool fail_close : {false, true}) {
    TempDir dir;
    dir.Write("1.csv", "t,a");
    dir.Write("2.csv", "t,b");
    FaultPlatform platform;
    platform.faults = {{.operation = fail_close ? Operation::kClose : Operation::kRead,
                        .file = "1.csv",
                        .error = 5}};
    ProbeResult result = Probe(platform, dir.path() + "?.csv");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console, CrLf({testing::IoErrorLine(dir.path() + "1.csv", 5)}));
    EXPECT_EQ(platform.opened, Names{"1.csv"});
  }
}

}  // namespace
}  // namespace tornquil
