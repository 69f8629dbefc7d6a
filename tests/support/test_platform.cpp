#include "support/test_platform.h"

#include <fstream>
#include <iterator>
#include <random>

#include "run/run.h"

namespace tornquil::testing {

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    root_ = std::filesystem::temp_directory_path() /
            ("tornquil-test-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(root_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path() const {
  return (root_ / "").string();
}

std::string TempDir::Subdirectory(const std::string& name) const {
  return path() + name + MakeNativePlatform()->Paths().appended_delimiter;
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path file = root_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(root_ / name, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(root_ / name);
}

RunResult RunInProcess(const std::vector<std::string>& args, TestPlatform& platform) {
  std::vector<Argument> arguments;
  for (const std::string& arg : args) arguments.push_back(Argument{arg, true});
  return RunArgumentsInProcess(arguments, platform);
}

RunResult RunArgumentsInProcess(const std::vector<Argument>& args, TestPlatform& platform) {
  RecordingFile console;
  RecordingFile notices;
  RunResult result;
  result.exit_code = RunTornquil(args, platform, console, &notices);
  result.console = console.bytes();
  result.notices = notices.bytes();
  return result;
}

std::string MakeLongDirectory(const std::string& parent, std::size_t length) {
  const char delimiter = MakeNativePlatform()->Paths().appended_delimiter;
  std::string path = parent;
  while (path.size() < length) {
    std::size_t remaining = length - path.size();
    std::size_t part = std::min<std::size_t>(100, remaining - 1);
    if (remaining - (part + 1) == 1) --part;  // no room would be left for a name
    path += std::string(part, 'd') + delimiter;
  }
  std::filesystem::create_directories(path);
  return path;
}

std::string Native(std::string path) {
  const char delimiter = MakeNativePlatform()->Paths().appended_delimiter;
  for (char& c : path) {
    if (c == '/') c = delimiter;
  }
  return path;
}

std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

}  // namespace tornquil::testing
