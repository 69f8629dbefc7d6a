// Every command the user guide's Questions and Tasks tell an owner to type
// runs as written. Each such block carries a marker above it:
//
//   <!-- commands: needs=PATH,... makes=PATH,... -->   lines typed at C:\Weather>
//   <!-- batch file: NAME -->                           a file C:\Weather\NAME
//
// needs names the files that must be there first (a sample export file of
// that name, or an earlier result), makes the files that the block's section
// says it makes ("*" in the last part: at least one such file). Paths are
// written as the text writes them: below C:\Weather, or on the card E:\.
//
// On Windows (under Wine in CI) the whole block runs in cmd as typed, copy
// lines and batch files included, with C:\Weather, E:\ and Tornquil.exe's
// place standing for a temporary folder, a card folder beside it and the
// built program. On Linux the Tornquil lines run with "/" paths, and the
// block's mkdir and copy lines are done by the test. Either way every
// Tornquil line ends with exit code 0, every needed file is still there as
// it was (nothing is deleted or replaced), and every made file exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/wildcard.h"
#include "support/test_platform.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr std::string_view kPrompt = "C:\\Weather>";
constexpr std::string_view kWeather = "C:\\Weather";
constexpr std::string_view kCard = "E:\\";
constexpr std::string_view kProgram = "C:\\Tornquil\\tornquil-0.7.0-beta1-win64\\Tornquil.exe";

std::string ReadSource(const std::string& relative) {
  std::ifstream file(fs::path(TORNQUIL_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, delimiter)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

struct Block {
  std::string section;  // the heading above it
  std::string batch_file;
  std::vector<std::string> needs, makes;
  std::vector<std::string> lines;
  bool marked = false;
  bool fenced_commands = false;  // a fenced block with a prompt line or a batch file
};

// The value of "key=" in a marker, split at commas.
std::vector<std::string> MarkerList(const std::string& marker, const std::string& key) {
  const std::size_t at = marker.find(" " + key + "=");
  if (at == std::string::npos) return {};
  const std::size_t begin = at + key.size() + 2;
  return Split(marker.substr(begin, marker.find(' ', begin) - begin), ',');
}

// The fenced blocks of the sections between `from` and `to` (headings of the
// second level), with their markers.
std::vector<Block> Blocks(const std::string& document, const std::string& from,
                          const std::string& to) {
  std::vector<Block> blocks;
  std::istringstream lines(document);
  std::string line, section, marker;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line == "## " + from) inside = true;
    if (line == "## " + to) inside = false;
    if (line.starts_with("#")) section = line;
    if (!inside) continue;
    if (line.starts_with("<!-- ")) {
      marker = line;
      continue;
    }
    if (line != "```") {
      if (!line.empty()) marker.clear();
      continue;
    }
    Block block;
    block.section = section;
    while (std::getline(lines, line) && line != "```") block.lines.push_back(line);
    block.fenced_commands = !block.lines.empty() &&
                            (block.lines[0].starts_with(kPrompt) || block.lines[0] == "@echo off");
    if (marker.starts_with("<!-- commands:")) {
      block.marked = true;
      block.needs = MarkerList(marker, "needs");
      block.makes = MarkerList(marker, "makes");
    } else if (marker.starts_with("<!-- batch file: ")) {
      block.marked = true;
      block.batch_file = marker.substr(17, marker.size() - 17 - 4);
    }
    marker.clear();
    blocks.push_back(block);
  }
  return blocks;
}

// The folders that stand for C:\Weather and the card E:\ in one run.
struct Places {
  TempDir dir;
  std::string weather = dir.path() + "weather";
  std::string card = dir.path() + "card";

