/*
 * Writes an export one record at a time, with the state of the run held in one Generator.
 * GenerateExports calls WriteMonth for each month; that plans the month's faults, opens its files
 * and, for each time step, makes one reading which the writers turn into lines of the different
 * files. Monthly files are closed at the end of their month, while the per-channel and soil files
 * of older exports stay open until the year changes. A failed write shows when its file is closed,
 * and the first error message is the one kept.
 */
#include "export_generator.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "export_columns.h"
#include "output_file.h"
#include "record_text.h"
#include "weather_model.h"

namespace tornquil::make_export {
namespace {

// Sizes the file and column arrays alike; files are numbered from 1, so file n sits at index n -
// 1.
constexpr int kOldTemperatureFiles = 3;

// Where the faults of one month go, as record numbers within the month; -1
// means none. Drawn from the seed and the month alone.
struct MonthFaults {
  std::int64_t main_gap = -1, main_gap_length = 0;
  std::int64_t extra_gap = -1, extra_gap_length = 0;
  std::int64_t main_duplicate = -1, extra_duplicate = -1;
  std::int64_t main_tab = -1, main_no_separator = -1, main_overlong_time = -1, extra_tab = -1;
  std::int64_t channel_short = -1, soil_long = -1;
  std::int64_t channel_gap = -1, channel_gap_length = 0;
};

// The run is half open: start 10 with length 3 covers records 10, 11 and 12. A negative start
// matches nothing, and a run that reaches past the month's last record is cut off there.
bool InRun(std::int64_t record, std::int64_t start, std::int64_t length) {
  return start >= 0 && record >= start && record < start + length;
}

// Each draw hashes the seed, the month and a running draw number, so the plan does not depend on
// earlier months. Positions are drawn independently and may fall on the same record.
MonthFaults PlanFaults(std::uint64_t seed, int year, int month, std::int64_t records) {
  MonthFaults f;
  // Without records there is nowhere to put a fault, and position() would divide by zero.
  if (records <= 0) return f;
  // Different for each month: 2024-12 gives 24300 and 2025-01 gives 24301.
  std::uint64_t serial = static_cast<std::uint64_t>(year) * 12 + static_cast<std::uint64_t>(month);
  std::uint64_t draw_number = 0;
  auto position = [&] {
    return static_cast<std::int64_t>(MixHash(seed, serial, ++draw_number) %
                                     static_cast<std::uint64_t>(records));
  };
  // A gap lasts 1 to 3 records.
  auto length = [&] {
    return 1 + static_cast<std::int64_t>(MixHash(seed, serial, ++draw_number) % 3);
  };
  // The order of these calls decides which draw number each fault gets. A draw added in the middle
  // moves the faults after it for the same seed, so new ones belong at the end.
  f.main_gap = position();
  f.main_gap_length = length();
  f.extra_gap = position();
  f.extra_gap_length = length();
  f.main_duplicate = position();
  f.extra_duplicate = position();
  f.main_tab = position();
  f.main_no_separator = position();
  f.main_overlong_time = position();
  f.extra_tab = position();
  f.channel_short = position();
  f.soil_long = position();
  f.channel_gap = position();
  f.channel_gap_length = length();
  return f;
}

// Keeps a reference to the options, which must outlive it.
struct Generator {
  explicit Generator(const ExportOptions& o) : options(o), columns(BuildExportColumns(o.layout)) {}

