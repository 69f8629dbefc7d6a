// The texts of the notices ("warning: " lines) about what a run passes over:
// a folder without main export files (perhaps they sit one folder down),
// older-export files beside all-sensors files, and WSWin lines that WSWin
// cannot place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tornquil {

// For a run that found no main records in `input_directory` (empty, or
// ending in a path delimiter): whether no file is named like a main export
// there, or the files so named hold no line. With no such file, one found
// in a subfolder (up to three levels down, the shallowest first) is named,
// since subfolders are not searched; that search stops after
// `hint_entry_limit` entries. Empty when the folder lists main export files
// that hold lines.
inline constexpr std::size_t kHintEntryLimit = 10000;
std::string NoMainRecordsNotice(Platform& platform, const std::string& input_directory,
                                std::size_t hint_entry_limit = kHintEntryLimit);

// For a run over `input_directory` that holds main export files but no
// extra-sensor file at all (no all-sensors file, no older-export file): that
// the results hold the main records only, and which files would have held
// the rest. Empty otherwise.
std::string NoExtraSensorFilesNotice(Platform& platform, const std::string& input_directory);

// For a run over `input_directory` with all-sensors files: the main files
// whose month (the first six characters of the name, YYYYMM) has none, whose
// records thus get no extra-sensor values. Empty when every month has one.
std::string MonthsWithoutAllSensorsNotice(Platform& platform, const std::string& input_directory);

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