  // A path as the text writes it, as a path on this system.
  std::string Local(const std::string& written) const {
    std::string path = written;
    if (path.starts_with(kCard)) {
      path = card + "\\" + path.substr(kCard.size());
    } else if (path.starts_with(kWeather)) {
      path = weather + path.substr(kWeather.size());
    } else {
      path = weather + "\\" + path;
    }
#ifndef _WIN32
    for (char& c : path) c = c == '\\' ? '/' : c;
#endif
    return path;
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Puts every needed file in place: the sample export file of that name, or
// an earlier result.
void PlaceNeeds(const Places& places, const Block& block) {
  fs::create_directories(places.weather);
  fs::create_directories(places.card);
  for (const std::string& need : block.needs) {
    const fs::path target = places.Local(need);
    fs::create_directories(target.parent_path());
    const fs::path sample =
        fs::path(TORNQUIL_SOURCE_DIR) / "examples" / "export" / target.filename();
    if (fs::exists(sample)) {
      fs::copy_file(sample, target);
    } else {
      std::ofstream(target, std::ios::binary) << "an earlier result\r\n";
    }
  }
}

#ifndef _WIN32
// The words of a command line as cmd splits them for a program: at blanks,
// with double quotes around words that hold blanks (the quotes removed).
std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}
#endif

#ifdef _WIN32
// The line as cmd gets it: the places of this run in place of those of the
// text, and the built program in place of the unzipped one.
std::string Substituted(const Places& places, const std::string& line) {
  std::string text = ReplaceAll(line, kProgram, "\"" + std::string(TORNQUIL_EXE) + "\"");
  text = ReplaceAll(text, kWeather, places.weather);
  return ReplaceAll(text, kCard, places.card + "\\");
}

// Runs the block as an owner types it: each line at the prompt, in turn.
void RunBlock(const Places& places, const Block& block) {
  for (const std::string& line : block.lines) {
    ASSERT_TRUE(line.starts_with(kPrompt)) << line;
    const std::string typed = Substituted(places, line.substr(kPrompt.size()));
    const std::string command = "\"cd /d " + places.weather + " && " + typed + " > " +
                                places.dir.path() + "stdout.txt 2> " + places.dir.path() +
                                "stderr.txt\"";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << line << "\n"
        << ReadFile(places.dir.path() + "stdout.txt") << ReadFile(places.dir.path() + "stderr.txt");
  }
}

void WriteBatchFile(const Places& places, const Block& block) {
  std::string text;
  for (const std::string& line : block.lines) text += Substituted(places, line) + "\r\n";
  std::ofstream(places.weather + "\\" + block.batch_file, std::ios::binary) << text;
}
#else
// Runs the block's Tornquil lines with "/" paths; its mkdir and copy lines
// are done here, and a batch file (which needs cmd) is left out.
void RunBlock(const Places& places, const Block& block) {
  for (const std::string& line : block.lines) {
    ASSERT_TRUE(line.starts_with(kPrompt)) << line;
    const std::vector<std::string> words = Words(line.substr(kPrompt.size()));
    ASSERT_FALSE(words.empty()) << line;
    if (words[0] == "mkdir") {
      ASSERT_EQ(words.size(), 2u) << line;
      fs::create_directories(places.Local(words[1]));
    } else if (words[0] == "copy") {
      ASSERT_EQ(words.size(), 3u) << line;
      const fs::path from = places.Local(words[1]);
      const std::string pattern = from.filename().string();
      for (const auto& entry : fs::directory_iterator(from.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (!MatchesWildcard(name, pattern, LeadBytes())) continue;
        fs::copy_file(entry.path(), places.Local(words[2]) + name,
                      fs::copy_options::overwrite_existing);
      }
    } else if (words[0].ends_with(".bat")) {
      continue;
    } else {
      ASSERT_EQ(words[0], kProgram) << line;
      std::vector<std::string> args;
      for (std::size_t i = 1; i < words.size(); ++i) {
        args.push_back(words[i].starts_with('-') ? words[i] : places.Local(words[i]));
      }
      testing::RunResult result = testing::RunExecutable(args);
      EXPECT_EQ(result.exit_code, 0) << line << "\n" << result.console << result.notices;
    }
  }
}

void WriteBatchFile(const Places&, const Block&) {}
#endif

// Whether `path` (its last part may hold "*") names at least one file.
bool Made(const std::string& path) {
  const fs::path written(path);
  const std::string pattern = written.filename().string();
  if (pattern.find('*') == std::string::npos) return fs::is_regular_file(written);
  if (!fs::is_directory(written.parent_path())) return false;
  for (const auto& entry : fs::directory_iterator(written.parent_path())) {
    if (MatchesWildcard(entry.path().filename().string(), pattern, LeadBytes())) return true;
  }
  return false;
}

TEST(DocumentTasks, EveryCommandRunsAsWritten) {
  const std::string guide = ReadSource("docs/USER-GUIDE.md");
  ASSERT_FALSE(guide.empty());
  std::vector<Block> blocks = Blocks(guide, "Questions", "Quick start");
  for (const Block& block : Blocks(guide, "Tasks", "The command line")) blocks.push_back(block);
  int runs = 0;
  const Block* batch_file = nullptr;
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.section);
    if (!block.fenced_commands) continue;
    ASSERT_TRUE(block.marked) << "an unmarked command block: " << block.lines[0];
    if (!block.batch_file.empty()) {
      batch_file = &block;
      continue;
    }
    Places places;
    PlaceNeeds(places, block);
    std::map<std::string, std::string> before;
    for (const std::string& need : block.needs) before[need] = ReadFile(places.Local(need));
    // A block that runs a batch file runs the one written just above it.
    if (batch_file != nullptr) WriteBatchFile(places, *batch_file);
    RunBlock(places, block);
    ++runs;
    for (const std::string& need : block.needs) {
      EXPECT_EQ(ReadFile(places.Local(need)), before[need]) << need << " was changed";
    }
#ifndef _WIN32
    // What a batch file makes is made only where cmd runs it.
    bool runs_batch_file = false;
    for (const std::string& line : block.lines) {
      const std::vector<std::string> words = Words(line.substr(kPrompt.size()));
      runs_batch_file = runs_batch_file || (!words.empty() && words[0].ends_with(".bat"));
    }
    if (runs_batch_file) continue;
#endif
    for (const std::string& made : block.makes) {
      EXPECT_TRUE(Made(places.Local(made))) << made << " was not made by " << block.lines.back();
    }
  }
  EXPECT_GE(runs, 5);
}

}  // namespace
}  // namespace tornquil

