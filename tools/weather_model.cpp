/*
 * Produces a station's records one after another from a seed, in integer arithmetic throughout.
 * StartWeather must set up the model first; then NextReading is called once per record in time
 * order and fills a Reading. At a change of day it has the day's plan drawn by hashing seed and
 * day, and bends seasonal and daily curves by that plan. Noise comes from one running generator
 * inside the model, so adding, removing or reordering a draw changes every value drawn after it.
 * Rain totals, soil level, wind average and the day's highest gust also live in the model and
 * carry from record to record.
 */
#include "weather_model.h"

#include <algorithm>

namespace tornquil::make_export {
namespace {

// Streams keep the day plan's draws independent of each other.
enum Stream : std::uint64_t {
  // The numbers are hashed into every plan, so renumbering a stream changes the weather of a given
  // seed. Zero stays unused here; it is MixHash's default third argument, with which StartWeather
  // seeds the generator.
  kTemperatureStream = 1,
  kHumidityStream,
  kWindStream,
  kDirectionStream,
  kPressureStream,
  kPmStream,
  kCloudStream,
  kRainStream,
  kRainStartStream,
  kRainLengthStream,
  kRainRateStream,
  kThunderStream,
};

// A draw in [low, high] from a hash.
std::int64_t Between(std::uint64_t hash, std::int64_t low, std::int64_t high) {
  // Both ends are included: for -40 to 40 the remainder is taken by 81, giving 0 to 80 before the
  // shift. high must not be below low, or the divisor could become zero.
  return low + static_cast<std::int64_t>(hash % static_cast<std::uint64_t>(high - low + 1));
}

// Noise from -spread to spread, at the cost of one step of the shared generator.
std::int64_t Jitter(WeatherModel& model, std::int64_t spread) {
  return Between(NextRandom(model.random), -spread, spread);
}

bool OneIn(WeatherModel& model, std::uint64_t n) {
  return NextRandom(model.random) % n == 0;
}

// The % operator keeps the sign of its left side, so -30 % 360 is -30; this brings it to 330. The
// period must be positive.
std::int64_t Modulo(std::int64_t value, std::int64_t period) {
  std::int64_t r = value % period;
  return r < 0 ? r + period : r;
}

// 1000 at the peak minute, -1000 twelve hours away, smooth in between.
std::int64_t DailyWave(int minute, int peak_minute) {
  // The added 360 minutes are a quarter of the day, which puts the peak minute at the top of the
  // sine. With a peak at 900, minute 900 gives phase 360 and 1000, and minute 180 gives phase 1080
  // and -1000.
  return SinePermille(Modulo(minute - peak_minute + 360, 1440), 1440);
}

// Works by hashing alone and leaves the running generator untouched, so a day gets the same plan
// whether it is drawn as today or ahead of time as tomorrow.
DayPlan PlanForDay(std::uint64_t seed, std::int64_t day) {
  auto draw = [&](Stream stream, std::int64_t low, std::int64_t high) {
    return Between(MixHash(seed, static_cast<std::uint64_t>(day), stream), low, high);
  };
  DayPlan plan;
  plan.temperature_offset = draw(kTemperatureStream, -40, 40);
  plan.humidity_offset = draw(kHumidityStream, -12, 12);
  std::int64_t calm = draw(kWindStream, 0, 999);
  // Squaring favours small values: a draw of 500 gives 60, while 999 gives 209, in tenths.
  plan.wind_base = 10 + calm * calm / 5000;  // mostly light, now and then strong
  plan.wind_direction = draw(kDirectionStream, 0, 359);
  plan.pressure_offset = draw(kPressureStream, -120, 120);
  plan.pm_offset = draw(kPmStream, -40, 120);
  plan.cloud_permille = draw(kCloudStream, 250, 1000);
  plan.rain = draw(kRainStream, 0, 99) < 28;
  // Start and length can add up to more than 1440 minutes. AddRain looks only at the current day's
  // plan, so such an event ends at midnight.
  plan.rain_start = draw(kRainStartStream, 0, 1200);
  plan.rain_minutes = draw(kRainLengthStream, 30, 360);
  plan.rain_rate = draw(kRainRateStream, 5, 80);
  plan.thunder = plan.rain && draw(kThunderStream, 0, 99) < 25;
  return plan;
}

// A day-plan value moving smoothly from today's draw to tomorrow's.
std::int64_t Blend(std::int64_t today, std::int64_t tomorrow, int minute) {
  // Reaches tomorrow's value just as tomorrow becomes today, so the curve has no jump at midnight.
  // Multiplying before dividing keeps the fraction of the day from being truncated to zero.
  return today + (tomorrow - today) * minute / 1440;
}

std::int64_t BlendDirection(std::int64_t today, std::int64_t tomorrow, int minute) {
  // Turns the shorter way round: from 350 to 10 the sum is 200, so the turn is +20 and not -340,
  // and at midday the direction is 0. Exactly opposite directions turn by -180.
  std::int64_t turn = Modulo(tomorrow - today + 540, 360) - 180;
  return Modulo(today + turn * minute / 1440, 360);
}

// Close enough to the Magnus formula for plausible numbers: the dew point
// lies a fifth of a degree below the temperature per percent of dryness.
std::int64_t DewPoint(std::int64_t temperature, std::int64_t humidity) {
  return temperature - (100 - humidity) * 2;
}

std::int64_t HeatIndex(std::int64_t temperature, std::int64_t humidity) {
  // Below 27.0 degrees, or at 40 % humidity or less, the temperature stands as it is. At 30.0
  // degrees and 60 % the result is 300 + 20 * 100 / 50 = 340, or 34.0 degrees.
  if (temperature < 270 || humidity <= 40) return temperature;
  return temperature + (humidity - 40) * (temperature - 200) / 50;
}

std::int64_t FeelsLike(std::int64_t temperature, std::int64_t humidity, std::int64_t wind) {
  // Wind cools only up to 10.0 degrees, and the effect shrinks to nothing there, so there is no
  // step at the limit. At 0.0 degrees and wind 200 the result is -50.
  if (temperature <= 100 && wind > 48) return temperature - wind * (100 - temperature) / 400;
  return HeatIndex(temperature, humidity);
}

// Saturation vapour pressure (hundredths of kPa), a quadratic fit that is good
// between 0 and 30 degrees.
std::int64_t SaturationPressure(std::int64_t temperature) {
  // The temperature is in tenths: 200 gives 61 + 75 + 98 = 234, which is 2.34 kPa.
  return std::max<std::int64_t>(
      10, 61 + 375 * temperature / 1000 + 245 * temperature * temperature / 100000);
}

std::int64_t Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
  return std::min(high, std::max(low, value));
}

std::int64_t WeekIndex(std::int64_t day_number) {
  // Day 0 was a Thursday; adding 3 makes the index change on Mondays, in step with the weekday in
  // MakeClock. Day 3, a Sunday, gives 0 and day 4 gives 1.
  return (day_number + 3) / 7;
}

// Totals the station has gathered before the first record, so that a run
// that starts mid-year does not start from zero.
void StartTotals(const StationClock& clock, WeatherModel& model) {
  // Assumes 1.5 mm for each full day already past in the year, month or week; the current day adds
  // nothing yet.
  model.yearly_rain = clock.day_of_year * 1500;
  model.monthly_rain = (clock.day - 1) * 1500;
  model.weekly_rain = clock.weekday * 1500;
}

// Compares the new clock with model.last, so it must run before NextReading overwrites that. Event
// rain and the hourly ring are not reset here, because they do not follow the calendar day.
void StartDay(const StationClock& clock, WeatherModel& model) {
  if (model.started && clock.day_number == model.last.day_number + 1) {
    model.today = model.tomorrow;
  } else {
    model.today = PlanForDay(model.seed, clock.day_number);
  }
  model.tomorrow = PlanForDay(model.seed, clock.day_number + 1);
  if (!model.started) {
    StartTotals(clock, model);
  } else {
    if (clock.year != model.last.year) model.yearly_rain = 0;
    // The year is compared too, so a jump from one May to the next still clears the month.
    if (clock.month != model.last.month || clock.year != model.last.year) model.monthly_rain = 0;
    if (WeekIndex(clock.day_number) != WeekIndex(model.last.day_number)) model.weekly_rain = 0;
  }
  model.daily_rain = 0;
  model.max_daily_gust = 0;
  model.thunder_count = 0;
  model.thunder_distance = -1;
}

// Moves every rain total on by one interval, so it must run exactly once per record.
void AddRain(const StationClock& clock, WeatherModel& model, Reading& r) {
  const DayPlan& plan = model.today;
  std::int64_t into_event = clock.minute - plan.rain_start;
  bool raining = plan.rain && into_event >= 0 && into_event < plan.rain_minutes;
  r.rain_rate = 0;
  if (raining) {
    // True only for the first record of an event: with a start at 602 and records every 5 minutes,
    // minute 605 is 3 in and resets, minute 610 is 8 in and does not. The total then stands until
    // the next event.
    if (into_event < model.interval) model.event_rain = 0;
    // Twice the length as period leaves just the rising and falling half of the sine, so the rate
    // climbs from a fifth of the planned rate to all of it mid-event and falls back.
    std::int64_t shape = SinePermille(into_event, 2 * plan.rain_minutes);
    // At least 1 while it rains, because NextReading tells rain from a rate above zero.
    r.rain_rate = std::max<std::int64_t>(
        1, plan.rain_rate * (200 + 800 * shape / 1000) / 1000 + Jitter(model, 2));
  }
  // Tenths of mm per hour over one interval, in micrometres.
  std::int64_t amount = r.rain_rate * 100 * model.interval + model.rain_remainder;
  // Keeps what the division by 60 drops. Rate 7 over 5 minutes is 3500, so 58 micrometres with 20
  // carried; two records later the carry makes it 59.
  model.rain_remainder = amount % 60;
  amount /= 60;
  model.event_rain += amount;
  model.daily_rain += amount;
  model.weekly_rain += amount;
  model.monthly_rain += amount;
  model.yearly_rain += amount;
  // The slot about to be overwritten holds the oldest record, so it has to leave the sum before
  // the new amount is stored.
  model.hour_sum += amount - model.hour_ring[model.hour_next];
  model.hour_ring[model.hour_next] = amount;
  model.hour_next = (model.hour_next + 1) % model.hour_slots;
  r.hourly_rain = model.hour_sum;
  r.event_rain = model.event_rain;
  r.daily_rain = model.daily_rain;
  r.weekly_rain = model.weekly_rain;
  r.monthly_rain = model.monthly_rain;
  r.yearly_rain = model.yearly_rain;

  // OneIn stands last so that a draw is spent only during thundery rain. Each hit adds 1 to 4
  // strikes and replaces the distance.
  if (raining && plan.thunder && OneIn(model, 3)) {
    model.thunder_count += 1 + Between(NextRandom(model.random), 0, 3);
    model.thunder_distance = Between(NextRandom(model.random), 3, 30);
  }
  r.thunder_count = model.thunder_count;
  r.thunder_distance = model.thunder_distance;

  // The soil soaks up the rain and dries towards 20 % over a few days.
  model.soil_level += amount * 2;
  // Closes a share of the gap to 20 % in proportion to the interval: at 35000 and 5 minutes it
  // loses 17.
  model.soil_level -= (model.soil_level - 20000) * model.interval / (3 * 1440);
  model.soil_level = Clamp(model.soil_level, 10000, 60000);
}

void SetChannel(Reading& r, int index, std::int64_t temperature, std::int64_t humidity,
                WeatherModel& model) {
  // Callers add offsets to humidities that may already be at their limit, so the range is enforced
  // here, before dew point and heat index use the value.
  humidity = Clamp(humidity, 5, 99);
  r.channel_temperature[index] = temperature;
  r.channel_humidity[index] = humidity;
  r.channel_dew_point[index] = DewPoint(temperature, humidity);
  r.channel_heat_index[index] = HeatIndex(temperature, humidity);
  r.channel_lost[index] = OneIn(model, 1500);
}

}  // namespace

