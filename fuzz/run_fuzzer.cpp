// Whole runs with -wswin on export directories made from the input: main,
// all-sensors, Sensor, Sensor1, CH and SM files of arbitrary bytes (CR, LF,
// Ctrl-Z, duplicate and out-of-order times all come from the fuzzed bytes),
// files left by an earlier run, switches, the read sizes the files deliver,
// and one failing file operation.
//
// Input: byte 0 switches, byte 1 largest read (0: any), bytes 2 and 3 the
// number of the file operation that fails (0: none), then the files,
// separated by "%%%%", each starting with one byte that picks its name. A
// file whose bytes begin with 0x7F and "L", "F" or "D" is planted as a link,
// a FIFO or a directory of that name instead (no kept input holds such a
// file, so they keep their meaning); a link's next byte picks where it leads.
//
// The runs go on a file system in memory (support/memory_platform.h), a
// hundred times as fast as on disk. A share of the inputs (all of them with
// TORNQUIL_FUZZ_ALL_ON_DISK set, as the suite replays the kept ones) runs on
// the real disk as well, where
// the run must end the same to the byte: what the double cannot model stays
// covered, and the double cannot drift from the platform it stands for.
//
// Besides not crashing, a run ends with one of its exit codes, leaves every
// export file as it was, leaves no temporary file, and every file it writes
// ends with a whole line. A run stopped by the failing operation leaves each
// final name as it was or with the complete content of a run without it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "run/run.h"
#include "support/fault_platform.h"
#include "support/memory_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;

constexpr int kInjectedError = 71;
// The owner of the links an input plants as another user's.
constexpr UserId kOtherUser = 1001;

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

// The directory the cases are laid out in, on disk and (by the same path, so
// that both print the same lines) in memory.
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

bool IsExportFile(const std::string& name) {
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const FileName& known) { return !known.in_output && name == known.name; });
}

// One entry that the input lays out.
struct Entry {
  enum class Kind { kFile, kLink, kFifo, kDirectory };
  std::string name;
  bool in_output = false;
  Kind kind = Kind::kFile;
  std::string bytes;   // a file's
  std::string target;  // a link's, relative to its folder
  bool foreign = false;
};

struct Layout {
  std::vector<Entry> entries;
  // Whether the real disk can hold it too: no FIFO, no entry of another user.
  bool on_disk_too = true;
  // Whether it plants anything but files.
  bool plants_entries = false;
};

// A link's byte: bits 0-3 the name it leads to, 0x10 a name with nothing
// there, 0x40 the folder the link is in, 0x20 a link of another user.
std::string LinkTarget(std::uint8_t choice, bool in_output, bool same_directory) {
  if (choice & 0x40) return ".";
  const FileName& name = kNames[choice % std::size(kNames)];
  std::string target = (choice & 0x10) ? std::string("missing-") + name.name : name.name;
  if (same_directory || name.in_output == in_output) return target;
  return (name.in_output ? "../out/" : "../in/") + target;
}

Layout ReadLayout(std::string_view files, bool same_directory) {
  Layout layout;
  std::size_t begin = 0;
  while (begin < files.size()) {
    std::size_t end = std::min(files.find("%%%%", begin), files.size());
    std::string_view piece = files.substr(begin, end - begin);
    begin = end + 4;
    if (piece.empty()) continue;
    const FileName& name = kNames[static_cast<std::uint8_t>(piece[0]) % std::size(kNames)];
    std::string_view bytes = piece.substr(1);
    Entry entry;
    entry.name = name.name;
    entry.in_output = name.in_output;
    if (bytes.size() >= 2 && bytes[0] == '\x7f') {
      if (bytes[1] == 'F') entry.kind = Entry::Kind::kFifo;
      if (bytes[1] == 'D') entry.kind = Entry::Kind::kDirectory;
      if (bytes[1] == 'L') {
        const std::uint8_t choice = bytes.size() > 2 ? static_cast<std::uint8_t>(bytes[2]) : 0;
        entry.kind = Entry::Kind::kLink;
        entry.target = LinkTarget(choice, name.in_output, same_directory);
        entry.foreign = choice & 0x20;
      }
    }
    auto same = std::find_if(layout.entries.begin(), layout.entries.end(),
                             [&](const Entry& e) { return e.name == entry.name; });
    if (entry.kind == Entry::Kind::kFile) {
      entry.bytes = std::string(bytes);
      // A name given twice holds both pieces; one planted as no file keeps
      // what it is.
      if (same == layout.entries.end()) {
        layout.entries.push_back(std::move(entry));
      } else if (same->kind == Entry::Kind::kFile) {
        same->bytes += entry.bytes;
      }
      continue;
    }
    layout.plants_entries = true;
    if (entry.kind == Entry::Kind::kFifo || entry.foreign) layout.on_disk_too = false;
    if (same == layout.entries.end()) {
      layout.entries.push_back(std::move(entry));
    } else {
      *same = std::move(entry);
    }
  }
  return layout;
}

