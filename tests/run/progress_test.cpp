// The progress line: its exact bytes, its pacing by a fake clock, its place
// beside the console in a whole run, and its absence without a terminal.
#include "run/progress_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_platform.h"
#include "text/line_reader.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// Writes into a string the test keeps, since the Progress owns its output.
class SharedRecording : public File {
 public:
  SharedRecording(std::string& bytes, int& writes, int fail_with = 0)
      : bytes_(bytes), writes_(writes), fail_with_(fail_with) {}
  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return 0;
  }
  int Write(std::string_view data) override {
    ++writes_;
    if (fail_with_ != 0) return fail_with_;
    bytes_.append(data);
    return 0;
  }
  int Close() override { return 0; }

 private:
  std::string& bytes_;
  int& writes_;
  int fail_with_;
};

// A clock the test sets, and optionally a progress output for whole runs.
class ClockPlatform : public testing::TestPlatform {
 public:
  std::int64_t MonotonicMilliseconds() override {
    std::int64_t now = clock_ms;
    clock_ms += step_ms;
    return now;
  }
  std::unique_ptr<File> MakeProgressOutput() override {
    if (!with_progress) return nullptr;
    return std::make_unique<SharedRecording>(progress, progress_writes);
  }
  std::int64_t FileSizeBytes(const std::string& path) override {
    return native->FileSizeBytes(path);
  }
  int ProgressColumns() override { return columns; }

  int columns = 0;  // the terminal's width; 0: not known
  std::int64_t clock_ms = 0;
  std::int64_t step_ms = 0;  // added after every reading
  bool with_progress = false;
  std::string progress;
  int progress_writes = 0;
  std::unique_ptr<Platform> native = MakeNativePlatform();
};

struct ProgressFixture {
  ClockPlatform platform;
  std::string drawn;
  int writes = 0;
  ProgressLine progress{std::make_unique<SharedRecording>(drawn, writes), platform};
};

TEST(Progress, ForcedRefreshDrawsPhaseFilesLinesAndPercentOfBytesRead) {
  ProgressFixture f;
  f.progress.BeginPhase("collect default.csv", 2, 40);
  f.progress.BeginFile();
  LineReader reader(f.progress.CountBytes(std::make_unique<testing::MemoryFile>(
                        "Time,Wind\r\n2024/1/1 0:00,3\r\n", 8)),
                    "in/202401A.CSV");  // 29 bytes, read 8 at a time
  EXPECT_EQ(reader.ReadLine(), "Time,Wind");
  f.progress.LineDone();
  f.progress.Refresh();
  // The reader has taken 16 bytes to find the first line end: 16 of 40.
  EXPECT_EQ(f.drawn, "\rcollect default.csv: file 1/2, 1 lines, 40%");
}