  const ExportOptions& options;
  ExportColumns columns;
  // Copies of columns.channel, each with its own file's channel number filled in by
  // GenerateExports.
  std::vector<Column> channel_columns[kOldTemperatureFiles];
  OutputFile main, extras, sensor1;  // extras: all-sensors or, in older exports, Sensor-A
  OutputFile channel[kOldTemperatureFiles], soil;
  // Year of the open per-channel and soil files; 0 until the first ones are opened.
  int channel_year = 0;
  WeatherModel weather;
  Reading reading{};
  MonthFaults faults;
  ExportTotals totals;
  std::string error;
};

bool IsOld(const Generator& g) {
  return g.options.layout == LayoutId::kOld;
}

std::string PathOf(const Generator& g, const std::string& name) {
  return (std::filesystem::path(g.options.out_dir) / name).string();
}

std::string MonthName(int year, int month, std::string_view suffix) {
  std::string name = std::to_string(year);
  if (month < 10) name += '0';
  name += std::to_string(month);
  name += suffix;
  return name;
}

// The text must not point into this file's own buffer: BeginLine may flush and start again at the
// front, so the copy could overwrite its source. Callers therefore pass a std::string copy of a
// written record.
void WriteText(OutputFile& file, std::string_view text) {
  char* start = BeginLine(file);
  EndLine(file, Put(start, text));
}

bool Open(Generator& g, OutputFile& file, const std::string& name, const std::string& header) {
  // OpenOutput stores the path before it tries to open, so the message can name the file even on
  // failure.
  if (!OpenOutput(PathOf(g, name), &file)) {
    g.error = "cannot create " + file.path;
    return false;
  }
  ++g.totals.files;
  WriteText(file, header);
  return true;
}

// A file that was not opened counts as closed without error, so callers need not know which files
// the layout uses.
bool Close(Generator& g, OutputFile& file, std::uint64_t* lines) {
  if (!IsOpen(file)) return true;
  std::uint64_t written = file.lines_written;
  bool ok = CloseOutput(file);
  // Read after CloseOutput, whose last flush still adds to the byte count.
  g.totals.bytes += file.bytes_written;
  if (lines != nullptr) *lines += written;
  if (!ok && g.error.empty()) g.error = "cannot write " + file.path;
  return ok;
}

bool CloseMonthFiles(Generator& g) {
  bool ok = Close(g, g.main, &g.totals.main_lines);
  // The call stands before "&& ok" so that an earlier failure does not keep this file from being
  // closed.
  ok = Close(g, g.extras, &g.totals.extra_lines) && ok;
  return Close(g, g.sensor1, nullptr) && ok;
}

bool CloseYearFiles(Generator& g) {
  bool ok = true;
  for (OutputFile& file : g.channel) ok = Close(g, file, nullptr) && ok;
  return Close(g, g.soil, nullptr) && ok;
}

bool OpenMonthFiles(Generator& g, int year, int month) {
  const UnitSystem units = g.options.units;
  const UnitSpelling spelling = g.columns.spelling;
  if (!Open(g, g.main, MonthName(year, month, "A.CSV"),
            HeaderLine(g.columns.main, units, spelling, false))) {
    return false;
  }
  if (!IsOld(g)) {
    return Open(g, g.extras, MonthName(year, month, "Allsensors_A.CSV"),
                HeaderLine(g.columns.extras, units, spelling, g.columns.extras_end_with_comma));
  }
  // Sensor1-A is opened only inside this branch, so leaving out Sensor-A leaves out both.
  if (g.options.with_sensor) {
    if (!Open(g, g.extras, MonthName(year, month, "Sensor-A.CSV"),
              HeaderLine(g.columns.sensor, units, spelling, false))) {
      return false;
    }
    if (g.options.with_sensor1 && !Open(g, g.sensor1, MonthName(year, month, "Sensor1-A.CSV"),
                                        HeaderLine(g.columns.sensor1, units, spelling, false))) {
      return false;
    }
  }
  // A later month of the same year goes on in the files already open, without a second header.
  if (year == g.channel_year) return true;
  // The per-channel files of older exports hold a whole year each.
  if (!CloseYearFiles(g)) return false;
  g.channel_year = year;
  const std::string year_text = std::to_string(year);
  for (int n = 1; n <= kOldTemperatureFiles; ++n) {
    // The header is built from the shared columns, not the numbered copies, so these files get the
    // same heading line.
    if (!Open(g, g.channel[n - 1], year_text + "CH" + std::to_string(n) + "A.CSV",
              HeaderLine(g.columns.channel, units, spelling, false))) {
      return false;
    }
  }
  return Open(g, g.soil, year_text + "SM1A.CSV",
              HeaderLine(g.columns.soil, units, spelling, false));
}

// Writes a record and returns its text, which stays valid until the file's
// next line begins.
std::string_view WriteRecord(Generator& g, OutputFile& file, const std::vector<Column>& columns,
                             std::string_view time, bool trailing_comma = false) {
  char* start = BeginLine(file);
  char* end = PutRecord(start, columns, g.reading, g.options.units, time);
  // Added before the view is made, so duplicates and damaged copies of the line carry the comma
  // too.
  if (trailing_comma) *end++ = ',';
  EndLine(file, end);
  return {start, static_cast<std::size_t>(end - start)};
}

// The record again, with the blank of its time turned into a tab: a line the
// station's own checks must reject as unprintable.
std::string WithTab(std::string_view line) {
  std::string copy(line);
  std::size_t blank = copy.find(' ');
  if (blank != std::string::npos) copy[blank] = '\t';
  return copy;
}

// Fault lines are added after the correct record, which stays in the file. The gap is checked
// first, so a fault planned for a record inside it is not written.
void WriteMainRecord(Generator& g, const StationClock& clock, std::string_view time,
                     std::int64_t record) {
  const MonthFaults& f = g.faults;
  if (g.options.faults && InRun(record, f.main_gap, f.main_gap_length)) return;
  std::string_view written = WriteRecord(g, g.main, g.columns.main, time);
  if (!g.options.faults) return;
  // A copy, because the next WriteText may flush the buffer that the view points into.
  std::string line(written);
  if (record == f.main_duplicate) WriteText(g.main, line);
  if (record == f.main_tab) WriteText(g.main, WithTab(line));
  if (record == f.main_no_separator) WriteText(g.main, time);
  if (record == f.main_overlong_time) {
    // Swaps the leading time for the long form and keeps the rest from its first comma on; this
    // relies on the time being the first column.
    WriteText(g.main, std::string(FormatOverlongTime(clock).view()) + line.substr(time.size()));
  }
}

void WriteExtraRecord(Generator& g, std::string_view time, std::int64_t record) {
  const MonthFaults& f = g.faults;
  if (!IsOpen(g.extras)) return;
  // Returning here also skips Sensor1-A, so a gap falls on the same records in both files.
  if (g.options.faults && InRun(record, f.extra_gap, f.extra_gap_length)) return;
  const std::vector<Column>& columns = IsOld(g) ? g.columns.sensor : g.columns.extras;
  std::string_view written =
      WriteRecord(g, g.extras, columns, time, !IsOld(g) && g.columns.extras_end_with_comma);
  bool duplicate = g.options.faults && record == f.extra_duplicate;
  if (g.options.faults) {
    std::string line(written);
    if (duplicate) WriteText(g.extras, line);
    if (record == f.extra_tab) WriteText(g.extras, WithTab(line));
  }
  // Sensor1-A is written with Sensor-A, line for line.
  if (IsOpen(g.sensor1)) {
    std::string_view line1 = WriteRecord(g, g.sensor1, g.columns.sensor1, time);
    if (duplicate) WriteText(g.sensor1, std::string(line1));
  }
}

// Used for older exports only. Record numbers start again each month, so a year's file gets a set
// of faults for each month written into it.
void WriteChannelRecords(Generator& g, std::string_view time, std::int64_t record) {
  const MonthFaults& f = g.faults;
  const bool faults = g.options.faults;
  for (int n = 1; n <= kOldTemperatureFiles; ++n) {
    if (faults && n == 2 && InRun(record, f.channel_gap, f.channel_gap_length)) continue;
    std::string_view written = WriteRecord(g, g.channel[n - 1], g.channel_columns[n - 1], time);
    if (faults && n == 1 && record == f.channel_short) {
      // One value short, half a minute later: a line of the wrong structure.
      std::string line(written);
      // Keeps what lies between the time and the last comma: "T,a,b,c,d" becomes "T:30,a,b,c".
      line = std::string(time) + ":30" + line.substr(time.size(), line.rfind(',') - time.size());
      WriteText(g.channel[0], line);
    }
  }
  std::string_view written = WriteRecord(g, g.soil, g.columns.soil, time);
  if (faults && record == f.soil_long) {
    // The argument is a complete new string before WriteText starts a line, so the view is still
    // valid while it is read. "T,40" becomes "T:30,40,7".
    WriteText(g.soil, std::string(time) + ":30" + std::string(written.substr(time.size())) + ",7");
  }
}

bool WriteMonth(Generator& g, int year, int month, int first_day) {
  const int days_in_month = DaysInMonth(year, month);
  int last_day = days_in_month;
  if (g.options.days_per_month > 0) {
    // Cut at the end of the month: from day 30, 5 days would reach day 34, but a month of 31 days
    // ends at 31.
    last_day = std::min(days_in_month, first_day + g.options.days_per_month - 1);
  }
  const int interval = g.options.interval;
  // Rounded up to match the minute loop below: an interval of 7 gives 206 records, the last at
  // minute 1435. Fault positions are drawn from this count.
  const std::int64_t per_day = (1440 + interval - 1) / interval;
  // A first day beyond the month's end, such as 31 in February, gives no records; the files then
  // hold just their headers.
  const std::int64_t records = last_day >= first_day ? (last_day - first_day + 1) * per_day : 0;
  g.faults = PlanFaults(g.options.seed, year, month, records);
  if (!OpenMonthFiles(g, year, month)) return false;

  std::int64_t record = 0;
  for (int day = first_day; day <= last_day; ++day) {
    // Minutes restart at midnight each day, while the record number runs on through the month.
    for (int minute = 0; minute < 1440; minute += interval, ++record) {
      StationClock clock = MakeClock(year, month, day, minute);
      // Made before the writers decide on gaps, so a gap drops lines without skipping a reading,
      // and the files of one moment show the same values.
      NextReading(clock, g.weather, &g.reading);
      TimeText time = FormatTime(clock, g.options.date_style);
      WriteMainRecord(g, clock, time.view(), record);
      WriteExtraRecord(g, time.view(), record);
      if (IsOld(g)) WriteChannelRecords(g, time.view(), record);
    }
  }
  return CloseMonthFiles(g);
}

}  // namespace

bool GenerateExports(const ExportOptions& options, ExportTotals* totals, std::string* error) {
  std::error_code ignored;
  // The result is ignored because a directory that cannot be used shows up when the first file is
  // opened in it.
  std::filesystem::create_directories(options.out_dir, ignored);

  Generator g(options);
  for (int n = 1; n <= kOldTemperatureFiles; ++n) {
    g.channel_columns[n - 1] = g.columns.channel;
    for (Column& column : g.channel_columns[n - 1]) {
      if (column.quantity != Quantity::kTime) column.channel = n;
    }
  }
  StartWeather(options.seed, options.interval, &g.weather);

  bool ok = true;
  int year = options.start_year;
  int month = options.start_month;
  for (int i = 0; i < options.months && ok; ++i) {
    ok = WriteMonth(g, year, month, i == 0 ? options.first_day : 1);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // A failed month may leave files open; closing them flushes what they hold and adds it to the
  // totals.
  if (!ok) CloseMonthFiles(g);
  ok = CloseYearFiles(g) && ok;
  *totals = g.totals;
  *error = g.error;
  return ok && g.error.empty();
}

}  // namespace tornquil::make_export
