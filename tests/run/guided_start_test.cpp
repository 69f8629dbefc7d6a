// What a run started from Explorer makes of what it was given: the path
// pasted into its window, the arguments dropped onto it, and the name of the
// folder its results go to.
#include "run/guided_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/code_page_932.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::kSo;
using testing::TempDir;
using testing::WindowsPathsInCodePage932;

TEST(GuidedStart, APastedPathLosesItsQuotesAndTheBlanksAroundIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Wetter Daten\\M\xe4rz\"", "C:\\Wetter Daten\\M\xe4rz"},
      {"  \"C:\\a b\"  ", "C:\\a b"},
      {"C:\\Weather\\2023-06", "C:\\Weather\\2023-06"},
      {"\t\"C:\\My folder\"\\ ", "C:\\My folder\\"},
      {"\"\"", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [line, path] : cases) EXPECT_EQ(WithoutQuotes(line), path) << line;
}

TEST(GuidedStart, TheFolderOfAFileAndAFolderWithoutItsClosingDelimiter) {
  EXPECT_EQ(FolderOfFile("C:\\Weather\\2023-06\\202306A.CSV", kWindowsPaths),
            "C:\\Weather\\2023-06\\");
  EXPECT_EQ(FolderOfFile("E:\\202306A.CSV", kWindowsPaths), "E:\\");
  EXPECT_EQ(FolderOfFile("E:202306A.CSV", kWindowsPaths), "E:");
  EXPECT_EQ(FolderOfFile("202306A.CSV", kWindowsPaths), "");
  EXPECT_EQ(FolderOfFile("/media/card/202306A.CSV", kPosixPaths), "/media/card/");
  // The second byte of "ソ" is that of "\": no delimiter.
  const std::string so = std::string("C:\\in\\") + kSo;
  EXPECT_EQ(FolderOfFile(so + "\\202306A.CSV", WindowsPathsInCodePage932()), so + "\\");

  EXPECT_EQ(WithoutClosingDelimiter("C:\\Weather\\2023-06\\", kWindowsPaths),
            "C:\\Weather\\2023-06");
  EXPECT_EQ(WithoutClosingDelimiter("C:\\Weather\\\\/", kWindowsPaths), "C:\\Weather");
  EXPECT_EQ(WithoutClosingDelimiter("E:\\", kWindowsPaths), "E:\\");
  EXPECT_EQ(WithoutClosingDelimiter("/", kPosixPaths), "/");
  EXPECT_EQ(WithoutClosingDelimiter("/media/card//", kPosixPaths), "/media/card");
  EXPECT_EQ(WithoutClosingDelimiter(so, WindowsPathsInCodePage932()), so);
}

TEST(GuidedStart, TheResultsGoBesideTheInputNamedAfterIt) {
  struct Case {
    const char* input;
    PathStyle style;
    bool beside;
    const char* parent;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Weather\\2023-06", kWindowsPaths, true, "C:\\Weather\\", "2023-06"},
      {"C:\\Weather\\2023-06\\", kWindowsPaths, true, "C:\\Weather\\", "2023-06"},
      {"C:\\Wetter Daten\\M\xe4rz", kWindowsPaths, true, "C:\\Wetter Daten\\", "M\xe4rz"},
      {"\\\\server\\share", kWindowsPaths, true, "\\\\server\\", "share"},
      {"2023-06", kWindowsPaths, true, "", "2023-06"},
      // A drive's root is named after its letter, and has nothing beside it.
      {"E:\\", kWindowsPaths, false, "", "E"},
      {"e:", kWindowsPaths, false, "", "E"},
      {"/media/card/2023-06/", kPosixPaths, true, "/media/card/", "2023-06"},
      {"/", kPosixPaths, false, "/", ""},
  };
  for (const Case& c : cases) {
    const ResultsPlace place = PlaceOfResults(c.input, c.style);
    EXPECT_EQ(place.beside_input, c.beside) << c.input;
    EXPECT_EQ(place.parent, c.parent) << c.input;
    EXPECT_EQ(place.name, c.name) << c.input;
  }
}

TEST(GuidedStart, TheResultsFolderNameCountsOnAndHoldsNoBlank) {
  EXPECT_EQ(ResultsFolderName("2023-06", 1), "2023-06-converted");
  EXPECT_EQ(ResultsFolderName("2023-06", 2), "2023-06-converted-2");
  EXPECT_EQ(ResultsFolderName("2023-06", 12), "2023-06-converted-12");
  EXPECT_EQ(ResultsFolderName("E", 1), "E-converted");
  EXPECT_EQ(ResultsFolderName("Station data 2023", 3), "Station-data-2023-converted-3");
  EXPECT_EQ(ResultsFolderName("M\xe4rz", 1), "M\xe4rz-converted");
  EXPECT_EQ(ResultsFolderName("", 1), "converted");
}

TEST(GuidedStart, WswinFilesAreImportedMonthByMonth) {
  const std::vector<std::string> names = {"EXP01_24.csv", "EXP12_23.csv", "exp02_24.CSV",
                                          "240615175003-WSWinImport.csv", "EXP11_99.csv"};
  EXPECT_EQ(InImportOrder(names),
            (std::vector<std::string>{"EXP11_99.csv", "EXP12_23.csv", "EXP01_24.csv",
                                      "exp02_24.CSV", "240615175003-WSWinImport.csv"}));
}

// Dropped onto the program: one folder, one file, or files of one folder
// stand for a folder; anything else keeps its meaning as a command line.
TEST(GuidedStart, WhatDroppedArgumentsStandFor) {
  TempDir dir;
  dir.Write("in/202406A.CSV", "x");
  dir.Write("in/202406Allsensors_A.CSV", "x");
  dir.Write("other/202407A.CSV", "x");
  testing::TestPlatform platform;
  const std::string in = dir.path() + "in";
  const std::string other = dir.path() + "other";
  auto dropped = [&platform](std::vector<Argument> args) {
    std::optional<Argument> folder = DroppedFolder(args, platform);
    return folder ? folder->text : std::string("(none)");
  };
  EXPECT_EQ(dropped({{in}}), in);
  EXPECT_EQ(dropped({{in + "/"}}), in + "/");
  EXPECT_EQ(dropped({{in + "/202406A.CSV"}}), in + "/");
  EXPECT_EQ(dropped({{in + "/202406A.CSV"}, {in + "/202406Allsensors_A.CSV"}}), in + "/");
  // Two folders, files of two folders, a folder and a file: input and output.
  EXPECT_EQ(dropped({{in}, {other}}), "(none)");
  EXPECT_EQ(dropped({{in + "/202406A.CSV"}, {other + "/202407A.CSV"}}), "(none)");
  EXPECT_EQ(dropped({{in}, {in + "/202406A.CSV"}}), "(none)");
  EXPECT_EQ(dropped({{in + "/202406A.CSV"}, {in + "/missing.CSV"}}), "(none)");
  EXPECT_EQ(dropped({{in}, {"-wswin"}}), "(none)");
  // A path that names nothing, or that the code page could not hold.
  EXPECT_EQ(dropped({{dir.path() + "missing"}}), "(none)");
  EXPECT_EQ(dropped({{in, false}}), "(none)");
  EXPECT_EQ(dropped({}), "(none)");
}

}  // namespace
}  // namespace tornquil
