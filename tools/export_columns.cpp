/*
 * Builds the ordered column lists of a weather station's export files, one set per layout, and
 * writes them out as header lines. BuildExportColumns picks a layout and lets the helpers append
 * to a vector, so the order of the calls is the order of the columns in the file. For a layout
 * named after a number, that number is the main columns plus the extras without their repeated
 * Time. HeaderLine then turns a finished list into text, with Heading adding the unit for the
 * wanted unit system and spelling. Nothing is shared between calls except the lists passed along.
 */
#include "export_columns.h"

#include <string>

namespace tornquil::make_export {
namespace {

using Q = Quantity;
using U = Unit;
using Columns = std::vector<Column>;

// Stores channel 0, which stands for a column without a channel number. A column of a numbered
// channel has to go through AddChannels or be pushed with its number.
void Add(Columns& columns, Q quantity, const char* name, U unit) {
  columns.push_back({quantity, 0, name, unit});
}

// "CH3 Temperature", "SoilMoistureCH12", "WN35CH1hum": the channel
// number sits between a prefix and a suffix.
void AddChannels(Columns& columns, Q quantity, int first, int last, const char* prefix,
                 const char* suffix, U unit) {
  // Both ends are included, so 1 to 4 adds four columns, and a first above last adds none. "LDS
  // CH" and " Air" give "LDS CH2 Air" for channel 2. Any blank has to be part of the prefix or
  // suffix, since none is added here.
  for (int channel = first; channel <= last; ++channel) {
    columns.push_back({quantity, channel, prefix + std::to_string(channel) + suffix, unit});
  }
}

// Eight temperature and humidity channels, four columns each, spelt as the
// station's all-sensors files spell them (English temperature, German rest).
// Older firmware puts the humidity second, newer firmware last.
void AddTemperatureChannels(Columns& columns, bool humidity_second) {
  // Columns are grouped by channel, not by quantity, so each channel takes four neighbouring
  // fields. The flag decides where the humidity is found: after 20 main columns with humidity
  // second, channel 1 has its temperature in field 21 and humidity in 22; after 21 main columns
  // with humidity last, they are fields 22 and 25.
  for (int channel = 1; channel <= 8; ++channel) {
    std::string prefix = "CH" + std::to_string(channel);
    columns.push_back({Q::kChannelTemperature, channel, prefix + " Temperature", U::kTemperature});
    if (humidity_second) {
      columns.push_back({Q::kChannelHumidity, channel, prefix + " Luftfeuchtigkeit", U::kPercent});
    }
    columns.push_back({Q::kChannelDewPoint, channel, prefix + " Taupunkt", U::kTemperature});
    // The two escapes are the UTF-8 bytes of "ä". The literal may run on after them because "r" is
    // not a hex digit and so ends the second escape.
    columns.push_back(
        {Q::kChannelHeatIndex, channel, prefix + " W\xC3\xA4rmeindex", U::kTemperature});
    if (!humidity_second) {
      columns.push_back({Q::kChannelHumidity, channel, prefix + " Luftfeuchtigkeit", U::kPercent});
    }
  }
}

// Adds seven columns, so a main list that goes on from here starts with field 8. The 90-field
// layout inserts its pressures behind the first three, and so relies on time and indoor values
// standing first.
void AddIndoorOutdoor(Columns& c) {
  Add(c, Q::kTime, "Time", U::kNone);
  Add(c, Q::kIndoorTemperature, "Indoor Temperature", U::kTemperature);
  Add(c, Q::kIndoorHumidity, "Indoor Humidity", U::kPercent);
  Add(c, Q::kOutdoorTemperature, "Outdoor Temperature", U::kTemperature);
  Add(c, Q::kOutdoorHumidity, "Outdoor Humidity", U::kPercent);
  Add(c, Q::kDewPoint, "Dew Point", U::kTemperature);
  Add(c, Q::kFeelsLike, "Feels Like ", U::kTemperature);  // the station writes the blank
}

// These three close the rain columns of every main list, the gateway's included. Hourly, event and
// daily rain stay with the callers because their order differs between layouts.
void AddRainTotals(Columns& c) {
  Add(c, Q::kWeeklyRain, "Weekly Rain", U::kRain);
  Add(c, Q::kMonthlyRain, "Monthly Rain", U::kRain);
  Add(c, Q::kYearlyRain, "Yearly Rain", U::kRain);
}

// The 21 main columns of the common 92-field export; 20 without Pm2.5.
Columns MainOf92(bool with_pm25) {
  // The pressures come to fields 11 and 12, solar radiation to 13 and daily rain to 17, whether or
  // not Pm2.5 follows.
  Columns c;
  AddIndoorOutdoor(c);
  Add(c, Q::kWind, "Wind", U::kSpeed);
  Add(c, Q::kGust, "Gust", U::kSpeed);
  Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
  Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  Add(c, Q::kSolar, "Solar Rad.", U::kSolar);
  Add(c, Q::kUvi, "UVI", U::kNone);
  Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
  Add(c, Q::kEventRain, "Event Rain", U::kRain);
  Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
  AddRainTotals(c);
  // Being last, this column moves no other main column, but it shifts all extras by one: channel 1
  // temperature is field 22 with it and 21 without.
  if (with_pm25) Add(c, Q::kPm25, "Pm2.5", U::kMicrogram);
  return c;
}

// 23 main columns with 10-minute averages; the relative pressure stands in
// column 14, or in column 12 for firmware that lists the pressures earlier.
Columns MainOf104(bool rel_in_12) {
  // Both branches below add four columns, so solar radiation is field 15 either way and the total
  // stays 23. A column added to one branch alone would break the field count of that layout.
  Columns c;
  AddIndoorOutdoor(c);
  Add(c, Q::kWind, "Wind", U::kSpeed);
  Add(c, Q::kWindAverage, "Wind Avg 10min", U::kSpeed);
  Add(c, Q::kGust, "Gust", U::kSpeed);
  if (rel_in_12) {
    Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
    Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
    Add(c, Q::kMaxDailyGust, "Max Daily Gust", U::kSpeed);
  } else {
    Add(c, Q::kWindDirectionAverage, "Wind Direction Avg 10min", U::kDegree);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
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
  // The two variants differ in order but must both end at 29 columns, because the same 94 extras
  // follow them in the 123-field export.
  Columns c;
  AddIndoorOutdoor(c);
  if (vpd_in_8) {
    Add(c, Q::kVpd, "VPD", U::kKiloPascal);
    Add(c, Q::kWind, "Wind", U::kSpeed);
    Add(c, Q::kGust, "Gust", U::kSpeed);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  } else {
    Add(c, Q::kWind, "Wind", U::kSpeed);
    Add(c, Q::kWindAverage, "Wind Avg 10min", U::kSpeed);
    Add(c, Q::kGust, "Gust", U::kSpeed);
    Add(c, Q::kWindDirectionAverage, "Wind Direction Avg 10min", U::kDegree);
    Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  }
  Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
  Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  Add(c, Q::kSolar, "Solar Rad.", U::kSolar);
  Add(c, Q::kUvi, "UVI", U::kNone);
  Add(c, Q::kRainRate, "Rain Rate", U::kRainRate);
  // The swapped order makes up for the wind block, which is one column shorter with the deficit in
  // column 8. Daily rain therefore lands in field 19 in both variants, while hourly rain is field
  // 18 here and 20 in the other.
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
  // Four columns here against three in the other branch even out the wind block's four against
  // five. Each variant lists here the quantities it has not placed earlier.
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

// The all-sensors file and the older "Sensor" file spell their columns
// differently: the all-sensors file of the consoles has German names after
// the temperature channels ("WN35CH1hum", "BodenfeuchteKA1"), the Sensor file
// English ones ("SoilMoistureCH1", "WH34CH1").
enum class Spelling : std::uint8_t { kAllSensors, kSensorFile };

// Needs no spelling argument: the older export keeps leaf wetness in a file of its own with other
// names, which OldExport adds itself.
void AddLeafWetness(Columns& c) {
  AddChannels(c, Q::kLeafWetness, 1, 8, "WN35CH", "hum", U::kPercent);
}

// The distance is declared without a unit, so its heading is the bare name in both unit systems.
void AddThunder(Columns& c, Spelling spelling) {
  const bool all = spelling == Spelling::kAllSensors;
  Add(c, Q::kThunderCount, all ? "Blitzanzahl" : "Thunder count", U::kNone);
  Add(c, Q::kThunderDistance, all ? "Blitzentfernung" : "Thunder distance", U::kNone);
}

// The air quality sensor: five columns, or seven with the finer dust sizes.
void AddWh45(Columns& c, Spelling spelling, bool with_fine_dust) {
  const bool all = spelling == Spelling::kAllSensors;
  Add(c, Q::kWh45Temperature, all ? "WH45 Temperatur" : "WH45 Temperature", U::kTemperature);
  Add(c, Q::kWh45Humidity, all ? "WH45 Luftfeuchtigkeit" : "WH45 Humidity", U::kPercent);
  Add(c, Q::kWh45Co2, "WH45 CO2", U::kPpm);
  Add(c, Q::kWh45Pm25, "WH45 Pm2.5", U::kMicrogram);
  Add(c, Q::kWh45Pm10, "WH45 Pm10", U::kMicrogram);
  // The finer sizes go behind the five common columns, which keep their places; everything after
  // the sensor moves by two fields.
  if (with_fine_dust) {
    Add(c, Q::kWh45Pm1, "WH45 Pm1", U::kMicrogram);
    Add(c, Q::kWh45Pm4, "WH45 Pm4", U::kMicrogram);
  }
}

// The count is 8 or 16 depending on the layout, and it moves every column that follows the soil
// channels.
void AddSoil(Columns& c, Spelling spelling, int count) {
  const bool all = spelling == Spelling::kAllSensors;
  AddChannels(c, Q::kSoilMoisture, 1, count, all ? "BodenfeuchteKA" : "SoilMoistureCH", "",
              U::kPercent);
}

void AddLeak(Columns& c, Spelling spelling) {
  const bool all = spelling == Spelling::kAllSensors;
  AddChannels(c, Q::kLeak, 1, 4, all ? "LeckenAuf KA" : "WaterCH", "", U::kNone);
}

void AddPm25Channels(Columns& c, Spelling spelling, int count) {
  const bool all = spelling == Spelling::kAllSensors;
  AddChannels(c, Q::kPm25Channel, 1, count, all ? "Pm2.5KA" : "Pm2.5CH", "", U::kMicrogram);
}

void AddWn34(Columns& c, Spelling spelling, int count) {
  const bool all = spelling == Spelling::kAllSensors;
  AddChannels(c, Q::kWn34Temperature, 1, count, all ? "WN34KA" : "WH34CH", "", U::kTemperature);
}

// All-sensors columns from the time through the soil channels, shared by
// most layouts; the 93-field family adds the finer dust sizes.
Columns ExtrasHead(bool humidity_second, bool with_fine_dust, int soil_channels) {
  // The length is 1 + 32 + 8 + 2 columns, then 5 or 7 for air quality and 8 or 16 for soil. That
  // makes 56 for the consoles, 64 for the 90-field layout and 66 for the layouts with fine dust
  // and 16 soil channels.
  Columns c;
  Add(c, Q::kTime, "Time", U::kNone);
  AddTemperatureChannels(c, humidity_second);
  AddLeafWetness(c);
  AddThunder(c, Spelling::kAllSensors);
  AddWh45(c, Spelling::kAllSensors, with_fine_dust);
  AddSoil(c, Spelling::kAllSensors, soil_channels);
  return c;
}

// The 81 all-sensors value columns of the 101-, 102- and 104-field exports.
Columns ExtrasOf102() {
  // 66 columns from the head plus 4, 4 and 8 make 82, of which the time is not counted in the
  // combined record. With 20, 21 or 23 main columns this gives 101, 102 or 104 fields.
  Columns c = ExtrasHead(false, true, 16);
  AddLeak(c, Spelling::kAllSensors);
  AddPm25Channels(c, Spelling::kAllSensors, 4);
  AddWn34(c, Spelling::kAllSensors, 8);
  return c;
}

// The main columns of a gateway, as in its header (metric units there are
// "°C", "hPa" and "mm"; the wind in "mph" or "km/h"):
// Time,Timestamp,Indoor Temperature(°C),Indoor Humidity(%),Outdoor Temperature(°C),
// Outdoor Humidity(%),Dew Point(°C),Feels Like(°C),VPD(kPa),Wind(mph),Gust(mph),
// Wind Direction(deg),ABS Pressure(hPa),REL Pressure(hPa),Solar Rad(W/m2),UV-Index,
// Rain Rate(mm/Hr),Hourly Rain(mm),Event Rain(mm),Daily Rain(mm),Weekly Rain(mm),
// Monthly Rain(mm),Yearly Rain(mm),Piezo Rate(mm/Hr),Piezo Hourly Rain(mm),
// Piezo Event Rain(mm),Piezo Daily Rain(mm),Piezo Weekly Rain(mm),Piezo Monthly Rain(mm),
// Piezo Yearly Rain(mm)
Columns GatewayMain() {
  // Does not share AddIndoorOutdoor, because the timestamp stands second and some names differ
  // from the consoles': "Feels Like" has no trailing blank, and "Solar Rad" and "UV-Index" are
  // spelt differently too. Names must match to the character, as values may be looked up by them.
  Columns c;
  Add(c, Q::kTime, "Time", U::kNone);
  Add(c, Q::kTimestamp, "Timestamp", U::kNone);
  Add(c, Q::kIndoorTemperature, "Indoor Temperature", U::kTemperature);
  Add(c, Q::kIndoorHumidity, "Indoor Humidity", U::kPercent);
  Add(c, Q::kOutdoorTemperature, "Outdoor Temperature", U::kTemperature);
  Add(c, Q::kOutdoorHumidity, "Outdoor Humidity", U::kPercent);
  Add(c, Q::kDewPoint, "Dew Point", U::kTemperature);
  Add(c, Q::kFeelsLike, "Feels Like", U::kTemperature);
  Add(c, Q::kVpd, "VPD", U::kKiloPascal);
  Add(c, Q::kWind, "Wind", U::kSpeed);
  Add(c, Q::kGust, "Gust", U::kSpeed);
  Add(c, Q::kWindDirection, "Wind Direction", U::kDegree);
  Add(c, Q::kAbsPressure, "ABS Pressure", U::kPressure);
  Add(c, Q::kRelPressure, "REL Pressure", U::kPressure);
  Add(c, Q::kSolar, "Solar Rad", U::kSolar);
  Add(c, Q::kUvi, "UV-Index", U::kNone);
  Add(c, Q::kRainRate, "Rain Rate", U::kRainRate);
  Add(c, Q::kHourlyRain, "Hourly Rain", U::kRain);
  Add(c, Q::kEventRain, "Event Rain", U::kRain);
  Add(c, Q::kDailyRain, "Daily Rain", U::kRain);
  AddRainTotals(c);
  Add(c, Q::kPiezoRainRate, "Piezo Rate", U::kRainRate);
  Add(c, Q::kPiezoHourlyRain, "Piezo Hourly Rain", U::kRain);
  Add(c, Q::kPiezoEventRain, "Piezo Event Rain", U::kRain);
  Add(c, Q::kPiezoDailyRain, "Piezo Daily Rain", U::kRain);
  Add(c, Q::kPiezoWeeklyRain, "Piezo Weekly Rain", U::kRain);
  Add(c, Q::kPiezoMonthlyRain, "Piezo Monthly Rain", U::kRain);
  Add(c, Q::kPiezoYearlyRain, "Piezo Yearly Rain", U::kRain);
  return c;
}

// The consoles' 72-column all-sensors file (English channel temperatures,
// German names after them); the 91-field family lacks the last WN34 channel.
Columns ConsoleExtras(int wn34_channels) {
  // 56 columns from the head plus 4, 4 and 8 make 72. With 7 channels at the end the list has 71.
  Columns extras = ExtrasHead(false, false, 8);
  AddLeak(extras, Spelling::kAllSensors);
  AddPm25Channels(extras, Spelling::kAllSensors, 4);
  AddWn34(extras, Spelling::kAllSensors, wn34_channels);
  return extras;
}

// Takes both lists by value so that callers can move them in. The lists of the older export stay
// empty, and spelling and trailing comma keep their defaults unless the caller sets them
// afterwards.
ExportColumns NewExport(Columns main, Columns extras) {
  ExportColumns columns;
  columns.main = std::move(main);
  columns.extras = std::move(extras);
  return columns;
}

// Older exports: one file of further sensors, one of the leaf wetness
// channels, one per temperature channel and one per soil channel.
ExportColumns OldExport() {
  // Fills the separate per-file lists and leaves extras empty. Each list begins with its own time
  // column.
  ExportColumns columns;
  columns.main = MainOf92(true);
  Columns& s = columns.sensor;
  Add(s, Q::kTime, "Time", U::kNone);
  AddThunder(s, Spelling::kSensorFile);
  AddWh45(s, Spelling::kSensorFile, false);
  AddSoil(s, Spelling::kSensorFile, 8);
  AddLeak(s, Spelling::kSensorFile);
  AddPm25Channels(s, Spelling::kSensorFile, 4);
  AddWn34(s, Spelling::kSensorFile, 8);
  Columns& s1 = columns.sensor1;
  Add(s1, Q::kTime, "Time", U::kNone);
  // The suffix ends in a blank that stays in front of the unit, so the heading reads "CH1 WN35
  // (%)".
  AddChannels(s1, Q::kLeafWetness, 1, 8, "CH", " WN35 ", U::kPercent);
  // One list describes a temperature channel's file. Its headings carry no channel number and its
  // columns hold channel 0, so the list itself does not tell which channel it is for.
  Columns& ch = columns.channel;
  Add(ch, Q::kTime, "Time", U::kNone);
  Add(ch, Q::kChannelTemperature, "Temperature", U::kTemperature);
  Add(ch, Q::kChannelDewPoint, "Dewpoint", U::kTemperature);
  Add(ch, Q::kChannelHeatIndex, "HeatIndex", U::kTemperature);
  Add(ch, Q::kChannelHumidity, "Humidity", U::kPercent);
  Add(columns.soil, Q::kTime, "Time", U::kNone);
  // Pushed directly because Add would store channel 0 instead of 1.
  columns.soil.push_back({Q::kSoilMoisture, 1, "Soil Moisture", U::kPercent});
  return columns;
}

}  // namespace

// Each call builds the lists afresh and the caller owns the result. When changing a numbered case,
// recount: main columns plus extras minus one must still give the number of the layout.
ExportColumns BuildExportColumns(LayoutId layout) {
  switch (layout) {
    case LayoutId::k123Vpd:
    case LayoutId::k123Wind: {
      Columns extras;
      Add(extras, Q::kTime, "Time", U::kNone);
      AddTemperatureChannels(extras, false);
      AddLeafWetness(extras);
      AddThunder(extras, Spelling::kAllSensors);
      // A column marked kAbsent still takes up its field. Without this one, the air quality sensor
      // and everything after it would move forward by one.
      Add(extras, Q::kAbsent, "Thunder time", U::kNone);
      AddWh45(extras, Spelling::kAllSensors, true);
      AddSoil(extras, Spelling::kAllSensors, 16);
      AddLeak(extras, Spelling::kAllSensors);
      AddPm25Channels(extras, Spelling::kAllSensors, 4);
      AddWn34(extras, Spelling::kAllSensors, 8);
      // These twelve columns are grouped by kind, with all four channels of one kind before the
      // next. They too only hold their places: together with the thunder time they are 13 of the
      // 123 fields.
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Air", U::kRain);
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Depth", U::kRain);
      AddChannels(extras, Q::kAbsent, 1, 4, "LDS CH", " Heater", U::kNone);
      return NewExport(MainOf123(layout == LayoutId::k123Vpd), std::move(extras));
    }
    case LayoutId::k104Rel14:
    case LayoutId::k104Rel12:
      return NewExport(MainOf104(layout == LayoutId::k104Rel12), ExtrasOf102());
    // Here the WN34 channels come before the leak sensors, and there are only three Pm2.5
    // channels. That leaves 80 extras after the time, and with 23 main columns 103 fields.
    case LayoutId::k103: {
      Columns extras = ExtrasHead(false, true, 16);
      AddWn34(extras, Spelling::kAllSensors, 8);
      AddLeak(extras, Spelling::kAllSensors);
      AddPm25Channels(extras, Spelling::kAllSensors, 3);
      return NewExport(MainOf104(false), std::move(extras));
    }
    case LayoutId::k102:
      return NewExport(MainOf92(true), ExtrasOf102());
    case LayoutId::k101:
      return NewExport(MainOf92(false), ExtrasOf102());
    case LayoutId::k96:
    case LayoutId::k93: {
      Columns extras = ExtrasHead(false, true, 16);
      AddLeak(extras, Spelling::kAllSensors);
      AddPm25Channels(extras, Spelling::kAllSensors, 4);
      // The 24-hour averages reuse the quantities of the current values, so this list holds each
      // of the three twice and only the names tell them apart. They stand last, which keeps the
      // first 93 fields equal in both layouts.
      if (layout == LayoutId::k96) {
        Add(extras, Q::kWh45Co2, "WH45 CO2 24h", U::kPpm);
        Add(extras, Q::kWh45Pm25, "WH45 Pm2.5 24h", U::kMicrogram);
        Add(extras, Q::kWh45Pm10, "WH45 Pm10 24h", U::kMicrogram);
      }
      return NewExport(MainOf92(false), std::move(extras));
    }
    case LayoutId::k92:
    case LayoutId::k91:
      return NewExport(MainOf92(true), ConsoleExtras(layout == LayoutId::k92 ? 8 : 7));
    case LayoutId::kGateway: {
      // Only the beginning of a gateway's all-sensors header is known
      // ("Time,Timestamp,CH1 Temperature(°C),..."); the rest are the
      // consoles' names, the only ones seen for these sensors.
      Columns extras = ConsoleExtras(8);
      // Position 1 puts the timestamp right behind the time, as in the gateway's main list.
      extras.insert(extras.begin() + 1, {Q::kTimestamp, 0, "Timestamp", U::kNone});
      ExportColumns columns = NewExport(GatewayMain(), std::move(extras));
      // HeaderLine does not see these two members; it takes the spelling and the trailing comma as
      // arguments, so they have to be passed on to it.
      columns.spelling = UnitSpelling::kGateway;
      columns.extras_end_with_comma = true;
      return columns;
    }
    // The insertion behind the third column makes the pressures fields 4 and 5 and moves outdoor
    // temperature to 6. Daily rain comes before event rain here, in field 16. The 20 main columns
    // and 70 extras after the time make 90.
    case LayoutId::k90: {
      Columns main;
      AddIndoorOutdoor(main);
      // The oldest firmware lists the pressures right after the indoor values.
      main.insert(main.begin() + 3, {{Q::kAbsPressure, 0, "ABS Pressure", U::kPressure},
                                     {Q::kRelPressure, 0, "REL Pressure", U::kPressure}});
      Add(main, Q::kWind, "Wind", U::kSpeed);
      Add(main, Q::kGust, "Gust", U::kSpeed);
      Add(main, Q::kWindDirection, "Wind Direction", U::kDegree);
      Add(main, Q::kSolar, "Solar Rad.", U::kSolar);
      Add(main, Q::kUvi, "UVI", U::kNone);
      Add(main, Q::kHourlyRain, "Hourly Rain", U::kRain);
      Add(main, Q::kDailyRain, "Daily Rain", U::kRain);
      Add(main, Q::kEventRain, "Event Rain", U::kRain);
      AddRainTotals(main);
      Columns extras = ExtrasHead(true, false, 16);
      AddLeak(extras, Spelling::kAllSensors);
      AddPm25Channels(extras, Spelling::kAllSensors, 3);
      return NewExport(std::move(main), std::move(extras));
    }
    case LayoutId::kOld:
      return OldExport();
  }
  // Reached only when no case matches; the column lists are then empty.
  return {};
}

// Appends the unit in brackets directly to the name, so "Wind" becomes "Wind(km/h)" or
// "Wind(mph)". The unit system selects the label only.
std::string Heading(const Column& column, UnitSystem units, UnitSpelling spelling) {
  const bool metric = units == UnitSystem::kMetric;
  const bool gateway = spelling == UnitSpelling::kGateway;
  const char* unit = nullptr;
  switch (column.unit) {
    case Unit::kNone:
      break;
    case Unit::kTemperature:
      if (gateway) {
        // The literal is split after the degree sign because C and F are hex digits and would
        // otherwise be read as part of the escape.
        unit = metric ? "\xC2\xB0"
                        "C"
                      : "\xC2\xB0"
                        "F";  // °C / °F
      } else {
        // The consoles write degree sign and letter as one character of three UTF-8 bytes, unlike
        // the gateway's two characters.
        unit = metric ? "\xE2\x84\x83" : "\xE2\x84\x89";  // ℃ / ℉
      }
      break;
    case Unit::kPercent:
      unit = "%";
      break;
    case Unit::kSpeed:
      unit = metric ? "km/h" : "mph";
      break;
    case Unit::kDegree:
      unit = gateway ? "deg" : "\xC2\xB0";  // °
      break;
    case Unit::kPressure:
      // Gateway and console differ only in the capital P, and only in metric units; "inHg" is
      // common to both.
      unit = metric ? (gateway ? "hPa" : "hpa") : "inHg";
      break;
    case Unit::kRain:
      unit = metric ? "mm" : "in";
      break;
    case Unit::kRainRate:
      if (gateway) {
        unit = metric ? "mm/Hr" : "in/Hr";
      } else {
        unit = metric ? "mm/hr" : "in/hr";
      }
      break;
    case Unit::kSolar:
      unit = gateway ? "W/m2" : "w/m2";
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
  // Columns without a unit get no brackets at all, so the time column is plain "Time".
  if (unit == nullptr) return column.name;
  return column.name + "(" + unit + ")";
}

// Returns the line without a line ending. Names are joined unquoted, so a comma within a name
// would count as one more column.
std::string HeaderLine(const std::vector<Column>& columns, UnitSystem units, UnitSpelling spelling,
                       bool trailing_comma) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ',';
    line += Heading(columns[i], units, spelling);
  }
  // Added after the last name without a further heading, so "Time,Timestamp" becomes
  // "Time,Timestamp,". An empty list gives a lone comma with the flag and an empty line without
  // it.
  if (trailing_comma) line += ',';
  return line;
}

}  // namespace tornquil::make_export
