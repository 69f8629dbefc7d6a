#include "run/run.h"

#include <memory>

#include "collect/collect_export_files.h"
#include "collect/file_list.h"
#include "collect/soil_channels.h"
#include "collect/temperature_channels.h"
#include "merge/merge_pass.h"
#include "run/console_hold.h"
#include "run/export_file_types.h"
#include "run/progress.h"
#include "run/run_context.h"
#include "run/start_checks.h"
#include "run/usage.h"

namespace tornquil {
namespace {

Status Banner(RunContext& context) {
  TORNQUIL_RETURN_IF_ENDED(Say(context, ""));
  TORNQUIL_RETURN_IF_ENDED(Say(context, kBanner));
  return Say(context, "");
}

Status Usage(RunContext& context, int exit_code) {
  for (std::string_view line : kUsageLines) TORNQUIL_RETURN_IF_ENDED(Say(context, line));
  return Status::Exit(exit_code);
}

TextSettings MakeTextSettings(const RegionalSettings& regional, const DateTime& now) {
  TextSettings settings;
  settings.has_group_separator = regional.has_group_separator;
  settings.group_separator = regional.group_separator;
  settings.time_separator = regional.time_separator;
  settings.morning_designator = regional.morning_designator;
  settings.afternoon_designator = regional.afternoon_designator;
  settings.current_year = now.year;
  settings.current_month = now.month;
  return settings;
}

Status Collect(RunContext& context, const ExportFileType& type, bool* target_written) {
  return CollectExportFiles(context, context.paths.input_directory + std::string(type.pattern),
                            context.paths.output_directory + std::string(type.target),
                            target_written);
}

// A search that fails counts as finding files: the collections that follow
// then search again and end the run with the failure.
bool HasOlderExportFiles(RunContext& context) {
  for (const ExportFileType& type : kOlderExportTypes) {
    const std::string pattern = context.paths.input_directory + std::string(type.pattern);
    FoundEntries found;
    if (ListMatchingFiles(context.platform, pattern, &found) != 0 || !found.files.empty()) {
      return true;
    }
  }
  return false;
}

// Every export file type into its intermediate file. Older exports, which
// have no all-sensors files, get allsensors.csv rebuilt from their
// per-channel files.
Status CollectAll(RunContext& context) {
  const std::string& work = context.paths.output_directory;
  TORNQUIL_RETURN_IF_ENDED(Collect(context, kMainRecords, nullptr));
  // Without main records there is nothing to merge, and the steps of older
  // exports would only leave empty files behind to spoil the next run.
  const std::string default_csv = work + "default.csv";
  if (!context.platform.FileExists(default_csv)) return CannotOpen(context, default_csv, 2);

  bool written = false;
  TORNQUIL_RETURN_IF_ENDED(Collect(context, kAllSensors, &written));
  // An allsensors.csv that this run did not collect is left from an earlier
  // run, for an older export one that was rebuilt then. When older exports
  // are at hand (a month added since), it is rebuilt again: kept, it would
  // leave every new record without its channel values.
  if (context.platform.FileExists(work + "allsensors.csv") &&
      (written || !HasOlderExportFiles(context))) {
    return Status::Continue();
  }

  bool sensor_written = false;
  for (const ExportFileType& type : kOlderExportTypes) {
    TORNQUIL_RETURN_IF_ENDED(Collect(context, type, &written));
    if (type.target == kSensors.target) sensor_written = written;
  }
  if (context.progress != nullptr) context.progress->BeginPhase("rebuild allsensors.csv", 0, -1);
  // A Sensor.csv that this run did not collect was built by an earlier run
  // from the records it had; it is built again from this run's.
  if (!sensor_written) TORNQUIL_RETURN_IF_ENDED(MergeSoilChannels(context, work));
  return MergeTemperatureChannels(context, work);
}

// Closes a file of the merge pass; a failing close is an I/O failure like
// any other, since the file may not hold what was written.
template <typename FileOfPass>
Status CloseMergeFile(RunContext& context, FileOfPass& file, const std::string& path) {
  if (int error = file.Close()) return IoFailure(context, path, error);
  return Status::Continue();
}

Status MergeAndReport(RunContext& context) {
  const RunPaths& paths = context.paths;
  MergeFiles& files = context.files;
  std::string default_csv = paths.output_directory + "default.csv";
  std::unique_ptr<File> file;
  if (context.platform.OpenForReading(default_csv, &file) != 0) {
    return CannotOpen(context, default_csv, 2);
  }
  NoteIntermediateRead(context, default_csv);
  if (context.progress != nullptr) file = context.progress->CountBytes(std::move(file));
  files.main_reader = LineReader(std::move(file));
  TORNQUIL_RETURN_IF_ENDED(Say(context, "merging all files"));
  if (context.progress != nullptr) {
    context.progress->BeginPhase("merge", 0, context.platform.FileSizeBytes(default_csv));
  }

  std::string allsensors_csv = paths.output_directory + "allsensors.csv";
  if (int error = context.platform.OpenForReading(allsensors_csv, &file)) {
    NoteCannotOpen(context, allsensors_csv, error,
                   "the records are written without extra-sensor values");
  } else {
    NoteIntermediateRead(context, allsensors_csv);
    files.extra_reader = LineReader(std::move(file));
    files.extra_reader.ReadLine();  // its header: the combined header comes from elsewhere
    if (int error = files.extra_reader.error()) return IoFailure(context, allsensors_csv, error);
  }

  MergeTotals totals;
  TORNQUIL_RETURN_IF_ENDED(MergePass(context, &totals));
  std::string output_csv = paths.output_directory + paths.output_file_name;
  if (totals.linesRead == 0) {
    // Without a single line there is no header to build the output from: the
    // run says so instead of reporting a file it never wrote.
    TORNQUIL_RETURN_IF_ENDED(
        Say(context, "No line in file " + default_csv + " - nothing written!\a"));
    return CloseFilesAndExit(context, 2);
  }

  TORNQUIL_RETURN_IF_ENDED(NoteBytesAfterEndMark(context, files.main_reader, default_csv));
  TORNQUIL_RETURN_IF_ENDED(NoteBytesAfterEndMark(context, files.extra_reader, allsensors_csv));
  TORNQUIL_RETURN_IF_ENDED(CloseMergeFile(context, files.main_reader, default_csv));
  TORNQUIL_RETURN_IF_ENDED(CloseMergeFile(context, files.output_csv, output_csv));
  std::string wswin_path = paths.output_directory + context.wswin_file_name;
  if (context.options.wswin) {
    TORNQUIL_RETURN_IF_ENDED(CloseMergeFile(context, files.wswin_file, wswin_path));
  }
  TORNQUIL_RETURN_IF_ENDED(CloseMergeFile(context, files.extra_reader, allsensors_csv));

  TORNQUIL_RETURN_IF_ENDED(
      Say(context, "Wrote " + std::to_string(totals.linesRead) + " lines with " +
                       std::to_string(totals.headerFieldCount) + " fields to " + output_csv +
                       " with " + std::to_string(totals.mismatchCount) + " errors."));
  if (context.options.wswin) {
    TORNQUIL_RETURN_IF_ENDED(Say(
        context, "WSWin-File " + wswin_path + " with " + std::to_string(totals.wswinLinesWritten) +
                     " lines (" + std::to_string(totals.recordFieldCount) + " fields) created."));
  }
  return Status::Exit(0);
}

Status Run(RunContext& context, const std::vector<Argument>& args) {
  TORNQUIL_RETURN_IF_ENDED(Banner(context));
  std::vector<std::string> texts;
  for (const Argument& arg : args) texts.push_back(arg.text);
  switch (ReadRequest(texts, context.platform.Paths())) {
    case Request::kUsageForMissingArgument:
      return Usage(context, 1);
    case Request::kHelp:
      return Usage(context, 0);
    case Request::kVersion:
      return Status::Exit(0);  // the banner says it all
    case Request::kRun:
      break;
  }
  context.options = ParseSwitches(texts);

  context.paths = ResolvePaths(texts, context.platform.Paths());
  context.start_time = context.platform.LocalNow();
  context.text = MakeTextSettings(context.platform.ReadRegionalSettings(), context.start_time);
  RunPaths& paths = context.paths;
  if (paths.output_file_name.empty()) {
    paths.output_file_name = StartTimeStem(context.start_time) + "-Tornquil.csv";
  }
  TORNQUIL_RETURN_IF_ENDED(CheckInputDirectory(context, args[0].exact));
  const bool output_exact = args.size() < 2 || !IsOutputPath(texts[1]) || args[1].exact;
  TORNQUIL_RETURN_IF_ENDED(CheckOutputCsv(context, output_exact));
  if (!paths.output_directory.empty()) context.platform.CreateDirectories(paths.output_directory);
  TORNQUIL_RETURN_IF_ENDED(LockOutputDirectory(context));

  TORNQUIL_RETURN_IF_ENDED(Say(context, "gathering all files in " + paths.input_directory +
                                            " and merge them to " + paths.output_directory));
  TORNQUIL_RETURN_IF_ENDED(Say(context, OptionSummaryLine(context.options)));
  TORNQUIL_RETURN_IF_ENDED(Say(context, "copy all files together"));
  TORNQUIL_RETURN_IF_ENDED(CollectAll(context));
  return MergeAndReport(context);
}

// The whole run; every file it opened is closed when it returns.
int RunAndCloseFiles(const std::vector<Argument>& args, Platform& platform, File& console,
                     File* notices) {
  // Declared before the context: the files it counts the bytes of close first.
  std::unique_ptr<Progress> progress;
  if (std::unique_ptr<File> output = platform.MakeProgressOutput()) {
    progress = std::make_unique<Progress>(std::move(output), platform);
  }
  RunContext context(platform, console);
  context.progress = progress.get();
  context.notices = notices;
  Status status = Run(context, args);
  if (progress != nullptr) progress->Clear();
  return status.ok() ? 0 : status.exit_code();
}

}  // namespace

int RunTornquil(const std::vector<Argument>& args, Platform& platform, File& console,
                File* notices) {
  int exit_code = RunAndCloseFiles(args, platform, console, notices);
  // After the files are closed, so that the results can be opened while the
  // window waits.
  WaitForEnterIfConsoleCloses(platform);
  return exit_code;
}

}  // namespace tornquil
