#include "run/start_checks.h"

#include <string>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "platform/wildcard.h"
#include "run/output_names.h"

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

Status CheckInputDirectory(RunContext& context, bool argument_exact) {
  const std::string& input = context.paths.input_directory;
  if (argument_exact && context.platform.CanSearchDirectory(input)) return Status::Continue();
  return CannotOpenDirectory(context, input);
}

Status CheckOutputCsv(RunContext& context, bool argument_exact) {
  const std::string output_csv = context.paths.output_directory + context.paths.output_file_name;
  if (argument_exact && OutputNamesCanBeWritten(context.paths, context.platform.Paths()) &&
      !OverwritesAFileOfTheRun(context, output_csv)) {
    return Status::Continue();
  }
  return CannotWrite(context, output_csv, 5);
}

Status LockOutputDirectory(RunContext& context) {
  const std::string path = context.paths.output_directory + std::string(kLockFileName);
  int error = 0;
  switch (context.platform.LockFile(path, &context.lock, &error)) {
    case LockResult::kLocked:
      return Status::Continue();
    case LockResult::kHeldElsewhere:
      return CannotWrite(context, path, 5);
    case LockResult::kFailed:
      break;
  }
  context.console.Warn("cannot lock " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       "); another run into the same directory at the same time is not stopped");
  return Status::Continue();
}

}  // namespace tornquil