namespace tornquil {
namespace {

#ifdef _WIN32
// The trap that the guide's "Cannot open directory" entry shows: a "\"
// before a closing quote makes cmd hand the rest of the line over as part
// of the input folder, and the run says so in these words.
TEST(DocumentTasks, TheQuoteTrapPrintsWhatTheGuideShows) {
  const std::string guide = ReadSource("docs/USER-GUIDE.md");
  const std::string shown =
      "Cannot open directory C:\\\\Weather\\\\June 2023\" june-out\\\\ -wswin\\\\!";
  ASSERT_NE(guide.find(shown), std::string::npos);
  Places places;
  fs::create_directories(places.weather + "\\June 2023");
  const std::string typed = Substituted(
      places, std::string(kProgram) + " \"C:\\Weather\\June 2023\\\" june-out\\ -wswin");
  // The redirection comes first, so that the line ends where the owner's
  // does: what follows the trap's quote is all the program's.
  const std::string command =
      "\"cd /d " + places.weather + " && > " + places.dir.path() + "stdout.txt " + typed + "\"";
  EXPECT_EQ(std::system(command.c_str()), 2);
  EXPECT_NE(ReadFile(places.dir.path() + "stdout.txt")
                .find("Cannot open directory " + places.weather +
                      "\\June 2023\" june-out\\ -wswin\\!\a\r\n"),
            std::string::npos)
      << ReadFile(places.dir.path() + "stdout.txt");
}
#endif

}  // namespace
}  // namespace tornquil