std::uint64_t NextRandom(SplitMix64& random) {
  std::uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t MixHash(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  SplitMix64 random{a};
  // The call steps the state before the xor is applied, so each input enters at its own step and
  // the order of the arguments matters.
  random.state ^= NextRandom(random) + b;
  random.state ^= NextRandom(random) + c;
  return NextRandom(random);
}

// Bhaskara's approximation of the sine over each half period: within 0.2 % of
// the true curve, and smooth, which is all a weather curve needs.
std::int64_t SinePermille(std::int64_t phase, std::int64_t period) {
  // Doubling keeps half of an odd period, such as the 365 days of a year, a whole number. Modulo
  // also lets callers pass negative phases.
  std::int64_t x = 2 * Modulo(phase, period);
  std::int64_t half = period;  // half a period in doubled units
  std::int64_t sign = 1;
  if (x >= half) {
    x -= half;
    sign = -1;
  }
  std::int64_t p = x * (half - x);
  // At a quarter period p is half * half / 4, which makes the quotient exactly 1000.
  return sign * 16000 * p / (5 * half * half - 4 * p);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

StationClock MakeClock(int year, int month, int day, int minute) {
  // Days since 1970-01-01 by the usual shift of the year to begin in March.
  std::int64_t y = month <= 2 ? year - 1 : year;
  // Rounds down for negative years as well, so year_of_era stays within 0 to 399.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t year_of_era = y - era * 400;
  // March becomes 0 and February 11, which puts the leap day at the end of the shifted year, where
  // it moves no other month.
  std::int64_t month_index = month > 2 ? month - 3 : month + 9;
  std::int64_t day_of_year_march = (153 * month_index + 2) / 5 + day - 1;
  std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year_march;
  StationClock clock;
  clock.year = year;
  clock.month = month;
  clock.day = day;
  clock.minute = minute;
  // An era of 400 years has 146097 days; the subtraction makes 1970-01-01 day 0.
  clock.day_number = era * 146097 + day_of_era - 719468;
  clock.day_of_year = day - 1;
  for (int m = 1; m < month; ++m) clock.day_of_year += DaysInMonth(year, m);
  clock.weekday = static_cast<int>(Modulo(clock.day_number + 3, 7));
  return clock;
}

void StartWeather(std::uint64_t seed, int interval_minutes, WeatherModel* model) {
  *model = WeatherModel{};
  model->seed = seed;
  model->random.state = MixHash(seed, 0x5eed);
  model->interval = interval_minutes;
  // One slot per record of an hour: 12 at 5 minutes, 60 at 1 minute, which fills the ring.
  // Intervals over an hour still get one slot, since a count of zero would break the modulo in
  // AddRain.
  model->hour_slots = std::max(1, 60 / std::max(1, interval_minutes));
}

void NextReading(const StationClock& clock, WeatherModel& model, Reading* reading) {
  Reading& r = *reading;
  // Runs before started and last are updated, as StartDay needs their previous values.
  if (!model.started || clock.day_number != model.last.day_number) StartDay(clock, model);
  model.started = true;
  model.last = clock;
  r.timestamp = clock.day_number * 86400 + clock.minute * 60;
  const DayPlan& today = model.today;
  const DayPlan& tomorrow = model.tomorrow;
  const int m = clock.minute;
  // Warmest in the second half of July, coldest in mid-January.
  std::int64_t season = SinePermille(clock.day_of_year - 200 + 91, 365);

  std::int64_t day_wave = DailyWave(m, 15 * 60);
  // In tenths: near the July peak at 15:00 this is 100 + 109 + 79 = 288, or 28.8 degrees, before
  // the plan's offset and noise.
  r.outdoor_temperature = 100 + season * 110 / 1000 + (55 + season * 25 / 1000) * day_wave / 1000 +
                          Blend(today.temperature_offset, tomorrow.temperature_offset, m) +
                          Jitter(model, 1);
  r.indoor_temperature = 215 + season * 15 / 1000 + DailyWave(m, 19 * 60) * 8 / 1000 +
                         today.temperature_offset / 8 + Jitter(model, 1);
  r.indoor_humidity = Clamp(48 + season * 8 / 1000 + today.humidity_offset / 3, 20, 80);
  r.indoor_dew_point = DewPoint(r.indoor_temperature, r.indoor_humidity);

  // Comes before humidity, sunshine, dust and leaf wetness, which all depend on whether it rains.
  AddRain(clock, model, r);
  bool raining = r.rain_rate > 0;
  r.outdoor_humidity = Clamp(72 - day_wave * 18 / 1000 - season * 5 / 1000 +
                                 Blend(today.humidity_offset, tomorrow.humidity_offset, m) +
                                 (raining ? 15 : 0) + Jitter(model, 1),
                             12, 99);

  std::int64_t wind_base = Blend(today.wind_base, tomorrow.wind_base, m);
  // The daily wave scales the base from 70 % at 03:00 to 130 % at 15:00; noise could push light
  // wind below zero, hence the floor.
  r.wind = std::max<std::int64_t>(
      0, wind_base * (700 + 3 * (day_wave + 1000) / 10) / 1000 + Jitter(model, wind_base / 4 + 5));
  r.gust = r.wind + Between(NextRandom(model.random), 0, r.wind / 2 + 15);
  model.max_daily_gust = std::max(model.max_daily_gust, r.gust);
  r.max_daily_gust = model.max_daily_gust;
  model.wind_average = (model.wind_average * 9 + r.wind) / 10;
  r.wind_average = model.wind_average;
  r.wind_direction_average = BlendDirection(today.wind_direction, tomorrow.wind_direction, m);
  r.wind_direction = Modulo(r.wind_direction_average + Jitter(model, 25), 360);

  r.dew_point = DewPoint(r.outdoor_temperature, r.outdoor_humidity);
  r.feels_like = FeelsLike(r.outdoor_temperature, r.outdoor_humidity, r.wind);
  // Hundredths of kPa times percent of dryness, brought to tenths of kPa: 234 at 60 % humidity
  // gives 9.
  r.vpd = SaturationPressure(r.outdoor_temperature) * (100 - r.outdoor_humidity) / 1000;
  r.outdoor_lost = OneIn(model, 800);

  // A period of 720 minutes gives two crests a day, at 10:00 and 22:00, each adding 0.8.
  r.rel_pressure = 10135 + Blend(today.pressure_offset, tomorrow.pressure_offset, m) +
                   SinePermille(m - 10 * 60 + 180, 720) * 8 / 1000;
  r.abs_pressure = r.rel_pressure - 118;  // the station stands about 100 m up

  // Day length from 8 to 16 hours around a solar noon at 12:30.
  std::int64_t day_length = 720 + season * 240 / 1000;
  // Minutes since sunrise; 750 is 12:30, so a 960-minute day starts at minute 270.
  std::int64_t into_day = m - (750 - day_length / 2);
  r.solar = 0;
  if (into_day > 0 && into_day < day_length) {
    std::int64_t sun = SinePermille(into_day, 2 * day_length);
    std::int64_t peak = 5500 + season * 3500 / 1000;
    // A product of two permille factors, so 1000000 means full sun; the next line divides by that.
    std::int64_t clouds = today.cloud_permille * (850 + Between(NextRandom(model.random), 0, 150));
    r.solar = peak * sun / 1000 * clouds / 1000000;
    if (raining) r.solar /= 4;
  }
  r.uvi = r.solar / 800;

  r.pm25 = std::max<std::int64_t>(5, 80 + Blend(today.pm_offset, tomorrow.pm_offset, m) +
                                         DailyWave(m, 8 * 60) * 30 / 1000 + Jitter(model, 5));
  if (raining) r.pm25 /= 2;
  r.pm10 = r.pm25 * 13 / 10 + Between(NextRandom(model.random), 0, 10);
  // The lower half of the wave is cut off, so the value rests at 500 from 03:00 to 15:00 and
  // reaches 850 at 21:00, before noise.
  r.co2 = 500 + 350 * std::max<std::int64_t>(0, DailyWave(m, 21 * 60)) / 1000 + Jitter(model, 15);

  SetChannel(r, 0, r.indoor_temperature - 15 + DailyWave(m, 20 * 60) * 5 / 1000,
             r.indoor_humidity + 3, model);
  SetChannel(r, 1, r.outdoor_temperature + r.solar / 60, r.outdoor_humidity + 8, model);
  SetChannel(r, 2, (r.outdoor_temperature + r.indoor_temperature) / 2,
             (r.outdoor_humidity + r.indoor_humidity) / 2, model);
  // Drawn one statement each: the order in which a call's arguments are
  // evaluated differs between compilers, and the files must not.
  const std::int64_t channel4_temperature = 110 + season * 30 / 1000 + Jitter(model, 1);
  const std::int64_t channel4_humidity = 68 + Jitter(model, 1);
  SetChannel(r, 3, channel4_temperature, channel4_humidity, model);
  // Even these zero-filled channels spend a draw each on their lost flag.
  for (int i = kTemperatureChannels; i < 8; ++i) SetChannel(r, i, 0, 0, model);

  for (int i = 0; i < 8; ++i) {
    // Drawn ahead of the branches, so each channel costs one step whatever the weather.
    std::uint64_t draw = NextRandom(model.random);
    if (raining) {
      r.leaf_wetness[i] = Between(draw, 85, 99);
    } else if (r.outdoor_humidity > 92) {
      r.leaf_wetness[i] = Between(draw, 60, 90);
    } else {
      r.leaf_wetness[i] = Between(draw, 0, 3);
    }
  }

  r.wh45_temperature = r.indoor_temperature + 5;
  r.wh45_humidity = r.indoor_humidity - 1;
  r.wh45_co2 = r.co2;
  r.wh45_pm25 = r.pm25 * 6 / 10;
  r.wh45_pm10 = r.wh45_pm25 * 13 / 10;
  r.wh45_pm1 = r.wh45_pm25 * 7 / 10;
  r.wh45_pm4 = r.wh45_pm25 * 11 / 10;

  // Odd channels read 7 points higher, so neighbouring columns differ: 35000 gives 35 and 42.
  for (int i = 0; i < 16; ++i) r.soil_moisture[i] = model.soil_level / 1000 + 7 * (i % 2);
  r.wn34_temperature[0] =
      120 + season * 80 / 1000 + DailyWave(m, 17 * 60) * 15 / 1000 + today.temperature_offset / 3;
  r.wn34_temperature[1] = 150 + season * 90 / 1000 + DailyWave(m, 16 * 60) * 10 / 1000;
  for (int i = 2; i < 8; ++i) r.wn34_temperature[i] = 0;
  for (int i = 0; i < 4; ++i) {
    r.pm25_channel[i] = std::max<std::int64_t>(1, r.pm25 + Jitter(model, 8));
  }
}

}  // namespace tornquil::make_export
