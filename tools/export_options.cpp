/*
 * Turns the command line into ExportOptions in one pass from left to right. ParseExportOptions
 * handles the plain switches itself and hands options with a value to ApplyValue, once TakesValue
 * has recognised the name. Results collect in a local copy that reaches the caller only when the
 * whole line is valid. Rules that involve several options are checked after the loop, so the order
 * of the arguments does not matter to them.
 */
#include "export_options.h"

#include <charconv>
#include <cstdint>

namespace tornquil::make_export {

// Repeats the defaults of ExportOptions and the names in kLayoutNames as plain text; a change to
// either has to be made here as well.
const char* const kExportUsage =
    "tornquil_make_export: writes synthetic weather station exports for tests and benchmarks\n"
    "\n"
    "Usage: tornquil_make_export --out DIR [--start YYYY-MM] [--months N] [--interval MINUTES]\n"
    "           [--first-day D] [--days-per-month D] [--layout LAYOUT] [--seed S] [--faults]\n"
    "           [--date-style slash|dash] [--units metric|imperial]\n"
    "           [--without-sensor] [--without-sensor1]\n"
    "\n"
    "  --out DIR             directory to write into (created when missing)\n"
    "  --start YYYY-MM       first month (default 2024-01)\n"
    "  --months N            number of months (default 1)\n"
    "  --interval MINUTES    minutes between records, counted from midnight (default 5)\n"
    "  --first-day D         first day written in the first month (default 1)\n"
    "  --days-per-month D    days written per month from its first day (default: all)\n"
    "  --layout LAYOUT       field count of the combined record (default 92):\n"
    "                          123 (VPD in field 8), 123wind (Wind in field 8),\n"
    "                          104 (REL in field 14), 104rel12 (REL in field 12),\n"
    "                          103 (WN34 in field 89), 102, 101, 96, 93, 92, 91, 90,\n"
    "                          old (older export: Sensor, Sensor1, CH and SM files),\n"
    "                          gateway (the measurements of 92 as a gateway writes them)\n"
    "  --seed S              seed of the values; the same seed gives the same bytes (default 1)\n"
    "  --faults              add duplicate times, gaps in main or extra records, bad lines\n"
    "  --date-style STYLE    slash: 2024/5/30 0:05 (default); dash: 2024-05-30 00:05\n"
    "  --units SYSTEM        metric (default) or imperial headings and values\n"
    "  --without-sensor      older export without Sensor-A and Sensor1-A files\n"
    "  --without-sensor1     older export without Sensor1-A files\n"
    "  --help                this text\n"
    "\n"
    "New exports get per month YYYYMMA.CSV and YYYYMMAllsensors_A.CSV; older exports get per\n"
    "month YYYYMMA.CSV, YYYYMMSensor-A.CSV and YYYYMMSensor1-A.CSV, and per year YYYYCH1A.CSV\n"
    "to YYYYCH3A.CSV and YYYYSM1A.CSV.\n";

namespace {

struct LayoutName {
  std::string_view name;
  LayoutId layout;
};

// The accepted spellings of --layout. A layout without an entry here cannot be chosen on the
// command line.
constexpr LayoutName kLayoutNames[] = {
    {"123", LayoutId::k123Vpd},   {"123wind", LayoutId::k123Wind},
    {"104", LayoutId::k104Rel14}, {"104rel12", LayoutId::k104Rel12},
    {"103", LayoutId::k103},      {"102", LayoutId::k102},
    {"101", LayoutId::k101},      {"96", LayoutId::k96},
    {"93", LayoutId::k93},        {"92", LayoutId::k92},
    {"91", LayoutId::k91},        {"90", LayoutId::k90},
    {"old", LayoutId::kOld},      {"gateway", LayoutId::kGateway},
};

// Accepts a decimal number that fills the whole text and lies within low and high, both included.
// On failure the target keeps its value.
template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number* value) {
  Number parsed{};
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character that does not fit, so "12x" parses as 12 and is caught
  // by the end check. Empty text and numbers too large for the type set the failure code.
  if (failure != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool ParseMonth(std::string_view text, int* year, int* month) {
  // The length is checked first, which makes reading text[4] valid. The month needs its leading
  // zero: "2024-05" passes, "2024-5" does not.
  if (text.size() != 7 || text[4] != '-') return false;
  // The year may already be stored when the month turns out wrong; the caller then drops the whole
  // option set.
  return ParseNumber(text.substr(0, 4), 1900, 9999, year) &&
         ParseNumber(text.substr(5, 2), 1, 12, month);
}

bool ParseLayout(std::string_view text, LayoutId* layout) {
  for (const LayoutName& entry : kLayoutNames) {
    if (entry.name == text) {
      *layout = entry.layout;
      return true;
    }
  }
  return false;
}

// Applies one option that takes a value; false when the value is not valid.
bool ApplyValue(std::string_view name, std::string_view value, ExportOptions& o) {
  if (name == "--out") {
    o.out_dir = std::string(value);
    return !value.empty();
  }
  if (name == "--start") return ParseMonth(value, &o.start_year, &o.start_month);
  if (name == "--months") return ParseNumber(value, 1, 12000, &o.months);
  // At least 1, since the generator divides by the interval and steps its minute loop by it. 1440
  // gives one record a day, at midnight.
  if (name == "--interval") return ParseNumber(value, 1, 1440, &o.interval);
  if (name == "--first-day") return ParseNumber(value, 1, 31, &o.first_day);
  // 0 is refused here; it remains the default that means the whole month.
  if (name == "--days-per-month") return ParseNumber(value, 1, 31, &o.days_per_month);
  if (name == "--layout") return ParseLayout(value, &o.layout);
  if (name == "--seed") {
    // The type is spelt out because the two limits have different types, from which it could not
    // be deduced.
    return ParseNumber<std::uint64_t>(value, 0, UINT64_MAX, &o.seed);
  }
  if (name == "--date-style") {
    if (value == "slash")
      o.date_style = DateStyle::kSlash;
    else if (value == "dash")
      o.date_style = DateStyle::kDash;
    else
      return false;
    return true;
  }
  if (name == "--units") {
    if (value == "metric")
      o.units = UnitSystem::kMetric;
    else if (value == "imperial")
      o.units = UnitSystem::kImperial;
    else
      return false;
    return true;
  }
  return false;
}

// Must name the same options as ApplyValue. One missing here is reported as an unknown argument;
// one missing there has its value called invalid.
bool TakesValue(std::string_view name) {
  static constexpr std::string_view kWithValue[] = {
      "--out",    "--start", "--months",     "--interval", "--first-day", "--days-per-month",
      "--layout", "--seed",  "--date-style", "--units"};
  for (std::string_view option : kWithValue) {
    if (option == name) return true;
  }
  return false;
}

}  // namespace

ParseOutcome ParseExportOptions(const std::vector<std::string_view>& args, ExportOptions* options,
                                std::string* error) {
  // Starts from the defaults, and a repeated option overrides the earlier one.
  ExportOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    // Ends the parse at once, so later arguments are not checked and --out is not needed.
    if (name == "--help" || name == "-h") return ParseOutcome::kHelp;
    if (name == "--faults") {
      o.faults = true;
    } else if (name == "--without-sensor") {
      o.with_sensor = false;
    } else if (name == "--without-sensor1") {
      o.with_sensor1 = false;
    } else if (TakesValue(name)) {
      if (i + 1 >= args.size()) {
        *error = "missing value after " + std::string(name);
        return ParseOutcome::kError;
      }
      // The next argument is taken as the value whatever it looks like: "--out --faults" names a
      // directory "--faults".
      std::string_view value = args[++i];
      if (!ApplyValue(name, value, o)) {
        *error = "invalid value for " + std::string(name) + ": " + std::string(value);
        return ParseOutcome::kError;
      }
    } else {
      *error = "unknown argument: " + std::string(name);
      return ParseOutcome::kError;
    }
  }
  if (o.out_dir.empty()) {
    *error = "--out DIR is required";
    return ParseOutcome::kError;
  }
  // Checked here because --layout may come after the switches.
  if ((!o.with_sensor || !o.with_sensor1) && o.layout != LayoutId::kOld) {
    *error = "--without-sensor and --without-sensor1 go with --layout old";
    return ParseOutcome::kError;
  }
  *options = o;
  return ParseOutcome::kRun;
}

}  // namespace tornquil::make_export
