#include "run/start_checks.h"

#include <array>
#include <iterator>
#include <string>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "collect/intermediate_files.h"
#include "platform/wildcard.h"
#include "run/end_run.h"
#include "run/output_names.h"
#include "stage/file_notes.h"

namespace tornquil {
namespace {

// Whether writing `output_csv` would overwrite a file that the run reads or
// writes. Names are compared as the system resolves them (on Windows "a.csv."
// and a short alias name the same file as "a.csv").
bool OverwritesAFileOfTheRun(RunContext& context, const std::string& output_csv) {
  Platform& platform = context.platform;
  const RunPaths& paths = context.paths;
  const std::string name = platform.NameOnDisk(output_csv);
  const std::string lock_file = paths.output_directory + std::string(kLockFileName);
  if (CompareFileNames(name, kLockFileName) == 0 || IsTemporaryFileNameInAnyCase(name) ||
      platform.SameFile(output_csv, lock_file)) {
    return true;
  }
  // An output in the input directory named like an export file would be
  // collected by the next run as one.
  const bool in_input_directory = platform.SameFile(paths.output_directory, paths.input_directory);
  // Only a file that exists can be an export file under another path.
  const bool exists = platform.FileExists(output_csv);
  for (const ExportFileType& type : kExportFileTypes) {
    const std::string intermediate = paths.output_directory + std::string(type.target);
    if (CompareFileNames(name, type.target) == 0 || platform.SameFile(output_csv, intermediate)) {
      return true;
    }
    if (in_input_directory && MatchesWildcard(name, type.pattern, platform.Paths().lead_bytes))
      return true;
    if (!exists) continue;
    const std::string pattern = paths.input_directory + std::string(type.pattern);
    // A search that fails here fails again when the files are collected, and
    // ends the run there before the output is created.
    FoundEntries found;
    (void)ListMatchingFiles(platform, pattern, &found);
    for (const std::string& export_file : found.files) {
      if (platform.SameFile(output_csv, paths.input_directory + export_file)) return true;
    }
  }
  return false;
}

// Whether the export files of `type` are in the input directory. A search
// that fails counts as finding them: the collection searches again and ends
// the run with the failure.
bool FindsExportFiles(RunContext& context, const ExportFileType& type) {
  FoundEntries found;
  const std::string pattern = context.paths.input_directory + std::string(type.pattern);
  return ListMatchingFiles(context.platform, pattern, &found) != 0 || !found.files.empty();
}

// Whether the run would read the intermediate file of `type` as an earlier
// run left it: no export file of its type is there to rewrite it, and
// nothing else of the run rebuilds it (the run sequence in run.cpp).
bool ReadsLeftOver(RunContext& context, const ExportFileType& type) {
  if (FindsExportFiles(context, type)) return false;
  if (type.target == kMainRecordsFile) return true;
  bool older_export = false;
  for (const ExportFileType& older : kOlderExportTypes) {
    older_export = older_export || FindsExportFiles(context, older);
  }
  if (type.target == kAllSensorsFile) return !older_export;
  // Beside all-sensors files no file of an older export is read; without
  // them Sensor.csv and Sensor1.csv are always written anew.
  if (FindsExportFiles(context, kAllSensors)) return false;
  return type.target != kSensorFile && type.target != kSensor1File;
}

}  // namespace

Failure CheckInputDirectory(RunContext& context, bool argument_exact) {
  const std::string& input = context.paths.input_directory;
  if (argument_exact && context.platform.CanSearchDirectory(input)) return {};
  return Failure(Operation::kSearchDirectory, input);
}

void TakeDirectoryArgumentAsDirectory(RunContext& context) {
  RunPaths& paths = context.paths;
  const std::string& name = paths.output_file_name;
  if (name.empty()) return;
  const std::string path = paths.output_directory + name;
  if (name != "." && name != ".." && !context.platform.IsDirectory(path)) return;
  paths.output_directory = WithTrailingDelimiter(path, context.platform.Paths());
  paths.output_file_name.clear();
}

void TrimOutputFolderNames(RunContext& context) {
  const PathStyle style = context.platform.Paths();
  if (!style.windows_names) return;
  context.paths.output_directory =
      WithoutTrailingBlanksAndDots(context.paths.output_directory, style.lead_bytes);
}

void WarnIfOutputNameLooksLikeAFolder(RunContext& context) {
  const RunPaths& paths = context.paths;
  const std::string& name = paths.output_file_name;
  if (name.empty() || name.find('.') != std::string::npos) return;
  const char delimiter = context.platform.Paths().appended_delimiter;
  const std::string argument = ShownName(paths.output_directory + name);
  const std::string others =
      paths.output_directory.empty() ? "the current folder" : ShownName(paths.output_directory);
  context.console.Warn("argument 2 \"" + argument + "\" names the combined CSV file " + argument +
                       ", since no folder of that name exists: the other files (default.csv, "
                       "allsensors.csv, the WSWin file, tornquil.lock) go to " +
                       others + "; write it as " + argument + delimiter + " (with a closing " +
                       delimiter + ") to have a folder made for all the results");
}

Failure CheckOutputName(RunContext& context, bool argument_exact) {
  const RunPaths& paths = context.paths;
  if (argument_exact && !NamesAFileOfTheRun(paths.output_file_name) &&
      OutputNamesCanBeWritten(paths, context.platform.Paths())) {
    return {};
  }
  return Failure(Operation::kRefuse, paths.output_directory + paths.output_file_name);
}

Failure MakeOutputDirectory(RunContext& context) {
  const std::string& directory = context.paths.output_directory;
  if (directory.empty()) return {};
  if (int error = context.platform.CreateDirectories(directory)) {
    return Failure(Operation::kCreate, directory, error);  // EndRun gives the reason
  }
  return {};
}

Failure OpenOutputDirectory(RunContext& context) {
  const std::string& directory = context.paths.output_directory;
  OutputFolder folder;
  EntryFacts reached_by;
  int error = context.platform.OpenOutputFolder(directory, &folder, &reached_by);
  // Making a path follows a link at its end, which is looked at first: a
  // link is never made through, only checked and opened.
  if (reached_by.kind != EntryKind::kLink) {
    TORNQUIL_RETURN_IF_FAILED(MakeOutputDirectory(context));
    error = context.platform.OpenOutputFolder(directory, &folder, &reached_by);
  }
  // A link as the output folder leads wherever its owner chose; a link of
  // another user would have the run write into a folder of their choosing.
  if (reached_by.kind == EntryKind::kLink && reached_by.owner != folder.running_user &&
      reached_by.owner != kRootUser) {
    context.console.Warn(ShownName(directory) + " is a link of " +
                         context.platform.UserName(reached_by.owner) +
                         ": Tornquil writes into no folder that another user's link leads to; "
                         "use a folder of your own");
    return Failure(Operation::kRefuse, directory);
  }
  if (error != 0) {
    WarnCannotWrite(context, directory, error);
    return Failure(Operation::kCreate, directory, error);
  }
  if (!MayWriteInto(folder)) {
    context.console.Warn(ShownName(directory) + " belongs to " +
                         context.platform.UserName(folder.owner) +
                         ", who could change or replace what Tornquil writes there; use a "
                         "folder of your own, or one of a group you are in that others may "
                         "not write");
    return Failure(Operation::kRefuse, directory);
  }
  context.output_folder = std::move(folder);
  return {};
}

Failure CheckOutputCsv(RunContext& context) {
  const std::string output_csv = context.paths.output_directory + context.paths.output_file_name;
  if (!OverwritesAFileOfTheRun(context, output_csv)) return {};
  return Failure(Operation::kRefuse, output_csv);
}

Failure CheckReplaceable(RunContext& context, const std::string& path) {
  if (context.platform.LeadsIntoSystemFiles(path)) {
    context.console.Warn("cannot write " + ShownName(path) +
                         ": it lies in or leads into the system's own files (/dev, /proc, "
                         "/sys), which Tornquil never replaces");
    return Failure(Operation::kRefuse, path);
  }
  const OutputFolder& folder = context.output_folder;
  const EntryFacts entry = context.platform.LookAt(folder, path);
  // A link of another user may lead anywhere, and a commit could not
  // replace another user's file in a sticky folder: refused before anything
  // is written rather than failing at the end.
  const bool foreign_link = entry.kind == EntryKind::kLink && !MayFollow(folder, entry.owner);
  const bool fixed = entry.kind != EntryKind::kMissing && !IsTrusted(folder, entry.owner) &&
                     !MayReplace(folder, entry.owner);
  if (foreign_link || fixed) {
    NoteForeignEntry(context.platform, context.console, path, entry);
    return Failure(Operation::kRefuse, path);
  }
  if (int error = context.platform.CheckReplaceable(folder, path)) {
    WarnCannotWrite(context, path, error);
    return Failure(Operation::kRefuse, path, error);
  }
  return {};
}

Failure CheckFinalNames(RunContext& context) {
  const RunPaths& paths = context.paths;
  const std::string output_csv = paths.output_directory + paths.output_file_name;
  // The output CSV first: a folder among the system's files is refused
  // under the name the user gave, not that of an intermediate file.
  if (context.platform.LeadsIntoSystemFiles(output_csv)) {
    return CheckReplaceable(context, output_csv);
  }
  if (int error = context.platform.CheckTemporaryNames(paths.output_directory)) {
    context.console.Warn("cannot write into " + ShownName(paths.output_directory) +
                         ": the names of its temporary files would be too long: " +
                         context.platform.DescribeError(error) + " (error " +
                         std::to_string(error) + ")");
    return Failure(Operation::kRefuse, output_csv, error);
  }
  // Only the files this run will write: one it leaves alone may be
  // anything, read-only or a directory, without harm. The listing is made
  // once; a search that fails counts as listing files, and fails the run
  // again when the files are collected.
  std::array<bool, std::size(kExportFileTypes)> listed{};
  for (std::size_t row = 0; row < listed.size(); ++row) {
    FoundEntries found;
    const std::string pattern = paths.input_directory + std::string(kExportFileTypes[row].pattern);
    const int error = ListMatchingFiles(context.platform, pattern, &found);
    listed[row] = error != 0 || !found.files.empty();
  }
  const bool all_sensors_file_exists =
      context.platform.FileExists(IntermediatePath(paths.output_directory, kAllSensorsFile));
  for (std::string_view name : IntermediatesTheRunWrites(listed, all_sensors_file_exists)) {
    TORNQUIL_RETURN_IF_FAILED(
        CheckReplaceable(context, IntermediatePath(paths.output_directory, name)));
  }
  const std::size_t all_sensors_row = static_cast<std::size_t>(&kAllSensors - kExportFileTypes);
  if (listed[all_sensors_row]) {
    std::array<bool, std::size(kExportFileTypes)> rebuilt = listed;
    rebuilt[all_sensors_row] = false;
    context.rebuild_names = IntermediatesTheRunWrites(rebuilt, all_sensors_file_exists);
  }
  return CheckReplaceable(context, output_csv);
}

Failure CheckLeftOverIntermediates(RunContext& context) {
  const OutputFolder& folder = context.output_folder;
  for (const ExportFileType& type : kExportFileTypes) {
    const std::string path = IntermediatePath(context.paths.output_directory, type.target);
    const EntryFacts entry = context.platform.LookAt(folder, path);
    if (entry.kind == EntryKind::kMissing || MayRead(folder, entry)) continue;
    if (!ReadsLeftOver(context, type)) continue;  // replaced by this run's own
    NoteForeignEntry(context.platform, context.console, path, entry);
    return Failure(Operation::kRefuse, path);
  }
  return {};
}

Failure CheckOutputCsvBeforeCommit(RunContext& context) {
  TORNQUIL_RETURN_IF_FAILED(CheckOutputCsv(context));
  return CheckReplaceable(context, context.paths.output_directory + context.paths.output_file_name);
}

Failure CheckMonthFile(RunContext& context, const std::string& path) {
  const RunPaths& paths = context.paths;
  const std::string output_csv = paths.output_directory + paths.output_file_name;
  Platform& platform = context.platform;
  if (platform.SameFile(path, output_csv) ||
      NamesOneFile(platform.NameOnDisk(path), platform.NameOnDisk(output_csv))) {
    // Both are written side by side: one name for both would lose one, on a
    // memory card or Windows also when they differ in letter case alone.
    context.console.Warn(ShownName(path) +
                         " is the name of the combined CSV too: give the combined CSV another "
                         "name");
    return Failure(Operation::kRefuse, path);
  }
  if (OverwritesAFileOfTheRun(context, path)) {
    context.console.Warn(ShownName(path) +
                         " is, or leads to, a file that this run reads or writes (an export, an "
                         "intermediate file or the lock file): remove it, or choose another "
                         "output folder");
    return Failure(Operation::kRefuse, path);
  }
  return CheckReplaceable(context, path);
}

Failure LockOutputDirectory(RunContext& context) {
  const std::string path = context.paths.output_directory + std::string(kLockFileName);
  int error = 0;
  EntryFacts lock_file;
  switch (
      context.platform.LockFile(context.output_folder, path, &context.lock, &error, &lock_file)) {
    case LockResult::kLocked:
      return {};
    case LockResult::kHeldElsewhere:
      // The owner says whether it is a run of one's own or of someone else
      // who shares the folder (or who keeps the lock to stop every run).
      context.console.Warn(ShownName(path) +
                           " is held by another run into this folder (the file "
                           "belongs to " +
                           context.platform.UserName(lock_file.owner) +
                           "); run again when it has ended, or use another folder");
      return Failure(Operation::kRefuse, path);
    case LockResult::kNotAFile:
      context.console.Warn(ShownName(path) +
                           " is a link or no regular file; Tornquil keeps its lock file under "
                           "that name: remove it and run again");
      return Failure(Operation::kRefuse, path);
    case LockResult::kCannotOpen:
      return Failure(Operation::kCreate, path, error);  // EndRun gives the reason
    case LockResult::kCannotLock:
      break;
  }
  context.console.Warn("cannot lock " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       "); another run into the same directory at the same time is not stopped");
  return {};
}

void RemoveLeftoverTemporaryFiles(RunContext& context) {
  // Only under the lock: without it, the files could be another run's that
  // is writing them right now.
  if (context.lock == nullptr) return;
  const std::string& directory = context.paths.output_directory;
  const OutputFolder& folder = context.output_folder;
  FoundEntries found;
  if (context.platform.FindFilesInFolder(folder, std::string(kTemporaryFilePattern), &found) != 0) {
    return;  // nothing removed; the files stay for a later run
  }
  // The search ignores letter case and takes any text for its "*": only the
  // names a run makes, exactly, are its leftovers, and only this user's own
  // (a file of that name of another user is none of this user's runs', and
  // may be anything). A user's ".tornquil-notes.tmp" stays.
  for (const std::string& name : found.files) {
    if (!IsTemporaryFileName(name)) continue;
    const std::string path = directory + name;
    const EntryFacts entry = context.platform.LookAt(folder, path);
    if (entry.kind == EntryKind::kFile && entry.owner == folder.running_user) {
      (void)context.platform.RemoveFile(folder, path);
    }
  }
}

}  // namespace tornquil
