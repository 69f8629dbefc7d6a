// Reading the command line: what it asks for and its switches.
#pragma once

#include <string>
#include <vector>

#include "base/run_options.h"
#include "platform/platform.h"

namespace tornquil {

// What a command line asks for. Help and the version are asked for by a lone
// argument only: next to other arguments "--help" and the rest mean what any
// word means there (the input directory, an output path or an ignored word).
enum class Request {
  kUsageForMissingArgument,  // no argument at all: usage text, exit code 1
  kHelp,                     // "--help", "-h" or the system's help switch: usage text, exit code 0
  kVersion,                  // "--version": the banner alone, exit code 0
  kRun,
};
Request ReadRequest(const std::vector<std::string>& args, const PathStyle& style);

// Reads the switches from args[1] on (args[0] is the input directory and never
// a switch). Other arguments are ignored.
RunOptions ParseSwitches(const std::vector<std::string>& args);

// The switch that a Windows habit ("/wswin") or a long-option habit
// ("--wswin") wrote, in any letter case, as "-wswin"; empty for any other
// word. Such a word is never an output path, wherever it stands.
std::string MeantSwitch(const std::string& argument);

// The notices for the arguments that ParseSwitches ignores and that are no
// output path: a word that looks like a switch but is none ("-wswn"), and a
// third or later word that is no switch ("tornquil in/ -wswin out/" would
// otherwise write into the current directory without a word); and -monthly
// without -wswin, which does nothing.
std::vector<std::string> IgnoredArgumentNotices(const std::vector<std::string>& args);

// "create CSV" and what the switches add to it, as printed at the start of a run.
std::string OptionSummaryLine(const RunOptions& options);

}  // namespace tornquil
