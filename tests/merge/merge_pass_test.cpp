#include "merge/merge_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/stage_run.h"
#include "support/test_platform.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// The steps of a pass in the run's order: "begin" said once default.csv is
// open (unless `begin` is false), and `check` (unless empty) asked before the
// commit. The first failure ends it.
Failure MergeInSteps(const StageTools& tools, const MergePaths& paths, MergeTotals* totals,
                     bool begin = false, const std::function<Failure()>& check = nullptr) {
  MergePass merge(tools, paths);
  Failure failure = merge.OpenMain();
  if (!failure && begin) failure = SayOrFail(tools.console, "begin");
  if (!failure) failure = merge.WriteAll();
  if (!failure && check) failure = check();
  if (!failure) failure = merge.Commit();
  *totals = merge.Totals();
  return failure;
}

struct MergeResult {
  int exit_code = -1;  // -1: the pass went through
  MergeTotals totals;
  std::string output;
  std::string console;
};

// Lays default.csv and (unless null) allsensors.csv into a work directory
// and merges them into out.csv.
MergeResult Merge(const std::string& default_csv, const char* allsensors_csv,
                  const RunOptions& options) {
  TempDir dir;
  dir.Write("default.csv", default_csv);
  if (allsensors_csv != nullptr) dir.Write("allsensors.csv", allsensors_csv);
  testing::TestPlatform platform;
  testing::StageRun run(platform);
  run.context.options = options;
  MergeResult result;
  Failure failure = MergeInSteps(run.Tools(),
                                 {.main_path = dir.path() + "default.csv",
                                  .extra_path = dir.path() + "allsensors.csv",
                                  .output_path = dir.path() + "out.csv",
                                  .wswin_path = dir.path() + "EXP06_24.csv"},
                                 &result.totals);
  result.exit_code = run.End(failure);
  result.output = dir.Read("out.csv");
  result.console = run.console.bytes();
  return result;
}

RunOptions Options(bool debug = false) {
  RunOptions options;
  options.debug = debug;
  return options;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  return CrLf(lines);
}

// Main and extra records at minutes of 2024-06-15 17:xx with values m<minute> / x<minute>.
std::string Records(const char* header, std::initializer_list<const char*> times, const char* tag) {
  std::string text = std::string(header) + "\r\n";
  for (const char* time : times) {
    text += std::string("2024-06-15 ") + time + "," + tag + time + "\r\n";
  }
  return text;
}

const char kMainHeader[] = "Time,main";
const char kExtraHeader[] = "Time,extra";

TEST(MergePass, TimingScenarios) {
  struct Case {
    std::initializer_list<const char*> main;
    std::initializer_list<const char*> extra;
    std::string records;  // the combined records, without the header
    std::int64_t mismatches;
  };
  const Case cases[] = {
      {{"17:40", "17:45"},
       {"17:40", "17:45"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:45,m17:45,x17:45"}),
       0},
      // A main record without an extra record of its time is written alone.
      {{"17:40", "17:45", "17:50"},
       {"17:40", "17:50"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:45,m17:45",
              "2024-06-15 17:50,m17:50,x17:50"}),
       1},
      // An extra record alone between two main records is passed over.
      {{"17:40", "17:50"},
       {"17:40", "17:45", "17:50"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:50,m17:50,x17:50"}),
       0},
      // Two or more extra records between main records: all passed over, so
      // that each main record is joined with its own time.
      {{"17:40", "17:55", "18:00"},
       {"17:40", "17:45", "17:50", "17:55", "18:00"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:55,m17:55,x17:55",
              "2024-06-15 18:00,m18:00,x18:00"}),
       0},
      // Passing over stops at a later extra record: the main record is written
      // alone and counted, the later one waits for its own main record.
      {{"17:40", "17:50", "17:55"},
       {"17:40", "17:45", "17:55"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:50,m17:50",
              "2024-06-15 17:55,m17:55,x17:55"}),
       1},
      // A main record later than the last extra record never takes its values.
      {{"17:40", "17:50"},
       {"17:40", "17:45"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:50,m17:50"}),
       1},
      // The extra file runs out: the rest is written alone and counted.
      {{"17:40", "17:45", "17:50"},
       {"17:40"},
       Lines({"2024-06-15 17:40,m17:40,x17:40", "2024-06-15 17:45,m17:45",
              "2024-06-15 17:50,m17:50"}),
       2},
  };
  for (const Case& c : cases) {
    std::string extra = Records(kExtraHeader, c.extra, "x");
    MergeResult result = Merge(Records(kMainHeader, c.main, "m"), extra.c_str(), Options());
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.output, CrLf({"Time,main,extra"}) + c.records) << c.records;
    EXPECT_EQ(result.totals.mismatchCount, c.mismatches) << c.records;
    EXPECT_EQ(result.totals.linesRead, static_cast<std::int64_t>(c.main.size() + 1));
    EXPECT_EQ(result.totals.headerFieldCount, 3);
    EXPECT_EQ(result.console, "");
  }
}

