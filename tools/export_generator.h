// Writes a directory of synthetic station exports: month after month, record
// after record, streaming, so that ten years of one-minute data need no more
// memory than one month of one.
#pragma once

#include <cstdint>
#include <string>

#include "export_options.h"

namespace tornquil::make_export {

struct ExportTotals {
  std::int64_t files = 0;
  std::uint64_t bytes = 0;
  std::uint64_t main_lines = 0;   // lines of the main files, headers and fault lines included
  std::uint64_t extra_lines = 0;  // the same for all-sensors (or Sensor-A) files
};

// False, with `error` set, when a file cannot be created or written.
bool GenerateExports(const ExportOptions& options, ExportTotals* totals, std::string* error);

}  // namespace tornquil::make_export
