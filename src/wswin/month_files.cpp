#include "wswin/month_files.h"

#include <utility>

#include "base/ascii.h"

#include "wswin/import_file.h"

namespace tornquil {
namespace {

// Offsets in "dd.mm.yyyy" of the month and of the year's last two digits.
constexpr std::size_t kMonthAt = 3;
constexpr std::size_t kYearAt = 8;
constexpr std::size_t kDateLength = 10;

// Whether `line` begins with a date column "dd.mm.yyyy": the digits that
// name the month's file are digits, so that no other text makes a name.
bool IsDated(std::string_view line) {
  return line.size() >= kDateLength && line[2] == '.' && line[5] == '.' &&
         IsAsciiDigit(line[kMonthAt]) && IsAsciiDigit(line[kMonthAt + 1]) &&
         IsAsciiDigit(line[kYearAt]) && IsAsciiDigit(line[kYearAt + 1]);
}

std::array<char, 4> MonthOf(std::string_view line) {
  return {line[kMonthAt], line[kMonthAt + 1], line[kYearAt], line[kYearAt + 1]};
}

// "EXPmm_yy.csv", as the run's single WSWin file is named after a date.
std::string MonthPath(const MonthFiles& months, const std::array<char, 4>& month) {
  std::string path = months.directory;
  path += "EXP";
  path.append(month.data(), 2);
  path += '_';
  path.append(month.data() + 2, 2);
  path += ".csv";
  return path;
}

// Makes `path` the file being written: a file made before is opened again
// for its lines to follow its own, a new one is checked and made with its
// code line. The file written until now is closed: one buffer at a time.
Failure SwitchTo(MonthFiles& months, const std::string& path) {
  std::size_t found = MonthFiles::kNoFile;
  for (std::size_t i = 0; i < months.files.size(); ++i) {
    if (months.files[i].file.path() == path) found = i;
  }
  if (found != MonthFiles::kNoFile && found == months.current) return {};
  if (months.current != MonthFiles::kNoFile) {
    TORNQUIL_RETURN_IF_FAILED(months.files[months.current].file.Pause());
  }
  months.current = MonthFiles::kNoFile;
  if (found != MonthFiles::kNoFile) {
    TORNQUIL_RETURN_IF_FAILED(months.files[found].file.Resume());
    months.current = found;
    return {};
  }
  if (months.check != nullptr) TORNQUIL_RETURN_IF_FAILED(months.check->Check(path));
  MonthFile made;
  TORNQUIL_RETURN_IF_FAILED(CreateWswinFile(*months.platform, *months.folder, path, &made.file));
  months.files.push_back(std::move(made));
  months.current = months.files.size() - 1;
  return {};
}

}  // namespace

Failure WriteMonthLine(MonthFiles& months, std::string_view line, int field_count) {
  const bool dated = IsDated(line);
  if (dated) {
    const std::array<char, 4> month = MonthOf(line);
    if (months.current == MonthFiles::kNoFile || !months.current_dated ||
        month != months.current_month) {
      TORNQUIL_RETURN_IF_FAILED(SwitchTo(months, MonthPath(months, month)));
      months.current_month = month;
      months.current_dated = true;
    }
  } else if (months.current == MonthFiles::kNoFile) {
    TORNQUIL_RETURN_IF_FAILED(SwitchTo(months, months.first_path));
    months.current_dated = false;
  }
  MonthFile& target = months.files[months.current];
  TORNQUIL_RETURN_IF_FAILED(target.file.WriteLine(line));
  WswinFileCounts& counts = target.counts;
  ++counts.lines;
  counts.field_count = field_count;
  // Empty date and time columns, as the run counts them for one file.
  if (line.starts_with(';')) {
    if (counts.lines_without_date == 0) counts.first_line_without_date = months.record_line;
    ++counts.lines_without_date;
  }
  return {};
}

Failure CommitMonthFiles(MonthFiles& months) {
  if (months.files.empty()) TORNQUIL_RETURN_IF_FAILED(SwitchTo(months, months.first_path));
  for (MonthFile& month : months.files) TORNQUIL_RETURN_IF_FAILED(month.file.Commit());
  return {};
}

std::vector<WswinFileCounts> MonthFileCounts(const MonthFiles& months) {
  std::vector<WswinFileCounts> counts;
  counts.reserve(months.files.size());
  for (const MonthFile& month : months.files) {
    counts.push_back(month.counts);
    counts.back().path = month.file.path();
  }
  return counts;
}

}  // namespace tornquil
