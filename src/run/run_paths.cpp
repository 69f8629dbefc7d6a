/*
 * Turns the arguments into the run's directories and output name, and builds names from dates.
 * Directories come out empty or ending in a delimiter, so callers can append a file name directly.
 * Without an output argument both output fields stay empty.
 */
#include "run/run_paths.h"

#include "run/command_line.h"
#include "wswin/import_file.h"

namespace tornquil {
namespace {

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + (value / 10) % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string WithTrailingDelimiter(std::string directory, const PathStyle& style) {
  // An empty directory stays empty: a delimiter alone would name the root instead of the current
  // directory.
  if (!directory.empty() && !EndsInOneOf(directory, style.ends_directory, style.lead_bytes)) {
    directory += style.appended_delimiter;
  }
  return directory;
}

bool IsOutputPath(const std::string& argument) {
  return (argument.empty() || argument[0] != '-') && MeantSwitch(argument).empty();
}

RunPaths ResolvePaths(const std::vector<std::string>& args, const PathStyle& style) {
  RunPaths paths;
  paths.input_directory = WithTrailingDelimiter(args[0], style);
  if (args.size() >= 2 && IsOutputPath(args[1])) {
    const std::string& output = args[1];
    std::size_t split = FindLastOf(output, style.splits_path, style.lead_bytes);
    if (split != std::string::npos) {
      // The delimiter stays with the directory: where "/" splits, "out/a.csv" gives "out/" and
      // "a.csv", and "out/" leaves the name empty.
      paths.output_directory = output.substr(0, split + 1);
      paths.output_file_name = output.substr(split + 1);
    } else {
      paths.output_file_name = output;
    }
  }
  // A character that splits a path need not end a directory, so the part cut off may still lack
  // its delimiter.
  paths.output_directory = WithTrailingDelimiter(paths.output_directory, style);
  return paths;
}

std::string StartTimeStem(const DateTime& time) {
  std::string stem;
  AppendTwoDigits(stem, time.year % 100);
  AppendTwoDigits(stem, time.month);
  AppendTwoDigits(stem, time.day);
  AppendTwoDigits(stem, time.hour);
  AppendTwoDigits(stem, time.minute);
  AppendTwoDigits(stem, time.second);
  return stem;
}

std::string WswinFileName(const std::optional<DateTime>& first_date, const DateTime& start_time,
                          const TextSettings& settings) {
  if (first_date) return ExpFileName(*first_date, settings);
  return StartTimeStem(start_time) + "-WSWinImport.csv";
}

}  // namespace tornquil
