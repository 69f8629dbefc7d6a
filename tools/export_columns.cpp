#include "export_columns.h"

#include <string>

namespace tornquil::make_export {
namespace {

using Q = Quantity;
using U = Unit;
using Columns = std::vector<Column>;

void Add(Columns& columns, Q quantity, const char* name, U unit) {
  columns.push_back({quantity, 0, name, unit});
}

// "CH3 Temperature", "SoilMoistureCH12", "WN34CH1 Temperature": the channel
// number sits between a prefix and a suffix.
void AddChannels(Columns& columns, Q quantity, int first, int last, const char* prefix,
                 const char* suffix, U unit) {
  for (int channel = first; channel <= last; ++channel) {
    columns.push_back({quantity, channel, prefix + std::to_string(channel) + suffix, unit});
  }
}

// Eight temperature and humidity channels, four columns each. Older firmware
// puts the humidity second, newer firmware last.
void AddTemperatureChannels(Columns& columns, bool humidity_second) {
  for (int channel = 1; channel <= 8; ++channel) {
    std::string prefix = "CH" + std::to_string(channel);
    columns.push_back({Q::kChannelTemperature, channel, prefix + " Temperature", U::kTemperature});
    if (humidity_second) {
      columns.push_back({Q::kChannelHumidity, channel, prefix + " Humidity", U::kPercent});
    }
    columns.push_back({Q::kChannelDewPoint, channel, prefix + " Dew Point", U::kTemperature});
    columns.push_back({Q::kChannelHeatIndex, channel, prefix + " Heat Index", U::kTemperature});
    if (!humidity_second) {
      columns.push_back({Q::kChannelHumidity, channel, prefix + " Humidity", U::kPercent});
    }
  }
}

void AddIndoorOutdoor(Columns& c) {
  Add(c, Q::kTime, "Time", U::kNone);
  Add(c, Q::kIndoorTemperature, "Indoor Temperature", U::kTemperature);
  Add(c, Q::kIndoorHumidity, "Indoor Humidity", U::kPercent);
  Add(c, Q::kOutdoorTemperature, "Outdoor Temperature", U::kTemperature);
  Add(c, Q::kOutdoorHumidity, "Outdoor Humidity", U::kPercent);
  Add(c, Q::kDewPoint, "Dew Point", U::kTemperature);
  Add(c, Q::kFeelsLike, "Feels Like", U::kTemperature);
}

void AddRainTotals(Columns& c) {
  Add(c, Q::kWeeklyRain, "Weekly Rain", U::kRain);
  Add(c, Q::kMonthlyRain, "Monthly Rain", U::kRain);
  Add(c, Q::kYearlyRain, "Yearly Rain", U::kRain);
}

// The 21 main columns of the common 92-field export; 20 without Pm2.5.
Columns MainOf92(bool with_pm25) {
  Columns c;
  AddIndoorOutdoor(c);
  Add(c, Q::kWind, "Wind", U::kSpeed);
  Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  Add(c, Q::kGust, "Gust", U::kSpeed);
  Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
  Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  Add(c, Q::kSolar, "Solar Rad.", U::kSolar);
  Add(c, Q::kUvi, "UVI", U::kNone);
  Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
  Add(c, Q::kEventRain, "Event Rain", U::kRain);
  Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
  AddRainTotals(c);
  if (with_pm25) Add(c, Q::kPm25, "Pm2.5", U::kMicrogram);
  return c;
}

// 23 main columns with 10-minute averages; the relative pressure stands in
// column 14, or in column 12 for firmware that lists the pressures earlier.
Columns MainOf104(bool rel_in_12) {
  Columns c;
  AddIndoorOutdoor(c);
  Add(c, Q::kWind, "Wind", U::kSpeed);
  Add(c, Q::kWindAverage, "Wind Avg 10min", U::kSpeed);
  Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  if (rel_in_12) {
    Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
    Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
    Add(c, Q::kGust, "Gust", U::kSpeed);
    Add(c, Q::kMaxDailyGust, "Max Daily Gust", U::kSpeed);
  } else {
    Add(c, Q::kWindDirectionAverage, "Wind Direction Avg 10min", U::kDegree);
    Add(c, Q::kGust, "Gust", U::kSpeed);
    Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
    Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  }
  Add(c, Q::kSolar, "Solar Rad.", U::kSolar);
  Add(c, Q::kUvi, "UVI", U::kNone);
  Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
  Add(c, Q::kEventRain, "Event Rain", U::kRain);
  Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
  AddRainTotals(c);
  Add(c, Q::kPm25, "Pm2.5", U::kMicrogram);
  return c;
}

// 29 main columns of the newest firmware; column 8 holds the vapour pressure
// deficit or, in the other firmware line, the wind speed.
Columns MainOf123(bool vpd_in_8) {
  Columns c;
  AddIndoorOutdoor(c);
  if (vpd_in_8) {
    Add(c, Q::kVpd, "VPD", U::kKiloPascal);
    Add(c, Q::kWind, "Wind", U::kSpeed);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
    Add(c, Q::kGust, "Gust", U::kSpeed);
  } else {
    Add(c, Q::kWind, "Wind", U::kSpeed);
    Add(c, Q::kWindAverage, "Wind Avg 10min", U::kSpeed);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
    Add(c, Q::kWindDirectionAverage, "Wind Direction Avg 10min", U::kDegree);
    Add(c, Q::kGust, "Gust", U::kSpeed);
  }
  Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
  Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  Add(c, Q::kSolar, "Solar Rad.", U::kSolar);
  Add(c, Q::kUvi, "UVI", U::kNone);
  Add(c, Q::kRainRate, "Rain Rate", U::kRainRate);
  if (vpd_in_8) {
    Add(c, Q::kEventRain, "Event Rain", U::kRain);
    Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
    Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
  } else {
    Add(c, Q::kEventRain, "Event Rain", U::kRain);
    Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
    Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
  }
  AddRainTotals(c);
  Add(c, Q::kPm25, "Pm2.5", U::kMicrogram);
  Add(c, Q::kPm10, "Pm10", U::kMicrogram);
  Add(c, Q::kCo2, "CO2", U::kPpm);
  if (vpd_in_8) {
    Add(c, Q::kIndoorDewPoint, "Indoor Dew Point", U::kTemperature);
    Add(c, Q::kMaxDailyGust, "Max Daily Gust", U::kSpeed);
    Add(c, Q::kWindAverage, "Wind Avg 10min", U::kSpeed);
    Add(c, Q::kWindDirectionAverage, "Wind Direction Avg 10min", U::kDegree);
  } else {
    Add(c, Q::kVpd, "VPD", U::kKiloPascal);
    Add(c, Q::kIndoorDewPoint, "Indoor Dew Point", U::kTemperature);
    Add(c, Q::kMaxDailyGust, "Max Daily Gust", U::kSpeed);
  }
  return c;
}

void AddLeafWetness(Columns& c) {
  AddChannels(c, Q::kLeafWetness, 1, 8, "WN35CH", " Humidity", U::kPercent);
}

void AddThunder(Columns& c) {
  Add(c, Q::kThunderCount, "Thunder count", U::kNone);
  Add(c, Q::kThunderDistance, "Thunder distance", U::kDistance);
}

// The air quality sensor: five columns, or seven with the finer dust sizes.
void AddWh45(Columns& c, bool with_fine_dust) {
  Add(c, Q::kWh45Temperature, "WH45 Temperature", U::kTemperature);
  Add(c, Q::kWh45Humidity, "WH45 Humidity", U::kPercent);
  Add(c, Q::kWh45Co2, "WH45 CO2", U::kPpm);
  Add(c, Q::kWh45Pm25, "WH45 Pm2.5", U::kMicrogram);
  Add(c, Q::kWh45Pm10, "WH45 Pm10", U::kMicrogram);
  if (with_fine_dust) {
    Add(c, Q::kWh45Pm1, "WH45 Pm1", U::kMicrogram);
    Add(c, Q::kWh45Pm4, "WH45 Pm4", U::kMicrogram);
  }
}

void AddSoil(Columns& c, int count) {
  AddChannels(c, Q::kSoilMoisture, 1, count, "SoilMoistureCH", "", U::kPercent);
}

void AddLeak(Columns& c) {
  AddChannels(c, Q::kLeak, 1, 4, "WaterCH", "", U::kNone);
}

void AddPm25Channels(Columns& c, int count) {
  AddChannels(c, Q::kPm25Channel, 1, count, "Pm2.5CH", "", U::kMicrogram);
}

void AddWn34(Columns& c, int count) {
  AddChannels(c, Q::kWn34Temperature, 1, count, "WN34CH", " Temperature", U::kTemperature);
}

// All-sensors columns from the time through the 16 soil channels, shared by
// most layouts; the 93-field family adds the finer dust sizes.
Columns ExtrasHead(bool humidity_second, bool with_fine_dust) {
  Columns c;
  Add(c, Q::kTime, "Time", U::kNone);
  AddTemperatureChannels(c, humidity_second);
  AddLeafWetness(c);
  AddThunder(c);
  AddWh45(c, with_fine_dust);
  AddSoil(c, 16);
  return c;
}

// The 81 all-sensors value columns of the 101-, 102- and 104-field exports.
Columns ExtrasOf102() {
  Columns c = ExtrasHead(false, true);
  AddLeak(c);
  AddPm25Channels(c, 4);
  AddWn34(c, 8);
  return c;
}

ExportColumns NewExport(Columns main, Columns extras) {
  ExportColumns columns;
  columns.main = std::move(main);
  columns.extras = std::move(extras);
  return columns;
}

// Older exports: one file of further sensors, one of the leaf wetness
// channels, one per temperature channel and one per soil channel.
ExportColumns OldExport() {
  ExportColumns columns;
  columns.main = MainOf92(true);
  Columns& s = columns.sensor;
  Add(s, Q::kTime, "Time", U::kNone);
  AddThunder(s);
  AddWh45(s, false);
  AddSoil(s, 8);
  AddLeak(s);
  AddPm25Channels(s, 4);
  AddChannels(s, Q::kWn34Temperature, 1, 8, "WN34CH", "", U::kTemperature);
  Columns& s1 = columns.sensor1;
  Add(s1, Q::kTime, "Time", U::kNone);
  AddChannels(s1, Q::kLeafWetness, 1, 8, "CH", " WN35 ", U::kPercent);
  Columns& ch = columns.channel;
  Add(ch, Q::kTime, "Time", U::kNone);
  Add(ch, Q::kChannelTemperature, "Temperature", U::kTemperature);
  Add(ch, Q::kChannelDewPoint, "Dewpoint", U::kTemperature);
  Add(ch, Q::kChannelHeatIndex, "HeatIndex", U::kTemperature);
  Add(ch, Q::kChannelHumidity, "Humidity", U::kPercent);
  Add(columns.soil, Q::kTime, "Time", U::kNone);
  columns.soil.push_back({Q::kSoilMoisture, 1, "Soil Moisture", U::kPercent});
  return columns;
}

}  // namespace

ExportColumns BuildExportColumns(LayoutId layout) {
  switch (layout) {
    case LayoutId::k123Vpd:
    case LayoutId::k123Wind: {
      Columns extras;
      Add(extras, Q::kTime, "Time", U::kNone);
      AddTemperatureChannels(extras, false);
      AddLeafWetness(extras);
      AddThunder(extras);
      Add(extras, Q::kAbsent, "Thunder time", U::kNone);
      AddWh45(extras, true);
      AddSoil(extras, 16);
      AddLeak(extras);
      AddPm25Channels(extras, 4);
      AddWn34(extras, 8);
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Air", U::kRain);
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Depth", U::kRain);
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Heater", U::kNone);
      return NewExport(MainOf123(layout == LayoutId::k123Vpd), std::move(extras));
    }
    case LayoutId::k104Rel14:
    case LayoutId::k104Rel12:
      return NewExport(MainOf104(layout == LayoutId::k104Rel12), ExtrasOf102());
    case LayoutId::k103: {
      Columns extras = ExtrasHead(false, true);
      AddWn34(extras, 8);
      AddLeak(extras);
      AddPm25Channels(extras, 3);
      return NewExport(MainOf104(false), std::move(extras));
    }
    case LayoutId::k102:
      return NewExport(MainOf92(true), ExtrasOf102());
    case LayoutId::k101:
      return NewExport(MainOf92(false), ExtrasOf102());
    case LayoutId::k96:
    case LayoutId::k93: {
      Columns extras = ExtrasHead(false, true);
      AddLeak(extras);
      AddPm25Channels(extras, 4);
      if (layout == LayoutId::k96) {
        Add(extras, Q::kWh45Co2, "WH45 CO2 24h", U::kPpm);
        Add(extras, Q::kWh45Pm25, "WH45 Pm2.5 24h", U::kMicrogram);
        Add(extras, Q::kWh45Pm10, "WH45 Pm10 24h", U::kMicrogram);
      }
      return NewExport(MainOf92(false), std::move(extras));
    }
    case LayoutId::k92:
    case LayoutId::k91: {
      Columns extras = ExtrasHead(false, false);
      AddWn34(extras, layout == LayoutId::k92 ? 8 : 7);
      return NewExport(MainOf92(true), std::move(extras));
    }
    case LayoutId::k90: {
      Columns main;
      AddIndoorOutdoor(main);
      // The oldest firmware lists the pressures right after the indoor values.
      main.insert(main.begin() + 3, {{Q::kAbsPressure, 0, "ABS Pressure", U::kPressure},
                                     {Q::kRelPressure, 0, "REL Pressure", U::kPressure}});
      Add(main, Q::kWind, "Wind", U::kSpeed);
      Add(main, Q::kWindDirection, "Wind Direction", U::kDegree);
      Add(main, Q::kGust, "Gust", U::kSpeed);
      Add(main, Q::kSolar, "Solar Rad.", U::kSolar);
      Add(main, Q::kUvi, "UVI", U::kNone);
      Add(main, Q::kHourlyRain, "Hourly Rain", U::kRain);
      Add(main, Q::kDailyRain, "Daily Rain", U::kRain);
      Add(main, Q::kEventRain, "Event Rain", U::kRain);
      AddRainTotals(main);
      Columns extras = ExtrasHead(true, false);
      AddLeak(extras);
      AddPm25Channels(extras, 3);
      return NewExport(std::move(main), std::move(extras));
    }
    case LayoutId::kOld:
      return OldExport();
  }
  return {};
}

std::string Heading(const Column& column, UnitSystem units) {
  const bool metric = units == UnitSystem::kMetric;
  const char* unit = nullptr;
  switch (column.unit) {
    case Unit::kNone:
      break;
    case Unit::kTemperature:
      unit = metric ? "\xE2\x84\x83" : "\xE2\x84\x89";
      break;  // ℃ / ℉
    case Unit::kPercent:
      unit = "%";
      break;
    case Unit::kSpeed:
      unit = metric ? "km/h" : "mph";
      break;
    case Unit::kDegree:
      unit = "\xC2\xB0";
      break;  // °
    case Unit::kPressure:
      unit = metric ? "hpa" : "inHg";
      break;
    case Unit::kRain:
      unit = metric ? "mm" : "in";
      break;
    case Unit::kRainRate:
      unit = metric ? "mm/hr" : "in/hr";
      break;
    case Unit::kSolar:
      unit = "w/m2";
      break;
    case Unit::kMicrogram:
      unit = "ug/m3";
      break;
    case Unit::kPpm:
      unit = "ppm";
      break;
    case Unit::kDistance:
      unit = metric ? "km" : "mi";
      break;
    case Unit::kKiloPascal:
      unit = "kPa";
      break;
  }
  if (unit == nullptr) return column.name;
  return column.name + "(" + unit + ")";
}

std::string HeaderLine(const std::vector<Column>& columns, UnitSystem units, bool trailing_comma) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ',';
    line += Heading(columns[i], units);
  }
  if (trailing_comma) line += ',';
  return line;
}

}  // namespace tornquil::make_export
