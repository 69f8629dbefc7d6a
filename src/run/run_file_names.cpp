/*
 * Recognises the names a run reserves in its output directory and predicts which intermediate
 * files it will write there. Both temporary-name tests share one parser, strict or blind to letter
 * case; the reserved-name test uses the blind form. The prediction works only from what was
 * listed, so its branches have to match those of CollectAll in run.cpp: change them together.
 */
#include "run/run_file_names.h"

#include <algorithm>

#include "base/ascii.h"
#include "collect/intermediate_files.h"

namespace tornquil {
namespace {

// One or more ASCII digits from `at` on; returns where they end, or npos.
std::size_t SkipDigits(std::string_view name, std::size_t at) {
  const std::size_t begin = at;
  while (at < name.size() && IsAsciiDigit(name[at])) ++at;
  // No digit at all gives npos, so ".tornquil--7.tmp" is refused.
  return at > begin ? at : std::string_view::npos;
}

bool HasTemporaryForm(std::string_view name, bool ignore_case) {
  auto starts = [ignore_case](std::string_view text, std::string_view with) {
    if (text.size() < with.size()) return false;
    return ignore_case ? EqualsIgnoringAsciiCase(text.substr(0, with.size()), with)
                       : text.starts_with(with);
  };
  constexpr std::string_view kStem = ".tornquil-";
  constexpr std::string_view kExtension = ".tmp";
  if (!starts(name, kStem)) return false;
  // In ".tornquil-12-7.tmp" the first digits end at 12, on the dash, and the second at 14, leaving
  // ".tmp".
  std::size_t at = SkipDigits(name, kStem.size());
  if (at == std::string_view::npos || at >= name.size() || name[at] != '-') return false;
  at = SkipDigits(name, at + 1);
  if (at == std::string_view::npos) return false;
  const std::string_view rest = name.substr(at);
  // The equal size refuses anything after the extension, such as ".tmp.bak".
  return rest.size() == kExtension.size() && starts(rest, kExtension);
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
  return HasTemporaryForm(name, false);
}

bool IsTemporaryFileNameInAnyCase(std::string_view name) {
  return HasTemporaryForm(name, true);
}

bool NamesOneFile(std::string_view a, std::string_view b) {
  return EqualsIgnoringAsciiCase(a, b);
}

bool NamesAFileOfTheRun(std::string_view name) {
  if (NamesOneFile(name, kLockFileName) || IsTemporaryFileNameInAnyCase(name)) return true;
  return std::any_of(
      std::begin(kExportFileTypes), std::end(kExportFileTypes),
      [name](const ExportFileType& type) { return NamesOneFile(name, type.target); });
}

std::vector<std::string_view> IntermediatesTheRunWrites(std::span<const bool> listed,
                                                        bool all_sensors_file_exists) {
  auto is_listed = [listed](const ExportFileType& type) {
    // The row is a distance within the table, so `type` must be an element of kExportFileTypes
    // itself, never a copy.
    const std::size_t row = static_cast<std::size_t>(&type - kExportFileTypes);
    return row < listed.size() && listed[row];
  };
  std::vector<std::string_view> names;
  if (is_listed(kMainRecords)) names.push_back(kMainRecords.target);
  if (is_listed(kAllSensors)) {
    names.push_back(kAllSensors.target);
    return names;
  }
  const bool older = std::any_of(kOlderExportTypes.begin(), kOlderExportTypes.end(), is_listed);
  // With neither older files nor an allsensors.csv, the rebuild names are still added.
  if (!older && all_sensors_file_exists) return names;
  for (const ExportFileType& type : kOlderExportTypes) {
    if (is_listed(type)) names.push_back(type.target);
  }
  // The rebuild: the soil channels into Sensor.csv and Sensor1.csv unless
  // Sensor.csv was collected, then everything into allsensors.csv.
  if (!is_listed(kSensors)) {
    for (std::string_view rebuilt : {kSensorFile, kSensor1File}) {
      // A name already added as a collection target is kept once.
      if (std::find(names.begin(), names.end(), rebuilt) == names.end()) names.push_back(rebuilt);
    }
  }
  names.push_back(kAllSensorsFile);
  return names;
}

}  // namespace tornquil
