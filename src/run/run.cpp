#include "run/run.h"

#include <memory>
#include <new>
#include <optional>

#include "base/shown_name.h"
#include "collect/collect_export_files.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "collect/intermediate_files.h"
#include "collect/soil_channels.h"
#include "collect/temperature_channels.h"
#include "merge/merge_pass.h"
#include "run/command_line.h"
#include "run/console_hold.h"
#include "run/end_run.h"
#include "run/guided_run.h"
#include "run/guided_start.h"
#include "run/passed_over_notices.h"
#include "run/progress_line.h"
#include "run/run_context.h"
#include "run/start_checks.h"
#include "run/usage.h"

namespace tornquil {
namespace {

Status Banner(RunContext& context) {
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, ""));
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, kBanner));
  return SayOrEndRun(context, "");
}

Status UsageText(RunContext& context) {
  for (std::string_view line : kUsageLines) TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, line));
  return Status::Continue();
}

// The usage text, and the lines of `after` (those of help) below it.
Status Usage(RunContext& context, int exit_code, const std::vector<std::string>& after = {}) {
  TORNQUIL_RETURN_IF_ENDED(UsageText(context));
  for (const std::string& line : after) TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, line));
  return Status::Exit(exit_code);
}

TextSettings MakeTextSettings(const RegionalSettings& regional, const DateTime& now,
                              int time_zone_bias_minutes) {
  TextSettings settings;
  settings.time_zone_bias_minutes = time_zone_bias_minutes;
  settings.has_group_separator = regional.has_group_separator;
  settings.group_separator = regional.group_separator;
  settings.time_separator = regional.time_separator;
  settings.morning_designator = regional.morning_designator;
  settings.afternoon_designator = regional.afternoon_designator;
  settings.current_year = now.year;
  settings.current_month = now.month;
  return settings;
}

// Collects one export file type into its intermediate file; the first
// collection whose lines hold a readable date names the WSWin file.
Status Collect(RunContext& context, const ExportFileType& type, bool* target_written,
               std::optional<DateTime>* first_date) {
  CollectionResult result;
  const std::string target = IntermediatePath(context.paths.output_directory, type.target);
  const std::string pattern = context.paths.input_directory + std::string(type.pattern);
  TORNQUIL_RETURN_IF_ENDED(
      EndRun(context, CollectExportFiles(StageToolsOf(context), pattern, target, &result)));
  if (target_written != nullptr) *target_written = result.target_written;
  if (!*first_date) *first_date = result.first_date;
  return Status::Continue();
}

