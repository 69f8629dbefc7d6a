// The texts of the notices ("warning: " lines) about what a run passes over:
// a folder without main export files (perhaps they sit one folder down),
// older-export files beside all-sensors files, and WSWin lines that WSWin
// cannot place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tornquil {

// For a run that found no main records in `input_directory` (empty, or
// ending in a path delimiter): whether no file is named like a main export
// there, or the files so named hold no line. With no such file, one found
// in a subfolder (one level down) is named, since subfolders are not
// searched. Empty when the folder lists main export files that hold lines.
std::string NoMainRecordsNotice(Platform& platform, const std::string& input_directory);

// The number of older-export files (Sensor, Sensor1, CH and SM files) in
// `input_directory`; a search that fails counts none.
int CountOlderExportFiles(Platform& platform, const std::string& input_directory);

// The notice that `count` older-export files were passed over because the
// folder holds all-sensors files.
std::string OlderExportPassedOverNotice(int count, const std::string& input_directory);

// The notice that `count` WSWin lines of `wswin_path` have empty date and
// time columns; `first_line` is the line of the first one's record in the
// combined CSV `output_csv`.
std::string WswinLinesWithoutDateNotice(std::int64_t count, std::int64_t first_line,
                                        const std::string& wswin_path,
                                        const std::string& output_csv);

}  // namespace tornquil