TEST(MergePass, DebugPrintsEachMismatchWithItsLineNumber) {
  std::string main = Records(kMainHeader, {"17:40", "17:45", "17:50"}, "m");
  std::string extra = Records(kExtraHeader, {"17:40"}, "x");
  MergeResult result = Merge(main, extra.c_str(), Options(true));
  EXPECT_EQ(result.console, CrLf({"3 *2024-06-15 17:45,* --> **", "4 *2024-06-15 17:50,* --> **"}));

  // A main record that waits behind passed-over extra records names the
  // extra record it stopped at.
  main = Records(kMainHeader, {"17:40", "17:50", "17:55"}, "m");
  extra = Records(kExtraHeader, {"17:40", "17:45", "17:55"}, "x");
  result = Merge(main, extra.c_str(), Options(true));
  EXPECT_EQ(result.console, CrLf({"3 *2024-06-15 17:50,* --> *2024-06-15 17:55,*"}));
}

TEST(MergePass, SameTimeWrittenTwoWaysIsJoinedAndCounted) {
  MergeResult result =
      Merge("T,a\r\n2023-01-05 12:30,m\r\n", "T,b\r\n2023/1/5 12:30,x\r\n", Options(true));
  EXPECT_EQ(result.output.substr(result.output.find("\r\n") + 2), "2023-01-05 12:30,m,x\r\n");
  EXPECT_EQ(result.totals.mismatchCount, 1);
  EXPECT_EQ(result.console, CrLf({"2 *2023-01-05 12:30,* --> *2023/1/5 12:30,*"}));
}

TEST(MergePass, MainLineWithoutSeparator) {
  // Against a later pending record: alone and counted; the pending record waits.
  MergeResult waiting = Merge("T,a\r\nno separator\r\n2023-01-05 12:30,m\r\n",
                              "T,b\r\n2023-01-05 12:30,x\r\n", Options());
  EXPECT_EQ(waiting.output.substr(waiting.output.find("\r\n") + 2),
            "no separator\r\n2023-01-05 12:30,m,x\r\n");
  EXPECT_EQ(waiting.totals.mismatchCount, 1);
  // Against an exhausted extra file: alone and not counted.
  MergeResult exhausted = Merge("T,a\r\nno separator\r\n", "T,b\r\n", Options());
  EXPECT_EQ(exhausted.output.substr(exhausted.output.find("\r\n") + 2), "no separator\r\n");
  EXPECT_EQ(exhausted.totals.mismatchCount, 0);
}

TEST(MergePass, AnEmptyTimeFieldBeforeASeparatorDiffersFromNone) {
  // Time fields are matched as the lines have them: ",m" has an empty one
  // followed by its separator, "nosep" none at all, so the two differ and the
  // mismatch line shows the separator; two empty ones with separators match.
  MergeResult differ = Merge("T,a\r\n,m\r\n", "T,b\r\nnosep\r\n", Options(true));
  EXPECT_EQ(differ.output.substr(differ.output.find("\r\n") + 2), ",mnosep\r\n");
  EXPECT_EQ(differ.totals.mismatchCount, 1);
  EXPECT_EQ(differ.console, CrLf({"2 *,* --> **"}));

  MergeResult match = Merge("T,a\r\n,m\r\n", "T,b\r\n,x\r\n", Options(true));
  EXPECT_EQ(match.output.substr(match.output.find("\r\n") + 2), ",m,x\r\n");
  EXPECT_EQ(match.totals.mismatchCount, 0);
  EXPECT_EQ(match.console, "");
}

