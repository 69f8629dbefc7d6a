/*
 * Sorts the arguments into a help, version, usage or normal run request, reads the switches of a
 * run and words the line that reports them. ParseSwitches settles conflicts between switches, so
 * OptionSummaryLine can take the options as they are.
 */
#include "run/run_options.h"

#include "base/ascii.h"

namespace tornquil {
namespace {

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = ToUpperAscii(c);
  return text;
}

}  // namespace

Request ReadRequest(const std::vector<std::string>& args, const PathStyle& style) {
  if (args.empty()) return Request::kUsageForMissingArgument;
  // Help and version count only as the sole argument; in "--help x" the first word is the input
  // directory of a run.
  if (args.size() > 1) return Request::kRun;
  const std::string& only = args[0];
  if (only == "--help" || only == "-h") return Request::kHelp;
  // A style without a help switch leaves it empty, and an empty argument must not match that.
  if (!style.help_switch.empty() && only == style.help_switch) return Request::kHelp;
  if (only == "--version") return Request::kVersion;
  return Request::kRun;
}

RunOptions ParseSwitches(const std::vector<std::string>& args) {
  RunOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string word = AsciiUpper(args[i]);
    if (word == "-WSWIN") options.wswin = true;
    if (word == "-CSV") options.csv = true;
    if (word == "-DEBUG") options.debug = true;
    if (word == "-ANSI") options.ansi = true;
    if (word == "-ASCII") options.ascii = true;
    if (word == "-EMPTY") options.empty = true;
  }
  // Done after the loop so that ANSI wins in whatever order the two were typed.
  if (options.ansi) options.ascii = false;
  options.separator = options.csv ? ';' : ',';
  return options;
}

std::string OptionSummaryLine(const RunOptions& options) {
  std::string line = "create CSV";
  if (options.ansi) {
    line += " as ANSI";
  } else if (options.ascii) {
    line += " as ASCII";
  }
  if (options.csv) line += " (with semicolon)";
  if (options.empty) line += ", empty \"--\" fields";
  if (options.wswin) line += ", create WSWin-CSV";
  if (options.debug) line += ", Debug on";
  return line;
}

}  // namespace tornquil
