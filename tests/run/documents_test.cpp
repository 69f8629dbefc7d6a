// The sample run that the README and the user guide show is the run the
// golden files hold: each document marks its block with a comment naming the
// input and output folders it shows, and the lines after the command must be
// the golden console lines once those folders and the start-time name are
// written as the golden run's. So the documents cannot go stale again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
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

// Every block marked "<!-- sample run: in=IN out=OUT -->" in `document`, its
// folders and start-time name written as the golden run's.
std::vector<SampleRun> SampleRuns(const std::string& document) {
  static const std::regex marker(R"(^<!-- sample run: in=(\S+) out=(\S+) -->$)");
  static const std::regex start_time_name(R"(\d{12}-Tornquil\.csv)");
  std::vector<SampleRun> runs;
  std::istringstream lines(document);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, match, marker)) continue;
    const std::string in = match[1], out = match[2];
    SampleRun run;
    std::getline(lines, line);
    EXPECT_EQ(line, "```") << "a sample run's marker stands right above its block";
    std::getline(lines, run.command);
    while (std::getline(lines, line) && line != "```") {
      line = ReplaceAll(ReplaceAll(line, out, "out/"), in, "examples/export/");
      run.output += std::regex_replace(line, start_time_name, "240615175003-Tornquil.csv") + "\n";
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