TEST(MergePass, HeaderOnlyAndMissingExtraFile) {
  MergeResult header_only = Merge("Time,a\n", "Time,b\r\n", Options());
  EXPECT_EQ(header_only.output, "Time,a,b\r\n");
  EXPECT_EQ(header_only.totals.linesRead, 1);
  EXPECT_EQ(header_only.totals.headerFieldCount, 3);
  EXPECT_EQ(header_only.totals.mismatchCount, 0);
  EXPECT_EQ(header_only.totals.recordFieldCount, 0);

  MergeResult no_extra = Merge("T,a\r\n2023-01-05 12:30,m\n", nullptr, Options());
  EXPECT_EQ(no_extra.output.substr(no_extra.output.find("\r\n") + 2), "2023-01-05 12:30,m\r\n");
  EXPECT_EQ(no_extra.totals.mismatchCount, 1);
}

TEST(MergePass, HeaderTailAndRecodings) {
  const char* utf8_extra = "Time;CH1 Temperature(\xE2\x84\x83);W\xC3\xA4rme--x\r\n";
  const char* utf8_extra_commas = "Time,CH1 Temperature(\xE2\x84\x83),W\xC3\xA4rme--x\r\n";
  struct Case {
    bool csv, ansi, ascii, empty;
    const char* extra;
    std::string header;
    int fields;
  };
  std::string builtin_utf8 = ReplaceAll(BuiltinHeaderTail(),
                                        "\xF8"
                                        "C",
                                        "\xE2\x84\x83");
  const Case cases[] = {
      // The probe looks for the run's separator in allsensors.csv and finds the
      // header that collection wrote there...
      {false, false, false, false, utf8_extra_commas,
       "Time,a,CH1 Temperature(\xE2\x84\x83),W\xC3\xA4rme--x", 4},
      // ...and a header without it (no all-sensors data) gives the built-in names.
      {false, false, false, false, "Time;b\r\n", "Time,a" + builtin_utf8, 83},
      {false, false, false, false, "", "Time,a" + builtin_utf8, 83},
      {false, true, false, false, "Time;b\r\n",
       "Time,a" + ReplaceAll(BuiltinHeaderTail(),
                             "\xF8"
                             "C",
                             "\xB0"
                             "C"),
       83},
      {false, false, true, false, "Time;b\r\n", "Time,a" + BuiltinHeaderTail(), 83},
      {true, false, false, false, "Time,b\r\n", "Time;a" + ReplaceAll(builtin_utf8, ",", ";"), 83},
      {true, false, false, false, utf8_extra,
       "Time;a;CH1 Temperature(\xE2\x84\x83);W\xC3\xA4rme--x", 4},
      {true, true, false, true, utf8_extra,
       "Time;a;CH1 Temperature(\xB0"
       "C);W\xE4rmex",
       4},
      {true, false, true, false, utf8_extra,
       "Time;a;CH1 Temperature(\xF8"
       "C);W\x84rme--x",
       4},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.csv = c.csv;
    options.ansi = c.ansi;
    options.ascii = c.ascii;
    options.empty = c.empty;
    options.separator = c.csv ? ';' : ',';
    std::string main = c.csv ? "Time;a\r\n" : "Time,a\r\n";
    MergeResult result = Merge(main, c.extra, options);
    EXPECT_EQ(result.output, c.header + "\r\n") << c.extra << c.csv << c.ansi << c.ascii;
    EXPECT_EQ(result.totals.headerFieldCount, c.fields) << c.extra << c.csv;
  }
}

