// Whole runs with -wswin on export directories made from the input: main,
// all-sensors, Sensor, Sensor1, CH and SM files of arbitrary bytes (CR, LF,
// Ctrl-Z, duplicate and out-of-order times all come from the fuzzed bytes),
// files left by an earlier run, switches, the read sizes the files deliver,
// and one failing file operation.
//
// Input: byte 0 switches, byte 1 largest read (0: any), bytes 2 and 3 the
// number of the file operation that fails (0: none), then the files,
// separated by "%%%%", each starting with one byte that picks its name.
//
// Besides not crashing, a run ends with one of its exit codes, leaves every
// export file as it was, leaves no temporary file, and every file it writes
// ends with a whole line. A run stopped by the failing operation leaves each
// final name as it was or with the complete content of a run without it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "run/run.h"
#include "support/fault_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;

constexpr int kInjectedError = 71;

struct FileName {
  const char* name;
  bool in_output;  // left in the output directory by an earlier run
};

constexpr FileName kNames[] = {
    {"202406A.CSV", false},
    {"202407A.CSV", false},
    {"202406Allsensors_A.CSV", false},
    {"202407Allsensors_A.CSV", false},
    {"202406Sensor-A.CSV", false},
    {"202406Sensor1-A.CSV", false},
    {"2024CH1A.CSV", false},
    {"2024CH2A.CSV", false},
    {"2024CH8A.CSV", false},
    {"2024SM1A.CSV", false},
    {"2024SM2A.CSV", false},
    {"202405a.csv", false},
    {"default.csv", true},
    {"allsensors.csv", true},
    {"Sensor.csv", true},
    {"202405Allsensors_a.csv", false},
};

const fs::path& Root() {
  static const fs::path root = [] {
    std::random_device random;
    fs::path path = fs::temp_directory_path() / ("tornquil-fuzz-" + std::to_string(random()));
    fs::create_directories(path);
    return path;
  }();
  return root;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool IsExportFile(const std::string& name) {
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const FileName& known) { return !known.in_output && name == known.name; });
}

