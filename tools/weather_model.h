// A small deterministic weather: smooth daily and seasonal curves with seeded
// noise, computed in integers only so that a seed gives the same values on
// every platform and compiler (no floating point, no library random
// distributions).
#pragma once

#include <cstdint>

namespace tornquil::make_export {

// SplitMix64: a tiny generator with a fixed, documented output sequence.
struct SplitMix64 {
  std::uint64_t state;
};
std::uint64_t NextRandom(SplitMix64& random);
// A hash of a few numbers, for values that must not depend on the order in
// which they are asked for (day plans, fault positions).
std::uint64_t MixHash(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0);

// A sine approximation in integers: 1000 × sin(2π × phase / period), for
// phase in [0, period).
std::int64_t SinePermille(std::int64_t phase, std::int64_t period);

// One moment of the simulated station's clock.
struct StationClock {
  int year;
  int month;                // 1..12
  int day;                  // 1..31
  int minute;               // minute of the day, 0..1439
  std::int64_t day_number;  // days since 1970-01-01
  int day_of_year;          // 0-based
  int weekday;              // 0 = Monday
};

StationClock MakeClock(int year, int month, int day, int minute);
int DaysInMonth(int year, int month);

// How many channels of each kind the simulated station has; the columns of
// the others carry "--".
inline constexpr int kTemperatureChannels = 4;
inline constexpr int kLeafWetnessChannels = 2;
inline constexpr int kSoilChannels = 2;
inline constexpr int kWn34Channels = 2;
inline constexpr int kLeakChannels = 1;
inline constexpr int kPm25Channels = 1;

// All values of one record. Temperatures, speeds, pressures, solar radiation,
// dust and rain rate in tenths; rain totals in micrometres; the rest whole.
// A lost sensor writes its missing-value marker instead of values.
struct Reading {
  std::int64_t timestamp;  // seconds since 1970 of the record's time, as gateways write it
  std::int64_t indoor_temperature, indoor_humidity, indoor_dew_point;
  bool outdoor_lost;
  std::int64_t outdoor_temperature, outdoor_humidity, dew_point, feels_like, vpd;
  std::int64_t wind, wind_average, gust, max_daily_gust, wind_direction, wind_direction_average;
  std::int64_t abs_pressure, rel_pressure;
  std::int64_t solar, uvi;
  std::int64_t rain_rate, hourly_rain, event_rain, daily_rain, weekly_rain, monthly_rain,
      yearly_rain;
  std::int64_t pm25, pm10, co2;
  bool channel_lost[8];
  std::int64_t channel_temperature[8], channel_humidity[8], channel_dew_point[8],
      channel_heat_index[8];
  std::int64_t leaf_wetness[8];
  std::int64_t thunder_count, thunder_distance;  // distance < 0: no strike today
  std::int64_t wh45_temperature, wh45_humidity, wh45_co2, wh45_pm25, wh45_pm10, wh45_pm1, wh45_pm4;
  std::int64_t soil_moisture[16];
  std::int64_t wn34_temperature[8];
  std::int64_t pm25_channel[4];
};

// What one day brings; drawn from the seed and the day number alone.
struct DayPlan {
  std::int64_t temperature_offset, humidity_offset, wind_base, wind_direction, pressure_offset,
      pm_offset;
  std::int64_t cloud_permille;
  bool rain;
  bool thunder;
  std::int64_t rain_start, rain_minutes, rain_rate;
};

struct WeatherModel {
  std::uint64_t seed = 0;
  SplitMix64 random{0};
  int interval = 5;
  bool started = false;
  StationClock last{};
  DayPlan today{}, tomorrow{};
  std::int64_t max_daily_gust = 0;
  std::int64_t wind_average = 0;
  std::int64_t event_rain = 0, daily_rain = 0, weekly_rain = 0, monthly_rain = 0, yearly_rain = 0;
  std::int64_t rain_remainder = 0;  // below one micrometre, carried to the next record
  std::int64_t hour_ring[60] = {};  // rain of the records of the last hour
  int hour_slots = 12;
  int hour_next = 0;
  std::int64_t hour_sum = 0;
  std::int64_t thunder_count = 0, thunder_distance = -1;
  std::int64_t soil_level = 35000;  // thousandths of a percent
};

void StartWeather(std::uint64_t seed, int interval_minutes, WeatherModel* model);

// The record at `clock`; records must come in time order.
void NextReading(const StationClock& clock, WeatherModel& model, Reading* reading);

}  // namespace tornquil::make_export
