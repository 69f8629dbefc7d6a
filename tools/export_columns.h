// The columns of the synthetic station exports: which quantity each column
// carries and how its heading reads, for every combined layout the tool knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tornquil::make_export {

// What a column holds. Channel quantities take the channel number from the
// column; every quantity is produced by the weather model for each record.
enum class Quantity : std::uint8_t {
  kTime,
  kTimestamp,  // the gateways' second time column: seconds since 1970
  kAbsent,     // a sensor the simulated station never had: always "--"
  kIndoorTemperature,
  kIndoorHumidity,
  kIndoorDewPoint,
  kOutdoorTemperature,
  kOutdoorHumidity,
  kDewPoint,
  kFeelsLike,
  kVpd,
  kWind,
  kWindAverage,
  kWindDirection,
  kWindDirectionAverage,
  kGust,
  kMaxDailyGust,
  kAbsPressure,
  kRelPressure,
  kSolar,
  kUvi,
  kRainRate,
  kHourlyRain,
  kEventRain,
  kDailyRain,
  kWeeklyRain,
  kMonthlyRain,
  kYearlyRain,
  // The gateways' second, piezoelectric rain gauge.
  kPiezoRainRate,
  kPiezoHourlyRain,
  kPiezoEventRain,
  kPiezoDailyRain,
  kPiezoWeeklyRain,
  kPiezoMonthlyRain,
  kPiezoYearlyRain,
  kPm25,
  kPm10,
  kCo2,
  kChannelTemperature,
  kChannelDewPoint,
  kChannelHeatIndex,
  kChannelHumidity,
  kLeafWetness,
  kThunderCount,
  kThunderDistance,
  kWh45Temperature,
  kWh45Humidity,
  kWh45Co2,
  kWh45Pm25,
  kWh45Pm10,
  kWh45Pm1,
  kWh45Pm4,
  kSoilMoisture,
  kLeak,
  kPm25Channel,
  kWn34Temperature,
};

// The unit named in parentheses at the end of a heading; its text depends on
// the unit system the export is written in.
enum class Unit : std::uint8_t {
  kNone,
  kTemperature,
  kPercent,
  kSpeed,
  kDegree,
  kPressure,
  kRain,
  kRainRate,
  kSolar,
  kMicrogram,
  kPpm,
  kDistance,
  kKiloPascal,
};

enum class UnitSystem : std::uint8_t { kMetric, kImperial };

// How units are spelt: as the consoles write them ("(℃)", "(hpa)", "(°)") or
// as the gateways do ("(°C)", "(hPa)", "(deg)").
enum class UnitSpelling : std::uint8_t { kConsole, kGateway };

struct Column {
  Quantity quantity;
  int channel;  // 1-based for channel quantities, 0 otherwise
  std::string name;
  Unit unit;
};

// The combined layouts (field count of main record + all-sensors record
// without its time field), plus the older export with per-channel files.
enum class LayoutId : std::uint8_t {
  k123Vpd,
  k123Wind,
  k104Rel14,
  k104Rel12,
  k103,
  k102,
  k101,
  k96,
  k93,
  k92,
  k91,
  k90,
  kOld,
  // The measurements of k92 as a gateway writes them: a Timestamp column in
  // both files, VPD and a piezo rain gauge in the main file, the gateway's
  // headings and unit spellings, a comma after every all-sensors line.
  kGateway,
};

// Columns of the files of one export. For new exports `main` and `extras`
// (the all-sensors file, time column first) are filled; for older exports
// `main`, `sensor` (32 columns), `sensor1` (9), `channel` (5) and `soil` (2).
struct ExportColumns {
  std::vector<Column> main;
  std::vector<Column> extras;
  std::vector<Column> sensor;
  std::vector<Column> sensor1;
  std::vector<Column> channel;  // per-channel file; the channel number is set per file
  std::vector<Column> soil;
  UnitSpelling spelling = UnitSpelling::kConsole;
  bool extras_end_with_comma = false;  // every line of the all-sensors file, header included
};

ExportColumns BuildExportColumns(LayoutId layout);

// The heading as the station writes it, e.g. "Wind(km/h)" or "UVI".
std::string Heading(const Column& column, UnitSystem units,
                    UnitSpelling spelling = UnitSpelling::kConsole);

// The header line of a file: headings joined by ",", with the trailing
// comma that some firmware puts after the last one when `trailing_comma` is set.
std::string HeaderLine(const std::vector<Column>& columns, UnitSystem units, UnitSpelling spelling,
                       bool trailing_comma);

}  // namespace tornquil::make_export
