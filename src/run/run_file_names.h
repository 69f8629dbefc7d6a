// The names of the files a run writes into its output directory, and the
// rules that keep them apart. A memory card (FAT32, exFAT) and a Windows
// disk take "EXP05_24.csv" and "exp05_24.csv" for one file: two names of a
// run that differ only in letter case would have the second file replace the
// first. So the names are compared ignoring ASCII letter case on every
// system, which also makes a run on POSIX refuse what the same run onto a
// card would spoil.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "collect/export_file_types.h"

namespace tornquil {

// The file in the output directory that a run holds locked from its start to
// its end. It is never deleted: a run deleting it on its way out could do so
// while the next run already holds it, and a third run would then lock a new
// file of that name beside it.
inline constexpr std::string_view kLockFileName = "tornquil.lock";

// Whether `name` is that of a temporary file a run writes its outputs under,
// exactly as the run makes them: ".tornquil-" digits "-" digits ".tmp", in
// this letter case. Only such names are removed as left over by a killed run.
bool IsTemporaryFileName(std::string_view name);

// The same ignoring letter case: an output of such a name could be one file
// with a temporary file on a case-blind file system, and removed with it.
bool IsTemporaryFileNameInAnyCase(std::string_view name);

// Whether `name`, ASCII letter case ignored, is that of a file the run
// writes besides its outputs: an intermediate file, the lock file, or a
// temporary file.
bool NamesAFileOfTheRun(std::string_view name);

// Whether two names a run writes in one directory are one file where letter
// case does not count.
bool NamesOneFile(std::string_view a, std::string_view b);

// The intermediate files a run will write, in the order of collection, given
// which export file types list at least one file (`listed`, one per row of
// kExportFileTypes) and whether allsensors.csv stands in the output
// directory before the run. The older export's types are collected, and
// allsensors.csv rebuilt, only where no all-sensors file is listed and either
// older export files are or no allsensors.csv is there yet; the rebuild
// writes Sensor.csv and Sensor1.csv too unless Sensor.csv is collected.
std::vector<std::string_view> IntermediatesTheRunWrites(std::span<const bool> listed,
                                                        bool all_sensors_file_exists);

}  // namespace tornquil
