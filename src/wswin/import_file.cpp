#include "wswin/import_file.h"

#include <memory>
#include <optional>

#include "run/run_paths.h"
#include "text/date_time.h"
#include "text/dates.h"
#include "text/line_writer.h"

namespace tornquil {
namespace {

// Exports write either "2023-03-15" or "2023/03/15"; the character after the
// four-digit year tells which.
char DateSeparatorOf(std::string_view text) {
  return text.size() >= 5 && text[4] == '/' ? '/' : '-';
}

std::string_view YearFirstPattern(char separator) {
  return separator == '/' ? "yyyy/mm/dd" : "yyyy-mm-dd";
}

// Length of "dd.mm.yyyy", which every readable date fills exactly.
constexpr std::size_t kWswinDateLength = 10;

}  // namespace

std::string ExpFileName(std::string_view text, const TextSettings& settings) {
  const char separator = DateSeparatorOf(text);
  std::optional<DateTime> date = ReadDate(text, YearFirstPattern(separator), separator, settings);
  if (!date) return {};
  DateFormat naming;
  naming.date_separator = separator;
  naming.short_date_pattern = "mm_YY";
  // A date read alone is at midnight, so only the month and year are written.
  std::string name = "EXP";
  AppendDateTimeText(name, *date, naming, settings);
  name += ".csv";
  return name;
}

void WswinDateTime(std::string_view field, const TextSettings& settings, std::string& out) {
  const char separator = DateSeparatorOf(field);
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

const std::string& NameWswinFile(RunContext& context) {
  if (context.wswin_file_name.empty()) {
    context.wswin_file_name = StartTimeStem(context.start_time) + "-WSWinImport.csv";
  }
  return context.wswin_file_name;
}

Status CreateWswinFile(RunContext& context) {
  const std::string path = context.paths.output_directory + NameWswinFile(context);
  std::unique_ptr<File> file;
  if (context.platform.CreateForWriting(path, &file) != 0) return CannotWrite(context, path, 5);
  context.files.wswin_file = LineWriter(std::move(file));
  if (int error = WriteTextLine(context.files.wswin_file, kWswinCodeLine)) {
    return IoFailure(context, path, error);
  }
  return Status::Continue();
}

}  // namespace tornquil