// Merges the work directory's default.csv and allsensors.csv into out.csv
// and, with -wswin, EXP06_24.csv, saying "begin" once default.csv is open
// and asking `check` before the commit.
Failure MergeWithWswin(const TempDir& dir, testing::StageRun& run, std::function<Failure()> check,
                       MergeTotals* totals) {
  run.context.options.wswin = true;
  return MergeInSteps(run.Tools(),
                      {.main_path = dir.path() + "default.csv",
                       .extra_path = dir.path() + "allsensors.csv",
                       .output_path = dir.path() + "out.csv",
                       .wswin_path = dir.path() + "EXP06_24.csv"},
                      totals, true, check);
}

// The stage's own ends: each leaves the work directory with no output and no
// temporary file, and tells the run what ended it.
TEST(MergePass, EndsWithoutWritingAnything) {
  struct Case {
    const char* what;
    const char* default_csv;  // null: no default.csv
    Failure check = {};       // what the check before the commit says
    std::string console;      // after the begin line
    int exit_code;
  };
  const Case cases[] = {
      {.what = "no default.csv",
       .default_csv = nullptr,
       .console = "Cannot open file <dir>default.csv!\a\r\n",
       .exit_code = 2},
      {.what = "an empty default.csv",
       .default_csv = "",
       .console = "begin\r\nNo line in file <dir>default.csv - nothing written!\a\r\n",
       .exit_code = 2},
      {.what = "the check before the commit refuses",
       .default_csv = "Time,a\r\n2024-06-15 17:40,m\r\n",
       .check = {Operation::kRefuse, "out.csv"},
       .console = "begin\r\nunknown format - fields: 3 \r\nCannot write file out.csv!\a\r\n",
       .exit_code = 5},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.default_csv != nullptr) dir.Write("default.csv", c.default_csv);
    dir.Write("allsensors.csv", "Time,b\r\n2024-06-15 17:40,x\r\n");
    testing::TestPlatform platform;
    testing::StageRun run(platform);
    int checks = 0;
    MergeTotals totals;
    auto check = [&] {
      ++checks;
      return c.check;
    };
    Failure failure = MergeWithWswin(dir, run, check, &totals);
    EXPECT_EQ(run.End(failure), c.exit_code) << c.what;
    std::string console = c.console;
    if (console.find("<dir>") != std::string::npos) {
      console.replace(console.find("<dir>"), 5, dir.path());
    }
    EXPECT_EQ(run.console.bytes(), console) << c.what;
    EXPECT_EQ(checks, c.check ? 1 : 0) << c.what;
    std::vector<std::string> names = {"allsensors.csv"};
    if (c.default_csv != nullptr) names.push_back("default.csv");
    EXPECT_EQ(dir.Names(), names) << c.what;
  }
}

// With a check that lets it pass, both outputs take their final names, and
// the totals count what they hold.
TEST(MergePass, CommitsBothOutputsAfterTheCheck) {
  TempDir dir;
  dir.Write("default.csv", "Time,a\r\n2024-06-15 17:40,m\r\n");
  dir.Write("allsensors.csv", "Time,b\r\n2024-06-15 17:40,x\r\n");
  testing::TestPlatform platform;
  testing::StageRun run(platform);
  std::vector<std::string> seen_at_check;
  auto check = [&] {
    seen_at_check = {dir.Exists("out.csv") ? "out" : "-",
                     dir.Exists("EXP06_24.csv") ? "wswin" : "-"};
    return Failure();
  };
  MergeTotals totals;
  Failure failure = MergeWithWswin(dir, run, check, &totals);
  EXPECT_EQ(run.End(failure), -1);
  // No layout and no names fit "Time,a,b": the record gets no WSWin line.
  EXPECT_EQ(run.console.bytes(), "begin\r\nunknown format - fields: 3 \r\n");
  // Neither final name is taken before the check.
  EXPECT_EQ(seen_at_check, (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"EXP06_24.csv", "allsensors.csv", "default.csv", "out.csv"}));
  EXPECT_EQ(dir.Read("out.csv"), "Time,a,b\r\n2024-06-15 17:40,m,x\r\n");
  EXPECT_EQ(totals.linesRead, 2);
  EXPECT_EQ(totals.headerFieldCount, 3);
  EXPECT_EQ(totals.mismatchCount, 0);
  EXPECT_EQ(totals.wswinLinesWritten, 1);  // the code line alone
}

}  // namespace
}  // namespace tornquil
