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

char* PutStationDateTime(const DateTime& value, char* out) {
  // "dd.mm.yyyy;hh:mm", as the patterns of WswinDateTime write it.
  PutTwoDigits(out, value.day);
  out[2] = '.';
  PutTwoDigits(out + 3, value.month);
  out[5] = '.';
  PutTwoDigits(out + 6, value.year / 100);
  PutTwoDigits(out + 8, value.year % 100);
  out[10] = ';';
  PutTwoDigits(out + 11, value.hour);
  out[13] = ':';
  PutTwoDigits(out + 14, value.minute);
  return out + kStationDateTimeLength;
}

void WswinDateTime(std::string_view field, const TextSettings& settings, std::string& out) {
  // The station's own form, as nearly every record has it, is written
  // straight.
  if (std::optional<DateTime> value = ReadStationTimeField(field, settings)) {
    char text[kStationDateTimeLength];
    out.append(text, static_cast<std::size_t>(PutStationDateTime(*value, text) - text));
    return;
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

Failure CreateWswinFile(Platform& platform, const OutputFolder& folder, const std::string& path,
                        OutputFile* file) {
  TORNQUIL_RETURN_IF_FAILED(file->Create(platform, folder, path));
  return file->WriteLine(kWswinCodeLine);
}

}  // namespace tornquil
