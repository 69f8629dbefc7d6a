// Hot paths of the text layer: line reading, field splitting, the timestamp
// key and number reading and writing, on lines like the station writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "null_file.h"
#include "sample_lines.h"
#include "text/field_split.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text/numbers.h"
#include "text/text_search.h"
#include "text/timestamp_key.h"

namespace tornquil {
namespace {

// Serves the same bytes over and over, block by block, so that the benchmark
// measures the reader and not the file.
class RepeatingFile : public File {
 public:
  RepeatingFile(std::string unit, std::size_t total) : unit_(std::move(unit)), left_(total) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    std::size_t n = 0;
    while (n < capacity && left_ > 0) {
      std::size_t take = std::min({capacity - n, left_, unit_.size() - position_});
      std::memcpy(buffer + n, unit_.data() + position_, take);
      n += take;
      left_ -= take;
      position_ = (position_ + take) % unit_.size();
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

void BM_ReadLines(benchmark::State& state) {
  std::string unit = std::string(bench::kMetricRecord) + "\r\n";
  const std::size_t total = unit.size() * 10000;
  for (auto _ : state) {
    LineReader reader(std::make_unique<RepeatingFile>(unit, total), "records.csv");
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

void BM_SplitFields(benchmark::State& state) {
  std::string_view line = bench::kMetricRecord;
  auto fields = std::make_unique<FieldArray>();
  for (auto _ : state) benchmark::DoNotOptimize(SplitFields(line, ',', *fields));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitFields);

// The split the WSWin step makes of each record: the slots view the line.
void BM_SplitFieldViews(benchmark::State& state) {
  std::string_view line = bench::kMetricRecord;
  auto fields = std::make_unique<FieldArray>();
  for (auto _ : state) benchmark::DoNotOptimize(SplitFieldViews(line, ',', *fields));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitFieldViews);

// What the WSWin step takes of each record now: the field count and where
// the fields lie, and the 35 fields of its line read from that.
void BM_LocateFields(benchmark::State& state) {
  std::string_view line = bench::kMetricRecord;
  auto spots = std::make_unique<FieldSpots>();
  for (auto _ : state) benchmark::DoNotOptimize(LocateFields(line, ',', *spots));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_LocateFields);

// A record line written to a file on disk gathers in the writer's buffer.
void BM_WriteTextLineBuffered(benchmark::State& state) {
  LineWriter writer(std::make_unique<bench::NullFile>(kFileWriteBufferBytes));
  for (auto _ : state) benchmark::DoNotOptimize(WriteTextLine(writer, bench::kMetricRecord));
}
BENCHMARK(BM_WriteTextLineBuffered);

void BM_IsPrintableLine(benchmark::State& state) {
  std::string_view line = bench::kMetricRecord;
  for (auto _ : state) benchmark::DoNotOptimize(IsPrintableLine(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_IsPrintableLine);

void BM_TimestampKey(benchmark::State& state) {
  const TextSettings settings;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimestampKey("2024/1/1 0:00,", ',', settings, -60));
  }
}
BENCHMARK(BM_TimestampKey);

void BM_ReadNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadNumber("1012.2"));
}
BENCHMARK(BM_ReadNumber);

void BM_WriteNumber(benchmark::State& state) {
  const TextSettings settings;
  std::string out;
  for (auto _ : state) {
    out.clear();
    WriteNumber(101828.7, 1, settings, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteNumber);

}  // namespace
}  // namespace tornquil