struct Outcome {
  int exit_code = 0;
  std::string console;
  std::string notices;  // standard error
  std::string failed_path;
  std::map<std::string, std::string> inputs;
  std::map<std::string, std::string> outputs;
  std::vector<std::string> written;  // files the run created or changed
  // The injected failure is what ended the run: its error number is the exit
  // code, or the run's last line names the file whose open or creation it
  // failed. A failure the run tolerates (a channel file that cannot be
  // opened counts as absent) can change what the run writes, and the run
  // may then end for a reason of its own.
  bool ended_by_injected_failure = false;
};

// The two file systems a case is laid out on, with one way to plant and to
// look at each. Snapshots show a file's bytes, a link as "-> " and where it
// leads, a directory as "<directory>" and anything else as "<no file>".
class Files {
 public:
  virtual ~Files() = default;
  virtual void Plant(const std::string& directory, const Entry& entry) = 0;
  virtual std::map<std::string, std::string> Snapshot(const std::string& directory) = 0;
  virtual std::unique_ptr<testing::FaultPlatform> MakePlatform() = 0;
};

class MemoryFiles : public Files {
 public:
  MemoryFiles(const std::string& in, const std::string& out) {
    memory_ = std::make_unique<testing::MemoryPlatform>();
    memory_->MakeDirectories(in);
    memory_->MakeDirectories(out);
  }
  void Plant(const std::string& directory, const Entry& entry) override {
    const std::string path = directory + "/" + entry.name;
    const UserId owner = entry.foreign ? kOtherUser : testing::MemoryPlatform::kRunningUser;
    switch (entry.kind) {
      case Entry::Kind::kFile:
        memory_->PlantFile(path, entry.bytes);
        break;
      case Entry::Kind::kLink:
        memory_->PlantLink(path, entry.target, owner);
        break;
      case Entry::Kind::kFifo:
        memory_->PlantFifo(path);
        break;
      case Entry::Kind::kDirectory:
        memory_->PlantDirectory(path);
        break;
    }
  }
  std::map<std::string, std::string> Snapshot(const std::string& directory) override {
    return files_->Snapshot(directory);
  }
  std::unique_ptr<testing::FaultPlatform> MakePlatform() override {
    files_ = memory_.get();
    return std::make_unique<testing::FaultPlatform>(std::move(memory_));
  }

 private:
  std::unique_ptr<testing::MemoryPlatform> memory_;
  testing::MemoryPlatform* files_ = nullptr;  // owned by the platform made
};

class DiskFiles : public Files {
 public:
  DiskFiles(const std::string& in, const std::string& out) {
    fs::remove_all(Root() / "case");
    fs::create_directories(in);
    fs::create_directories(out);
  }
  void Plant(const std::string& directory, const Entry& entry) override {
    const fs::path path = fs::path(directory) / entry.name;
    switch (entry.kind) {
      case Entry::Kind::kFile: {
        std::ofstream file(path, std::ios::binary);
        file.write(entry.bytes.data(), static_cast<std::streamsize>(entry.bytes.size()));
        break;
      }
      case Entry::Kind::kLink:
        fs::create_symlink(entry.target, path);
        break;
      case Entry::Kind::kDirectory:
        fs::create_directory(path);
        break;
      case Entry::Kind::kFifo:
        break;  // never laid out on disk
    }
  }
  std::map<std::string, std::string> Snapshot(const std::string& directory) override {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory)) {
      std::string& shown = files[entry.path().filename().string()];
      if (entry.is_symlink()) {
        shown = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        shown = "<directory>";
      } else if (!entry.is_regular_file()) {
        shown = "<no file>";
      } else {
        shown = ReadBytes(entry.path());
      }
    }
    return files;
  }
  std::unique_ptr<testing::FaultPlatform> MakePlatform() override {
    return std::make_unique<testing::FaultPlatform>();
  }
};

enum class Medium { kMemory, kDisk };

// The file system in memory answers as the POSIX platform does; a Windows
// build runs every input on its own disk, with nothing to compare.
#ifdef _WIN32
constexpr Medium kFuzzedOn = Medium::kDisk;
#else
constexpr Medium kFuzzedOn = Medium::kMemory;
#endif

struct Case {
  Layout layout;
  std::uint8_t switches = 0;
  std::size_t max_read = 0;
  int fail_at = 0;
};

