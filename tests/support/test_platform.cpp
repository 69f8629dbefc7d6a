/*
 * Supplies what the tests run against: directories of fixtures on the real file system, runs of
 * the program inside the test's own process, and the texts that its output is compared with. A
 * test writes input into a TempDir, hands its path to RunInProcess and then reads or lists what
 * the run left there. Console and notices are recorded in memory and returned in the RunResult.
 * The path helpers ask the native platform for its delimiter, so that one test can serve Windows
 * and POSIX.
 */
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
    // create_directory returns false when the name is already taken, and another name is drawn;
    // other errors throw. The directory is therefore new, and removing it later deletes nothing
    // older.
    if (std::filesystem::create_directory(root_)) break;
  }
}

TempDir::~TempDir() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path() const {
  // Appending an empty name adds the closing delimiter and nothing else.
  return (root_ / "").string();
}

std::string TempDir::Subdirectory(const std::string& name) const {
  return path() + name + MakeNativePlatform()->Paths().appended_delimiter;
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path file = root_ / name;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps CR LF and other bytes as given on Windows too.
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

std::map<std::string, std::string> TempDir::Snapshot() const {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    std::string name = entry.path().lexically_relative(root_).generic_string();
    // Links are tested first, because is_directory and is_regular_file follow a link and would
    // describe its target.
    if (entry.is_symlink()) {
      entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).generic_string();
    } else if (entry.is_directory()) {
      entries[name] = "<directory>";
    } else if (!entry.is_regular_file()) {
      entries[name] = "<no file>";
    } else {
      entries[name] = Read(name);
    }
  }
  return entries;
}

std::vector<std::string> TempDir::Names(const std::string& subdirectory) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / subdirectory)) {
    names.push_back(entry.path().filename().string());
  }
  // The order of a directory iteration is unspecified, so only sorted names can be compared with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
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
    // One character is kept back for the delimiter. From 20 to 223 characters, the first part has
    // 100 letters (path 121); a second of 100 would leave 1 character, so it gets 99 (path 221),
    // and a last part of 1 letter ends at 223. The gap must be at least 2 to hold a name.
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

std::string IoErrorLine(const std::string& path, int error) {
  // TestPlatform passes DescribeError on to the native platform, so the reason is in the words of
  // the system the test runs on.
  TestPlatform platform;
  return "I/O error on file " + path + ": " + platform.DescribeError(error) + " (error " +
         std::to_string(error) + ")";
}

std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

std::string BannerAndUsage() {
  std::string text = CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});
  text += CrLf({
      "combine/convert CSV files coming from Ecowitt weather station to CSV/WSWin",
      "",
      "Usage: Tornquil.exe indir [outdir] [-wswin -csv -empty -debug -ansi -ascii]",
      "",
      "[-wswin]         = create a optional WSWin-CSV import file EXPmm_yy.csv",
      "[-csv]           = output to Excel/CSV with separator \";\" and , as point",
      "[-empty]         = use \"\" instead of \"--\" (empty value)",
      "[-debug]         = show extended debug information",
      "[-ansi]          = convert header line to ANSI",
      "[-ascii]         = convert header line to ASCII",
      "",
      "If outdir is not specified, the output is saved in the start directory.",
      "If outdir does not exist, it will be created.",
      "You may specify a file name with outdir to define the output file name.",
      "The name of the WSWin import file is always EXPmm_yy.csv where mm is",
      "the month and yy the year of the first data entry in the input file.",
      "This ensures an automatic import via File/Import/CSV in WSWin.",
      "",
      "example: Tornquil.exe c:\\indata\\ d:\\ -wswin -csv",
      "generates a Excel/CSV and a WSWin-compatible CSV in d:\\ from all the files",
      "in c:\\indata\\",
      "",
  });
  return text;
}

}  // namespace tornquil::testing
