// Asking for help or the version: a lone "--help", "-h" (on Windows also
// "/?") or "--version", in-process and through the built executable. Help is
// the usage text and a few lines below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TestPlatform;

TEST(ReadRequest, OnlyALoneArgumentAsksForHelpOrTheVersion) {
  struct Case {
    std::vector<std::string> args;
    Request windows;
    Request posix;
  };
  const Case cases[] = {
      {{}, Request::kUsageForMissingArgument, Request::kUsageForMissingArgument},
      {{"--help"}, Request::kHelp, Request::kHelp},
      {{"-h"}, Request::kHelp, Request::kHelp},
      {{"--version"}, Request::kVersion, Request::kVersion},
      // "/?" is a directory name on POSIX and cannot be one on Windows.
      {{"/?"}, Request::kHelp, Request::kRun},
      // Next to other arguments the words are an input directory as before.
      {{"--help", "out/"}, Request::kRun, Request::kRun},
      {{"--version", "-wswin"}, Request::kRun, Request::kRun},
      {{"/?", "-csv"}, Request::kRun, Request::kRun},
      {{"in", "--help"}, Request::kRun, Request::kRun},
      // Exact words only; the switches' letter-case rule is for switches.
      {{"--HELP"}, Request::kRun, Request::kRun},
      {{"-H"}, Request::kRun, Request::kRun},
      {{"-help"}, Request::kRun, Request::kRun},
      {{"--version "}, Request::kRun, Request::kRun},
      {{"-v"}, Request::kRun, Request::kRun},
      {{"/h"}, Request::kRun, Request::kRun},
      {{""}, Request::kRun, Request::kRun},
  };
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(ReadRequest(c.args, kWindowsPaths), c.windows) << label;
    EXPECT_EQ(ReadRequest(c.args, kPosixPaths), c.posix) << label;
  }
}

// What help adds below the usage text, which stays as it is: the switch the
// usage text does not name, and the words that ask for help and the
// version, each "=" in column 18 as in the usage text.
std::string HelpBlock(bool windows) {
  std::vector<std::string> lines = {
      "[-monthly]       = with -wswin: one WSWin import file EXPmm_yy.csv per month",
      "--help, -h       = show this text",
  };
  if (windows) lines.push_back("/?               = show this text");
  lines.push_back("--version        = show the version");
  lines.push_back("");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(HelpAndVersion, PrintTheirLinesAndExitAlikeInProcessAndAsProgram) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string console;
  };
  TestPlatform platform;
  const bool windows = !platform.Paths().help_switch.empty();
  const std::string help = testing::BannerAndUsage() + HelpBlock(windows);
  std::vector<Case> cases = {
      {{"--help"}, 0, help},
      {{"-h"}, 0, help},
      {{"--version"}, 0, CrLf({"", "Talvoren Tornquil v0.7Beta1", ""})},
      // Without an argument the usage text alone, as it always was.
      {{}, 1, testing::BannerAndUsage()},
  };
  if (windows) cases.push_back({{std::string(platform.Paths().help_switch)}, 0, help});
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    testing::RunResult in_process = testing::RunInProcess(c.args, platform);
    EXPECT_EQ(in_process.exit_code, c.exit_code) << label;
    EXPECT_EQ(in_process.console, c.console) << label;

    testing::RunResult executable = testing::RunExecutable(c.args);
    EXPECT_EQ(executable.exit_code, c.exit_code) << label;
    EXPECT_EQ(executable.console, c.console) << label;
    // Started with standard input from the null device, the program never
    // waits for Enter, and so has nothing to say on standard error.
    EXPECT_EQ(executable.notices, "") << label;
  }
}

}  // namespace
}  // namespace tornquil
