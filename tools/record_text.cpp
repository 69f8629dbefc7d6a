/*
 * Turns one Reading into the comma-separated text of a record. PutRecord goes through the columns
 * and PutValue picks the matching field, converts it to the chosen unit system and writes it, or a
 * marker when there is no value. Readings are whole numbers in small units such as tenths or
 * micrometres, and conversions stay in integer arithmetic until PutFixed places the point. The
 * functions write straight into the caller's buffer without checking its size, each returning the
 * new end. The time text is made separately, by FormatTime or FormatOverlongTime.
 */
#include "record_text.h"

#include "output_file.h"

namespace tornquil::make_export {
namespace {

// Stands for a missing sensor or channel, and also for lost humidity and VPD values.
constexpr std::string_view kAbsentMarker = "--";
constexpr std::string_view kLostMarker = "---.-";  // what the station shows for a lost signal

// Rounds to the nearest whole number, halves away from zero: 7 / 2 gives 4 and -7 / 2 gives -4.
// Negative values are turned positive first because integer division cuts towards zero. The
// divisor must be positive.
std::int64_t RoundedDivide(std::int64_t value, std::int64_t divisor) {
  return value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor);
}

// For values from 0 to 99; anything larger would give characters that are not digits.
char* PutTwoDigits(char* out, int value) {
  *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// Tenths of a degree Celsius, in the station's unit.
char* PutTemperature(char* out, std::int64_t tenths, UnitSystem units) {
  // The 320 is 32 degrees in tenths: 215 (21.5 °C) becomes 387 + 320 = 707, written "70.7".
  if (units == UnitSystem::kImperial) tenths = RoundedDivide(tenths * 9, 5) + 320;
  return PutFixed(out, tenths, 1);
}

// Tenths of km/h.
char* PutSpeed(char* out, std::int64_t tenths, UnitSystem units) {
  // A mile is taken as 1.609 km: 100 (10.0 km/h) becomes 62, written "6.2".
  if (units == UnitSystem::kImperial) tenths = RoundedDivide(tenths * 1000, 1609);
  return PutFixed(out, tenths, 1);
}

// Tenths of hPa; inches of mercury with two decimals.
char* PutPressure(char* out, std::int64_t tenths, UnitSystem units) {
  // Gives hundredths of an inch of mercury: 10132 (1013.2 hPa) becomes 2992, written "29.92".
  if (units == UnitSystem::kImperial) return PutFixed(out, RoundedDivide(tenths * 2953, 10000), 2);
  return PutFixed(out, tenths, 1);
}

// Micrometres of rain; millimetres with one decimal or inches with two.
char* PutRain(char* out, std::int64_t micrometres, UnitSystem units) {
  // A hundredth of an inch is 254 micrometres. Both branches cut off rather than round, so an
  // amount shows once it is complete: 1000 micrometres give "0.03" inches or "1.0" mm.
  if (units == UnitSystem::kImperial) return PutFixed(out, micrometres / 254, 2);
  return PutFixed(out, micrometres / 100, 1);
}

// Tenths of mm per hour.
char* PutRainRate(char* out, std::int64_t tenths, UnitSystem units) {
  // Tenths of a millimetre to hundredths of an inch: 50 (5.0 mm/h) becomes 20, written "0.20".
  // Unlike the amounts above, the rate is rounded.
  if (units == UnitSystem::kImperial) return PutFixed(out, RoundedDivide(tenths * 100, 254), 2);
  return PutFixed(out, tenths, 1);
}

// The gateways' piezo gauge reads a tenth more than the tipping bucket, so
// that its values differ from the bucket's whenever it rains.
std::int64_t Piezo(std::int64_t rain) {
  // Integer division drops the fraction, so 25 becomes 27.
  return rain * 11 / 10;
}

char* PutWhole(char* out, std::int64_t value) {
  return PutFixed(out, value, 0);
}

// The channel must be at least 1, as it is turned into an array index. The upper limit is checked
// before the arrays are read, so a layout may have more channel columns than the model has
// channels.
char* PutChannelValue(char* out, const Column& column, const Reading& r, UnitSystem units) {
  int i = column.channel - 1;
  if (column.channel > kTemperatureChannels) return Put(out, kAbsentMarker);
  if (r.channel_lost[i]) {
    // A lost channel shows "--" for humidity and "---.-" for the three temperature quantities.
    return Put(out, column.quantity == Quantity::kChannelHumidity ? kAbsentMarker : kLostMarker);
  }
  switch (column.quantity) {
    case Quantity::kChannelTemperature:
      return PutTemperature(out, r.channel_temperature[i], units);
    case Quantity::kChannelDewPoint:
      return PutTemperature(out, r.channel_dew_point[i], units);
    case Quantity::kChannelHeatIndex:
      return PutTemperature(out, r.channel_heat_index[i], units);
    // Humidity, because PutValue sends only the four channel quantities here.
    default:
      return PutWhole(out, r.channel_humidity[i]);
  }
}

// Writes exactly one field, without a comma. The time text is used by the time column alone; the
// other columns take their values from the reading.
char* PutValue(char* out, const Column& column, const Reading& r, UnitSystem units,
               std::string_view time) {
  using Q = Quantity;
  const int channel = column.channel;
  // Affects the outdoor temperature, humidity, dew point, feels-like and VPD columns; wind, rain
  // and solar columns keep their values.
  const bool lost = r.outdoor_lost;
  switch (column.quantity) {
    case Q::kTime:
      return Put(out, time);
    case Q::kTimestamp:
      return PutWhole(out, r.timestamp);
    case Q::kAbsent:
      return Put(out, kAbsentMarker);
    case Q::kIndoorTemperature:
      return PutTemperature(out, r.indoor_temperature, units);
    case Q::kIndoorHumidity:
      return PutWhole(out, r.indoor_humidity);
    case Q::kIndoorDewPoint:
      return PutTemperature(out, r.indoor_dew_point, units);
    case Q::kOutdoorTemperature:
      return lost ? Put(out, kLostMarker) : PutTemperature(out, r.outdoor_temperature, units);
    case Q::kOutdoorHumidity:
      return lost ? Put(out, kAbsentMarker) : PutWhole(out, r.outdoor_humidity);
    case Q::kDewPoint:
      return lost ? Put(out, kLostMarker) : PutTemperature(out, r.dew_point, units);
    case Q::kFeelsLike:
      return lost ? Put(out, kLostMarker) : PutTemperature(out, r.feels_like, units);
    case Q::kVpd:
      // Written the same in both unit systems, like the solar, UVI and particle values below.
      return lost ? Put(out, kAbsentMarker) : PutFixed(out, r.vpd, 1);
    case Q::kWind:
      return PutSpeed(out, r.wind, units);
    case Q::kWindAverage:
      return PutSpeed(out, r.wind_average, units);
    case Q::kWindDirection:
      return PutWhole(out, r.wind_direction);
    case Q::kWindDirectionAverage:
      return PutWhole(out, r.wind_direction_average);
    case Q::kGust:
      return PutSpeed(out, r.gust, units);
    case Q::kMaxDailyGust:
      return PutSpeed(out, r.max_daily_gust, units);
    case Q::kAbsPressure:
      return PutPressure(out, r.abs_pressure, units);
    case Q::kRelPressure:
      return PutPressure(out, r.rel_pressure, units);
    case Q::kSolar:
      return PutFixed(out, r.solar, 1);
    case Q::kUvi:
      return PutWhole(out, r.uvi);
    case Q::kRainRate:
      return PutRainRate(out, r.rain_rate, units);
    case Q::kHourlyRain:
      return PutRain(out, r.hourly_rain, units);
    case Q::kEventRain:
      return PutRain(out, r.event_rain, units);
    case Q::kDailyRain:
      return PutRain(out, r.daily_rain, units);
    case Q::kWeeklyRain:
      return PutRain(out, r.weekly_rain, units);
    case Q::kMonthlyRain:
      return PutRain(out, r.monthly_rain, units);
    case Q::kYearlyRain:
      return PutRain(out, r.yearly_rain, units);
    case Q::kPiezoRainRate:
      // The extra tenth is added in the reading's own unit, before conversion, so both unit
      // systems start from the same piezo value.
      return PutRainRate(out, Piezo(r.rain_rate), units);
    case Q::kPiezoHourlyRain:
      return PutRain(out, Piezo(r.hourly_rain), units);
    case Q::kPiezoEventRain:
      return PutRain(out, Piezo(r.event_rain), units);
    case Q::kPiezoDailyRain:
      return PutRain(out, Piezo(r.daily_rain), units);
    case Q::kPiezoWeeklyRain:
      return PutRain(out, Piezo(r.weekly_rain), units);
    case Q::kPiezoMonthlyRain:
      return PutRain(out, Piezo(r.monthly_rain), units);
    case Q::kPiezoYearlyRain:
      return PutRain(out, Piezo(r.yearly_rain), units);
    case Q::kPm25:
      return PutFixed(out, r.pm25, 1);
    case Q::kPm10:
      return PutFixed(out, r.pm10, 1);
    case Q::kCo2:
      return PutWhole(out, r.co2);
    case Q::kChannelTemperature:
    case Q::kChannelDewPoint:
    case Q::kChannelHeatIndex:
    case Q::kChannelHumidity:
      return PutChannelValue(out, column, r, units);
    case Q::kLeafWetness:
      // Channels are 1-based. One beyond what the model provides shows the marker instead of
      // reading past the array; soil, leak, PM2.5 and WN34 columns do the same.
      if (channel > kLeafWetnessChannels) return Put(out, kAbsentMarker);
      return PutWhole(out, r.leaf_wetness[channel - 1]);
    case Q::kThunderCount:
      return PutWhole(out, r.thunder_count);
    case Q::kThunderDistance:
      // A negative distance means there is none to show, so it is tested before any conversion.
      if (r.thunder_distance < 0) return Put(out, kAbsentMarker);
      if (units == UnitSystem::kImperial) {
        // Whole miles: 10 km becomes 6.
        return PutWhole(out, RoundedDivide(r.thunder_distance * 1000, 1609));
      }
      return PutWhole(out, r.thunder_distance);
    case Q::kWh45Temperature:
      return PutTemperature(out, r.wh45_temperature, units);
    case Q::kWh45Humidity:
      return PutWhole(out, r.wh45_humidity);
    case Q::kWh45Co2:
      return PutWhole(out, r.wh45_co2);
    case Q::kWh45Pm25:
      return PutFixed(out, r.wh45_pm25, 1);
    case Q::kWh45Pm10:
      return PutFixed(out, r.wh45_pm10, 1);
    case Q::kWh45Pm1:
      return PutFixed(out, r.wh45_pm1, 1);
    case Q::kWh45Pm4:
      return PutFixed(out, r.wh45_pm4, 1);
    case Q::kSoilMoisture:
      if (channel > kSoilChannels) return Put(out, kAbsentMarker);
      return PutWhole(out, r.soil_moisture[channel - 1]);
    case Q::kLeak:
      if (channel > kLeakChannels) return Put(out, kAbsentMarker);
      // The simulated leak sensors report 0 in every record.
      return PutWhole(out, 0);
    case Q::kPm25Channel:
      if (channel > kPm25Channels) return Put(out, kAbsentMarker);
      return PutFixed(out, r.pm25_channel[channel - 1], 1);
    case Q::kWn34Temperature:
      if (channel > kWn34Channels) return Put(out, kAbsentMarker);
      return PutTemperature(out, r.wn34_temperature[channel - 1], units);
  }
  // Reached only for a value that is not a named Quantity; the field then stays empty.
  return out;
}

}  // namespace

// The clock holds minutes since midnight, so 125 is written as 2:05. In slash style the month, day
// and hour have no leading zero; the minute has two digits in both styles.
TimeText FormatTime(const StationClock& clock, DateStyle style) {
  TimeText text;
  char* out = text.bytes;
  const int hour = clock.minute / 60;
  const int minute = clock.minute % 60;
  if (style == DateStyle::kSlash) {
    out = PutUnsigned(out, static_cast<std::uint64_t>(clock.year));
    out = PutChar(out, '/');
    out = PutUnsigned(out, static_cast<std::uint64_t>(clock.month));
    out = PutChar(out, '/');
    out = PutUnsigned(out, static_cast<std::uint64_t>(clock.day));
    out = PutChar(out, ' ');
    out = PutUnsigned(out, static_cast<std::uint64_t>(hour));
  } else {
    out = PutUnsigned(out, static_cast<std::uint64_t>(clock.year));
    out = PutChar(out, '-');
    out = PutTwoDigits(out, clock.month);
    out = PutChar(out, '-');
    out = PutTwoDigits(out, clock.day);
    out = PutChar(out, ' ');
    out = PutTwoDigits(out, hour);
  }
  out = PutChar(out, ':');
  out = PutTwoDigits(out, minute);
  text.size = static_cast<std::size_t>(out - text.bytes);
  return text;
}

// Ignores the chosen date style and gives, for example, "2024-05-30T00:05:00Z". With a four-digit
// year that is 20 characters, where FormatTime needs at most 16.
TimeText FormatOverlongTime(const StationClock& clock) {
  TimeText text;
  char* out = text.bytes;
  out = PutUnsigned(out, static_cast<std::uint64_t>(clock.year));
  out = PutChar(out, '-');
  out = PutTwoDigits(out, clock.month);
  out = PutChar(out, '-');
  out = PutTwoDigits(out, clock.day);
  out = PutChar(out, 'T');
  out = PutTwoDigits(out, clock.minute / 60);
  out = PutChar(out, ':');
  out = PutTwoDigits(out, clock.minute % 60);
  out = Put(out, ":00Z");
  text.size = static_cast<std::size_t>(out - text.bytes);
  return text;
}

// Commas go between fields only, and no line end is added: the caller may still append a trailing
// comma before EndLine. An empty column list writes nothing.
char* PutRecord(char* out, const std::vector<Column>& columns, const Reading& reading,
                UnitSystem units, std::string_view time) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = PutValue(out, columns[i], reading, units, time);
  }
  return out;
}

}  // namespace tornquil::make_export
