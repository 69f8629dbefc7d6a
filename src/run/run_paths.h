// The input directory, output directory and output file name of a run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/platform.h"
#include "text/text_settings.h"

namespace tornquil {

struct RunPaths {
  std::string input_directory;   // empty, or ending in a path delimiter
  std::string output_directory;  // likewise; also the directory of the intermediate files
  std::string output_file_name;  // empty until the default name is given
};

// Appends the style's delimiter unless `directory` is empty or already ends in one.
std::string WithTrailingDelimiter(std::string directory, const PathStyle& style);

// Whether argument 2 is an output path: it is unless it begins with "-" or
// is a switch written the Windows or long-option way ("/wswin", "--csv").
bool IsOutputPath(const std::string& argument);

// Splits the arguments into the run's paths (args is not empty).
RunPaths ResolvePaths(const std::vector<std::string>& args, const PathStyle& style);

// "yyMMDD" then "hhnnss" of `time`, two digits each: the stem of the default
// output file name and of the fallback WSWin file name.
std::string StartTimeStem(const DateTime& time);

// The WSWin file's name: after the month of `first_date` (the first collected
// record whose date reads), or without one after the start of the run.
std::string WswinFileName(const std::optional<DateTime>& first_date, const DateTime& start_time,
                          const TextSettings& settings);

}  // namespace tornquil
