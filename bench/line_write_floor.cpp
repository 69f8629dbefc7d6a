// The line-write floor of the whole-run benchmark: the least work a run can do
// when every line goes to its file at once with one write call. It does the
// same I/O as a run of tornquil with -wswin and nothing else:
//
//   1. reads every main and all-sensors export file of the input directory and
//      writes one line to default.csv or allsensors.csv per line read;
//   2. reads its own default.csv and allsensors.csv back side by side and, per
//      main line, writes one line to each of the remaining output files (the
//      combined CSV and the WSWin file).
//
// The written lines have the count and the sizes of the lines of a reference
// run's output, taken beforehand into a plan (one 32-bit length per line), so
// the floor writes exactly the bytes and write calls of the run it is held
// against. Line contents are filler: the bytes cost the same whatever they are.
//
// The raw I/O floor (mode "raw") reads the same files and writes the same
// bytes to the same files in the same order, a megabyte per call: what the
// disk and the system cost when no line is looked at.
//
//   line_write_floor plan REFERENCE_OUT/ PLAN/    measure a reference run's lines
//   line_write_floor run IN/ PLAN/ OUT/           the timed floor run
//   line_write_floor raw IN/ PLAN/ OUT/           the timed raw I/O floor run
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tornquil {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;  // as tornquil's line reader
constexpr std::string_view kMainPattern = "2??????.CSV";
constexpr std::string_view kExtraPattern = "2?????Allsensors_?.CSV";
constexpr std::string_view kPlanSuffix = ".lines";
constexpr std::string_view kPlanPattern = "*.lines";

bool Fail(const std::string& what) {
  std::fprintf(stderr, "line_write_floor: %s\n", what.c_str());
  return false;
}

std::string AsDirectory(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::vector<std::string> SortedNames(Platform& platform, const std::string& directory,
                                     std::string_view pattern) {
  FoundEntries found;
  (void)platform.FindFiles(directory, std::string(pattern), &found);
  std::sort(found.files.begin(), found.files.end());
  return found.files;
}

// Reads a file block by block and steps from line to line (a line ends after
// its LF); finding the line ends is all it does with the bytes.
class LineSteps {
 public:
  explicit LineSteps(std::unique_ptr<File> file)
      : file_(std::move(file)), buffer_(std::make_unique<char[]>(kBlockSize)) {}

  // Passes over the next line; false at the end of the file.
  bool Next() {
    for (;;) {
      if (begin_ < end_) {
        const char* data = buffer_.get();
        const void* lf = std::memchr(data + begin_, '\n', end_ - begin_);
        if (lf != nullptr) {
          begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
          in_line_ = false;
          return true;
        }
        in_line_ = true;  // the line goes on in the next block
      }
      std::size_t got = 0;
      if (file_->Read(buffer_.get(), kBlockSize, &got) != 0 || got == 0) {
        const bool last_line_without_end = in_line_;
        in_line_ = false;
        begin_ = end_ = 0;
        return last_line_without_end;
      }
      begin_ = 0;
      end_ = got;
    }
  }

 private:
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool in_line_ = false;
};

// One output file and the planned sizes of its lines.
class PlannedFile {
 public:
  PlannedFile(std::unique_ptr<File> plan, std::unique_ptr<File> out)
      : plan_(std::move(plan)), out_(std::move(out)), lengths_(kBlockSize / 4) {}

  // Writes the next planned line with one write call; false when the plan is
  // used up or the write fails (then error() tells it).
  bool WriteNext(std::string& filler) {
    std::uint32_t length = 0;
    if (!NextLength(&length)) return false;
    if (filler.size() < length) filler.resize(length, 'x');
    // Filler with the program's CR LF line end.
    if (length >= 2) {
      filler[length - 2] = '\r';
      filler[length - 1] = '\n';
    }
    error_ = out_->Write(std::string_view(filler.data(), length));
    if (length >= 2) filler[length - 2] = filler[length - 1] = 'x';
    return error_ == 0;
  }

  // Writes what is left of the plan.
  void WriteRest(std::string& filler) {
    while (WriteNext(filler)) {
    }
  }

  int error() const { return error_; }
  int Close() { return out_->Close(); }

 private:
  bool NextLength(std::uint32_t* length) {
    if (next_ == count_) {
      std::size_t got = 0;
      if (plan_->Read(reinterpret_cast<char*>(lengths_.data()), lengths_.size() * 4, &got) != 0) {
        return false;
      }
      count_ = got / 4;
      next_ = 0;
      if (count_ == 0) return false;
    }
    *length = lengths_[next_++];
    return true;
  }

  std::unique_ptr<File> plan_;
  std::unique_ptr<File> out_;
  std::vector<std::uint32_t> lengths_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  int error_ = 0;
};

// A new file at `path`, made as the program makes its outputs: created under
// a temporary name and renamed into place (here at once, which POSIX allows
// while the file is open: the floor measures the writes, not when the name
// appears).
int CreateOutput(Platform& platform, const std::string& path, std::unique_ptr<File>* file) {
  std::string temporary;
  const OutputFolder by_path;
  if (int error = platform.CreateTemporaryFile(by_path, path, file, &temporary)) return error;
  return platform.RenameOver(by_path, temporary, path);
}

// Writes PLAN/<name>.lines for every file of the reference output directory.
bool MakePlans(Platform& platform, const std::string& reference, const std::string& plans) {
  (void)platform.CreateDirectories(plans);
  for (const std::string& name : SortedNames(platform, reference, "*")) {
    std::unique_ptr<File> in;
    std::unique_ptr<File> out;
    if (platform.OpenForReading(reference + name, &in) != 0) return Fail("cannot read " + name);
    if (CreateOutput(platform, plans + name + std::string(kPlanSuffix), &out) != 0) {
      return Fail("cannot create the plan of " + name);
    }
    std::vector<std::uint32_t> lengths;
    auto flush = [&] {
      int error = out->Write(
          std::string_view(reinterpret_cast<const char*>(lengths.data()), lengths.size() * 4));
      lengths.clear();
      return error == 0;
    };
    auto buffer = std::make_unique<char[]>(kBlockSize);
    std::uint32_t length = 0;
    std::size_t got = 0;
    while (in->Read(buffer.get(), kBlockSize, &got) == 0 && got > 0) {
      for (std::size_t i = 0; i < got; ++i) {
        ++length;
        if (buffer[i] != '\n') continue;
        lengths.push_back(length);
        length = 0;
        if (lengths.size() == 16384 && !flush()) return Fail("cannot write a plan");
      }
    }
    if (length > 0) lengths.push_back(length);
    if (!flush() || out->Close() != 0) return Fail("cannot write a plan");
  }
  return true;
}

bool OpenPlanned(Platform& platform, const std::string& plans, const std::string& out_dir,
                 const std::string& name, std::unique_ptr<PlannedFile>* planned) {
  std::unique_ptr<File> plan;
  std::unique_ptr<File> out;
  if (platform.OpenForReading(plans + name + std::string(kPlanSuffix), &plan) != 0) {
    return Fail("no plan for " + name);
  }
  if (CreateOutput(platform, out_dir + name, &out) != 0) return Fail("cannot create " + name);
  *planned = std::make_unique<PlannedFile>(std::move(plan), std::move(out));
  return true;
}

bool FinishAll(std::vector<std::unique_ptr<PlannedFile>>& files, std::string& filler) {
  for (auto& file : files) {
    file->WriteRest(filler);
    if (file->error() != 0 || file->Close() != 0) return Fail("cannot write an output file");
  }
  return true;
}

bool CollectPhase(Platform& platform, const std::string& in_dir, const std::string& plans,
                  const std::string& out_dir, std::string& filler) {
  const std::string targets[] = {"default.csv", "allsensors.csv"};
  const std::string_view patterns[] = {kMainPattern, kExtraPattern};
  std::vector<std::unique_ptr<PlannedFile>> files(2);
  for (int kind = 0; kind < 2; ++kind) {
    if (!OpenPlanned(platform, plans, out_dir, targets[kind], &files[kind])) return false;
    for (const std::string& name : SortedNames(platform, in_dir, patterns[kind])) {
      std::unique_ptr<File> in;
      if (platform.OpenForReading(in_dir + name, &in) != 0) return Fail("cannot read " + name);
      LineSteps lines(std::move(in));
      while (lines.Next()) {
        if (!files[kind]->WriteNext(filler) && files[kind]->error() != 0) {
          return Fail("cannot write " + targets[kind]);
        }
      }
    }
  }
  return FinishAll(files, filler);
}

bool MergePhase(Platform& platform, const std::string& plans, const std::string& out_dir,
                std::string& filler) {
  std::vector<std::unique_ptr<PlannedFile>> files;
  for (std::string name : SortedNames(platform, plans, kPlanPattern)) {
    name.resize(name.size() - kPlanSuffix.size());
    if (name == "default.csv" || name == "allsensors.csv") continue;
    files.emplace_back();
    if (!OpenPlanned(platform, plans, out_dir, name, &files.back())) return false;
  }
  std::unique_ptr<File> main_file;
  std::unique_ptr<File> extra_file;
  if (platform.OpenForReading(out_dir + "default.csv", &main_file) != 0 ||
      platform.OpenForReading(out_dir + "allsensors.csv", &extra_file) != 0) {
    return Fail("cannot read back the collected files");
  }
  LineSteps main_lines(std::move(main_file));
  LineSteps extra_lines(std::move(extra_file));
  while (main_lines.Next()) {
    extra_lines.Next();
    for (auto& file : files) {
      if (!file->WriteNext(filler) && file->error() != 0) return Fail("cannot write an output");
    }
  }
  return FinishAll(files, filler);
}

// The raw floor: blocks of a megabyte, whatever the lines.
constexpr std::size_t kRawBlockSize = 1 << 20;

// The bytes a plan adds up to.
bool PlannedBytes(Platform& platform, const std::string& plans, const std::string& name,
                  std::uint64_t* bytes) {
  std::unique_ptr<File> plan;
  if (platform.OpenForReading(plans + name + std::string(kPlanSuffix), &plan) != 0) {
    return Fail("no plan for " + name);
  }
  std::vector<std::uint32_t> lengths(16384);
  *bytes = 0;
  std::size_t got = 0;
  while (plan->Read(reinterpret_cast<char*>(lengths.data()), lengths.size() * 4, &got) == 0 &&
         got > 0) {
    for (std::size_t i = 0; i < got / 4; ++i) *bytes += lengths[i];
  }
  return true;
}

// Writes the bytes of `name`'s plan from `block`, a megabyte per call.
bool WriteRaw(Platform& platform, const std::string& plans, const std::string& out_dir,
              const std::string& name, const std::string& block) {
  std::uint64_t left = 0;
  if (!PlannedBytes(platform, plans, name, &left)) return false;
  std::unique_ptr<File> out;
  if (CreateOutput(platform, out_dir + name, &out) != 0) return Fail("cannot create " + name);
  while (left > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (out->Write(std::string_view(block.data(), n)) != 0) return Fail("cannot write " + name);
    left -= n;
  }
  return out->Close() == 0 || Fail("cannot close " + name);
}

// Reads a whole file, a megabyte per call.
bool ReadRaw(Platform& platform, const std::string& path, std::string& block) {
  std::unique_ptr<File> in;
  if (platform.OpenForReading(path, &in) != 0) return Fail("cannot read " + path);
  std::size_t got = 0;
  while (in->Read(block.data(), block.size(), &got) == 0 && got > 0) {
  }
  return true;
}

bool RawRun(Platform& platform, const std::string& in_dir, const std::string& plans,
            const std::string& out_dir) {
  std::string block(kRawBlockSize, 'x');
  // Collection: the inputs read, the two collected files written.
  const std::string targets[] = {"default.csv", "allsensors.csv"};
  const std::string_view patterns[] = {kMainPattern, kExtraPattern};
  for (int kind = 0; kind < 2; ++kind) {
    for (const std::string& name : SortedNames(platform, in_dir, patterns[kind])) {
      if (!ReadRaw(platform, in_dir + name, block)) return false;
    }
    if (!WriteRaw(platform, plans, out_dir, targets[kind], block)) return false;
  }
  // Merge: the collected files read back, the other outputs written.
  for (const std::string& name : targets) {
    if (!ReadRaw(platform, out_dir + name, block)) return false;
  }
  for (std::string name : SortedNames(platform, plans, kPlanPattern)) {
    name.resize(name.size() - kPlanSuffix.size());
    if (name == "default.csv" || name == "allsensors.csv") continue;
    if (!WriteRaw(platform, plans, out_dir, name, block)) return false;
  }
  return true;
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<Platform> platform = MakeNativePlatform();
  if (args.size() == 3 && args[0] == "plan") {
    return MakePlans(*platform, AsDirectory(args[1]), AsDirectory(args[2])) ? 0 : 1;
  }
  if (args.size() == 4 && args[0] == "run") {
    const std::string in_dir = AsDirectory(args[1]);
    const std::string plans = AsDirectory(args[2]);
    const std::string out_dir = AsDirectory(args[3]);
    (void)platform->CreateDirectories(out_dir);
    std::string filler;
    if (!CollectPhase(*platform, in_dir, plans, out_dir, filler)) return 1;
    return MergePhase(*platform, plans, out_dir, filler) ? 0 : 1;
  }
  if (args.size() == 4 && args[0] == "raw") {
    const std::string out_dir = AsDirectory(args[3]);
    (void)platform->CreateDirectories(out_dir);
    return RawRun(*platform, AsDirectory(args[1]), AsDirectory(args[2]), out_dir) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: line_write_floor plan REFERENCE_OUT/ PLAN/\n"
               "       line_write_floor run IN/ PLAN/ OUT/\n"
               "       line_write_floor raw IN/ PLAN/ OUT/\n");
  return 1;
}

}  // namespace
}  // namespace tornquil

int main(int argc, char** argv) {
  return tornquil::Main(argc, argv);
}
