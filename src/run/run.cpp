#include "run/run.h"

#include "run/run_context.h"
#include "run/usage.h"

namespace tornquil {
namespace {

Status Banner(RunContext& context) {
  TORNQUIL_RETURN_IF_ENDED(Say(context, ""));
  TORNQUIL_RETURN_IF_ENDED(Say(context, kBanner));
  return Say(context, "");
}

Status Usage(RunContext& context) {
  for (std::string_view line : kUsageLines) TORNQUIL_RETURN_IF_ENDED(Say(context, line));
  return Status::Exit(1);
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

Status Run(RunContext& context, const std::vector<std::string>& args) {
  TORNQUIL_RETURN_IF_ENDED(Banner(context));
  context.options = ParseSwitches(args);
  if (args.empty()) return Usage(context);

  context.paths = ResolvePaths(args, context.platform.Paths());
  context.start_time = context.platform.LocalNow();
  context.text = MakeTextSettings(context.platform.ReadRegionalSettings(), context.start_time);
  RunPaths& paths = context.paths;
  if (paths.output_file_name.empty()) {
    paths.output_file_name = StartTimeStem(context.start_time) + "-Tornquil.csv";
  }
  if (!paths.output_directory.empty()) context.platform.CreateDirectories(paths.output_directory);

  TORNQUIL_RETURN_IF_ENDED(Say(context, "gathering all files in " + paths.input_directory +
                                            " and merge them to " + paths.output_directory));
  TORNQUIL_RETURN_IF_ENDED(Say(context, OptionSummaryLine(context.options)));
  TORNQUIL_RETURN_IF_ENDED(Say(context, "copy all files together"));
  return Status::Exit(0);
}

}  // namespace

int RunTornquil(const std::vector<std::string>& args, Platform& platform, File& console) {
  RunContext context(platform, console);
  Status status = Run(context, args);
  return status.ok() ? 0 : status.exit_code();
}

}  // namespace tornquil
