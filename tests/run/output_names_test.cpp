// Names Windows can never write a file under are refused before anything is
// written: devices, and characters no Windows name can hold. In a
// double-byte code page the second byte of a character is none of them.
#include "run/output_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "run/run_paths.h"
#include "support/code_page_932.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::kPo;
using testing::kSo;
using testing::kTable;
using testing::WindowsPathsInCodePage932;

TEST(OutputNames, DevicesInAnyLetterCaseWithOrWithoutAnExtension) {
  const char* devices[] = {"CON",      "con",     "Con.csv",     "PRN",  "aux.csv",  "AUX.x.y",
                           "NUL",      "nul.csv", "nul .csv",    "COM1", "com9.csv", "LPT1",
                           "lpt9.txt", "CONIN$",  "conout$.csv", "NUL "};
  for (const char* name : devices) EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  // The superscript digits one to three (code page 1252) name the same
  // devices as 1 to 3.
  const char* superscripts[] = {"COM\xB9",     "COM\xB2",     "com\xB3",
                                "LPT\xB9.csv", "lpt\xB2.txt", "Lpt\xB3 .csv"};
  for (const char* name : superscripts) EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  const char* not_superscripts[] = {"COM\xB0", "COM\xB4", "LPT\xBC.csv", "COM\xB9\xB9",
                                    "x\xB9.csv"};
  for (const char* name : not_superscripts) EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
  const char* files[] = {"CONSOLE",
                         "con1",
                         "COM0",
                         "COM10",
                         "LPT",
                         "LPT0.csv",
                         "xnul.csv",
                         "nul_.csv",
                         "a.con",
                         "AUXI.csv",
                         ".nul",
                         "",
                         "240615175003-Tornquil.csv",
                         "EXP05_24.csv"};
  for (const char* name : files) EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

TEST(OutputNames, CharactersNoWindowsNameCanHold) {
  const LeadBytes lead = WindowsPathsInCodePage932().lead_bytes;
  struct Case {
    std::string name;
    bool in_932;
    bool in_1252;
  };
  const Case cases[] = {
      {"result.csv", false, false},
      {"a<b.csv", true, true},
      {"a>b.csv", true, true},
      {"a:b.csv", true, true},
      {"a\"b.csv", true, true},
      {"a|b.csv", true, true},
      {"a?b.csv", true, true},
      {"a*b.csv", true, true},
      {"a\x01"
       "b.csv",
       true, true},
      {"a\x1F"
       "b.csv",
       true, true},
      {"tab\t.csv", true, true},
      {"M\xE4rz.csv", false, false},
      // "ポ" (83 7C) holds no "|" in code page 932; in 1252 it is two
      // characters, the second a "|".
      {std::string(kPo) + ".csv", false, true},
      {std::string(kTable) + ".csv", false, false},
      {std::string(kPo) + "|.csv", true, true},
      // A lead byte takes the byte after it; a lone one at the end is a
      // character of its own.
      {"a\x83|", false, true},
      {"a|\x83", true, true},
      {"a\x83", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsCharacterWindowsNamesCannot(c.name, lead), c.in_932) << c.name;
    EXPECT_EQ(HoldsCharacterWindowsNamesCannot(c.name, LeadBytes()), c.in_1252) << c.name;
  }
}

// Every component of the output directory after its root, and the output
// CSV's name. Argument 2 as a user types it, split as the run splits it.
TEST(OutputNames, TheOutputDirectoryAndTheOutputCsvName) {
  const PathStyle style = WindowsPathsInCodePage932();
  struct Case {
    std::string argument;
    bool writable;
  };
  const Case cases[] = {
      {"d:\\out\\result.csv", true},
      {"d:result.csv", true},
      {"out\\", true},
      {"", true},
      {"\\\\server\\share\\out\\", true},
      {"\\\\aux\\share\\out\\", true},  // a server may be called so
      {"\\\\?\\c:\\out\\", true},
      {"\\\\?\\UNC\\server\\share\\r.csv", true},
      {std::string("o\\") + kTable + ".csv", true},
      {std::string("o\\") + kSo + "\\" + kPo + ".csv", true},
      {"out\\aux.csv", false},
      {"out\\NUL", false},
      {"out\\COM1", false},
      {"con.csv", false},
      {"c:\\NUL\\result.csv", false},
      {"c:\\out\\lpt1.log\\", false},
      {"out\\a|b\\", false},
      {"d:\\out\\result.csv:stream", false},  // split at ":": "result.csv:" is a component
      {"d:\\out\" -wswin", false},            // what cmd leaves of "d:\out\" -wswin
      {"\\\\.\\COM1\\x.csv", false},
      {"\\\\server\\share\\nul\\", false},
  };
  for (const Case& c : cases) {
    const RunPaths paths = ResolvePaths({"in\\", c.argument.empty() ? "-csv" : c.argument}, style);
    EXPECT_EQ(OutputNamesCanBeWritten(paths, style), c.writable) << c.argument;
  }
  // POSIX has no such names.
  const RunPaths posix = ResolvePaths({"in/", "out/aux.csv"}, kPosixPaths);
  EXPECT_TRUE(OutputNamesCanBeWritten(posix, kPosixPaths));
}

// Folder names as Windows resolves them: blanks and dots at their end gone,
// a name of blanks and dots alone gone with its delimiter; the root and
// "." and ".." untouched; the second byte of a character is never cut.
TEST(OutputNames, TrailingBlanksAndDotsOfFolderNames) {
  const LeadBytes lead = WindowsPathsInCodePage932().lead_bytes;
  const std::pair<std::string, std::string> cases[] = {
      {"converted \\", "converted\\"},
      {"converted\\", "converted\\"},
      {"converted.\\", "converted\\"},
      {"converted . .\\", "converted\\"},
      {"a \\b.\\c\\", "a\\b\\c\\"},
      {"out\\ \\", "out\\"},
      {"out\\...\\x\\", "out\\x\\"},
      {".\\", ".\\"},
      {"..\\out \\", "..\\out\\"},
      {"c:\\out \\", "c:\\out\\"},
      {"c:out.\\", "c:out\\"},
      {"c:", "c:"},
      {"\\", "\\"},
      {"", ""},
      {"d:/out /", "d:/out/"},
      {"\\\\server\\share \\out \\", "\\\\server\\share \\out\\"},
      {"\\\\?\\c:\\out. \\", "\\\\?\\c:\\out\\"},
      {"a\\\\b \\", "a\\\\b\\"},
      {std::string(kSo) + " \\", std::string(kSo) + "\\"},
      {std::string(kTable) + ".\\", std::string(kTable) + "\\"},
  };
  for (const auto& [directory, trimmed] : cases) {
    EXPECT_EQ(WithoutTrailingBlanksAndDots(directory, lead), trimmed) << directory;
  }
}

// A platform double with the path rules of a Japanese Windows over the
// native file system. It records what the run would have written.
class JapaneseWindowsPlatform : public testing::TestPlatform {
 public:
  PathStyle Paths() override { return WindowsPathsInCodePage932(); }
  bool CanSearchDirectory(const std::string&) override { return true; }
  int CreateDirectories(const std::string& path) override {
    written.push_back(path);
    return 5;
  }
  int CreateTemporaryFile(const OutputFolder&, const std::string& path, std::unique_ptr<File>*,
                          std::string*) override {
    written.push_back(path);
    return 5;
  }
  LockResult LockFile(const OutputFolder&, const std::string& path, std::unique_ptr<File>*,
                      int* error, EntryFacts*) override {
    written.push_back(path);
    *error = 5;
    return LockResult::kCannotOpen;
  }
  std::vector<std::string> written;
};

TEST(OutputNames, RefusedBeforeAnythingIsWritten) {
  const std::string outputs[] = {
      "o\\aux.csv", "o\\nul.csv", "o\\NUL",    "o\\COM1",       "o\\CON",
      "o\\con.csv", "o\\LPT1",    "o\\a?.csv", "o\\a|b\\x.csv", "o\\" + std::string(kPo) + "|.csv"};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    JapaneseWindowsPlatform platform;
    testing::RunResult result = testing::RunInProcess({"in\\", output, "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console,
              CrLf({"", "Talvoren Tornquil v0.7Beta1", "", "Cannot write file " + output + "!\a"}));
    EXPECT_EQ(result.notices, "");
    EXPECT_EQ(platform.written, std::vector<std::string>{});
  }
}

// A Western Windows (code page 1252): COM\xB9 is COM¹, the device COM1.
class WesternWindowsPlatform : public JapaneseWindowsPlatform {
 public:
  PathStyle Paths() override { return kWindowsPaths; }
};

TEST(OutputNames, SuperscriptDevicesAreRefusedBeforeAnythingIsWritten) {
  const std::string outputs[] = {"o\\COM\xB9",     "o\\com\xB2.csv", "o\\COM\xB3.x.csv",
                                 "o\\LPT\xB9.csv", "o\\lpt\xB2",     "o\\LPT\xB3 .txt",
                                 "COM\xB9\\r.csv"};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    WesternWindowsPlatform platform;
    testing::RunResult result = testing::RunInProcess({"in\\", output, "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console,
              CrLf({"", "Talvoren Tornquil v0.7Beta1", "", "Cannot write file " + output + "!\a"}));
    EXPECT_EQ(result.notices, "");
    EXPECT_EQ(platform.written, std::vector<std::string>{});
  }
}

#ifdef _WIN32
// Tornquil.exe itself, started as a user starts it: every device name is
// refused before anything is written, and the output folder is not made.
TEST(OutputNames, DevicesAreRefusedByTornquilExe) {
  testing::TempDir dir;
  const std::string export_file = CrLf({"Time,Temp", "2024/6/1 0:00,20.1"});
  dir.Write("in/202406A.CSV", export_file);
  const std::string in = dir.Subdirectory("in");
  for (const char* name :
       {"aux.csv", "nul.csv", "NUL", "COM1", "CON", "con.csv", "LPT1", "COM\xB9", "lpt\xB3.csv"}) {
    const std::string output = dir.Subdirectory("out") + name;
    SCOPED_TRACE(output);
    testing::RunResult result = testing::RunExecutable({in, output, "-wswin"});
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console,
              CrLf({"", "Talvoren Tornquil v0.7Beta1", "", "Cannot write file " + output + "!\a"}));
    EXPECT_EQ(result.notices, "");
    EXPECT_FALSE(dir.Exists("out"));
    EXPECT_EQ(dir.Read("in/202406A.CSV"), export_file);
    EXPECT_FALSE(dir.Exists("in/default.csv"));
  }
}
#endif

}  // namespace
}  // namespace tornquil
