// The steps every record of a run goes through, each on its own, so that the
// cost of each step shows: collection (the printable check, the markers and
// the spreadsheet form), the merge (the timestamp keys, the split, the WSWin
// date columns and line) and the writing of the lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "null_file.h"
#include "sample_lines.h"
#include "support/convenience_forms.h"
#include "text/field_split.h"
#include "text/line_writer.h"
#include "text/recode.h"
#include "text/text_search.h"
#include "text/timestamp_key.h"
#include "wswin/import_file.h"

namespace tornquil {
namespace {

// The time field of a one-minute record as the station writes it, with the
// separator that the merge pass passes on.
constexpr std::string_view kTimeField = "2024/1/31 23:59,";

void BM_TimestampKeyOfRecord(benchmark::State& state) {
  const TextSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(TimestampKey(kTimeField, ',', settings, -60));
}
BENCHMARK(BM_TimestampKeyOfRecord);

void BM_WswinDateTime(benchmark::State& state) {
  const TextSettings settings;
  const std::string_view field = kTimeField.substr(0, kTimeField.size() - 1);
  std::string out;
  for (auto _ : state) {
    out.clear();
    WswinDateTime(field, settings, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WswinDateTime);

void BM_IsPrintableRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IsPrintableLine(bench::kMetricRecord));
}
BENCHMARK(BM_IsPrintableRecord);

void BM_StripEmptyMarkers(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    StripEmptyMarkers(bench::kMetricRecord, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StripEmptyMarkers);

void BM_RecodeDataLine(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    RecodeDataLine(bench::kMetricRecord, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RecodeDataLine);

void BM_SplitRecord(benchmark::State& state) {
  auto fields = std::make_unique<FieldArray>();
  for (auto _ : state) benchmark::DoNotOptimize(SplitFields(bench::kMetricRecord, ',', *fields));
}
BENCHMARK(BM_SplitRecord);

// A record line written to a file that asks for each line on its own, as
// every file was written before files were written in blocks.
void BM_WriteTextLinePerLine(benchmark::State& state) {
  LineWriter writer(std::make_unique<bench::NullFile>());
  for (auto _ : state) benchmark::DoNotOptimize(WriteTextLine(writer, bench::kMetricRecord));
}
BENCHMARK(BM_WriteTextLinePerLine);

}  // namespace
}  // namespace tornquil
