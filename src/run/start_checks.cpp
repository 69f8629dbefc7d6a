#include "run/start_checks.h"

#include <string>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "collect/intermediate_files.h"
#include "platform/wildcard.h"
#include "run/output_names.h"

namespace tornquil {
namespace {

// Whether the output CSV's name, as typed, is that of a file the run writes
// itself. Needs no disk, so it is asked before anything is made.
bool NamesAFileOfTheRun(const std::string& name) {
  if (CompareFileNames(name, kLockFileName) == 0) return true;
  for (const ExportFileType& type : kExportFileTypes) {
    if (CompareFileNames(name, type.target) == 0) return true;
  }
  return false;
}

// Tells the user why a file cannot be written, in the system's words.
void WarnCannotWrite(RunContext& context, const std::string& path, int error) {
  context.console.Warn("cannot write " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       ")");
}

// Whether writing `output_csv` would overwrite a file that the run reads or
// writes. Names are compared as the system resolves them (on Windows "a.csv."
// and a short alias name the same file as "a.csv").
bool OverwritesAFileOfTheRun(RunContext& context, const std::string& output_csv) {
  Platform& platform = context.platform;
  const RunPaths& paths = context.paths;
  const std::string name = platform.NameOnDisk(output_csv);
  const std::string lock_file = paths.output_directory + std::string(kLockFileName);
  if (CompareFileNames(name, kLockFileName) == 0 || platform.SameFile(output_csv, lock_file)) {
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
    WarnCannotWrite(context, directory, error);
    return Failure(Operation::kCreate, directory, error);
  }
  return {};
}

Failure CheckOutputCsv(RunContext& context) {
  const std::string output_csv = context.paths.output_directory + context.paths.output_file_name;
  if (!OverwritesAFileOfTheRun(context, output_csv)) return {};
  return Failure(Operation::kRefuse, output_csv);
}

Failure CheckReplaceable(RunContext& context, const std::string& path) {
  if (int error = context.platform.CheckReplaceable(path)) {
    WarnCannotWrite(context, path, error);
    return Failure(Operation::kRefuse, path, error);
  }
  return {};
}

Failure CheckFinalNames(RunContext& context) {
  const RunPaths& paths = context.paths;
  for (const ExportFileType& type : kExportFileTypes) {
    TORNQUIL_RETURN_IF_FAILED(
        CheckReplaceable(context, IntermediatePath(paths.output_directory, type.target)));
  }
  return CheckReplaceable(context, paths.output_directory + paths.output_file_name);
}

Failure CheckOutputCsvBeforeCommit(RunContext& context) {
  TORNQUIL_RETURN_IF_FAILED(CheckOutputCsv(context));
  return CheckReplaceable(context, context.paths.output_directory + context.paths.output_file_name);
}

Failure CheckMonthFile(RunContext& context, const std::string& path) {
  const RunPaths& paths = context.paths;
  const std::string output_csv = paths.output_directory + paths.output_file_name;
  if (context.platform.SameFile(path, output_csv)) {
    // Both are written side by side: one name for both would lose one.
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
  switch (context.platform.LockFile(path, &context.lock, &error)) {
    case LockResult::kLocked:
      return {};
    case LockResult::kHeldElsewhere:
      return Failure(Operation::kRefuse, path);
    case LockResult::kNotAFile:
      context.console.Warn(ShownName(path) +
                           " is a link or no regular file; Tornquil keeps its lock file under "
                           "that name: remove it and run again");
      return Failure(Operation::kRefuse, path);
    case LockResult::kCannotOpen:
      WarnCannotWrite(context, path, error);
      return Failure(Operation::kCreate, path, error);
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
  FoundEntries found;
  if (context.platform.FindFiles(directory, std::string(kTemporaryFilePattern), &found) != 0) {
    return;  // nothing removed; the files stay for a later run
  }
  for (const std::string& name : found.files) (void)context.platform.RemoveFile(directory + name);
}

}  // namespace tornquil
