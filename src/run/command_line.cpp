/*
 * Reads the argument vector into a Request, a RunOptions, the notices for ignored words and the
 * summary line, and keeps no state in between. ReadRequest judges a lone argument only.
 * ParseSwitches and IgnoredArgumentNotices both walk from args[1] and compare upper-cased words.
 * The list in IsSwitch and the tests in ParseSwitches must name the same words: one missing from
 * IsSwitch would be obeyed yet reported as ignored, one missing from ParseSwitches dropped without
 * a notice.
 */
#include "run/command_line.h"

#include <optional>
#include <string_view>

#include "base/ascii.h"

namespace tornquil {
namespace {

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = ToUpperAscii(c);
  return text;
}

bool IsSwitch(const std::string& argument) {
  const std::string word = AsciiUpper(argument);
  return word == "-WSWIN" || word == "-MONTHLY" || word == "-CSV" || word == "-DEBUG" ||
         word == "-ANSI" || word == "-ASCII" || word == "-EMPTY";
}

// The first -monthly of a command line without -wswin, whose notice says it
// does nothing; none when -wswin is given or -monthly is not.
std::optional<std::size_t> MonthlyWithoutWswin(const std::vector<std::string>& args) {
  std::optional<std::size_t> first;
  // Walking backwards, a later -monthly is overwritten by an earlier one, so `first` ends as the
  // lowest index. The test comes before the decrement: three arguments give i = 2, then 1, and an
  // empty vector never enters the loop.
  for (std::size_t i = args.size(); i-- > 1;) {
    const std::string word = AsciiUpper(args[i]);
    if (word == "-WSWIN") return std::nullopt;
    if (word == "-MONTHLY") first = i;
  }
  return first;
}

}  // namespace

std::string MeantSwitch(const std::string& argument) {
  std::string_view word = argument;
  if (word.starts_with("--")) {
    word.remove_prefix(2);
  } else if (word.starts_with('/')) {
    word.remove_prefix(1);
  } else {
    // A word with a single '-' ends here too: it is already a switch or none at all.
    return {};
  }
  std::string meant(1, '-');
  meant.append(word);
  // "/WsWin" becomes "-WsWin", passes in any letter case and returns as "-wswin"; "--help" becomes
  // "-help", which is not in the list, and gives an empty result.
  if (!IsSwitch(meant)) return {};
  for (char& c : meant) c = ToLowerAscii(c);
  return meant;
}

Request ReadRequest(const std::vector<std::string>& args, const PathStyle& style) {
  if (args.empty()) return Request::kUsageForMissingArgument;
  if (args.size() > 1) return Request::kRun;
  const std::string& only = args[0];
  if (only == "--help" || only == "-h") return Request::kHelp;
  // Without the emptiness test, a style that has no help switch would take an empty lone argument
  // as a call for help.
  if (!style.help_switch.empty() && only == style.help_switch) return Request::kHelp;
  if (only == "--version") return Request::kVersion;
  return Request::kRun;
}

RunOptions ParseSwitches(const std::vector<std::string>& args) {
  RunOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string word = AsciiUpper(args[i]);
    if (word == "-WSWIN") options.wswin = true;
    if (word == "-MONTHLY") options.monthly = true;
    if (word == "-CSV") options.csv = true;
    if (word == "-DEBUG") options.debug = true;
    if (word == "-ANSI") options.ansi = true;
    if (word == "-ASCII") options.ascii = true;
    if (word == "-EMPTY") options.empty = true;
  }
  // Settled after the loop, so that -ansi wins over -ascii in whichever order they stand.
  if (options.ansi) options.ascii = false;
  // The months split the WSWin file; without one there is nothing to split.
  if (!options.wswin) options.monthly = false;
  options.separator = options.csv ? ';' : ',';
  return options;
}

std::vector<std::string> IgnoredArgumentNotices(const std::vector<std::string>& args) {
  std::vector<std::string> notices;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    if (IsSwitch(argument)) continue;
    // Users count from 1, so args[1] is told as argument 2, the place that the last notice below
    // names for the output.
    const std::string named = "argument " + std::to_string(i + 1) + " \"" + argument + "\"";
    // Asked before the plain '-' test, which "--wswin" would also pass and so lose its precise
    // hint.
    if (const std::string meant = MeantSwitch(argument); !meant.empty()) {
      notices.push_back(named + " is no switch and is ignored; to ask for that switch, write " +
                        meant);
    } else if (argument.starts_with('-')) {
      notices.push_back(named +
                        " is no switch and is ignored; the switches are -wswin, -monthly, -csv, "
                        "-empty, -debug, -ansi and -ascii");
    } else if (i >= 2) {
      notices.push_back(named +
                        " is ignored: it is no switch (those begin with \"-\"), and an output "
                        "folder or file must be argument 2, right after the input folder");
    }
  }
  if (std::optional<std::size_t> monthly = MonthlyWithoutWswin(args)) {
    notices.push_back("argument " + std::to_string(*monthly + 1) + " \"" + args[*monthly] +
                      "\" does nothing without -wswin: it writes the WSWin import file as one "
                      "file per month, and only -wswin writes that file");
  }
  return notices;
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
  if (options.wswin)
    line += options.monthly ? ", create WSWin-CSV per month" : ", create WSWin-CSV";
  if (options.debug) line += ", Debug on";
  return line;
}

}  // namespace tornquil
