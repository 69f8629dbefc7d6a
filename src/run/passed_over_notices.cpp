/*
 * Words the notices about files a run lacked, left out or could not fully use, and returns them as
 * text for the caller to print. Those that depend on what the input folder holds list it again by
 * the name patterns of the export types, and return an empty string when a main or all-sensors
 * listing fails or there is nothing to say. The older-export and WSWin notices are built from
 * counts the caller passes in. Patterns are appended straight to the input directory, so it must
 * be empty or end in a delimiter.
 */
#include "run/passed_over_notices.h"

#include <optional>
#include <vector>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "platform/wildcard.h"

namespace tornquil {
namespace {

// Folder and name are kept apart because the notice joins them to show the file and then gives the
// folder alone as the one to use.
struct FoundBelow {
  std::string folder;  // the subfolder's path, ending in a delimiter
  std::string name;    // the first main export file in it
};

// The first folder below `input_directory`, up to kHintDepth levels down,
// that holds a main export file, and that file (in name order): the levels
// one after the other, each in name order, so the folder nearest the input
// is named. Links to directories are not followed. After `entry_limit`
// entries listed the search gives up, so that a folder of many files (a
// whole disk given by mistake) costs little; none is found then, as when
// no folder holds one.
std::optional<FoundBelow> MainExportBelow(Platform& platform, const std::string& input_directory,
                                          std::size_t entry_limit) {
  // Depth 0 is the input folder itself, listed just to learn its subfolders; depths 1 to 3 are
  // searched for a main export.
  constexpr int kHintDepth = 3;
  const std::string pattern(kMainRecords.pattern);
  const PathStyle style = platform.Paths();
  std::size_t listed = 0;
  std::vector<std::string> level = {input_directory};
  for (int depth = 0; depth <= kHintDepth && !level.empty(); ++depth) {
    std::vector<std::string> below;
    for (const std::string& folder : level) {
      FoundEntries entries;
      // A folder that cannot be listed is passed over, and the search goes on with the next one.
      if (ListMatchingFiles(platform, folder + "*", &entries) != 0) continue;
      if (depth > 0) {
        for (const std::string& file : entries.files) {
          if (MatchesWildcard(file, pattern, style.lead_bytes)) return FoundBelow{folder, file};
        }
      }
      // Entries of every kind count, since listing them is what costs time. The limit is tested
      // after the files were matched, so the folder that exceeds it can still supply the hint.
      // With a limit of 10000, a total of 10000 goes on and 10001 ends the search.
      listed += entries.files.size() + entries.not_files.size() + entries.directories.size() +
                entries.directory_links.size();
      if (listed > entry_limit) return std::nullopt;
      // Subfolders of the deepest level would never be visited, so they are not collected.
      if (depth == kHintDepth) continue;
      for (const std::string& sub : entries.directories) {
        below.push_back(folder + sub + style.appended_delimiter);
      }
    }
    level = std::move(below);
  }
  return std::nullopt;
}

}  // namespace

std::string NoMainRecordsNotice(Platform& platform, const std::string& input_directory,
                                std::size_t hint_entry_limit) {
  const std::string pattern(kMainRecords.pattern);
  FoundEntries found;
  if (ListMatchingFiles(platform, input_directory + pattern, &found) != 0) return {};
  // The files are not opened here: that they hold no line rests on the caller having found no main
  // records.
  if (!found.files.empty()) {
    return "the main export files (" + pattern + ") in " + input_directory +
           " hold no line: there is nothing to convert";
  }
  const std::string notice = "no file named like a monthly main export (" + pattern +
                             ", such as 202405A.CSV) is in " + input_directory +
                             ": there is nothing to convert; ";
  if (std::optional<FoundBelow> below =
          MainExportBelow(platform, input_directory, hint_entry_limit)) {
    return notice + below->folder + below->name +
           " is one, but subfolders are not searched: give " + below->folder +
           " as the input folder";
  }
  return notice + "copy the station's files into that folder, or give the folder that holds them";
}

namespace {

// The all-sensors file that a station writes beside the main file `main`
// (such as 202306Allsensors_A.CSV beside 202306A.CSV).
std::string AllSensorsFileOf(const std::string& main) {
  // In 202306A.CSV the first six characters are the month and the seventh is the letter, which
  // gives 202306Allsensors_A.CSV. The name needs at least six characters, as substr throws when it
  // starts past the end.
  return ShownName(main.substr(0, 6) + "Allsensors_" + main.substr(6, 1) + ".CSV");
}

// Whether two export files are of one month: the first six characters of
// their names, YYYYMM, are equal.
bool OfOneMonth(std::string_view a, std::string_view b) {
  return CompareFileNames(a.substr(0, 6), b.substr(0, 6)) == 0;
}

}  // namespace

// The older-export count stands last, so its listings are made only when main files exist and
// all-sensors files do not. It takes a failed listing as no files, so such a failure does not
// suppress this notice.
std::string NoExtraSensorFilesNotice(Platform& platform, const std::string& input_directory) {
  FoundEntries main, all_sensors;
  if (ListMatchingFiles(platform, input_directory + std::string(kMainRecords.pattern), &main) !=
          0 ||
      main.files.empty() ||
      ListMatchingFiles(platform, input_directory + std::string(kAllSensors.pattern),
                        &all_sensors) != 0 ||
      !all_sensors.files.empty() || CountOlderExportFiles(platform, input_directory) > 0) {
    return {};
  }
  const std::string first = ShownName(main.files.front());
  return "no extra-sensor file is in " + input_directory + " (an all-sensors file such as " +
         AllSensorsFileOf(first) + " beside " + first +
         ", or an older export's Sensor, CH and SM files): the results hold the main records "
         "only, and their extra-sensor columns stay empty; copy those files from the station's "
         "card into the folder too";
}

// Without a single all-sensors file this stays silent; that case belongs to
// NoExtraSensorFilesNotice.
std::string MonthsWithoutAllSensorsNotice(Platform& platform, const std::string& input_directory) {
  FoundEntries main, all_sensors;
  if (ListMatchingFiles(platform, input_directory + std::string(kMainRecords.pattern), &main) !=
          0 ||
      ListMatchingFiles(platform, input_directory + std::string(kAllSensors.pattern),
                        &all_sensors) != 0 ||
      all_sensors.files.empty()) {
    return {};
  }
  std::vector<std::string> lacking;
  for (const std::string& file : main.files) {
    bool has_month = false;
    // Only the month has to agree, not the letter: 202306B.CSV is covered by
    // 202306Allsensors_A.CSV.
    for (const std::string& extra : all_sensors.files)
      has_month = has_month || OfOneMonth(file, extra);
    if (!has_month) lacking.push_back(file);
  }
  if (lacking.empty()) return {};
  std::string names;
  for (const std::string& file : lacking) names += (names.empty() ? "" : ", ") + ShownName(file);
  // The count is of main files, not months: 202306A.CSV and 202306B.CSV without an all-sensors
  // file make "2 main files".
  const bool one = lacking.size() == 1;
  return std::string(one ? "1 main file" : std::to_string(lacking.size()) + " main files") +
         " in " + input_directory + (one ? " has" : " have") + " no all-sensors file of " +
         (one ? "its" : "their") + " month (such as " + AllSensorsFileOf(lacking.front()) +
         " for " + ShownName(lacking.front()) + "): " + names + "; " + (one ? "its" : "their") +
         " records get no extra-sensor values; copy the missing files from the station's card "
         "into the folder too";
}

int CountOlderExportFiles(Platform& platform, const std::string& input_directory) {
  int count = 0;
  for (const ExportFileType& type : kOlderExportTypes) {
    FoundEntries found;
    // A failed listing adds nothing and is not reported, so a result of 0 can also mean that the
    // folder could not be read.
    if (ListMatchingFiles(platform, input_directory + std::string(type.pattern), &found) == 0) {
      count += static_cast<int>(found.files.size());
    }
  }
  return count;
}

// Does not test the count: the caller must leave the notice out when it is 0, or the text would
// speak of "0 files".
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