// Whether the file `path` of the output directory is there: anything but a
// directory, or a link that leads to such.
bool IsInOutputFolder(RunContext& context, const std::string& path) {
  const EntryFacts entry = context.platform.LookAt(context.output_folder, path);
  if (entry.kind == EntryKind::kLink) return context.platform.FileExists(path);
  return entry.kind != EntryKind::kMissing && entry.kind != EntryKind::kDirectory;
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
// per-channel files. `*first_date` is the date that names the WSWin file.
Status CollectAll(RunContext& context, std::optional<DateTime>* first_date) {
  const std::string& work = context.paths.output_directory;
  TORNQUIL_RETURN_IF_ENDED(Collect(context, kMainRecords, nullptr, first_date));
  // Without main records there is nothing to merge, and the steps of older
  // exports would only leave empty files behind to spoil the next run.
  const std::string default_csv = IntermediatePath(work, kMainRecordsFile);
  if (!IsInOutputFolder(context, default_csv)) {
    const std::string notice = NoMainRecordsNotice(context.platform, context.paths.input_directory);
    if (!notice.empty()) context.console.Warn(notice);
    return EndRun(context, Failure(Operation::kOpen, default_csv));
  }

  bool written = false;
  TORNQUIL_RETURN_IF_ENDED(Collect(context, kAllSensors, &written, first_date));
  // An allsensors.csv that this run did not collect is left from an earlier
  // run, for an older export one that was rebuilt then. When older exports
  // are at hand (a month added since), it is rebuilt again: kept, it would
  // leave every new record without its channel values.
  if (IsInOutputFolder(context, IntermediatePath(work, kAllSensorsFile)) &&
      (written || !HasOlderExportFiles(context))) {
    // Beside all-sensors files the older export's files are not read: the
    // months they alone cover get no extra-sensor values, which the user
    // would otherwise never learn.
    const std::string& in = context.paths.input_directory;
    const int older = written ? CountOlderExportFiles(context.platform, in) : 0;
    if (older > 0) context.console.Warn(OlderExportPassedOverNotice(older, in));
    // A month whose all-sensors file was not copied gets no channel values.
    // Beside an older export that notice above says it for its months.
    const std::string lacking =
        written && older == 0 ? MonthsWithoutAllSensorsNotice(context.platform, in) : "";
    if (!lacking.empty()) context.console.Warn(lacking);
    return Status::Continue();
  }

  // All-sensors files that held no line: the start checks passed over the
  // names of this rebuild, which are refused now, as they would have been
  // then, rather than failing their writes.
  for (std::string_view name : context.rebuild_names) {
    TORNQUIL_RETURN_IF_ENDED(
        EndRun(context, CheckReplaceable(context, IntermediatePath(work, name))));
  }

  bool sensor_written = false;
  for (const ExportFileType& type : kOlderExportTypes) {
    TORNQUIL_RETURN_IF_ENDED(Collect(context, type, &written, first_date));
    if (type.target == kSensors.target) sensor_written = written;
  }
  context.progress.BeginPhase("rebuild allsensors.csv", 0, -1);
  const StageTools tools = StageToolsOf(context);
  // A Sensor.csv that this run did not collect was built by an earlier run
  // from the records it had; it is built again from this run's.
  if (!sensor_written) {
    if (Failure failure = MergeSoilChannels(tools, work)) return EndRebuild(context, failure);
  }
  if (Failure failure = MergeTemperatureChannels(tools, work)) {
    return EndRebuild(context, failure);
  }
  // A forgotten all-sensors file leaves every extra-sensor column empty, and
  // the run would otherwise end as if nothing were missing.
  const std::string none =
      NoExtraSensorFilesNotice(context.platform, context.paths.input_directory);
  if (!none.empty()) context.console.Warn(none);
  return Status::Continue();
}

// The WSWin files the merge wrote: the single one, or with -monthly one per
// month in the order they were made; none without -wswin.
std::vector<WswinFileCounts> WswinFilesOf(const RunContext& context, const MergeTotals& totals,
                                          const std::string& wswin_path) {
  if (!context.options.wswin) return {};
  if (context.options.monthly) return totals.monthFiles;
  return {{.path = wswin_path,
           .lines = totals.wswinLinesWritten,
           .field_count = totals.recordFieldCount,
           .lines_without_date = totals.wswinLinesWithoutDate,
           .first_line_without_date = totals.firstLineWithoutDate}};
}

// The run's look at each month's WSWin file (CheckMonthFile), which the merge
// asks for when the month first appears.
class MonthFileChecks final : public MonthFileCheck {
 public:
  explicit MonthFileChecks(RunContext& context) : context_(context) {}
  Failure Check(const std::string& path) override { return CheckMonthFile(context_, path); }

 private:
  RunContext& context_;
};

Status MergeAndReport(RunContext& context, const std::string& wswin_file_name) {
  const RunPaths& paths = context.paths;
  const std::string wswin_path = paths.output_directory + wswin_file_name;
  // Named only now, so looked at only now, before the merge begins; with
  // -monthly each file is looked at when its month first appears.
  if (context.options.wswin && !context.options.monthly)
    TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckReplaceable(context, wswin_path)));
  const std::string output_csv = paths.output_directory + paths.output_file_name;
  MonthFileChecks month_checks(context);
  MergePass merge(StageToolsOf(context),
                  {.main_path = IntermediatePath(paths.output_directory, kMainRecordsFile),
                   .extra_path = IntermediatePath(paths.output_directory, kAllSensorsFile),
                   .output_path = output_csv,
                   .wswin_path = wswin_path,
                   .wswin_directory = paths.output_directory},
                  &month_checks);
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, merge.OpenMain()));
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, "merging all files"));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, merge.WriteAll()));
  // Just before the outputs take their final names: a refusal leaves every
  // final name as it was.
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckOutputCsvBeforeCommit(context)));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, merge.Commit()));
  const MergeTotals totals = merge.Totals();

  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(
      context, "Wrote " + std::to_string(totals.linesRead) + " lines with " +
                   std::to_string(totals.headerFieldCount) + " fields to " + ShownName(output_csv) +
                   " with " + std::to_string(totals.mismatchCount) + " errors."));
  const std::vector<WswinFileCounts> wswin_files = WswinFilesOf(context, totals, wswin_path);
  for (const WswinFileCounts& file : wswin_files) {
    TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(
        context, "WSWin-File " + ShownName(file.path) + " with " + std::to_string(file.lines) +
                     " lines (" + std::to_string(file.field_count) + " fields) created."));
  }
  for (const WswinFileCounts& file : wswin_files) {
    if (file.lines_without_date == 0) continue;
    context.console.Warn(WswinLinesWithoutDateNotice(
        file.lines_without_date, file.first_line_without_date, file.path, output_csv));
  }
  return Status::Exit(0);
}

