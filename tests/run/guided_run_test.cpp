// A run in a window of its own, as Explorer starts one: a double-click asks
// for the folder, a drop gives it, and either converts into a new folder
// beside the input as the command line "<folder> <new folder> -wswin -monthly"
// would, then says what to import. The console's side is faked here: the
// typed lines, the Documents folder and the wait at the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run/guided_run.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// A console window of its own whose owner types `typed`, one line a read,
// then nothing more; the Documents folder is `documents` when set.
class ExplorerPlatform : public testing::TestPlatform {
 public:
  ClosingConsole ConsoleThatClosesOnExit() override {
    return {std::make_unique<testing::MemoryFile>("\r\n"), std::make_unique<Waited>(*this)};
  }
  std::unique_ptr<ConsoleLines> LinesOfClosingConsole() override {
    return std::make_unique<Typed>(*this);
  }
  bool DocumentsFolder(Argument* folder) override {
    if (documents.text.empty()) return false;
    *folder = documents;
    return true;
  }
  // A folder that cannot be made beside the input: a card with its lock on.
  int CreateNewDirectory(const std::string& path) override {
    if (!read_only.empty() && path.starts_with(read_only)) return EROFS;
    return TestPlatform::CreateNewDirectory(path);
  }

  std::vector<Argument> typed;
  Argument documents;
  std::string read_only;  // folders below this path cannot be made

  std::size_t lines_read = 0;
  std::string wait_output;  // what the wait for Enter wrote

 private:
  class Typed : public ConsoleLines {
   public:
    explicit Typed(ExplorerPlatform& platform) : platform_(platform) {}
    int ReadLine(Argument* line, bool* ended) override {
      *ended = platform_.lines_read == platform_.typed.size();
      *line = *ended ? Argument{} : platform_.typed[platform_.lines_read++];
      return 0;
    }

   private:
    ExplorerPlatform& platform_;
  };
  class Waited : public testing::RecordingFile {
   public:
    explicit Waited(ExplorerPlatform& platform) : platform_(platform) {}
    int Write(std::string_view data) override {
      platform_.wait_output.append(data);
      return 0;
    }

   private:
    ExplorerPlatform& platform_;
  };
};

constexpr char kPressEnter[] = "Press Enter to close this window.\r\n";

std::string Banner() {
  return CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});
}

// The usage text, printed after the banner.
std::string UsageLines() {
  return testing::BannerAndUsage().substr(Banner().size());
}

std::string AskLines() {
  return CrLf({kAskForFolderLines[0], kAskForFolderLines[1]});
}

// The end of a run over the fixture below that went well: the June file to
// import and the combined CSV.
std::string ImportLines(const std::string& out) {
  return CrLf({"", "To see the records in WSWin, import this file there with File / Import / CSV:",
               "  " + out + "EXP06_24.csv",
               "For a spreadsheet, all the records are in " + out + "240615175003-Tornquil.csv"});
}

void WriteExport(const TempDir& dir, const std::string& folder) {
  dir.Write(folder + "/202406A.CSV",
            "Time,Wind(km/h)\r\n2024/6/1 0:00,3.2\r\n2024/6/1 0:05,4.0\r\n");
  dir.Write(folder + "/202406Allsensors_A.CSV",
            "Time,CH1 Humidity(%)\r\n2024/6/1 0:00,80\r\n2024/6/1 0:05,81\r\n");
}

// `relative` below `dir`, written as a user of this platform writes it.
std::string At(const TempDir& dir, const std::string& relative) {
  return testing::Native(dir.path() + relative);
}

// Every file in `folder` of `dir`, by name, with its bytes.
std::map<std::string, std::string> FilesIn(const TempDir& dir, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Names(folder)) files[name] = dir.Read(folder + "/" + name);
  return files;
}

// A guided run and what it left in `folder` of `dir` (then removed), beside
// the command line "<input> <folder>/ -wswin -monthly" run into the same folder: the
// same console report and the same files.
void ExpectSameAsCommandLine(const TempDir& dir, const testing::RunResult& guided,
                             const std::string& console_before, const std::string& input,
                             const std::string& folder) {
  const std::map<std::string, std::string> files = FilesIn(dir, folder);
  std::filesystem::remove_all(dir.path() + folder);
  testing::TestPlatform plain;
  const testing::RunResult command_line =
      testing::RunInProcess({input, At(dir, folder + "/"), "-wswin", "-monthly"}, plain);
  EXPECT_EQ(command_line.exit_code, 0);
  EXPECT_EQ(guided.exit_code, 0);
  // The banner is printed once, before whatever came first.
  EXPECT_EQ(guided.console,
            Banner() + console_before + command_line.console.substr(Banner().size()));
  EXPECT_EQ(files, FilesIn(dir, folder));
  EXPECT_EQ(dir.Names(folder),
            (std::vector<std::string>{"240615175003-Tornquil.csv", "EXP06_24.csv", "allsensors.csv",
                                      "default.csv", "tornquil.lock"}));
}

