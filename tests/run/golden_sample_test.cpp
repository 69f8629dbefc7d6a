// Golden files of the bundled sample export: the console, the notices and
// every file that a run writes, byte for byte, for two sets of switches.
// Any change of output bytes shows up here as a diff of tests/golden/.
//
// To accept a change on purpose, run scripts/update-golden.sh and read the
// diff of tests/golden/ before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  const char* name;  // the folder below tests/golden/
  std::vector<std::string> switches;
};

const GoldenCase kGoldenCases[] = {
    {"wswin", {"-wswin"}},
    {"wswin-csv-empty-debug", {"-wswin", "-csv", "-empty", "-debug"}},
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces every occurrence of `from` (a path of this run) by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The run's texts with its own directories written as the README's command
// writes them, so that the golden files do not depend on where the test runs.
std::string Portable(const std::string& text, const std::string& in, const std::string& out) {
  return Replace(Replace(text, out, "out/"), in, "examples/export/");
}

class GoldenSample : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenSample, RunWritesTheGoldenBytes) {
  const GoldenCase& golden_case = GetParam();
  const fs::path golden = fs::path(TORNQUIL_SOURCE_DIR) / "tests" / "golden" / golden_case.name;
  const bool update = std::getenv("TORNQUIL_UPDATE_GOLDEN") != nullptr;

  testing::TempDir dir;
  const std::string in = testing::Native(std::string(TORNQUIL_SOURCE_DIR) + "/examples/export/");
  const std::string out = dir.Subdirectory("out");
  std::vector<std::string> args = {in, out};
  args.insert(args.end(), golden_case.switches.begin(), golden_case.switches.end());
  testing::TestPlatform platform;  // 15 June 2024 17:50:03: the output is 240615175003-Tornquil.csv
  testing::RunResult result = testing::RunInProcess(args, platform);
  EXPECT_EQ(result.exit_code, 0);

  // What the run printed, then every file in the output directory.
  std::vector<std::pair<std::string, std::string>> actual = {
      {"console.txt", Portable(result.console, in, out)},
      {"stderr.txt", Portable(result.notices, in, out)},
  };
  std::set<std::string> written;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() + "out")) {
    written.insert(entry.path().filename().string());
  }
  for (const std::string& name : written) actual.emplace_back(name, dir.Read("out/" + name));

  if (update) {
    fs::remove_all(golden);
    fs::create_directories(golden);
    for (const auto& [name, bytes] : actual) WriteBytes(golden / name, bytes);
    GTEST_SKIP() << "golden files written to " << golden.string();
  }

  std::set<std::string> expected_names;
  for (const fs::directory_entry& entry : fs::directory_iterator(golden)) {
    expected_names.insert(entry.path().filename().string());
  }
  std::set<std::string> actual_names;
  for (const auto& [name, bytes] : actual) actual_names.insert(name);
  EXPECT_EQ(actual_names, expected_names);
  for (const auto& [name, bytes] : actual) {
    if (expected_names.count(name) == 0) continue;
    EXPECT_EQ(bytes, ReadBytes(golden / name)) << golden_case.name << "/" << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, GoldenSample, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tornquil