// Lays the files out afresh, runs Tornquil on them and checks the properties
// that hold for every run.
Outcome RunCase(const Case& run, Medium medium) {
  const std::uint8_t switches = run.switches;
  const bool same_directory = switches & 0x20;
  const bool default_name = switches & 0x40;
  // Paths as the system writes them (on Windows with its own delimiter).
  const std::string in = (Root() / "case" / "in").string();
  const std::string out = same_directory ? in : (Root() / "case" / "out").string();
  std::unique_ptr<Files> files;
  if (medium == Medium::kDisk) {
    files = std::make_unique<DiskFiles>(in, out);
  } else {
    files = std::make_unique<MemoryFiles>(in, out);
  }
  for (const Entry& entry : run.layout.entries) files->Plant(entry.in_output ? out : in, entry);
  // The fixed clock, bias and regional settings of the tests; the nth file
  // operation of any kind fails, counted in the order the run makes them.
  std::unique_ptr<testing::FaultPlatform> platform = files->MakePlatform();
  const auto inputs_before = files->Snapshot(in);
  const auto outputs_before = files->Snapshot(out);

  std::string in_arg = (fs::path(in) / "").string();
  std::string out_arg = (fs::path(out) / "").string() + (default_name ? "" : "combined.csv");
  std::vector<Argument> args{{in_arg}, {out_arg}, {"-wswin"}};
  if (switches & 0x01) args.push_back({"-csv"});
  if (switches & 0x02) args.push_back({"-empty"});
  if (switches & 0x04) args.push_back({"-debug"});
  if (switches & 0x08) args.push_back({"-ansi"});
  if (switches & 0x10) args.push_back({"-ascii"});
  if (switches & 0x80) args.push_back({"-monthly"});

  platform->read_chunk = run.max_read;
  if (run.fail_at != 0) platform->faults.push_back({.nth = run.fail_at, .error = kInjectedError});
  testing::RecordingFile console;
  testing::RecordingFile notices;
  Outcome outcome;
  outcome.exit_code = RunTornquil(args, *platform, console, &notices);
  outcome.console = console.bytes();
  outcome.notices = notices.bytes();
  outcome.failed_path = platform->failed_path;
  if (!platform->failed_path.empty()) {
    const std::string& path = platform->failed_path;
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
  outcome.inputs = files->Snapshot(in);
  for (const auto& [name, bytes] : inputs_before) {
    if (!IsExportFile(name)) continue;
    auto found = outcome.inputs.find(name);
    FUZZ_CHECK(found != outcome.inputs.end() && found->second == bytes);
  }
  // Every file the run wrote ends with a whole line, and no temporary file
  // is left in either directory.
  outcome.outputs = files->Snapshot(out);
  for (const auto& [name, bytes] : outcome.inputs) {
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

// Whether the input runs on the real disk as well: one in 256 of those the
// disk can hold, picked by their bytes so that a kept input always takes
// the same way; every one of them with TORNQUIL_FUZZ_ALL_ON_DISK set, as
// when the kept inputs are replayed as tests.
bool OnDiskToo(const Layout& layout, const std::uint8_t* data, std::size_t size) {
  if (!layout.on_disk_too || kFuzzedOn == Medium::kDisk) return false;
  static const bool all = std::getenv("TORNQUIL_FUZZ_ALL_ON_DISK") != nullptr;
  if (all) return true;
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % 256 == 0;
}

}  // namespace
}  // namespace tornquil

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  if (size < 4) return 0;
  Case run;
  run.switches = data[0];
  run.max_read = data[1];
  run.fail_at = data[2] | (data[3] << 8);
  const std::string_view files(reinterpret_cast<const char*>(data) + 4, size - 4);
  run.layout = ReadLayout(files, run.switches & 0x20);
  // A Windows build lays out files alone: its links need rights that a
  // user rarely has, and it has no FIFOs.
  if (kFuzzedOn == Medium::kDisk && run.layout.plants_entries) return 0;

  const Outcome outcome = RunCase(run, kFuzzedOn);
  // The real disk ends the run the same way, to the byte.
  if (OnDiskToo(run.layout, data, size)) {
    const Outcome disk = RunCase(run, Medium::kDisk);
    FUZZ_CHECK(disk.exit_code == outcome.exit_code);
    FUZZ_CHECK(disk.console == outcome.console);
    FUZZ_CHECK(disk.notices == outcome.notices);
    FUZZ_CHECK(disk.failed_path == outcome.failed_path);
    FUZZ_CHECK(disk.inputs == outcome.inputs);
    FUZZ_CHECK(disk.outputs == outcome.outputs);
  }
  // How many bytes a read delivers never changes what a run does.
  if (run.max_read != 0 && run.fail_at == 0) {
    Case whole = run;
    whole.max_read = 0;
    const Outcome whole_reads = RunCase(whole, kFuzzedOn);
    FUZZ_CHECK(outcome.exit_code == whole_reads.exit_code);
    FUZZ_CHECK(outcome.console == whole_reads.console);
    FUZZ_CHECK(outcome.notices == whole_reads.notices);
    FUZZ_CHECK(outcome.outputs == whole_reads.outputs);
  }
  // A run stopped by the failing operation has committed only whole files:
  // each one it wrote holds what a run without the failure writes there.
  if (outcome.ended_by_injected_failure) {
    Case unfailed = run;
    unfailed.fail_at = 0;
    const Outcome complete_run = RunCase(unfailed, kFuzzedOn);
    for (const std::string& name : outcome.written) {
      // The one file a run writes twice: collected from Sensor1 exports, then
      // rebuilt by the soil merge when there is no Sensor.csv.
      if (name == "Sensor1.csv") continue;
      auto complete = complete_run.outputs.find(name);
      FUZZ_CHECK(complete != complete_run.outputs.end());
      FUZZ_CHECK(complete->second == outcome.outputs.at(name));
    }
  }
  return 0;
}