// The conversion a command line asks for, after the banner.
Status Convert(RunContext& context, const std::vector<Argument>& args) {
  std::vector<std::string> texts;
  for (const Argument& arg : args) texts.push_back(arg.text);
  context.options = ParseSwitches(texts);
  for (const std::string& notice : IgnoredArgumentNotices(texts)) context.console.Warn(notice);

  context.paths = ResolvePaths(texts, context.platform.Paths());
  context.start_time = context.platform.LocalNow();
  // The bias is read once, with the start time: every moment of the run is read
  // under it, whatever the clock does while the run goes on.
  context.text = MakeTextSettings(context.platform.ReadRegionalSettings(), context.start_time,
                                  context.platform.TimeZoneBiasMinutes());
  RunPaths& paths = context.paths;
  // The order matters: nothing is made before every check that needs no
  // disk has passed, and nothing is written before the checks that compare
  // files on disk, which need the output directory to exist.
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckInputDirectory(context, args[0].exact)));
  TakeDirectoryArgumentAsDirectory(context);
  TrimOutputFolderNames(context);
  if (paths.output_file_name.empty()) {
    paths.output_file_name = StartTimeStem(context.start_time) + "-Tornquil.csv";
  }
  const bool output_exact = args.size() < 2 || !IsOutputPath(texts[1]) || args[1].exact;
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckOutputName(context, output_exact)));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, OpenOutputDirectory(context)));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckOutputCsv(context)));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckFinalNames(context)));
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, CheckLeftOverIntermediates(context)));
  // Once the name is known to be written: a refused one gets its reason alone.
  WarnIfOutputNameLooksLikeAFolder(context);
  TORNQUIL_RETURN_IF_ENDED(EndRun(context, LockOutputDirectory(context)));
  RemoveLeftoverTemporaryFiles(context);

  TORNQUIL_RETURN_IF_ENDED(
      SayOrEndRun(context, "gathering all files in " + ShownName(paths.input_directory) +
                               " and merge them to " + ShownName(paths.output_directory)));
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, OptionSummaryLine(context.options)));
  TORNQUIL_RETURN_IF_ENDED(SayOrEndRun(context, "copy all files together"));
  std::optional<DateTime> first_date;
  TORNQUIL_RETURN_IF_ENDED(CollectAll(context, &first_date));
  return MergeAndReport(context, WswinFileName(first_date, context.start_time, context.text));
}

