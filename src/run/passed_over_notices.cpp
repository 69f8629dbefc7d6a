/*
 * Builds the warning texts for input that a run leaves out, searching the input directory again
 * where a text depends on what lies there. These functions only return strings or a count;
 * CollectAll and MergeAndReport decide whether to warn and do the printing. A search that fails
 * never becomes an error here: it yields an empty text, no suggestion or a count of nothing. Paths
 * are joined by plain concatenation, so a directory must be empty or already end in a delimiter.
 */
#include "run/passed_over_notices.h"

#include <optional>

#include "collect/export_file_types.h"
#include "collect/file_list.h"

namespace tornquil {
namespace {

struct FoundBelow {
  std::string folder;  // the subfolder's path, ending in a delimiter
  std::string name;    // the first main export file in it
};

// The first subfolder, in name order, that holds a main export file, and
// that file (in name order); none when no subfolder does.
std::optional<FoundBelow> MainExportInSubfolder(Platform& platform,
                                                const std::string& input_directory) {
  FoundEntries entries;
  // The pattern "*" is used for the directories it finds; files directly in the input directory
  // are ignored here.
  if (ListMatchingFiles(platform, input_directory + "*", &entries) != 0) return std::nullopt;
  for (const std::string& folder : entries.directories) {
    const std::string subfolder = input_directory + folder + platform.Paths().appended_delimiter;
    FoundEntries found;
    // A subfolder that cannot be searched is skipped like one without a match, so a later one can
    // still be suggested.
    if (ListMatchingFiles(platform, subfolder + std::string(kMainRecords.pattern), &found) == 0 &&
        !found.files.empty()) {
      return FoundBelow{subfolder, found.files.front()};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string NoMainRecordsNotice(Platform& platform, const std::string& input_directory) {
  const std::string pattern(kMainRecords.pattern);
  FoundEntries found;
  // The empty text makes CollectAll skip the warning; the run still ends there with the failure to
  // open default.csv.
  if (ListMatchingFiles(platform, input_directory + pattern, &found) != 0) return {};
  if (!found.files.empty()) {
    return "the main export files (" + pattern + ") in " + input_directory +
           " hold no line: there is nothing to convert";
  }
  const std::string notice = "no file named like a monthly main export (" + pattern +
                             ", such as 202405A.CSV) is in " + input_directory +
                             ": there is nothing to convert; ";
  // The suggested folder keeps its ending delimiter, so the user can give it as the input folder
  // just as printed.
  if (std::optional<FoundBelow> below = MainExportInSubfolder(platform, input_directory)) {
    return notice + below->folder + below->name +
           " is one, but subfolders are not searched: give " + below->folder +
           " as the input folder";
  }
  return notice + "copy the station's files into that folder, or give the folder that holds them";
}

int CountOlderExportFiles(Platform& platform, const std::string& input_directory) {
  int count = 0;
  for (const ExportFileType& type : kOlderExportTypes) {
    FoundEntries found;
    // HasOlderExportFiles treats a failed search as a find, but here the number only feeds a
    // warning, so a failure adds nothing.
    if (ListMatchingFiles(platform, input_directory + std::string(type.pattern), &found) == 0) {
      count += static_cast<int>(found.files.size());
    }
  }
  return count;
}

std::string OlderExportPassedOverNotice(int count, const std::string& input_directory) {
  return std::to_string(count) + (count == 1 ? " file" : " files") +
         " of an older export (Sensor, CH and SM files) in " + input_directory +
         (count == 1 ? " was" : " were") +
         " passed over: the folder also holds all-sensors files (2?????Allsensors_?.CSV), "
         "and then only those give extra-sensor values, so the older months' records get "
         "none; convert the older months from a folder of their own";
}

std::string WswinLinesWithoutDateNotice(std::int64_t count, std::int64_t first_line,
                                        const std::string& wswin_path,
                                        const std::string& output_csv) {
  const std::string line = std::to_string(first_line) + " of " + output_csv + ")";
  if (count == 1) {
    return "1 line of " + wswin_path +
           " has no date and time, so WSWin cannot place it: its record's first field is no "
           "date (line " +
           line;
  }
  return std::to_string(count) + " lines of " + wswin_path +
         " have no date and time, so WSWin cannot place them: their records' first field is no "
         "date (the first is line " +
         line;
}

}  // namespace tornquil
