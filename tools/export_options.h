// What the generator is asked to write, and the command line that says it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export_columns.h"

namespace tornquil::make_export {

enum class DateStyle : std::uint8_t {
  kSlash,  // 2024/5/30 0:05
  kDash,   // 2024-05-30 00:05
};

struct ExportOptions {
  std::string out_dir;
  int start_year = 2024;
  int start_month = 1;
  int months = 1;
  int first_day = 1;       // first day written in the first month
  int days_per_month = 0;  // 0: to the end of each month
  int interval = 5;        // minutes between records
  LayoutId layout = LayoutId::k92;
  std::uint64_t seed = 1;
  bool faults = false;
  DateStyle date_style = DateStyle::kSlash;
  UnitSystem units = UnitSystem::kMetric;
  bool with_sensor = true;   // older exports: the Sensor-A files
  bool with_sensor1 = true;  // older exports: the Sensor1-A files
};

enum class ParseOutcome : std::uint8_t { kRun, kHelp, kError };

// `args` are the arguments after the program name. On kError, `error` tells
// what was wrong.
ParseOutcome ParseExportOptions(const std::vector<std::string_view>& args, ExportOptions* options,
                                std::string* error);

extern const char* const kExportUsage;

}  // namespace tornquil::make_export