std::map<std::string, std::string> Snapshot(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

struct Outcome {
  int exit_code = 0;
  std::string console;
  std::string notices;  // standard error
  std::map<std::string, std::string> outputs;
  std::vector<std::string> written;  // files the run created or changed
  // The injected failure is what ended the run: its error number is the exit
  // code, or the run's last line names the file whose open or creation it
  // failed. A failure the run tolerates (a channel file that cannot be
  // opened counts as absent) can change what the run writes, and the run
  // may then end for a reason of its own.
  bool ended_by_injected_failure = false;
};

// Lays the files out afresh, runs Tornquil on them and checks the properties
// that hold for every run.
Outcome RunCase(std::string_view files, std::uint8_t switches, std::size_t max_read, int fail_at) {
  const bool same_directory = switches & 0x20;
  const bool default_name = switches & 0x40;
  const fs::path root = Root() / "case";
  fs::remove_all(root);
  const fs::path in = root / "in";
  const fs::path out = same_directory ? in : root / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  std::size_t begin = 0;
  while (begin < files.size()) {
    std::size_t end = std::min(files.find("%%%%", begin), files.size());
    std::string_view piece = files.substr(begin, end - begin);
    begin = end + 4;
    if (piece.empty()) continue;
    const FileName& name = kNames[static_cast<std::uint8_t>(piece[0]) % std::size(kNames)];
    WriteBytes((name.in_output ? out : in) / name.name, std::string(piece.substr(1)));
  }
  const auto inputs_before = Snapshot(in);
  const auto outputs_before = Snapshot(out);

  std::string in_arg = (in / "").string();
  std::string out_arg = (out / "").string() + (default_name ? "" : "combined.csv");
  std::vector<Argument> args{{in_arg}, {out_arg}, {"-wswin"}};
  if (switches & 0x01) args.push_back({"-csv"});
  if (switches & 0x02) args.push_back({"-empty"});
  if (switches & 0x04) args.push_back({"-debug"});
  if (switches & 0x08) args.push_back({"-ansi"});
  if (switches & 0x10) args.push_back({"-ascii"});
  if (switches & 0x80) args.push_back({"-monthly"});

  // The fixed clock, bias and regional settings of the tests; the nth file
  // operation of any kind fails, counted in the order the run makes them.
  testing::FaultPlatform platform;
  platform.read_chunk = max_read;
  if (fail_at != 0) platform.faults.push_back({.nth = fail_at, .error = kInjectedError});
  testing::RecordingFile console;
  testing::RecordingFile notices;
  Outcome outcome;
  outcome.exit_code = RunTornquil(args, platform, console, &notices);
  outcome.console = console.bytes();
  outcome.notices = notices.bytes();
  if (!platform.failed_path.empty()) {
    const std::string& path = platform.failed_path;
    outcome.ended_by_injected_failure =
        outcome.exit_code == kInjectedError ||
        outcome.console.ends_with("Cannot open file " + path + "!\a\r\n") ||
        outcome.console.ends_with("Cannot write file " + path + "!\a\r\n");
  }

  const int code = outcome.exit_code;
  FUZZ_CHECK(code == 0 || code == 2 || code == 5 || code == kInjectedError);
  FUZZ_CHECK(outcome.console.ends_with("\r\n"));
  if (code == 0) FUZZ_CHECK(outcome.console.find("\r\nWrote ") != std::string::npos);

  // The export files are never changed, renamed or removed.
  const auto inputs_after = Snapshot(in);
  for (const auto& [name, bytes] : inputs_before) {
    if (!IsExportFile(name)) continue;
    auto found = inputs_after.find(name);
    FUZZ_CHECK(found != inputs_after.end() && found->second == bytes);
  }
  // Every file the run wrote ends with a whole line, and no temporary file
  // is left in either directory.
  outcome.outputs = Snapshot(out);
  for (const auto& [name, bytes] : inputs_after) {
    FUZZ_CHECK(!(name.starts_with(".tornquil-") && name.ends_with(".tmp")));
  }
  for (const auto& [name, bytes] : outcome.outputs) {
    FUZZ_CHECK(!(name.starts_with(".tornquil-") && name.ends_with(".tmp")));
    auto before = outputs_before.find(name);
    if (before != outputs_before.end() && before->second == bytes) continue;
    FUZZ_CHECK(bytes.empty() || bytes.ends_with("\r\n"));
    outcome.written.push_back(name);
  }
  return outcome;
}

}  // namespace
}  // namespace tornquil

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  if (size < 4) return 0;
  const std::uint8_t switches = data[0];
  const std::size_t max_read = data[1];
  const int fail_at = data[2] | (data[3] << 8);
  const std::string_view files(reinterpret_cast<const char*>(data) + 4, size - 4);

  const Outcome outcome = RunCase(files, switches, max_read, fail_at);
  // How many bytes a read delivers never changes what a run does.
  if (max_read != 0 && fail_at == 0) {
    const Outcome whole_reads = RunCase(files, switches, 0, 0);
    FUZZ_CHECK(outcome.exit_code == whole_reads.exit_code);
    FUZZ_CHECK(outcome.console == whole_reads.console);
    FUZZ_CHECK(outcome.notices == whole_reads.notices);
    for (const auto& [name, bytes] : outcome.outputs)
      if (whole_reads.outputs.at(name) != bytes)
        std::fprintf(stderr, "DIFF %s\n---\n%s\n---\n%s\n", name.c_str(), bytes.c_str(),
                     whole_reads.outputs.at(name).c_str());
    FUZZ_CHECK(outcome.outputs == whole_reads.outputs);
  }
  // A run stopped by the failing operation has committed only whole files:
  // each one it wrote holds what a run without the failure writes there.
  if (outcome.ended_by_injected_failure) {
    const Outcome unfailed = RunCase(files, switches, max_read, 0);
    for (const std::string& name : outcome.written) {
      // The one file a run writes twice: collected from Sensor1 exports, then
      // rebuilt by the soil merge when there is no Sensor.csv.
      if (name == "Sensor1.csv") continue;
      auto complete = unfailed.outputs.find(name);
      FUZZ_CHECK(complete != unfailed.outputs.end());
      FUZZ_CHECK(complete->second == outcome.outputs.at(name));
    }
  }
  return 0;
}
