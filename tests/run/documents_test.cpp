// The sample run that the README and the user guide show is the run the
// golden files hold: each document marks its block with a comment naming the
// input and output folders it shows, and the lines after the command must be
// the golden console lines once those folders and the start-time name are
// written as the golden run's. So the documents cannot go stale again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tornquil {
namespace {

namespace fs = std::filesystem;

std::string ReadSource(const std::string& relative) {
  std::ifstream file(fs::path(TORNQUIL_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

struct SampleRun {
  std::string command;  // the line typed
  std::string output;   // the lines printed, each ending in "\n"
};

// The folders of a line "<!-- sample run: in=IN out=OUT -->"; false for any
// other line.
bool ReadMarker(const std::string& line, std::string* in, std::string* out) {
  const std::string_view head = "<!-- sample run: in=", middle = " out=", tail = " -->";
  if (!line.starts_with(head) || !line.ends_with(tail)) return false;
  const std::string folders = line.substr(head.size(), line.size() - head.size() - tail.size());
  const std::size_t at = folders.find(middle);
  if (at == std::string::npos) return false;
  *in = folders.substr(0, at);
  *out = folders.substr(at + middle.size());
  return !in->empty() && !out->empty() && in->find(' ') == std::string::npos &&
         out->find(' ') == std::string::npos;
}

// `line` with every start-time name (twelve digits, "-Tornquil.csv") written
// as the golden run's.
std::string WithGoldenStartTime(std::string line) {
  const std::string_view name = "-Tornquil.csv";
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    if (at < 12) continue;
    const std::size_t start = at - 12;
    bool digits = true;
    for (std::size_t i = start; i < at; ++i) digits = digits && line[i] >= '0' && line[i] <= '9';
    if (digits) line.replace(start, 12, "240615175003");
  }
  return line;
}

// Every block marked "<!-- sample run: in=IN out=OUT -->" in `document`, its
// folders and start-time name written as the golden run's.
std::vector<SampleRun> SampleRuns(const std::string& document) {
  std::vector<SampleRun> runs;
  std::istringstream lines(document);
  std::string line;
  std::string in, out;
  while (std::getline(lines, line)) {
    if (!ReadMarker(line, &in, &out)) continue;
    SampleRun run;
    std::getline(lines, line);
    EXPECT_EQ(line, "```") << "a sample run's marker stands right above its block";
    std::getline(lines, run.command);
    while (std::getline(lines, line) && line != "```") {
      line = ReplaceAll(ReplaceAll(line, out, "out/"), in, "examples/export/");
      run.output += WithGoldenStartTime(line) + "\n";
    }
    runs.push_back(run);
  }
  return runs;
}

TEST(Documents, ShowTheGoldenSampleRun) {
  const std::string golden = ReplaceAll(ReadSource("tests/golden/wswin/console.txt"), "\r\n", "\n");
  ASSERT_FALSE(golden.empty());
  for (const char* document : {"README.md", "docs/USER-GUIDE.md"}) {
    SCOPED_TRACE(document);
    const std::vector<SampleRun> runs = SampleRuns(ReadSource(document));
    EXPECT_GE(runs.size(), 1u) << "no marked sample run";
    for (const SampleRun& run : runs) {
      EXPECT_NE(run.command.find(" -wswin"), std::string::npos) << run.command;
      EXPECT_EQ(run.output, golden) << run.command;
    }
  }
}

}  // namespace
}  // namespace tornquil
