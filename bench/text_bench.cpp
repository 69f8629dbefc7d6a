// Hot paths of the text layer: line reading and field splitting.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "text/field_split.h"
#include "text/line_reader.h"

namespace tornquil {
namespace {

std::string SampleRecord() {
  std::string line = "2024/5/30 12:05";
  for (int i = 0; i < 91; ++i) line += i % 7 == 0 ? ",--" : ",23.4";
  return line;
}

// Serves the same bytes over and over without copying them through a string.
class RepeatingFile : public File {
 public:
  RepeatingFile(std::string unit, std::size_t total) : unit_(std::move(unit)), left_(total) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    std::size_t n = 0;
    while (n < capacity && left_ > 0) {
      buffer[n++] = unit_[position_];
      position_ = (position_ + 1) % unit_.size();
      --left_;
    }
    *got = n;
    return 0;
  }
  int Write(std::string_view) override { return 0; }
  int Close() override { return 0; }

 private:
  std::string unit_;
  std::size_t position_ = 0;
  std::size_t left_;
};

void BM_SplitFields(benchmark::State& state) {
  std::string line = SampleRecord();
  auto fields = std::make_unique<FieldArray>();
  for (auto _ : state) benchmark::DoNotOptimize(SplitFields(line, ',', *fields));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitFields);

void BM_ReadLines(benchmark::State& state) {
  std::string unit = SampleRecord() + "\r\n";
  const std::size_t total = unit.size() * 10000;
  for (auto _ : state) {
    LineReader reader(std::make_unique<RepeatingFile>(unit, total));
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
      benchmark::DoNotOptimize(reader.ReadLine());
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_ReadLines);

}  // namespace
}  // namespace tornquil