TEST(Progress, TextLeavesOutWhatThePhaseDoesNotCount) {
  struct Case {
    const char* phase;
    int files_total;
    std::int64_t bytes_total;
    std::int64_t bytes_read;
    const char* expected;
  };
  const Case cases[] = {
      {"merge", 0, 1000, 250, "merge: 0 lines, 25%"},
      {"merge", 0, 1000, 1000, "merge: 0 lines, 100%"},
      {"merge", 0, 10, 30, "merge: 0 lines, 100%"},  // a file that grew while read
      {"rebuild allsensors.csv", 0, -1, 500, "rebuild allsensors.csv: 0 lines"},
      {"collect Sensor.csv", 3, 0, 0, "collect Sensor.csv: file 0/3, 0 lines"},
  };
  for (const Case& c : cases) {
    ProgressFixture f;
    f.progress.BeginPhase(c.phase, c.files_total, c.bytes_total);
    std::unique_ptr<File> counted = f.progress.CountBytes(
        std::make_unique<testing::MemoryFile>(std::string(c.bytes_read, 'x')));
    char buffer[64];
    std::size_t got = 1;
    while (got != 0) ASSERT_EQ(counted->Read(buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(f.progress.Text(), c.expected) << c.phase;
  }
}

TEST(Progress, AShorterLineIsPaddedAndClearingBlanksWhatWasShown) {
  ProgressFixture f;
  f.progress.BeginPhase("collect allsensors.csv", 12, -1);
  f.progress.Refresh();
  f.progress.BeginPhase("merge", 0, -1);
  f.progress.Refresh();
  f.progress.Clear();
  f.progress.Clear();  // nothing shown any more: nothing written
  EXPECT_EQ(f.drawn,
            "\rcollect allsensors.csv: file 0/12, 0 lines"  // 42 characters
            "\rmerge: 0 lines" +
                std::string(42 - 14, ' ') + "\r" + std::string(14, ' ') + "\r");
  EXPECT_EQ(f.writes, 3);
}

// A line as wide as the window wraps, and every redraw leaves a stale row:
// the line is cut one column short of the terminal's width, and padded and
// cleared no further.
TEST(Progress, TheLineIsCutOneColumnShortOfTheTerminalsWidth) {
  ProgressFixture f;
  f.platform.columns = 40;
  f.progress.BeginPhase("collect allsensors.csv", 12, -1);  // 42 characters
  f.progress.Refresh();
  f.progress.BeginPhase("merge", 0, -1);
  f.progress.Refresh();
  f.progress.Clear();
  EXPECT_EQ(f.drawn,
            "\rcollect allsensors.csv: file 0/12, 0 li"  // 39 characters
            "\rmerge: 0 lines" +
                std::string(39 - 14, ' ') + "\r" + std::string(14, ' ') + "\r");

  // A line that fits, and a width that says nothing, leave the line whole.
  for (int columns : {44, 43, 1, 0}) {
    ProgressFixture whole;
    whole.platform.columns = columns;
    whole.progress.BeginPhase("collect allsensors.csv", 12, -1);
    whole.progress.Refresh();
    EXPECT_EQ(whole.drawn, "\rcollect allsensors.csv: file 0/12, 0 lines") << columns;
  }
}

TEST(Progress, TheWidthCountsCharactersAsShownNotBytes) {
  ProgressFixture f;
  f.platform.columns = 21;
  f.progress.BeginPhase("collect M\xC3\xA4rz.csv", 1, -1);  // "März": five bytes, four characters
  f.progress.Refresh();
  f.progress.Clear();
  EXPECT_EQ(f.drawn,
            "\rcollect M\xC3\xA4rz.csv: fi" + std::string("\r") + std::string(20, ' ') + "\r");
}

// The window can be made narrower while the run goes on: the padding and the
// blanks that clear the line stay within what it shows now.
TEST(Progress, AWindowMadeNarrowerIsNeverWrittenPast) {
  ProgressFixture f;
  f.platform.columns = 80;
  f.progress.BeginPhase("collect allsensors.csv", 12, -1);
  f.progress.Refresh();
  f.platform.columns = 20;
  f.progress.BeginPhase("merge", 0, -1);
  f.progress.Refresh();
  f.progress.BeginPhase("collect allsensors.csv", 12, -1);
  f.progress.Refresh();
  f.platform.columns = 10;
  f.progress.Clear();
  EXPECT_EQ(f.drawn,
            "\rcollect allsensors.csv: file 0/12, 0 lines"
            "\rmerge: 0 lines" +
                std::string(19 - 14, ' ') + "\rcollect allsensors." + "\r" + std::string(9, ' ') +
                "\r");
}

TEST(Progress, DrawsOnlyAfterTheFirstHalfSecondAndAtMostFourTimesASecond) {
  ProgressFixture f;  // started at 0 ms
  f.progress.BeginPhase("merge", 0, -1);
  auto lines = [&](int n) {
    for (int i = 0; i < n; ++i) f.progress.LineDone();
  };
  f.platform.clock_ms = 499;
  lines(ProgressLine::kLinesPerClockCheck);
  EXPECT_EQ(f.drawn, "");  // too early
  f.platform.clock_ms = 500;
  lines(ProgressLine::kLinesPerClockCheck - 1);
  EXPECT_EQ(f.drawn, "");  // the clock is not looked at between checks
  lines(1);
  EXPECT_EQ(f.drawn, "\rmerge: 1024 lines");
  f.platform.clock_ms = 749;
  lines(ProgressLine::kLinesPerClockCheck);
  EXPECT_EQ(f.drawn, "\rmerge: 1024 lines");  // within a quarter second of the last draw
  f.platform.clock_ms = 750;
  f.progress.BeginFile();  // a new file looks at the clock too
  EXPECT_EQ(f.drawn, "\rmerge: 1024 lines\rmerge: 1536 lines");
}

TEST(Progress, ATerminalThatFailsGetsNoFurtherWrites) {
  ClockPlatform platform;
  std::string drawn;
  int writes = 0;
  ProgressLine progress(std::make_unique<SharedRecording>(drawn, writes, 5), platform);
  progress.BeginPhase("merge", 0, -1);
  progress.Refresh();
  progress.Refresh();
  progress.Clear();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(drawn, "");
}

// A whole run with a clock that moves a second at every reading, so that
// every phase and file start draws: the console is the same as without a
// terminal, and the line is erased before each console line and at the end.
TEST(Progress, WholeRunKeepsTheConsoleAndClearsTheLineBeforeEveryConsoleLine) {
  TempDir dir;
  const std::string main_header = "Time,Wind(km/h)\r\n";
  dir.Write("in/202401A.CSV", main_header + "2024/1/31 23:50,3.2\r\n");  // 38 bytes
  dir.Write("in/202402A.CSV", main_header + "2024/2/1 0:00,4.0\r\n");    // 36 bytes
  dir.Write("in/202401Allsensors_A.CSV", "Time,CH1(%)\r\n2024/1/31 23:50,80\r\n");
  const std::vector<std::string> args = {dir.path() + "in/", dir.path() + "out/result.csv"};

  ClockPlatform quiet;
  testing::RunResult without = testing::RunInProcess(args, quiet);
  ClockPlatform platform;
  platform.with_progress = true;
  platform.step_ms = 1000;
  testing::RunResult with = testing::RunInProcess(args, platform);

  EXPECT_EQ(with.exit_code, 0);
  EXPECT_EQ(with.console, without.console);
  auto clear = [](std::size_t width) {
    std::string bytes(width + 2, ' ');
    bytes.front() = bytes.back() = '\r';
    return bytes;
  };
  EXPECT_EQ(platform.progress,
            "\rcollect default.csv: file 0/2, 0 lines, 0%"
            "\rcollect default.csv: file 1/2, 0 lines, 0%"
            "\rcollect default.csv: file 2/2, 2 lines, 51%" +  // 38 of 74 bytes read
                clear(43) +                                    // before the r/w line
                "\rcollect allsensors.csv: file 0/1, 0 lines, 0%"
                "\rcollect allsensors.csv: file 1/1, 0 lines, 0%" +
                clear(45) +                           // before "merging all files"
                "\rmerge: 0 lines, 0%" + clear(18));  // before the summary
  std::string csv = dir.Read("out/result.csv");
  EXPECT_TRUE(csv.ends_with(CrLf({"2024/1/31 23:50,3.2,80", "2024/2/1 0:00,4.0"}))) << csv;
}

}  // namespace
}  // namespace tornquil