// The run of a folder given in a window of its own: converted as the command
// line "<folder> <results folder> -wswin -monthly" would, into a new folder,
// with a WSWin file for each month to import, and told
// in the owner's words what to do with the results.
Status GuidedRun(RunContext& context, const Argument& folder) {
  // Refused as the same path given as the argument is, before anything is made.
  if (!folder.exact) {
    const std::string input = WithTrailingDelimiter(folder.text, context.platform.Paths());
    const Status refused = EndRun(context, Failure(Operation::kSearchDirectory, input));
    TellWhatToDo(context);
    return refused;
  }
  Argument results;
  TORNQUIL_RETURN_IF_ENDED(MakeResultsFolder(context, folder, &results));
  // Like a notice, a line that cannot be shown does not change the run.
  (void)context.console.Tell("The results go to " + ShownName(results.text));
  const Status status =
      Convert(context, {folder, results, Argument{"-wswin"}, Argument{"-monthly"}});
  if (status.exit_code() == 0) {
    TellWhatToImport(context);
  } else {
    TellWhatToDo(context);
  }
  return status;
}

// `lines` is the window of its own that the run was started in, if any:
// there a double-click asks for the folder, and what was dropped onto the
// program is converted as a guided run. `*closed` tells that the owner chose
// to close the window, which then closes without a wait.
Status Run(RunContext& context, const std::vector<Argument>& args, ConsoleLines* lines,
           bool* closed) {
  TORNQUIL_RETURN_IF_ENDED(Banner(context));
  std::vector<std::string> texts;
  for (const Argument& arg : args) texts.push_back(arg.text);
  switch (ReadRequest(texts, context.platform.Paths())) {
    case Request::kUsageForMissingArgument: {
      if (lines == nullptr) return Usage(context, 1);
      TORNQUIL_RETURN_IF_ENDED(UsageText(context));
      Argument folder;
      TORNQUIL_RETURN_IF_ENDED(AskForFolder(context, *lines, &folder, closed));
      return GuidedRun(context, folder);
    }
    case Request::kHelp:
      return Usage(context, 0, HelpLines(context.platform.Paths().help_switch));
    case Request::kVersion:
      return Status::Exit(0);  // the banner says it all
    case Request::kRun:
      break;
  }
  if (lines != nullptr) {
    if (std::optional<Argument> folder = DroppedFolder(args, context.platform)) {
      return GuidedRun(context, *folder);
    }
  }
  return Convert(context, args);
}

// The whole run; every file it opened is closed when it returns.
int RunAndCloseFiles(const std::vector<Argument>& args, Platform& platform, File& console,
                     File* notices, bool* closed) {
  // Declared before the context: the files it counts the bytes of close first.
  std::unique_ptr<ProgressLine> progress;
  if (std::unique_ptr<File> output = platform.MakeProgressOutput()) {
    progress = std::make_unique<ProgressLine>(std::move(output), platform);
  }
  RunContext context(platform, console, notices, progress.get());
  Status status = Status::Continue();
  try {
    std::unique_ptr<ConsoleLines> lines = platform.LinesOfClosingConsole();
    status = Run(context, args, lines.get(), closed);
  } catch (const std::bad_alloc&) {
    // Reading a line too long for the memory left, or copying one in the
    // collection or the merge, fails as a read of its file; this catches
    // what is left, such as a line of the rebuild of older exports. The
    // files the run had open are closed and its temporary files removed by
    // the time the run gets here.
    status = EndRun(context,
                    Failure(Operation::kRead, context.paths.input_directory, OutOfMemoryError()));
  }
  context.progress.Clear();
  return status.ok() ? 0 : status.exit_code();
}

}  // namespace

int RunTornquil(const std::vector<Argument>& args, Platform& platform, File& console,
                File* notices) {
  bool closed = false;
  int exit_code = RunAndCloseFiles(args, platform, console, notices, &closed);
  // After the files are closed, so that the results can be opened while the
  // window waits. Not when Enter alone just asked to close the window.
  if (!closed) WaitForEnterIfConsoleCloses(platform);
  return exit_code;
}

}  // namespace tornquil
