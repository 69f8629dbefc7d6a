// Hot paths of the WSWin export: one value's conversion and a whole WSWin
// line, for a record whose values pass through (metric) and for one whose
// values are mostly converted (imperial).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "sample_lines.h"
#include "support/convenience_forms.h"
#include "text/field_split.h"
#include "wswin/convert.h"
#include "wswin/layouts.h"
#include "wswin/wswin_line.h"

namespace tornquil {
namespace {

struct SplitSample {
  SplitSample(std::string_view header_line, std::string_view record_line) {
    SplitFields(header_line, ',', *header);
    field_count = SplitFields(record_line, ',', *record);
    LocateFields(record_line, ',', *spots);
  }
  std::unique_ptr<FieldArray> header = std::make_unique<FieldArray>();
  std::unique_ptr<FieldArray> record = std::make_unique<FieldArray>();
  std::unique_ptr<FieldSpots> spots = std::make_unique<FieldSpots>();  // views of the record line
  int field_count = 0;
};

// Field 4 is the outdoor temperature: kept as it is in degrees Celsius,
// converted from degrees Fahrenheit.
void BM_ConvertField(benchmark::State& state, std::string_view header_line,
                     std::string_view record_line) {
  SplitSample sample(header_line, record_line);
  std::string out;
  for (auto _ : state) {
    out.clear();
    ConvertField(4, *sample.record, *sample.header, false, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_ConvertField, Metric, bench::kMetricHeader, bench::kMetricRecord);
BENCHMARK_CAPTURE(BM_ConvertField, Imperial, bench::kImperialHeader, bench::kImperialRecord);

void BM_BuildWswinLine(benchmark::State& state, std::string_view header_line,
                       std::string_view record_line) {
  SplitSample sample(header_line, record_line);
  const TextSettings settings;
  const InputLayout* layout = SelectLayout(sample.field_count, *sample.header);
  if (layout == nullptr) {
    state.SkipWithError("no layout for the sample record");
    return;
  }
  // As the merge pass does: the column conversions and whether every
  // column's field lies in the record once, then record by record, each
  // line put into the room of a write block.
  const WswinColumnUnits units = ColumnUnitsOf(*layout, *sample.header);
  const bool fields_in_record = FieldsLieInRecord(layout->map, sample.field_count);
  WswinLineParts parts;
  std::vector<char> block(64 * 1024);
  for (auto _ : state) {
    const std::size_t room = MakeWswinLineParts(*sample.spots, std::nullopt, units, layout->map,
                                                false, settings, parts, fields_in_record);
    if (room > block.size()) block.resize(room);
    benchmark::DoNotOptimize(
        PutWswinLine(*sample.spots, layout->map, units, false, parts, block.data()));
  }
}
BENCHMARK_CAPTURE(BM_BuildWswinLine, Metric, bench::kMetricHeader, bench::kMetricRecord);
BENCHMARK_CAPTURE(BM_BuildWswinLine, Imperial, bench::kImperialHeader, bench::kImperialRecord);

}  // namespace
}  // namespace tornquil
