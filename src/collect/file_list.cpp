#include "collect/file_list.h"

#include <algorithm>

#include "base/ascii.h"
#include "collect/intermediate_files.h"
#include "text/line_reader.h"

namespace tornquil {
int CompareFileNames(std::string_view a, std::string_view b, const LeadBytes& lead) {
  std::size_t common = std::min(a.size(), b.size());
  // Up to the first difference both names hold the same characters, so a
  // byte is a second byte in both or in neither.
  bool second_byte = false;
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned bytes, so that names outside ASCII sort after it.
    unsigned char x = static_cast<unsigned char>(second_byte ? a[i] : ToLowerAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(second_byte ? b[i] : ToLowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
    second_byte = !second_byte && lead.Contains(a[i]);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

PatternParts SplitPattern(std::string_view pattern, const PathStyle& style) {
  std::size_t last = FindLastOf(pattern, style.splits_path, style.lead_bytes);
  std::size_t name_begin = last == std::string_view::npos ? 0 : last + 1;
  return PatternParts{std::string(pattern.substr(0, name_begin)),
                      std::string(pattern.substr(name_begin))};
}

int ListMatchingFiles(Platform& platform, std::string_view pattern, FoundEntries* found,
                      const OutputFolder* folder) {
  PatternParts parts = SplitPattern(pattern, platform.Paths());
  *found = FoundEntries{};
  const bool in_folder =
      folder != nullptr && folder->handle != nullptr && parts.directory == folder->path;
  if (int error = in_folder ? platform.FindFilesInFolder(*folder, parts.name_pattern, found)
                            : platform.FindFiles(parts.directory, parts.name_pattern, found)) {
    return error;
  }
  const LeadBytes lead = platform.Paths().lead_bytes;
  auto name_order = [&lead](const std::string& a, const std::string& b) {
    int order = CompareFileNames(a, b, lead);
    return order != 0 ? order < 0 : a < b;
  };
  std::sort(found->files.begin(), found->files.end(), name_order);
  std::sort(found->not_files.begin(), found->not_files.end(), name_order);
  std::sort(found->directories.begin(), found->directories.end(), name_order);
  std::sort(found->unwritable_names.begin(), found->unwritable_names.end(), name_order);
  return 0;
}

Failure ProbeHeaderTail(Platform& platform, const OutputFolder& folder, std::string_view pattern,
                        char run_separator, std::string* tail) {
  tail->clear();
  const PatternParts parts = SplitPattern(pattern, platform.Paths());
  const std::string& directory = parts.directory;
  FoundEntries found;
  if (int error = ListMatchingFiles(platform, pattern, &found, &folder)) {
    return Failure(Operation::kSearchDirectory, directory, error);
  }
  // A name without wildcards is one file: the one that opening that name
  // opens, as the merge does. The search ignores letter case, so where names
  // keep it (POSIX) it also lists a stray ALLSENSORS.CSV beside the run's
  // allsensors.csv; its column names would label another file's values.
  const bool one_file = parts.name_pattern.find_first_of("?*") == std::string::npos;
  for (const std::string& name : found.files) {
    std::string path = directory + name;
    if (one_file && name != parts.name_pattern &&
        !platform.SameFile(path, directory + parts.name_pattern)) {
      continue;
    }
    std::unique_ptr<File> file;
    EntryFacts entry;
    // Skipped silently; so is a file of another user that only shares the
    // name but for its letter case.
    if (platform.OpenInFolder(folder, path, &file, &entry) != 0 || !MayRead(folder, entry)) {
      continue;
    }
    LineReader reader(std::move(file), path);
    std::string_view line = reader.ReadLine();
    TORNQUIL_RETURN_IF_FAILED(reader.ReadFailure());
    // The collected all-sensors file was written with the run's separator
    // (";" with -csv); any other file is a station export, written with ",".
    // Letter case does not matter: a file system may report the name either way.
    char separator = CompareFileNames(name, kAllSensorsFile) == 0 ? run_separator : ',';
    std::size_t at = line.find(separator);
    if (at != std::string_view::npos) tail->assign(line.substr(at));
    TORNQUIL_RETURN_IF_FAILED(reader.Close());
    if (!tail->empty()) break;
  }
  return {};
}

}  // namespace tornquil
