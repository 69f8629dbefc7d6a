// tornquil_make_export: writes synthetic weather station exports, for tests,
// benchmarks and the bundled sample. Every value comes from a seeded integer
// model, so the same arguments give the same bytes on every platform.
//
//   tornquil_make_export --out DIR [--start YYYY-MM] [--months N] [--interval MINUTES]
//                        [--first-day D] [--days-per-month D]
//                        [--layout 123|123wind|104|104rel12|103|102|101|96|93|92|91|90|old|
//                                  gateway]
//                        [--seed S] [--faults] [--date-style slash|dash]
//                        [--units metric|imperial] [--without-sensor] [--without-sensor1]
//
// New exports (every layout but old) get per month YYYYMMA.CSV (main records)
// and YYYYMMAllsensors_A.CSV (extra sensors) with the same times; the main
// fields plus the all-sensors fields after its time field make the layout's
// field count, with its marker in the right heading (gateway: the measurements
// of 92 in a gateway's columns, which no layout fits). Older exports get per
// month YYYYMMA.CSV, YYYYMMSensor-A.CSV and YYYYMMSensor1-A.CSV, and per year
// YYYYCH1A.CSV to YYYYCH3A.CSV and YYYYSM1A.CSV. --help explains every option.
//
// Exit codes: 0 written, 1 bad command line, 2 a file could not be written.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "export_generator.h"
#include "export_options.h"

int main(int argc, char** argv) {
  using namespace tornquil::make_export;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  ExportOptions options;
  std::string error;
  switch (ParseExportOptions(args, &options, &error)) {
    case ParseOutcome::kHelp:
      std::fputs(kExportUsage, stdout);
      return 0;
    case ParseOutcome::kError:
      std::fprintf(stderr, "tornquil_make_export: %s (see --help)\n", error.c_str());
      return 1;
    case ParseOutcome::kRun:
      break;
  }
  ExportTotals totals;
  if (!GenerateExports(options, &totals, &error)) {
    std::fprintf(stderr, "tornquil_make_export: %s\n", error.c_str());
    return 2;
  }
  std::printf("wrote %lld files, %llu bytes, %llu main lines, %llu extra lines to %s\n",
              static_cast<long long>(totals.files), static_cast<unsigned long long>(totals.bytes),
              static_cast<unsigned long long>(totals.main_lines),
              static_cast<unsigned long long>(totals.extra_lines), options.out_dir.c_str());
  return 0;
}
