#include "wswin/import_file.h"

#include <memory>
#include <optional>

#include "text/dates.h"
#include "text/record_date.h"

namespace tornquil {
namespace {

// Length of "dd.mm.yyyy", which every readable date fills exactly.
constexpr std::size_t kWswinDateLength = 10;

// Puts `value` as two digits at `at`.
void PutTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string ExpFileName(const DateTime& date, const TextSettings& settings) {
  std::string name = "EXP";
  AppendDateTime(name, "mm_YY", date, DateFormat{}, settings);
  name += ".csv";
  return name;
}

void AppendStationDateTime(const DateTime& value, std::string& out) {
  // "dd.mm.yyyy;hh:mm", as the patterns of WswinDateTime write it.
  char text[] = "dd.mm.yyyy;hh:mm";
  PutTwoDigits(text, value.day);
  PutTwoDigits(text + 3, value.month);
  PutTwoDigits(text + 6, value.year / 100);
  PutTwoDigits(text + 8, value.year % 100);
  PutTwoDigits(text + 11, value.hour);
  PutTwoDigits(text + 14, value.minute);
  out.append(text, sizeof text - 1);
}

void WswinDateTime(std::string_view field, const TextSettings& settings, std::string& out) {
  // The station's own form, as nearly every record has it, is written
  // straight.
  if (std::optional<DateTime> value = ReadStationTimeField(field, settings)) {
    return AppendStationDateTime(*value, out);
  }
  const char separator = RecordDateSeparator(field);
  DateFormat reading;
  reading.date_separator = separator;
  reading.short_date_pattern = YearFirstPattern(separator);
  reading.long_time_pattern = "hh:mm";
  std::optional<DateTime> value = ReadDateTime(field, reading, settings);
  if (!value) {
    out += ';';
    return;
  }
  DateFormat writing;
  writing.date_separator = separator;
  writing.short_date_pattern = "dd.mm.yyyy";
  // WSWin's time column is "hh:mm" whatever the regional time separator, as
  // the " 00:00" of midnight below is: one file never mixes two forms.
  writing.long_time_pattern = "hh':'mm";
  const std::size_t start = out.size();
  AppendDateTimeText(out, *value, writing, settings);
  // Midnight is written as the date alone; WSWin still needs its time column.
  if (out.size() - start == kWswinDateLength) out += " 00:00";
  // The blank between date and time becomes the column separator.
  if (out.size() > start + kWswinDateLength && out[start + kWswinDateLength] == ' ') {
    out[start + kWswinDateLength] = ';';
  }
}

Failure CreateWswinFile(Platform& platform, const std::string& path, OutputFile* file) {
  TORNQUIL_RETURN_IF_FAILED(file->Create(platform, path));
  if (int error = WriteTextLine(*file, kWswinCodeLine))
    return Failure(Operation::kWrite, path, error);
  return {};
}

}  // namespace tornquil