#ifdef _WIN32
// The test makes its files through std::filesystem, which takes narrow names
// as UTF-8 there; the umlaut is tried under Wine in a real console instead
// (scripts/test-windows-explorer.sh).
constexpr char kMarch[] = "Maerz";
#else
constexpr char kMarch[] = "M\xe4rz";
#endif

TEST(GuidedRun, ADoubleClickAsksForTheFolderAndConvertsItBesideIt) {
  TempDir dir;
  WriteExport(dir, "Wetter Daten/" + std::string(kMarch));
  const std::string input = At(dir, "Wetter Daten/" + std::string(kMarch));
  const std::string out = At(dir, "Wetter Daten/" + std::string(kMarch) + "-converted/");
  ExplorerPlatform platform;
  // Explorer quotes a dropped path that holds a blank.
  platform.typed = {{"\"" + input + "\""}};
  const testing::RunResult result = testing::RunInProcess({}, platform);
  EXPECT_EQ(result.notices, AskLines() + CrLf({"The results go to " + out}) + ImportLines(out));
  EXPECT_EQ(platform.wait_output, kPressEnter);
  ExpectSameAsCommandLine(dir, result, UsageLines(), input,
                          "Wetter Daten/" + std::string(kMarch) + "-converted");
}

TEST(GuidedRun, AnEmptyLineOrTheEndOfTheInputClosesTheWindowAndMakesNothing) {
  const std::vector<std::vector<Argument>> typed = {{{""}}, {{"  "}}, {{"\"\""}}, {}};
  for (const std::vector<Argument>& lines : typed) {
    TempDir dir;
    WriteExport(dir, "in");
    const auto before = dir.Snapshot();
    ExplorerPlatform platform;
    platform.typed = lines;
    platform.documents = {At(dir, "Documents")};
    const testing::RunResult result = testing::RunInProcess({}, platform);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, testing::BannerAndUsage());
    EXPECT_EQ(result.notices, AskLines());
    // Enter alone asked to close: no second wait.
    EXPECT_EQ(platform.wait_output, "");
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

TEST(GuidedRun, APathThatNamesNothingIsSaidAndAskedAgain) {
  TempDir dir;
  WriteExport(dir, "in");
  const std::string out = At(dir, "in-converted/");
  ExplorerPlatform platform;
  platform.typed = {{At(dir, "nothing here")}, {At(dir, "in")}};
  const testing::RunResult result = testing::RunInProcess({}, platform);
  EXPECT_EQ(result.notices, AskLines() +
                                CrLf({"There is no folder or file " + At(dir, "nothing here.")}) +
                                AskLines() + CrLf({"The results go to " + out}) + ImportLines(out));
  EXPECT_EQ(platform.lines_read, 2u);
  EXPECT_EQ(platform.wait_output, kPressEnter);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(dir.Exists("in-converted/EXP06_24.csv"));
}

// A file pasted into the window, or dropped onto the program (one, or
// several of one folder), stands for its folder; so does a folder dropped.
TEST(GuidedRun, FilesAndAFolderStandForTheirFolder) {
  struct Case {
    const char* label;
    std::vector<std::string> typed;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"pasted file", {"in/202406A.CSV"}, {}},
      {"dropped file", {}, {"in/202406A.CSV"}},
      {"dropped files", {}, {"in/202406A.CSV", "in/202406Allsensors_A.CSV"}},
      {"dropped folder", {}, {"in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteExport(dir, "in");
    ExplorerPlatform platform;
    for (const std::string& line : c.typed) platform.typed.push_back({At(dir, line)});
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(At(dir, arg));
    const testing::RunResult result = testing::RunInProcess(args, platform);
    const std::string out = At(dir, "in-converted/");
    const std::string asked = c.typed.empty() ? "" : AskLines();
    EXPECT_EQ(result.notices, asked + CrLf({"The results go to " + out}) + ImportLines(out));
    EXPECT_EQ(platform.wait_output, kPressEnter);
    const std::string input =
        c.args.size() == 1 && c.args[0] == "in" ? At(dir, "in") : At(dir, "in/");
    const std::string usage = c.typed.empty() ? "" : UsageLines();
    ExpectSameAsCommandLine(dir, result, usage, input, "in-converted");
  }
}

// Two folders keep their meaning of input and output, and the wait.
TEST(GuidedRun, TwoFoldersAreInputAndOutputAsOnTheCommandLine) {
  TempDir dir;
  WriteExport(dir, "in");
  dir.Write("out/keep.txt", "x");
  ExplorerPlatform platform;
  const testing::RunResult result =
      testing::RunInProcess({At(dir, "in"), At(dir, "out")}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(platform.wait_output, kPressEnter);
  EXPECT_EQ(dir.Names("out"),
            (std::vector<std::string>{"240615175003-Tornquil.csv", "allsensors.csv", "default.csv",
                                      "keep.txt", "tornquil.lock"}));
  EXPECT_FALSE(dir.Exists("in-converted"));
}

// Nothing that exists takes part: a folder or a file of the name is passed
// over for the next number.
TEST(GuidedRun, ANameTakenBeforeGetsTheNextNumber) {
  TempDir dir;
  WriteExport(dir, "in");
  dir.Write("in-converted/EXP06_24.csv", "earlier");
  dir.Write("in-converted-2", "a file");
  ExplorerPlatform platform;
  const testing::RunResult result = testing::RunInProcess({At(dir, "in")}, platform);
  const std::string out = At(dir, "in-converted-3/");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.notices, CrLf({"The results go to " + out}) + ImportLines(out));
  EXPECT_EQ(dir.Read("in-converted/EXP06_24.csv"), "earlier");
  EXPECT_EQ(dir.Read("in-converted-2"), "a file");
  EXPECT_TRUE(dir.Exists("in-converted-3/EXP06_24.csv"));
}

// Where nothing can be made beside the input (a card with its lock on), the
// results go under Tornquil in the Documents folder, with the same name.
TEST(GuidedRun, WhereNothingCanBeMadeBesideTheInputTheResultsGoUnderDocuments) {
  TempDir dir;
  WriteExport(dir, "card/in");
  dir.Write("Documents/Tornquil/in-converted/x", "earlier");
  ExplorerPlatform platform;
  platform.read_only = At(dir, "card/");
  platform.documents = {At(dir, "Documents")};
  const testing::RunResult result = testing::RunInProcess({At(dir, "card/in")}, platform);
  const std::string out = At(dir, "Documents/Tornquil/in-converted-2/");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.notices, CrLf({"The results go to " + out}) + ImportLines(out));
  EXPECT_TRUE(dir.Exists("Documents/Tornquil/in-converted-2/EXP06_24.csv"));
  EXPECT_EQ(dir.Names("card"), (std::vector<std::string>{"in"}));

  // Without a Documents folder the run cannot go on.
  ExplorerPlatform without;
  without.read_only = At(dir, "card/");
  const testing::RunResult failed = testing::RunInProcess({At(dir, "card/in")}, without);
  EXPECT_EQ(failed.exit_code, 5);
  EXPECT_TRUE(failed.console.ends_with("Cannot write file " + At(dir, "card/in-converted/!\a\r\n")))
      << failed.console;
}

// A Documents folder whose path the code page cannot hold is refused as such
// an output argument is, and nothing is made.
TEST(GuidedRun, ADocumentsPathTheCodePageCannotHoldIsRefused) {
  TempDir dir;
  WriteExport(dir, "card/in");
  const auto before = dir.Snapshot();
  ExplorerPlatform platform;
  platform.read_only = At(dir, "card/");
  platform.documents = {At(dir, "Dokumenty ?"), false};
  const testing::RunResult result = testing::RunInProcess({At(dir, "card/in")}, platform);
  const std::string out = At(dir, "Dokumenty ?/Tornquil/in-converted/");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(
      result.console.ends_with("Cannot write file " + out + "240615175003-Tornquil.csv!\a\r\n"))
      << result.console;
  EXPECT_EQ(dir.Snapshot(), before);
}

// A failure ends as on the command line, then says what to do; the window
// waits as always.
TEST(GuidedRun, AFailureIsFollowedByWhatToDo) {
  TempDir dir;
  dir.Write("in/notes.txt", "no export here");
  ExplorerPlatform platform;
  const testing::RunResult result = testing::RunInProcess({At(dir, "in")}, platform);
  const std::string out = At(dir, "in-converted/");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.console.ends_with("Cannot open file " + out + "default.csv!\a\r\n"))
      << result.console;
  EXPECT_TRUE(result.notices.starts_with(CrLf({"The results go to " + out})));
  EXPECT_TRUE(result.notices.ends_with(CrLf(
      {"No monthly main export file (such as 202405A.CSV) is in that folder: drag the folder that "
       "holds the station's files themselves, not one above it."})))
      << result.notices;
  EXPECT_EQ(platform.wait_output, kPressEnter);
}

// A pasted path that the code page cannot hold is refused as such an
// argument is, before anything is made.
TEST(GuidedRun, APastedPathTheCodePageCannotHoldIsRefused) {
  TempDir dir;
  WriteExport(dir, "in");
  const auto before = dir.Snapshot();
  ExplorerPlatform platform;
  platform.typed = {{At(dir, "?odz"), false}};
  const testing::RunResult result = testing::RunInProcess({}, platform);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console,
            testing::BannerAndUsage() + CrLf({"Cannot open directory " + At(dir, "?odz/!\a")}));
  EXPECT_EQ(result.notices,
            AskLines() + CrLf({"Check that the folder is there and can be read (the card still in "
                               "its reader), or rename it if its name shows a \"?\", then try "
                               "again."}));
  EXPECT_EQ(platform.wait_output, kPressEnter);
  EXPECT_EQ(dir.Snapshot(), before);
}

}  // namespace
}  // namespace tornquil
